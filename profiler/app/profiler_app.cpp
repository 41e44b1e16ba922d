/*
 * Starts and ends the profiler. InitInstance works in a fixed order, from the instance check over
 * ini files, language bundle and settings to the main frame, because later steps use what earlier
 * ones set up; a failed step returns FALSE. ExitInstance takes things down again and allows for a
 * start that stopped halfway. Settings, main window and the no-profile flag are shared through the
 * profiler context, which is filled during the start and emptied at exit.
 */
#include "profiler/app/profiler_app.h"

#include "platform/base/config_folder.h"
#include "platform/base/ini_entries.h"
#include "platform/base/ini_file.h"
#include "platform/base/message_service.h"
#include "platform/base/paths.h"
#include "platform/base/res_chain.h"
#include "platform/base/res_file.h"
#include "platform/base/user_settings_mgr.h"
#include "platform/ui/recent_file_list.h"
#include "platform/ui/splash_wnd.h"
#include "profiler/app/main_frame.h"
#include "profiler/app/profiler_about_dlg.h"
#include "profiler/app/profiler_context.h"
#include "profiler/app/profiler_settings.h"

#include <QThread>

#include <filesystem>
#include <strings.h>
#include <system_error>

IMPLEMENT_DYNAMIC(CProfilerApp, CWinApp)

namespace {

constexpr unsigned kTitleStringId = 57344;
constexpr int kRecentFileCount = 4;
constexpr int kRecentDisplayLength = 30;

// Compares by text alone without reading the disk, so it also works for folders that do not exist
// yet: "a/./b/" becomes "a/b".
std::filesystem::path Normalised(const CString& path) {
    std::filesystem::path normal = std::filesystem::path(path.str()).lexically_normal();
    // "a/b/" names the same folder as "a/b".
    return normal.has_filename() ? normal : normal.parent_path();
}

}  // namespace

CProfilerApp* GetProfilerApp() { return dynamic_cast<CProfilerApp*>(AfxGetApp()); }

void CProfilerCmdLineInfo::ParseParam(const char* pszParam, BOOL bFlag, BOOL bLast) {
    // The switch is matched in any letter case, and the base class still sees it afterwards.
    if (bFlag && m_app && pszParam && strcasecmp(pszParam, "NoProfile") == 0) m_app->SetNoProfile(1);
    CCommandLineInfo::ParseParam(pszParam, bFlag, bLast);
}

CProfilerApp::CProfilerApp() {
    MapCommand(ID_APP_ABOUT, CN_COMMAND, [this] { OnAppAbout(); });
    AfxSetVersionTable(&GetHuel7VersionTable());
}

CProfilerApp::~CProfilerApp() {
    // Withdraws the version table only if it is still this one; a table installed later by someone
    // else stays.
    if (AfxGetVersionTable() == &GetHuel7VersionTable()) AfxSetVersionTable(nullptr);
    // The base class pointers borrow the text of m_title and m_userIniPath. They are cleared here
    // because those strings are destroyed before the base destructor runs.
    if (!m_title.IsEmpty()) m_pszAppName = nullptr;
    m_pszProfileName = nullptr;
    m_userSettings.reset();
}

CString CProfilerApp::ExeBaseName() const { return m_pszExeName ? CString(m_pszExeName) : CString("huel7"); }

BOOL CProfilerApp::InitInstance() {
    if (!m_program.CheckSingleInstance()) return FALSE;
    if (!m_program.RegisterWindowClass()) return FALSE;

    // This first parse only decides about the splash, which is enabled just for a start without
    // another shell command. NoProfile is picked up by the second parse, after the main frame
    // exists.
    CCommandLineInfo info;
    ParseCommandLine(info);
    CSplashWnd::EnableSplash(info.m_bShowSplash && info.m_nShellCommand == CCommandLineInfo::FileNew);

    m_settings = std::make_unique<CProfilerSettings>(0);
    if (!InitIniFiles()) return FALSE;
    m_userSettings = std::make_unique<CUserSettingsMgr>(m_userIniPath.c_str(), &IniFile);
    m_settings->SetUserSettings(m_userSettings.get());
    if (!LoadLanguageLibrary()) return FALSE;
    m_program.ApplyClassIcon();

    m_settings->LoadAll();
    if (!CreateDefaultProfileFolders(m_settings->GetBasePath())) {
        AfxMessageBox(("Cannot create the profile folders below " + m_settings->GetBasePath() + ".").c_str(), MB_ICONSTOP);
        return FALSE;
    }
    LoadRecentFiles();
    // Has to come before CreateMainFrame, which stores the frame in the same context; assigning
    // the whole context later would erase it.
    AfxGetProfilerContext() = CProfilerContext{m_settings.get(), 0, nullptr};

    if (!CreateMainFrame()) return FALSE;
    CProfilerCmdLineInfo profilerInfo(this);
    ParseCommandLine(profilerInfo);
    AfxGetProfilerContext().noProfile = m_noProfile;

    // The splash stays on its own for a moment before the main window comes up over it.
    if (CSplashWnd::GetSplash() && m_splashPauseMs) QThread::msleep(m_splashPauseMs);
    m_pMainWnd->ShowWindow(m_nCmdShow);
    m_pMainWnd->UpdateWindow();
    static_cast<CMainFrame*>(m_pMainWnd)->RecalcLayout(TRUE);
    // Set last, so that ExitInstance can tell a complete start from one that broke off.
    m_started = true;
    return TRUE;
}

