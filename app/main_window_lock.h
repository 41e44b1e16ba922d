// CMainWindowLock: the main window is disabled while a progress box of the window thread's long work is
// up, so that the job under the work cannot be closed; the box itself, a window of its own, stays enabled.
// The main window is enabled again when the lock goes, unless it was disabled before.
#pragma once

#include "platform/base/win_types.h"

class CWnd;

class CMainWindowLock {
public:
    CMainWindowLock();
    ~CMainWindowLock();
    CMainWindowLock(const CMainWindowLock&) = delete;
    CMainWindowLock& operator=(const CMainWindowLock&) = delete;

    CWnd* Owner() const { return m_main; }
    void KeepEnabled(CWnd& box) const;

private:
    CWnd* m_main;
    BOOL m_wasDisabled = FALSE;
};
