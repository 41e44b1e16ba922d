/*
 * Wraps Qt menus in Windows-style menu calls and turns Qt's signals back into window messages.
 * Menus are built from a template or item by item; both ways hook the QMenu and its actions and
 * keep command ids and MF_ states as action properties. When Qt shows, hides, hovers or triggers
 * something, the handlers climb the QMenu parents to the menu that speaks for the tree and send or
 * post to the owner kept in its CMenuLink. While a menu is tracked, its choice comes back from the
 * pop-up service instead, and TrackPopupMenuEx posts or returns it.
 */
#include "platform/ui/menu.h"

#include "platform/base/res_chain.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/wnd.h"

#include <QAction>
#include <QMenu>
#include <QTimer>

// Lives as a child of a menu: its permanent and temporary objects, the window that gets its
// commands, and whether it is being tracked or its bar's menu loop is running.
class CMenuLink : public QObject {
public:
    explicit CMenuLink(QMenu* menu) : QObject(menu) { setObjectName(Name()); }
    // The menu is going: its objects let go of it (it is no longer a QMenu by now).
    ~CMenuLink() override {
        // Cleared before the unique_ptr member deletes the object, so that its ~CMenu finds no
        // menu to look up.
        if (temporary) temporary->m_hMenu.clear();
        if (permanent) {
            permanent->m_hMenu.clear();
            permanent->m_owned = false;
        }
    }
    static QString Name() { return QStringLiteral("calderine-menu-link"); }
    static CMenuLink* Of(const QMenu* menu, bool create) {
        if (!menu) return nullptr;
        // The class has no Q_OBJECT, so the type test accepts any QObject child; the object name
        // alone picks out the link. No other direct child of a menu may use that name.
        auto* link = menu->findChild<CMenuLink*>(Name(), Qt::FindDirectChildrenOnly);
        if (!link && create) link = new CMenuLink(const_cast<QMenu*>(menu));
        return link;
    }
    CMenu* permanent = nullptr;
    std::unique_ptr<CMenu> temporary;
    // A QPointer, so once the window is destroyed the menu has no owner and its commands are
    // dropped.
    QPointer<QWidget> owner;
    bool tracking = false;
    bool loop = false;
};

namespace {

const char kId[] = "calderineCmdId";
const char kState[] = "calderineMenuState";
const char kHooked[] = "calderineMenuHooked";

// The tree is read from QObject parents, so a sub-menu must be a direct child of the menu that
// holds it. Both MakeItem and AddTemplateItems see to that.
QMenu* ParentMenu(const QMenu* menu) { return menu ? qobject_cast<QMenu*>(menu->parent()) : nullptr; }

// The menu whose owner speaks for this one: a tracked menu, or the top of the tree.
QMenu* OwningMenu(QMenu* menu) {
    // The nearest tracked menu wins over the top. If the second pop-up of a bar is tracked on its
    // own, its items answer to the tracking window and not to the bar's owner.
    for (QMenu* m = menu; m; m = ParentMenu(m)) {
        CMenuLink* link = CMenuLink::Of(m, false);
        if ((link && link->tracking) || !ParentMenu(m)) return m;
    }
    return nullptr;
}

CWnd* OwnerWnd(QMenu* menu) {
    QMenu* owning = OwningMenu(menu);
    CMenuLink* link = CMenuLink::Of(owning, false);
    return link && link->owner ? CWnd::FromHandlePermanent(link->owner) : nullptr;
}

UINT StateOf(const QAction* a) { return a->property(kState).toUInt(); }

// The exact bits are kept in a property because Qt has one enabled flag for both MF_GRAYED and
// MF_DISABLED. The bits passed replace the old state whole, so callers merge in what they want to
// keep.
void ApplyState(QAction* a, UINT flags) {
    UINT state = flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED);
    a->setProperty(kState, state);
    a->setEnabled(!(state & (MF_GRAYED | MF_DISABLED)));
    const bool checked = (state & MF_CHECKED) != 0;
    // An unchecked item is not even checkable, so Qt does not tick it by itself when it is chosen;
    // the tick comes from MF_CHECKED.
    a->setCheckable(checked);
    a->setChecked(checked);
}

