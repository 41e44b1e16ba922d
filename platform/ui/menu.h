// CMenu: a menu over a QMenu, built from a menu resource of the resource chain or by hand, with
// the Windows operations by command or by position. A menu bar is a menu whose items are the
// pop-ups a frame's bar shows. Items carry their command id; a chosen item posts WM_COMMAND to the
// window that shows the menu, and every pop-up sends WM_INITMENUPOPUP there as it opens (the menu
// bar WM_INITMENU first), so update handlers run before a menu is seen.
//
// Tracking a pop-up (TrackPopupMenu) is modal and goes through the pop-up menu service: Qt's menu
// in the programs, a scripted chooser in tests that records what the menu showed.
#pragma once

#include "platform/base/cstring.h"
#include "platform/base/geometry.h"
#include "platform/base/res_id.h"
#include "platform/base/res_menu.h"
#include "platform/ui/win_messages.h"

#include <QPointer>

#include <deque>
#include <memory>
#include <vector>

class CWnd;
class QAction;
class QMenu;
typedef QMenu* HMENU;

enum : UINT {
    MF_BYCOMMAND = 0x0000, MF_BYPOSITION = 0x0400, MF_STRING = 0x0000, MF_ENABLED = 0x0000,
    MF_UNCHECKED = 0x0000,
};
enum : UINT {
    TPM_LEFTBUTTON = 0x0000, TPM_RIGHTBUTTON = 0x0002, TPM_LEFTALIGN = 0x0000, TPM_CENTERALIGN = 0x0004,
    TPM_RIGHTALIGN = 0x0008, TPM_TOPALIGN = 0x0000, TPM_VCENTERALIGN = 0x0010, TPM_BOTTOMALIGN = 0x0020,
    TPM_HORIZONTAL = 0x0000, TPM_VERTICAL = 0x0040, TPM_NONOTIFY = 0x0080, TPM_RETURNCMD = 0x0100,
};

struct TPMPARAMS {
    UINT cbSize = sizeof(TPMPARAMS);
    CRect rcExclude;
};

class CMenu {
public:
    CMenu() = default;
    ~CMenu();
    CMenu(const CMenu&) = delete;
    CMenu& operator=(const CMenu&) = delete;

    BOOL CreateMenu();
    BOOL CreatePopupMenu();
    BOOL LoadMenu(const CResId& name);
    BOOL LoadMenuIndirect(const CMenuTemplate& menu);
    BOOL DestroyMenu();
    BOOL Attach(HMENU menu);
    HMENU Detach();
    HMENU GetSafeHmenu() const;
    operator HMENU() const { return GetSafeHmenu(); }
    // The permanent object of a menu, else a temporary one owned by the menu.
    static CMenu* FromHandle(HMENU menu);

    UINT GetMenuItemCount() const;
    // The command of the item; (UINT)-1 for a pop-up, 0 for a separator or no such item.
    UINT GetMenuItemID(int nPos) const;
    // The MF_ state bits, MF_POPUP with the item count in the high byte for pop-ups; (UINT)-1 when
    // there is no such item.
    UINT GetMenuState(UINT nID, UINT nFlags) const;
    int GetMenuString(UINT nIDItem, CString& text, UINT nFlags) const;
    CMenu* GetSubMenu(int nPos) const;
    BOOL AppendMenu(UINT nFlags, UINT_PTR nIDNewItem = 0, const char* lpszNewItem = nullptr);
    // Before the item at nPosition (a position, or a command), or at the end for (UINT)-1. With
    // MF_POPUP, nIDNewItem is the HMENU of the pop-up, which the menu then owns.
    BOOL InsertMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem = 0, const char* lpszNewItem = nullptr);
    BOOL ModifyMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem = 0, const char* lpszNewItem = nullptr);
    // Takes the item out; a pop-up is kept (no longer owned by this menu).
    BOOL RemoveMenu(UINT nPosition, UINT nFlags);
    // Takes the item out and destroys a pop-up with it.
    BOOL DeleteMenu(UINT nPosition, UINT nFlags);
    // Returns the previous state (MF_ENABLED, MF_GRAYED, MF_DISABLED), (UINT)-1 for no item.
    UINT EnableMenuItem(UINT nIDEnableItem, UINT nEnable);
    UINT CheckMenuItem(UINT nIDCheckItem, UINT nCheck);

    // Without TPM_RETURNCMD the chosen command is posted to the owner and the result is nonzero;
    // with it the result is the command, 0 when none was chosen.
    BOOL TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, const CRect* lpRect = nullptr);
    UINT TrackPopupMenuEx(UINT nFlags, int x, int y, CWnd* pWnd, const TPMPARAMS* lptpm);

    // The window that gets the menu's commands and update messages (a frame sets itself).
    void SetOwnerWindow(CWnd* owner);
    CWnd* GetOwnerWindow() const;

private:
    friend class CMenuLink;
    QAction* ItemAt(UINT nPosition, UINT nFlags, QMenu** holder = nullptr) const;

    QPointer<QMenu> m_hMenu;
    bool m_owned = false;
};

// One item of a menu as it looked when the menu was tracked.
struct CMenuItemRecord {
    UINT id = 0;          // (UINT)-1 for a pop-up, 0 for a separator
    CString text;
    bool enabled = true;
    bool checked = false;
};

struct CPopupMenuRequest {
    UINT flags = 0;
    CPoint point;                     // screen coordinates
    CRect exclude;                    // kept uncovered when not empty
    HWND owner = nullptr;
    std::vector<CMenuItemRecord> items;
};

class CPopupMenuService {
public:
    virtual ~CPopupMenuService() = default;
    // Shows the menu (after its update) and returns the command chosen, 0 for none.
    virtual UINT Track(HMENU menu, const CPopupMenuRequest& request) = 0;
};

class CQtPopupMenuService : public CPopupMenuService {
public:
    UINT Track(HMENU menu, const CPopupMenuRequest& request) override;
};

// Chooses from a queue, in order; with nothing queued, or when the queued command is not an
// enabled item of the menu, nothing is chosen. Each request is recorded with the items as they
// stood after the update handlers ran.
class CScriptedPopupMenuService : public CPopupMenuService {
public:
    void Choose(UINT id) { m_answers.push_back(id); }
    void Dismiss() { m_answers.push_back(0); }
    const std::vector<CPopupMenuRequest>& Requests() const { return m_requests; }
    UINT Track(HMENU menu, const CPopupMenuRequest& request) override;

private:
    std::deque<UINT> m_answers;
    std::vector<CPopupMenuRequest> m_requests;
};

CPopupMenuService& AfxGetPopupMenuService();
// Installs a service for the process; null returns to the Qt one.
void AfxSetPopupMenuService(std::unique_ptr<CPopupMenuService> service);

// Sends WM_INITMENUPOPUP for the menu to the window that owns it (what a pop-up does as it opens).
void AfxInitMenuPopup(HMENU menu);
// The items of a menu as they are now.
std::vector<CMenuItemRecord> AfxMenuItems(HMENU menu);
// The command id of a menu action, 0 for none.
UINT AfxActionId(const QAction* action);
