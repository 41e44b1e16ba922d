/*
 * Carries an update handler's decisions to one item, either the entry at m_nIndex of m_pMenu or,
 * without a menu, the window m_pOther. DoUpdate passes this object to the target through OnCmdMsg,
 * and the handler calls the setters back on it. m_bEnableChanged, cleared before that call and set
 * by Enable, then tells DoUpdate whether the enabling was decided.
 */
#include "platform/ui/cmd_ui.h"

#include "platform/ui/cmd_target.h"
#include "platform/ui/menu.h"
#include "platform/ui/win_messages.h"
#include "platform/ui/wnd.h"

#include <QAbstractButton>
#include <QApplication>

void CCmdUI::Enable(BOOL bOn) {
    if (m_pMenu) {
        if (m_pSubMenu) return;  // a pop-up's own item is left as it is
        m_pMenu->EnableMenuItem(m_nIndex, MF_BYPOSITION | (bOn ? UINT(MF_ENABLED) : UINT(MF_DISABLED | MF_GRAYED)));
    } else if (m_pOther) {
        QWidget* w = m_pOther->GetSafeHwnd();
        // A control that loses its enabling gives the focus to the next one.
        if (!bOn && w && w->hasFocus())
            if (QWidget* next = w->nextInFocusChain(); next && next != w) next->setFocus(Qt::TabFocusReason);
        m_pOther->EnableWindow(bOn);
    }
    m_bEnableChanged = TRUE;
}

void CCmdUI::SetCheck(int nCheck) {
    if (m_pMenu) {
        if (m_pSubMenu) return;
        m_pMenu->CheckMenuItem(m_nIndex, MF_BYPOSITION | (nCheck ? UINT(MF_CHECKED) : UINT(MF_UNCHECKED)));
    } else if (m_pOther) {
        if (auto* b = qobject_cast<QAbstractButton*>(m_pOther->GetSafeHwnd())) {
            // Qt ignores setChecked on a button that is not checkable. The value 2 shows as
            // plainly checked here.
            b->setCheckable(true);
            b->setChecked(nCheck != 0);
        }
    }
}

void CCmdUI::SetRadio(BOOL bOn) { SetCheck(bOn ? 1 : 0); }

void CCmdUI::SetText(const char* lpszText) {
    if (m_pMenu) {
        if (m_pSubMenu) return;
        // The old state bits go back in with the new text, so renaming a greyed or checked entry
        // keeps it so.
        UINT state = m_pMenu->GetMenuState(m_nIndex, MF_BYPOSITION);
        m_pMenu->ModifyMenu(m_nIndex, MF_BYPOSITION | MF_STRING | (state & (MF_GRAYED | MF_DISABLED | MF_CHECKED)),
                            m_nID, lpszText);
    } else if (m_pOther) {
        m_pOther->SetWindowText(lpszText);
    }
}

BOOL CCmdUI::DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHndler) {
    if (m_nID == 0 || LOWORD(m_nID) == 0xFFFF || !pTarget) return TRUE;
    m_bEnableChanged = FALSE;
    BOOL result = pTarget->OnCmdMsg(m_nID, CN_UPDATE_COMMAND_UI, this, nullptr);
    // Also reached when a handler ran without calling Enable. Passing info makes the second call a
    // question, so the command itself is not run.
    if (bDisableIfNoHndler && !m_bEnableChanged) {
        AFX_CMDHANDLERINFO info;
        BOOL hasHandler = pTarget->OnCmdMsg(m_nID, CN_COMMAND, this, &info);
        Enable(hasHandler);
    }
    return result;
}