void OnTriggered(QAction* action) {
    UINT id = AfxActionId(action);
    // The action's parent tells which menu it sits in, which is why MakeItem creates each plain
    // item as a child of its holder.
    auto* menu = qobject_cast<QMenu*>(action->parent());
    if (!id || !menu) return;
    QMenu* owning = OwningMenu(menu);
    CMenuLink* link = CMenuLink::Of(owning, false);
    // A tracked menu answers through its tracking call.
    if (!link || link->tracking || !link->owner) return;
    ::PostMessage(link->owner, WM_COMMAND, MAKEWPARAM(id, 0), 0);
}

// Listens to the action itself, since QMenu::triggered also fires in the menus above and would
// post a command more than once. The property keeps a second call from connecting twice.
void HookAction(QAction* a) {
    if (a->property(kHooked).toBool()) return;
    a->setProperty(kHooked, true);
    QObject::connect(a, &QAction::triggered, a, [a] { OnTriggered(a); });
}

int IndexInParent(QMenu* menu) {
    QMenu* parent = ParentMenu(menu);
    return parent ? int(parent->actions().indexOf(menu->menuAction())) : 0;
}

bool AnyPopupVisible(QMenu* root) {
    for (QAction* a : root->actions())
        if (a->menu() && a->menu()->isVisible()) return true;
    return false;
}

void HookMenu(QMenu* menu);

void OnAboutToShow(QMenu* menu) {
    CWnd* owner = OwnerWnd(menu);
    if (!owner) return;
    QMenu* parent = ParentMenu(menu);
    CMenuLink* parentLink = CMenuLink::Of(parent, false);
    // The first pop-up of a bar to open starts the bar's menu loop.
    if (parent && !ParentMenu(parent) && parentLink && !parentLink->tracking && !parentLink->loop) {
        // Set until OnAboutToHide ends the loop: opening a first pop-up sends WM_INITMENU and then
        // WM_INITMENUPOPUP, while sliding on to its neighbour sends just the second.
        parentLink->loop = true;
        owner->SendMessage(WM_INITMENU, WPARAM(parent), 0);
    }
    owner->SendMessage(WM_INITMENUPOPUP, WPARAM(menu), MAKELPARAM(IndexInParent(menu), 0));
}

