// COrvaApp's side of the album program: snapshot update threads and change notifications.
#include "app/orva_app.h"

#include "app/snapshot.h"
#include "app/snapshot_update_job.h"
#include "dialogs/shell_notify.h"
#include "platform/base/ini_entries.h"
#include "platform/base/ini_file.h"
#include "platform/base/paths.h"
#include "platform/ui/wnd.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace {

// Posts the request to the event loop of the application object's thread, because windows may be
// touched only there and the caller can be a snapshot thread. The window is looked up when the
// request runs, as it may be gone by then.
void RaiseMainWindowLater() {
    QCoreApplication* loop = QCoreApplication::instance();
    if (!loop) return;
    QMetaObject::invokeMethod(
        loop,
        [] {
            COrvaApp* app = GetOrvaApp();
            if (app && app->m_pMainWnd) app->m_pMainWnd->SetForegroundWindow();
        },
        Qt::QueuedConnection);
}

}  // namespace

void COrvaApp::StartSnapshotUpdate(const CString& path) { StartSnapshotUpdate(std::vector<CString>{path}); }

// Hands the paths and a set of callbacks to an update thread. The callbacks hold this and a plain
// pointer to the settings, so both must outlive the thread. The ini values are read when asked
// for, not when the job is created.
void COrvaApp::StartSnapshotUpdate(const std::vector<CString>& paths) {
    CSnapshotUpdateEnv env;
    env.albumProgram = [] { return IniFile.GetString(IniQvAlbumExe); };
    CPrintUSM* settings = m_userSettings.get();
    env.autoUpdate = [settings] { return settings && settings->GetInt(IniQvSnapshotAutoUpdate) != 0; };
    env.programFolder = GetExeDir();
    env.hooks.stopRequested = [this] { return IsSnapshotStopRequested(); };
    env.hooks.raiseMainWindow = &RaiseMainWindowLater;
    StartSnapshotUpdateThread(std::make_unique<CSnapshotUpdateJob>(m_snapshotThreads, paths, std::move(env)));
}

// The loaded snapshot is dropped before the windows are told; otherwise they could draw the old
// one again. A kind other than thumbnail is announced as a snapshot.
void COrvaApp::OnSnapshotChanged(const CString& path, int kind) {
    CSnapshot::Unload(path);
    BroadcastToThreadWindows(kind == SNAPSHOT_KIND_THUMBNAIL ? SHELL_NOTIFY_THUMBNAIL : SHELL_NOTIFY_SNAPSHOT, path.c_str());
}
