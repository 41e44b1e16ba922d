// The progress and abort box: bar, times, Cancel, and the event pump of the abort test.
#include "platform/ui/abort_box_wnd.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>

#include <cstdio>

#include "platform/ui/common_controls.h"

CAbortBoxDlg::~CAbortBoxDlg() { Destroy(); }

BOOL CAbortBoxDlg::Create(CWnd* parent, UINT templateId) {
    // A Cancel of an earlier box must not stop this work.
    bUserAbort = false;
    if (!CDialog::Create(templateId, parent)) return FALSE;
    if (CProgressCtrl* bar = GetProgressCtrl()) {
        bar->SetRange32(0, 100);
        bar->SetPos(0);
    }
    SetMessagePump(&CAbortBoxDlg::PumpEvents);
    m_pumpInstalled = true;
    return TRUE;
}

void CAbortBoxDlg::Destroy() {
    if (m_pumpInstalled) {
        SetMessagePump(nullptr);
        m_pumpInstalled = false;
    }
    if (IsWindow()) DestroyWindow();
}

void CAbortBoxDlg::OnCancel() { bUserAbort = true; }

void CAbortBoxDlg::PumpEvents() {
    // Only the window thread pumps; the work polls from inside event handlers too, and a nested poll does
    // not pump again.
    static bool pumping = false;
    QCoreApplication* app = QCoreApplication::instance();
    if (pumping || !app || QThread::currentThread() != app->thread()) return;
    pumping = true;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    pumping = false;
}

CString CAbortBoxDlg::FormatTime(long seconds) {
    if (seconds < 0) return CString();
    char text[32];
    std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", seconds / 3600, seconds / 60 % 60, seconds % 60);
    return CString(text);
}

void CAbortBoxDlg::UpdateElapsedTime(long seconds) {
    if (IsWindow() && GetDlgItemWidget(IDC_ABORTBOX_ELAPSED)) SetDlgItemText(IDC_ABORTBOX_ELAPSED, FormatTime(seconds));
}

void CAbortBoxDlg::UpdateEstimatedTime(long seconds) {
    if (IsWindow() && GetDlgItemWidget(IDC_ABORTBOX_ESTIMATED))
        SetDlgItemText(IDC_ABORTBOX_ESTIMATED, FormatTime(seconds));
}

void CAbortBoxDlg::UpdateWorkDone(int percent) {
    if (!IsWindow()) return;
    if (CProgressCtrl* bar = GetProgressCtrl()) bar->SetPos(percent);
}