void OnAboutToHide(QMenu* menu) {
    QMenu* parent = ParentMenu(menu);
    // Goes on only for pop-ups directly under a top menu; deeper sub-menus and menus without a
    // parent do not end a loop.
    if (!parent || ParentMenu(parent)) return;
    // The check waits for the next turn of the event loop, when a neighbouring pop-up has had its
    // chance to show. With root as context, the call is dropped if the menu is destroyed first.
    QPointer<QMenu> root(parent);
    // Moving from one pop-up of the bar to the next hides one before the other shows.
    QTimer::singleShot(0, root, [root] {
        CMenuLink* link = CMenuLink::Of(root, false);
        if (!root || !link || !link->loop || AnyPopupVisible(root)) return;
        link->loop = false;
        // Flags of 0xFFFF with a null menu are the Windows sign that the menu was closed.
        if (CWnd* owner = link->owner ? CWnd::FromHandlePermanent(link->owner) : nullptr)
            owner->SendMessage(WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
    });
}

void OnHovered(QMenu* menu, QAction* action) {
    CWnd* owner = OwnerWnd(menu);
    if (!owner) return;
    UINT flags = action->menu() ? UINT(MF_POPUP) : action->isSeparator() ? UINT(MF_SEPARATOR) : 0u;
    if (!action->isEnabled()) flags |= MF_GRAYED;
    owner->SendMessage(WM_MENUSELECT, MAKEWPARAM(action->menu() ? 0 : AfxActionId(action), flags), LPARAM(menu));
}

// Safe to repeat, but a menu already hooked returns at once without looking at its items again. An
// action added later must therefore be hooked by whoever adds it, as MakeItem does.
void HookMenu(QMenu* menu) {
    if (menu->property(kHooked).toBool()) return;
    menu->setProperty(kHooked, true);
    CMenuLink::Of(menu, true);
    QObject::connect(menu, &QMenu::aboutToShow, menu, [menu] { OnAboutToShow(menu); });
    QObject::connect(menu, &QMenu::aboutToHide, menu, [menu] { OnAboutToHide(menu); });
    QObject::connect(menu, &QMenu::hovered, menu, [menu](QAction* a) {
        // Menus above hear of the hovers of their sub-menus' items as well: only the own count.
        if (menu->actions().contains(a)) OnHovered(menu, a);
    });
    for (QAction* a : menu->actions()) {
        if (a->menu()) HookMenu(a->menu());
        else if (!a->isSeparator()) HookAction(a);
    }
}

// Builds an item for holder but does not put it in the list; the caller inserts the result. With
// MF_POPUP the id is really a QMenu pointer, and null gives no item. A null text leaves a pop-up's
// title as it was.
QAction* MakeItem(QMenu* holder, UINT flags, UINT_PTR id, const char* text) {
    QAction* a = nullptr;
    if (flags & MF_SEPARATOR) {
        a = new QAction(holder);
        a->setSeparator(true);
    } else if (flags & MF_POPUP) {
        auto* sub = reinterpret_cast<QMenu*>(id);
        if (!sub) return nullptr;
        // The pop-up now belongs to this menu, as on Windows.
        if (CMenuLink* link = CMenuLink::Of(sub, false); link && link->permanent) link->permanent->Detach();
        // The new parent ties the pop-up's life to the holder and lets owner lookup climb through
        // it. Passing the window flags keeps it a pop-up window, as setParent with the parent
        // alone would reset them.
        sub->setParent(holder, sub->windowFlags());
        HookMenu(sub);
        a = sub->menuAction();
        if (text) sub->setTitle(ToQString(text));
    } else {
        a = new QAction(ToQString(text ? text : ""), holder);
        a->setProperty(kId, uint(id));
        HookAction(a);
    }
    if (!(flags & MF_SEPARATOR)) ApplyState(a, flags);
    return a;
}

// Recurses into a pop-up's children before hooking it, so each level is complete when it joins the
// menu above.
void AddTemplateItems(QMenu* menu, const std::vector<CMenuItemTemplate>& items) {
    for (const CMenuItemTemplate& item : items) {
        if (item.separator) {
            menu->addSeparator();
            continue;
        }
        UINT flags = (item.IsGrayed() ? UINT(MF_GRAYED) : 0u) | (item.IsChecked() ? UINT(MF_CHECKED) : 0u);
        if (item.popup) {
            auto* sub = new QMenu(menu);
            sub->setTitle(ToQString(item.text));
            AddTemplateItems(sub, item.children);
            HookMenu(sub);
            QAction* a = menu->addMenu(sub);
            ApplyState(a, flags);
        } else {
            QAction* a = MakeItem(menu, flags, item.id, item.text.c_str());
            menu->addAction(a);
        }
    }
}

std::unique_ptr<CPopupMenuService>& InstalledService() {
    static std::unique_ptr<CPopupMenuService> service;
    return service;
}

// Looks for the command as a user could reach it: pop-ups that are disabled are not entered. A
// disabled match ends the search of its own level, though an enabled one elsewhere in the tree may
// still be found by the caller's loop.
bool HasEnabledItem(QMenu* menu, UINT id) {
    for (QAction* a : menu->actions()) {
        if (a->menu()) {
            if (a->isEnabled() && HasEnabledItem(a->menu(), id)) return true;
        } else if (!a->isSeparator() && AfxActionId(a) == id) {
            return a->isEnabled();
        }
    }
    return false;
}

}  // namespace

UINT AfxActionId(const QAction* action) { return action ? action->property(kId).toUInt() : 0; }

