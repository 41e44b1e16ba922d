/*
 * Disables the main window for the lock's lifetime; as EnableWindow returns whether it was
 * disabled already, an inner lock leaves enabling to the outer one.
 */
#include "app/main_window_lock.h"

#include "platform/ui/win_app.h"
#include "platform/ui/wnd.h"

CMainWindowLock::CMainWindowLock() : m_main(AfxGetMainWnd()) {
    if (m_main) m_wasDisabled = m_main->EnableWindow(FALSE);
}

CMainWindowLock::~CMainWindowLock() {
    if (m_main && !m_wasDisabled) m_main->EnableWindow(TRUE);
}

void CMainWindowLock::KeepEnabled(CWnd& box) const { box.EnableWindow(TRUE); }
