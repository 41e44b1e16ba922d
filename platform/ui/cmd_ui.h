// CCmdUI: the state of one user-interface item of a command while its update handler runs: a
// menu item (the menu and the index it stands at), a tool-bar button, a status-bar pane, or a
// dialog control (m_pOther). The handler enables, checks or renames it; DoUpdate routes the update
// through a command target and, when asked, disables items that have no command handler.
#pragma once

#include "platform/ui/win_defs.h"

class CCmdTarget;
class CMenu;
class CWnd;

class CCmdUI {
public:
    virtual ~CCmdUI() = default;

    virtual void Enable(BOOL bOn = TRUE);
    // 0 unchecked, 1 checked, 2 indeterminate.
    virtual void SetCheck(int nCheck = 1);
    virtual void SetRadio(BOOL bOn = TRUE);
    virtual void SetText(const char* lpszText);
    // The update goes on to the next command target.
    void ContinueRouting() { m_bContinueRouting = TRUE; }
    // FALSE when no target had an update handler.
    BOOL DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHndler);

    UINT m_nID = 0;
    UINT m_nIndex = 0;
    UINT m_nIndexMax = 0;
    CMenu* m_pMenu = nullptr;
    CMenu* m_pSubMenu = nullptr;   // set for the first item of a pop-up that is routed for it
    CMenu* m_pParentMenu = nullptr;
    CWnd* m_pOther = nullptr;
    BOOL m_bEnableChanged = FALSE;
    BOOL m_bContinueRouting = FALSE;
};

// Only records whether the command is enabled (the check before a command runs).
class CTestCmdUI : public CCmdUI {
public:
    void Enable(BOOL bOn = TRUE) override {
        m_bEnabled = bOn;
        m_bEnableChanged = TRUE;
    }
    void SetCheck(int) override {}
    void SetRadio(BOOL) override {}
    void SetText(const char*) override {}
    BOOL m_bEnabled = TRUE;
};