// Deletes the QMenu only if this object created it; after Attach or as a temporary object it
// merely lets go. The link is cleared first so that FromHandle cannot return a dead object.
CMenu::~CMenu() {
    CMenuLink* link = CMenuLink::Of(m_hMenu, false);
    if (link && link->permanent == this) link->permanent = nullptr;
    if (m_owned && m_hMenu) delete m_hMenu.data();
}

HMENU CMenu::GetSafeHmenu() const { return m_hMenu.data(); }

// A bar and a pop-up are the same kind of QMenu here; what makes a bar is having no parent and not
// being tracked.
BOOL CMenu::CreateMenu() { return CreatePopupMenu(); }

BOOL CMenu::CreatePopupMenu() {
    if (m_hMenu) return FALSE;
    auto* menu = new QMenu;
    HookMenu(menu);
    Attach(menu);
    // Must follow Attach, which resets the flag to false.
    m_owned = true;
    return TRUE;
}

BOOL CMenu::LoadMenu(const CResId& name) {
    ResBytes bytes = AfxGetResourceChain().FindData(CResId(RT_MENU), name);
    CMenuTemplate menu;
    if (bytes.empty() || !ParseMenuTemplate(bytes, menu)) return FALSE;
    return LoadMenuIndirect(menu);
}

BOOL CMenu::LoadMenuIndirect(const CMenuTemplate& menu) {
    if (m_hMenu) return FALSE;
    auto* root = new QMenu;
    AddTemplateItems(root, menu.items);
    HookMenu(root);
    Attach(root);
    m_owned = true;
    return TRUE;
}

// Destroys the QMenu even if it was merely attached. Detaching first clears both links, and
// sub-menus go with their parent.
BOOL CMenu::DestroyMenu() {
    if (!m_hMenu) return FALSE;
    QMenu* menu = Detach();
    delete menu;
    return TRUE;
}

BOOL CMenu::Attach(HMENU menu) {
    if (!menu || m_hMenu) return FALSE;
    CMenuLink* link = CMenuLink::Of(menu, true);
    // One menu has at most one permanent object; a second CMenu is refused until the first
    // detaches.
    if (link->permanent && link->permanent != this) return FALSE;
    HookMenu(menu);
    link->permanent = this;
    m_hMenu = menu;
    m_owned = false;
    return TRUE;
}

// Hands the menu to the caller, who must now delete it unless a Qt parent does.
HMENU CMenu::Detach() {
    QMenu* menu = m_hMenu.data();
    if (CMenuLink* link = CMenuLink::Of(menu, false); link && link->permanent == this) link->permanent = nullptr;
    m_hMenu = nullptr;
    m_owned = false;
    return menu;
}

// Without a permanent object, repeated calls give the same temporary one, which lives as long as
// the menu. Callers must not delete it.
CMenu* CMenu::FromHandle(HMENU menu) {
    if (!menu) return nullptr;
    CMenuLink* link = CMenuLink::Of(menu, true);
    if (link->permanent) return link->permanent;
    if (!link->temporary) {
        link->temporary = std::make_unique<CMenu>();
        link->temporary->m_hMenu = menu;
    }
    return link->temporary.get();
}

// Finds an item for nearly all the operations here. MF_BYCOMMAND is zero, so flags without
// MF_BYPOSITION mean a search by command. On success holder receives the menu the item sits in,
// which may be a sub-menu, so that callers insert or remove in the right list.
QAction* CMenu::ItemAt(UINT nPosition, UINT nFlags, QMenu** holder) const {
    if (!m_hMenu) return nullptr;
    if (nFlags & MF_BYPOSITION) {
        const QList<QAction*> actions = m_hMenu->actions();
        // A negative position cast to UINT is huge and ends here too.
        if (nPosition >= UINT(actions.size())) return nullptr;
        if (holder) *holder = m_hMenu;
        return actions[qsizetype(nPosition)];
    }
    // By command the whole tree is searched, pop-ups included.
    std::vector<QMenu*> pending{m_hMenu.data()};
    while (!pending.empty()) {
        // Taking from the front searches level by level: a command in the top menu is found before
        // the same command in a pop-up. Pop-ups themselves never match a command.
        QMenu* menu = pending.front();
        pending.erase(pending.begin());
        for (QAction* a : menu->actions()) {
            if (a->menu()) {
                pending.push_back(a->menu());
            } else if (!a->isSeparator() && AfxActionId(a) == nPosition) {
                if (holder) *holder = menu;
                return a;
            }
        }
    }
    return nullptr;
}