BOOL CProfilerApp::InitIniFiles() {
    CString error;
    if (!OpenSettingsFiles(&error)) {
        AfxMessageBox(error, MB_ICONSTOP);
        return FALSE;
    }
    m_userIniPath = GetUserIniPath();
    // Borrowed from m_userIniPath, which must not change while this pointer is in use.
    m_pszProfileName = m_userIniPath.c_str();
    m_settings->SetIniFileName(GetMainIniPath().c_str());
    return TRUE;
}

BOOL CProfilerApp::LoadLanguageLibrary() {
    m_languageName = IniFile.GetString(IniHuelLangDll);
    // Without an entry in the ini file the bundle is named after the program, such as huel7.dll.
    if (m_languageName.IsEmpty()) m_languageName = ExeBaseName() + ".dll";
    // Only the file name counts: bundles are data of the program's own folder.
    const std::string path = ResolveBundlePath(SplitFileName(m_languageName.c_str()), DefaultBundleFolder());
    auto bundle = std::make_shared<CResFile>();
    if (!bundle->LoadFile(path)) {
        AfxMessageBox(kBundleMissingText, MB_ICONSTOP, 0);
        return FALSE;
    }
    AfxGetResourceChain().Add(bundle);
    m_languageBundle = bundle;
    m_title = LoadResString(kTitleStringId);
    if (!m_title.IsEmpty()) m_pszAppName = m_title.c_str();
    return TRUE;
}

// Creates folders only when the base is the default "Profiles" folder in the configuration folder.
// An empty base or one chosen elsewhere counts as success and nothing is created.
BOOL CProfilerApp::CreateDefaultProfileFolders(const CString& base) {
    if (base.IsEmpty()) return TRUE;
    if (Normalised(base) != Normalised(BuildFileName(GetConfigFolder().c_str(), "Profiles"))) return TRUE;
    std::error_code error;
    std::filesystem::create_directories(base.str(), error);
    if (error) return FALSE;
    return CProfilerSettings::CreateProfileFolders(base.c_str()) != 0;
}

void CProfilerApp::LoadRecentFiles() {
    m_recentFiles = std::make_unique<CRecentFileList>(0, kRecentSection, "File%d", kRecentFileCount, kRecentDisplayLength);
    // The base class gets a plain pointer; m_recentFiles remains the owner.
    m_pRecentFileList = m_recentFiles.get();
    m_pRecentFileList->ReadList();
}

BOOL CProfilerApp::CreateMainFrame() {
    auto* frame = new CMainFrame;
    frame->SetUserSettings(m_userSettings.get());
    if (!frame->LoadFrame(kMainFrameId, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE)) {
        // A frame whose window was made goes with it; one that never got a window is ours to delete.
        if (frame->GetSafeHwnd()) frame->DestroyWindow();
        else delete frame;
        return FALSE;
    }
    m_pMainWnd = frame;
    AfxGetProfilerContext().mainWnd = frame;
    return TRUE;
}

BOOL CProfilerApp::PreTranslateMessage(MSG* pMsg) {
    if (CSplashWnd::PreTranslateSplash(pMsg)) return TRUE;
    return CWinApp::PreTranslateMessage(pMsg);
}

CDocument* CProfilerApp::OpenDocumentFile(const char* lpszFileName) {
    // Gives null while there is no main frame, so an open request that comes too early does
    // nothing.
    auto* frame = dynamic_cast<CMainFrame*>(m_pMainWnd);
    return frame ? frame->OpenFileByExtension(lpszFileName) : nullptr;
}

void CProfilerApp::OnAppAbout() {
    CProfilerAboutDlg about(m_pMainWnd);
    about.DoModal();
}

int CProfilerApp::ExitInstance() {
    // Emptied first, so that nobody reaches the settings through the context once they are
    // deleted. The settings in turn go before the user settings manager they point to, which lives
    // until the destructor.
    AfxGetProfilerContext() = CProfilerContext();
    m_settings.reset();
    if (m_languageBundle) AfxGetResourceChain().Remove(m_languageBundle.get());
    m_languageBundle.reset();
    m_program.UnregisterWindowClass();
    m_program.Release();
    // Without a user ini path the start failed before the profile name was set, and the base class
    // is not called.
    const int code = m_userIniPath.IsEmpty() ? 0 : CWinApp::ExitInstance();
    // A start that did not get through ends the program with an error.
    return m_started ? code : (code != 0 ? code : 1);
}