UINT CMenu::GetMenuItemCount() const { return m_hMenu ? UINT(m_hMenu->actions().size()) : UINT(-1); }

UINT CMenu::GetMenuItemID(int nPos) const {
    QAction* a = ItemAt(UINT(nPos), MF_BYPOSITION);
    if (!a || a->isSeparator()) return 0;
    if (a->menu()) return UINT(-1);
    return AfxActionId(a);
}

UINT CMenu::GetMenuState(UINT nID, UINT nFlags) const {
    QAction* a = ItemAt(nID, nFlags);
    if (!a) return UINT(-1);
    if (a->isSeparator()) return MF_SEPARATOR;
    UINT state = StateOf(a);
    // A plain enabled pop-up with 3 items gives MF_POPUP | 0x300.
    if (a->menu()) state |= MF_POPUP | (UINT(a->menu()->actions().size()) << 8);
    return state;
}

int CMenu::GetMenuString(UINT nIDItem, CString& text, UINT nFlags) const {
    QAction* a = ItemAt(nIDItem, nFlags);
    text = a ? FromQString(a->text()) : CString();
    return text.GetLength();
}

CMenu* CMenu::GetSubMenu(int nPos) const {
    QAction* a = ItemAt(UINT(nPos), MF_BYPOSITION);
    return a && a->menu() ? FromHandle(a->menu()) : nullptr;
}

BOOL CMenu::AppendMenu(UINT nFlags, UINT_PTR nIDNewItem, const char* lpszNewItem) {
    return InsertMenu(UINT(-1), nFlags | MF_BYPOSITION, nIDNewItem, lpszNewItem);
}

BOOL CMenu::InsertMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, const char* lpszNewItem) {
    if (!m_hMenu) return FALSE;
    QMenu* holder = m_hMenu;
    QAction* before = nullptr;
    if (nFlags & MF_BYPOSITION) {
        const QList<QAction*> actions = m_hMenu->actions();
        // Any position past the end leaves before null, and insertAction then appends: with 5
        // items, both 9 and (UINT)-1 add a sixth.
        if (nPosition != UINT(-1) && nPosition < UINT(actions.size())) before = actions[qsizetype(nPosition)];
    } else {
        before = ItemAt(nPosition, MF_BYCOMMAND, &holder);
        if (!before) return FALSE;
    }
    QAction* a = MakeItem(holder, nFlags, nIDNewItem, lpszNewItem);
    if (!a) return FALSE;
    holder->insertAction(before, a);
    return TRUE;
}

BOOL CMenu::ModifyMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, const char* lpszNewItem) {
    QMenu* holder = nullptr;
    QAction* a = ItemAt(nPosition, nFlags, &holder);
    if (!a) return FALSE;
    const bool wantPopup = (nFlags & MF_POPUP) != 0, wantSeparator = (nFlags & MF_SEPARATOR) != 0;
    // Plain items are changed in place and keep their QAction; pop-ups and separators need another
    // kind of action.
    if (wantPopup || wantSeparator || a->menu() || a->isSeparator()) {
        // A change of kind replaces the item in its place.
        QAction* replacement = MakeItem(holder, nFlags, nIDNewItem, lpszNewItem);
        if (!replacement) return FALSE;
        holder->insertAction(a, replacement);
        holder->removeAction(a);
        // A pop-up's action belongs to its QMenu and must not be deleted by itself.
        if (!a->menu()) a->deleteLater();
        return TRUE;
    }
    a->setProperty(kId, uint(nIDNewItem));
    if (lpszNewItem) a->setText(ToQString(lpszNewItem));
    // The state comes wholly from nFlags, so a tick or graying not passed again is lost.
    ApplyState(a, nFlags);
    return TRUE;
}

BOOL CMenu::RemoveMenu(UINT nPosition, UINT nFlags) {
    QMenu* holder = nullptr;
    QAction* a = ItemAt(nPosition, nFlags, &holder);
    if (!a) return FALSE;
    holder->removeAction(a);
    // A pop-up stays alive (it still belongs to this menu's tree, which ends it at last).
    if (!a->menu()) a->deleteLater();
    return TRUE;
}

BOOL CMenu::DeleteMenu(UINT nPosition, UINT nFlags) {
    QMenu* holder = nullptr;
    QAction* a = ItemAt(nPosition, nFlags, &holder);
    if (!a) return FALSE;
    holder->removeAction(a);
    // Deleting the sub-menu takes its action with it. Both deletions wait for the event loop, so a
    // handler still running on the item can finish.
    if (QMenu* sub = a->menu()) sub->deleteLater();
    else a->deleteLater();
    return TRUE;
}

// nEnable carries both the lookup mode and the new state. For a ticked, grayed item, MF_ENABLED
// keeps the tick, enables it and returns MF_GRAYED.
UINT CMenu::EnableMenuItem(UINT nIDEnableItem, UINT nEnable) {
    QAction* a = ItemAt(nIDEnableItem, nEnable);
    if (!a || a->isSeparator()) return UINT(-1);
    UINT previous = StateOf(a);
    ApplyState(a, (previous & MF_CHECKED) | (nEnable & (MF_GRAYED | MF_DISABLED)));
    return previous & (MF_GRAYED | MF_DISABLED);
}

UINT CMenu::CheckMenuItem(UINT nIDCheckItem, UINT nCheck) {
    QAction* a = ItemAt(nIDCheckItem, nCheck);
    if (!a || a->isSeparator()) return UINT(-1);
    UINT previous = StateOf(a);
    ApplyState(a, (previous & (MF_GRAYED | MF_DISABLED)) | (nCheck & MF_CHECKED));
    return previous & MF_CHECKED;
}

// Set on this menu's own link, so it counts only while this menu is the top of its tree or is
// being tracked.
void CMenu::SetOwnerWindow(CWnd* owner) {
    if (CMenuLink* link = CMenuLink::Of(m_hMenu, true)) link->owner = owner ? owner->GetSafeHwnd() : nullptr;
}

CWnd* CMenu::GetOwnerWindow() const { return OwnerWnd(m_hMenu); }

BOOL CMenu::TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, const CRect* lpRect) {
    TPMPARAMS params;
    if (lpRect) params.rcExclude = *lpRect;
    UINT result = TrackPopupMenuEx(nFlags, x, y, pWnd, lpRect ? &params : nullptr);
    // Failure is (UINT)-1, which would read as true, so it is turned into FALSE; with
    // TPM_RETURNCMD the value is the command itself.
    return (nFlags & TPM_RETURNCMD) ? BOOL(result) : BOOL(result != UINT(-1));
}

UINT CMenu::TrackPopupMenuEx(UINT nFlags, int x, int y, CWnd* pWnd, const TPMPARAMS* lptpm) {
    if (!m_hMenu || !pWnd || !pWnd->GetSafeHwnd()) return (nFlags & TPM_RETURNCMD) ? 0 : UINT(-1);
    QPointer<QMenu> menu = m_hMenu;
    CMenuLink* link = CMenuLink::Of(menu, true);
    QPointer<QWidget> previousOwner = link->owner;
    link->owner = pWnd->GetSafeHwnd();
    // Keeps OnTriggered from posting the command as well, which would deliver it twice.
    link->tracking = true;
    CPopupMenuRequest request;
    request.flags = nFlags;
    request.point = CPoint(x, y);
    if (lptpm) request.exclude = lptpm->rcExclude;
    request.owner = pWnd->GetSafeHwnd();
    QPointer<QWidget> owner = pWnd->GetSafeHwnd();
    UINT id = AfxGetPopupMenuService().Track(menu, request);
    // Handlers run while the menu is up may destroy it, and the link dies with it; the QPointer
    // tells whether link may still be used. The earlier owner is then put back.
    if (menu) {
        link->tracking = false;
        link->owner = previousOwner;
    }
    if (nFlags & TPM_RETURNCMD) return id;
    // The owner too may have gone during tracking. Choosing nothing posts nothing but still
    // returns 1.
    if (id && owner) ::PostMessage(owner, WM_COMMAND, MAKEWPARAM(id, 0), 0);
    return 1;
}

void AfxInitMenuPopup(HMENU menu) {
    CWnd* owner = OwnerWnd(menu);
    if (owner) owner->SendMessage(WM_INITMENUPOPUP, WPARAM(menu), MAKELPARAM(IndexInParent(menu), 0));
}

std::vector<CMenuItemRecord> AfxMenuItems(HMENU menu) {
    std::vector<CMenuItemRecord> items;
    if (!menu) return items;
    for (QAction* a : menu->actions()) {
        CMenuItemRecord item;
        item.id = a->isSeparator() ? 0 : a->menu() ? UINT(-1) : AfxActionId(a);
        item.text = FromQString(a->menu() ? a->menu()->title() : a->text());
        item.enabled = a->isEnabled();
        item.checked = a->isChecked();
        items.push_back(item);
    }
    return items;
}

UINT CQtPopupMenuService::Track(HMENU menu, const CPopupMenuRequest& request) {
    if (!menu) return 0;
    menu->ensurePolished();
    QSize size = menu->sizeHint();
    QPoint pos(request.point.x, request.point.y);
    // With a menu 120 wide and x at 300, right alignment starts it at 180 and centring at 240.
    if (request.flags & TPM_RIGHTALIGN) pos.rx() -= size.width();
    else if (request.flags & TPM_CENTERALIGN) pos.rx() -= size.width() / 2;
    if (request.flags & TPM_BOTTOMALIGN) pos.ry() -= size.height();
    else if (request.flags & TPM_VCENTERALIGN) pos.ry() -= size.height() / 2;
    if (!request.exclude.IsRectEmpty()) {
        QRect placed(pos, size), exclude = ToQRect(request.exclude);
        if (placed.intersects(exclude)) {
            // QRect::bottom() and right() are the last row and column inside, so one more is the
            // first free one. The menu moves once, below for TPM_VERTICAL and otherwise to the
            // right.
            if (request.flags & TPM_VERTICAL) pos.setY(exclude.bottom() + 1);
            else pos.setX(exclude.right() + 1);
        }
    }
    QAction* chosen = menu->exec(pos);
    return chosen ? AfxActionId(chosen) : 0;
}

UINT CScriptedPopupMenuService::Track(HMENU menu, const CPopupMenuRequest& request) {
    // No window is shown, so aboutToShow never fires; the update message is sent by hand, and
    // before the items are copied, so the record shows them updated.
    AfxInitMenuPopup(menu);
    CPopupMenuRequest record = request;
    record.items = AfxMenuItems(menu);
    m_requests.push_back(record);
    if (m_answers.empty() || !menu) return 0;
    UINT id = m_answers.front();
    // The answer is used up even if its command turns out to be missing or disabled.
    m_answers.pop_front();
    return id && HasEnabledItem(menu, id) ? id : 0;
}

CPopupMenuService& AfxGetPopupMenuService() {
    static CQtPopupMenuService qt;
    return InstalledService() ? *InstalledService() : qt;
}

// Destroys the service installed before, so a reference from AfxGetPopupMenuService must not be
// kept across this call.
void AfxSetPopupMenuService(std::unique_ptr<CPopupMenuService> service) { InstalledService() = std::move(service); }
