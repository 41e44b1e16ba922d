// The message side of CWnd: dispatch through WindowProc to the handler methods, the default
// processing, sending, posting and broadcasting, and the command and notification routing of a
// window.
#include "platform/ui/wnd.h"

#include "platform/ui/cmd_ui.h"
#include "platform/ui/control_widgets.h"
#include "platform/ui/cursors.h"
#include "platform/ui/dc.h"
#include "platform/ui/input_service.h"
#include "platform/ui/menu.h"
#include "platform/ui/sys_colors.h"
#include "platform/ui/timer_service.h"
#include "platform/ui/wnd_host.h"
#include "platform/ui/wnd_link.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPushButton>

#include <vector>

// Messages reach a window object by a call, by a post or from a Qt event, and each dispatch here
// pushes a record on a per-thread stack before it runs WindowProc. WindowProc tries the mapped
// handlers and then the typed On... methods, and what they decline goes to DefWindowProc. Most
// On... base methods call Default(), which reads the top record and replays that message through
// DefWindowProc. This marks the record, and the mark tells the Qt side whether the widget should
// still get its event. Code that runs handlers must therefore go through AfxCallWndProc or
// AfxDispatchFromQt, or Default() finds no matching record.
void AfxNoteMessageDispatched(UINT message);

namespace {

// One dispatch in progress: the message as it was sent, where it came from, and whether its
// default processing was reached.
struct CurrentMessage {
    MSG msg;
    // Set when a Qt event is behind the message; DefWindowProc then leaves closing a plain widget
    // to that event.
    bool fromQt = false;
    // Becomes true only when DefWindowProc runs for this same message and window while this record
    // is on top.
    bool defaultCalled = false;
};

// Innermost dispatch last. The pointers refer to records inside CMessageScope objects on the call
// stack, so an entry must be popped before its scope ends.
thread_local std::vector<CurrentMessage*> t_current;

// Keeps the stack balanced, also when a handler throws. It holds the window handle and not the
// CWnd, so its destructor works even if the handler deleted the object.
class CMessageScope {
public:
    CMessageScope(CWnd* wnd, UINT message, WPARAM wParam, LPARAM lParam, bool fromQt) {
        m_current.msg.hwnd = wnd->GetSafeHwnd();
        m_current.msg.message = message;
        m_current.msg.wParam = wParam;
        m_current.msg.lParam = lParam;
        m_current.msg.time = GetTickCount();
        m_current.msg.pt = AfxGetInputService().GetCursorPos();
        m_current.fromQt = fromQt;
        t_current.push_back(&m_current);
    }
    ~CMessageScope() { t_current.pop_back(); }
    CurrentMessage m_current;
};

// A top-level widget counts as having no parent. Qt's parentWidget() would return the owner of a
// dialog, and messages passed up by default would then leak from the dialog into its owner.
CWnd* PermanentParent(const CWnd* wnd) {
    QWidget* w = wnd->GetSafeHwnd();
    if (!w || w->isWindow()) return nullptr;
    return CWnd::FromHandleOrParentPermanent(w->parentWidget());
}

// Lists parents before their children. An internal widget is left out but always searched, so
// windows inside it count as direct children even when deep is false.
void CollectDescendants(QWidget* root, bool deep, std::vector<QPointer<QWidget>>& out) {
    for (QObject* o : root->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (!w) continue;
        bool internal = IsInternalWidget(w);
        if (!internal) out.emplace_back(w);
        if (deep || internal) CollectDescendants(w, deep, out);
    }
}

// The list is completed before the first send because handlers may create or delete widgets.
// Deleted ones turn into null pointers and are skipped, and ones created meanwhile are not
// visited.
void SendToDescendants(QWidget* root, UINT message, WPARAM wParam, LPARAM lParam, bool deep) {
    std::vector<QPointer<QWidget>> widgets;
    CollectDescendants(root, deep, widgets);
    for (const QPointer<QWidget>& w : widgets)
        if (w)
            if (CWnd* wnd = CWnd::FromHandlePermanent(w)) AfxCallWndProc(wnd, message, wParam, lParam);
}

}  // namespace

// Returns 0 for a null object or one without a window. pWnd is not touched after WindowProc, since
// a handler may have destroyed it.
LRESULT AfxCallWndProc(CWnd* pWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!pWnd || !pWnd->GetSafeHwnd()) return 0;
    CMessageScope scope(pWnd, message, wParam, lParam, false);
    LRESULT result = pWnd->WindowProc(message, wParam, lParam);
    AfxNoteMessageDispatched(message);
    return result;
}

// Returns true when the Qt event should go on to the widget: either no window object took part, or
// the handlers reached the default processing. Without a window *result is left as it was, so the
// caller must initialise it. Messages sent from inside the handler have records of their own and
// do not affect this answer.
bool AfxDispatchFromQt(CWnd* wnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (!wnd || !wnd->GetSafeHwnd()) return true;
    CMessageScope scope(wnd, message, wParam, lParam, true);
    LRESULT r = wnd->WindowProc(message, wParam, lParam);
    if (result) *result = r;
    AfxNoteMessageDispatched(message);
    return scope.m_current.defaultCalled;
}

// Null outside a dispatch. The pointer is good only until the current dispatch returns, so copy
// the MSG to keep it.
const MSG* CWnd::GetCurrentMessage() {
    return t_current.empty() ? nullptr : &t_current.back()->msg;
}

// Replays the recorded parameters, so a handler that changed its own arguments does not change
// what the default sees. To pass on other values, call DefWindowProc directly.
LRESULT CWnd::Default() {
    if (t_current.empty()) return 0;
    const MSG& msg = t_current.back()->msg;
    // A handler called directly, outside its own message, has no default to run.
    if (msg.hwnd != m_hWnd) return 0;
    return DefWindowProc(msg.message, msg.wParam, msg.lParam);
}

// Looks up the permanent object for the handle, so a call through a temporary CWnd still reaches
// the handlers of the real one. Without a permanent object nothing runs and the result is 0.
LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    CWnd* target = FromHandlePermanent(m_hWnd);
    return target ? AfxCallWndProc(target, message, wParam, lParam) : 0;
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return ::PostMessage(m_hWnd.data(), message, wParam, lParam);
}

BOOL PostMessage(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return CWndLink::Post(hWnd, message, wParam, lParam) ? TRUE : FALSE;
}

// Runs the handlers in the calling thread before it returns; nothing is queued.
LRESULT SendMessage(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    CWnd* target = CWnd::FromHandlePermanent(hWnd);
    return target ? AfxCallWndProc(target, message, wParam, lParam) : 0;
}


// The window itself does not get the message. The last argument is ignored: descendants without a
// permanent object are passed over whatever the caller asks for.
void CWnd::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, BOOL bDeep, BOOL) {
    if (m_hWnd) SendToDescendants(m_hWnd, message, wParam, lParam, bDeep != FALSE);
}

// A top-level widget without a permanent object is still searched for descendants that have one.
// The pointer is tested again after the first send because that handler may have deleted the
// window.
void AfxBroadcastToThreadWindows(UINT message, WPARAM wParam, LPARAM lParam) {
    std::vector<QPointer<QWidget>> tops;
    for (QWidget* w : QApplication::topLevelWidgets()) tops.emplace_back(w);
    for (const QPointer<QWidget>& top : tops) {
        if (!top) continue;
        if (CWnd* wnd = CWnd::FromHandlePermanent(top)) AfxCallWndProc(wnd, message, wParam, lParam);
        if (top) SendToDescendants(top, message, wParam, lParam, true);
    }
}

// Handlers are searched from the newest to the oldest and the first match ends the search. If a
// base class and then a derived class map the same message, only the derived handler runs.
void CWnd::MapMessage(UINT message, std::function<LRESULT(WPARAM, LPARAM)> handler) {
    m_messages.push_back({message, std::move(handler)});
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    if (!OnWndMsg(message, wParam, lParam, &result)) result = DefWindowProc(message, wParam, lParam);
    return result;
}

// Returns TRUE when the message was taken, which keeps WindowProc from running the default. A
// mapped handler takes its message unconditionally and hides the On... method for it, so it must
// call Default() itself if it wants default processing.
BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    for (auto it = m_messages.rbegin(); it != m_messages.rend(); ++it) {
        if (it->message == message) {
            *pResult = it->handler(wParam, lParam);
            return TRUE;
        }
    }
    // The halves are read as signed numbers, because a point can lie left of or above the origin:
    // a low word of 0xFFFB gives x = -5.
    auto point = [lParam] { return CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)); };
    auto wnd = [](uintptr_t h) { return FromHandle(reinterpret_cast<QWidget*>(h)); };
    *pResult = 0;
    switch (message) {
    // The sender gets 1 for a command that was taken. One that nobody took goes on to the default,
    // which answers 0.
    case WM_COMMAND:
        if (!OnCommand(wParam, lParam)) return FALSE;
        *pResult = 1;
        return TRUE;
    case WM_NOTIFY: return OnNotify(wParam, lParam, pResult);
    case WM_CREATE: *pResult = OnCreate(reinterpret_cast<LPCREATESTRUCT>(lParam)); return TRUE;
    case WM_DESTROY: OnDestroy(); return TRUE;
    // Sizes are read as unsigned words and the positions of WM_MOVE as signed ones, since a window
    // can have a negative position but not a negative size.
    case WM_SIZE: OnSize(UINT(wParam), int(LOWORD(uintptr_t(lParam))), int(HIWORD(uintptr_t(lParam)))); return TRUE;
    case WM_MOVE: OnMove(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)); return TRUE;
    case WM_PAINT: OnPaint(); return TRUE;
    case WM_ERASEBKGND: *pResult = OnEraseBkgnd(reinterpret_cast<CDC*>(wParam)); return TRUE;
    case WM_TIMER: OnTimer(UINT_PTR(wParam)); return TRUE;
    case WM_LBUTTONDOWN: OnLButtonDown(UINT(wParam), point()); return TRUE;
    case WM_LBUTTONUP: OnLButtonUp(UINT(wParam), point()); return TRUE;
    case WM_LBUTTONDBLCLK: OnLButtonDblClk(UINT(wParam), point()); return TRUE;
    case WM_RBUTTONDOWN: OnRButtonDown(UINT(wParam), point()); return TRUE;
    case WM_RBUTTONUP: OnRButtonUp(UINT(wParam), point()); return TRUE;
    case WM_RBUTTONDBLCLK: OnRButtonDblClk(UINT(wParam), point()); return TRUE;
    case WM_MBUTTONDOWN: OnMButtonDown(UINT(wParam), point()); return TRUE;
    case WM_MBUTTONUP: OnMButtonUp(UINT(wParam), point()); return TRUE;
    case WM_MOUSEMOVE: OnMouseMove(UINT(wParam), point()); return TRUE;
    // The low word holds the key flags and the high word the signed distance, so 0xFF88 means
    // -120.
    case WM_MOUSEWHEEL:
        *pResult = OnMouseWheel(LOWORD(wParam), short(HIWORD(wParam)), point());
        return TRUE;
    case WM_MOUSEACTIVATE:
        *pResult = OnMouseActivate(wnd(wParam), LOWORD(uintptr_t(lParam)), HIWORD(uintptr_t(lParam)));
        return TRUE;
    case WM_KEYDOWN: OnKeyDown(UINT(wParam), LOWORD(uintptr_t(lParam)), HIWORD(uintptr_t(lParam))); return TRUE;
    case WM_KEYUP: OnKeyUp(UINT(wParam), LOWORD(uintptr_t(lParam)), HIWORD(uintptr_t(lParam))); return TRUE;
    case WM_CHAR: OnChar(UINT(wParam), LOWORD(uintptr_t(lParam)), HIWORD(uintptr_t(lParam))); return TRUE;
    case WM_SYSKEYDOWN: OnSysKeyDown(UINT(wParam), LOWORD(uintptr_t(lParam)), HIWORD(uintptr_t(lParam))); return TRUE;
    case WM_SYSKEYUP: OnSysKeyUp(UINT(wParam), LOWORD(uintptr_t(lParam)), HIWORD(uintptr_t(lParam))); return TRUE;
    case WM_SETCURSOR:
        *pResult = OnSetCursor(wnd(wParam), LOWORD(uintptr_t(lParam)), HIWORD(uintptr_t(lParam)));
        return TRUE;
    case WM_SETFOCUS: OnSetFocus(wnd(wParam)); return TRUE;
    case WM_KILLFOCUS: OnKillFocus(wnd(wParam)); return TRUE;
    case WM_CLOSE: OnClose(); return TRUE;
    case WM_CONTEXTMENU: OnContextMenu(wnd(wParam), point()); return TRUE;
    case WM_DROPFILES: OnDropFiles(reinterpret_cast<HDROP>(wParam)); return TRUE;
    // The other window comes in lParam here, unlike in the focus messages, which carry it in
    // wParam.
    case WM_CAPTURECHANGED: OnCaptureChanged(wnd(uintptr_t(lParam))); return TRUE;
    case WM_ACTIVATE: OnActivate(LOWORD(wParam), wnd(uintptr_t(lParam)), HIWORD(wParam)); return TRUE;
    case WM_NCACTIVATE: *pResult = OnNcActivate(BOOL(wParam)); return TRUE;
    case WM_SHOWWINDOW: OnShowWindow(BOOL(wParam), UINT(lParam)); return TRUE;
    case WM_INITMENU: OnInitMenu(CMenu::FromHandle(reinterpret_cast<QMenu*>(wParam))); return TRUE;
    case WM_INITMENUPOPUP:
        OnInitMenuPopup(CMenu::FromHandle(reinterpret_cast<QMenu*>(wParam)), LOWORD(uintptr_t(lParam)),
                        HIWORD(uintptr_t(lParam)));
        return TRUE;
    case WM_MENUSELECT: OnMenuSelect(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<void*>(lParam)); return TRUE;
    case WM_HSCROLL: OnHScroll(LOWORD(wParam), HIWORD(wParam), wnd(uintptr_t(lParam))); return TRUE;
    case WM_VSCROLL: OnVScroll(LOWORD(wParam), HIWORD(wParam), wnd(uintptr_t(lParam))); return TRUE;
    default: return FALSE;
    }
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // The Qt event this message stands for goes on to the widget.
    if (!t_current.empty() && t_current.back()->msg.message == message && t_current.back()->msg.hwnd == m_hWnd)
        t_current.back()->defaultCalled = true;
    // Null for a widget that is not a CWndHost. Such a widget has its own Qt behaviour, so most
    // cases below do nothing for it.
    auto* host = qobject_cast<CWndHost*>(m_hWnd.data());
    const bool fromQt = !t_current.empty() && t_current.back()->fromQt;
    switch (message) {
    // A plain widget is closed here only for a message sent by code. When a Qt close event is
    // behind the message, that event goes on to the widget anyway, and calling close() again would
    // start a second close.
    case WM_CLOSE:
        if (host) DestroyWindow();
        else if (!fromQt && m_hWnd) m_hWnd->close();
        return 0;
    // ClassBackground() is a system colour index plus one, so that 0 can mean no background: 6
    // paints with colour 5. The result 0 says that nothing was erased.
    case WM_ERASEBKGND: {
        auto* dc = reinterpret_cast<CDC*>(wParam);
        if (!host || !dc || host->ClassBackground() <= 0) return 0;
        CRect box;
        dc->GetClipBox(&box);
        dc->FillRect(&box, GetSysColorBrush(host->ClassBackground() - 1));
        return 1;
    }
    case WM_PAINT:
        if (host) CPaintDC dc(this);
        return 0;
    // The parent is asked first, and its default asks its own parent, so an outer window can
    // override the cursor of everything inside it. wParam keeps naming the original widget, so
    // only that widget's own default sets a class cursor.
    case WM_SETCURSOR: {
        if (CWnd* parent = PermanentParent(this))
            if (parent->SendMessage(WM_SETCURSOR, wParam, lParam)) return TRUE;
        if (host && LOWORD(uintptr_t(lParam)) == HTCLIENT && reinterpret_cast<QWidget*>(wParam) == m_hWnd) {
            HCURSOR cursor = host->ClassCursor();
            ::SetCursor(cursor ? cursor : AfxLoadStandardCursor(IDC_ARROW));
            return TRUE;
        }
        return FALSE;
    }
    // A nonzero answer from the parent wins; a parent that answers 0 is treated as having no
    // opinion.
    case WM_MOUSEACTIVATE:
        if (CWnd* parent = PermanentParent(this))
            if (LRESULT r = parent->SendMessage(message, wParam, lParam)) return r;
        return 1;  // MA_ACTIVATE
    // Passed up from parent to parent until a handler takes it or a top-level window is reached.
    // wParam and lParam stay unchanged, so the handler sees the values first sent.
    case WM_CONTEXTMENU:
    case WM_MOUSEWHEEL:
        if (CWnd* parent = PermanentParent(this)) return parent->SendMessage(message, wParam, lParam);
        return 0;
    // The button message carries client coordinates, while the context menu message sent from it
    // carries screen coordinates, hence the conversion.
    case WM_RBUTTONUP:
        if (host) {
            CPoint p(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
            ClientToScreen(&p);
            SendMessage(WM_CONTEXTMENU, WPARAM(m_hWnd.data()), MAKELPARAM(p.x, p.y));
        }
        return 0;
    // A menu asked for by keyboard has no mouse position. Both halves are sent as -1 and arrive in
    // OnContextMenu as the point (-1, -1), which handlers must check before placing a menu there.
    case WM_KEYUP:
        if (host && wParam == WPARAM(VK_APPS)) SendMessage(WM_CONTEXTMENU, WPARAM(m_hWnd.data()), MAKELPARAM(-1, -1));
        return 0;
    case WM_SYSKEYDOWN:
        if (host && wParam == WPARAM(VK_F10) && (::GetKeyState(VK_SHIFT) & 0x8000))
            SendMessage(WM_CONTEXTMENU, WPARAM(m_hWnd.data()), MAKELPARAM(-1, -1));
        return 0;
    case WM_NCACTIVATE:
        return TRUE;
    default:
        return 0;
    }
}

BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }

// Asks the target window first and then its ancestors, ending at the first that returns TRUE.
// hWndStop is itself asked before the walk ends, and the walk never leaves the top-level window. A
// null message gives FALSE.
BOOL CWnd::WalkPreTranslateTree(QWidget* hWndStop, MSG* pMsg) {
    for (QWidget* w = pMsg ? pMsg->hwnd : nullptr; w; w = w->parentWidget()) {
        if (CWnd* wnd = FromHandlePermanent(w); wnd && wnd->PreTranslateMessage(pMsg)) return TRUE;
        if (w == hWndStop || w->isWindow()) break;
    }
    return FALSE;
}

// A nonzero lParam marks a notification from a control, whose code in the high word is routed as
// it is and without an enabled check. With lParam 0 the high word is replaced by CN_COMMAND, so
// menu items and accelerators reach the same handler. A disabled command returns TRUE: it counts
// as taken, and no default follows.
BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
    UINT nID = LOWORD(wParam);
    int nCode = int(HIWORD(wParam));
    if (nID == 0) return FALSE;
    if (lParam == 0) {
        // A menu item or an accelerator: a command that has become disabled is not run.
        CTestCmdUI state;
        state.m_nID = nID;
        OnCmdMsg(nID, CN_UPDATE_COMMAND_UI, &state, nullptr);
        if (!state.m_bEnabled) return TRUE;
        nCode = CN_COMMAND;
    }
    return OnCmdMsg(nID, nCode, nullptr, nullptr);
}

// WM_NOTIFY in the high word keeps these codes apart from plain command codes during routing; a
// code of -2 leaves 0xFFFE in the low word. The handler writes its answer through the result
// pointer in notify.
BOOL CWnd::OnNotify(WPARAM, LPARAM lParam, LRESULT* pResult) {
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    if (!header) return FALSE;
    AFX_NOTIFY notify{pResult, header};
    return OnCmdMsg(UINT(header->idFrom), int(MAKELONG(header->code, WM_NOTIFY)), &notify, nullptr);
}

// Covers direct children with a nonzero control ID only. They are listed first because an update
// handler may delete controls.
void CWnd::UpdateDialogControls(CCmdTarget* pTarget, BOOL bDisableIfNoHndler) {
    if (!m_hWnd || !pTarget) return;
    std::vector<QPointer<QWidget>> controls;
    for (QObject* o : m_hWnd->children())
        if (auto* w = qobject_cast<QWidget*>(o); w && GetCtrlId(w) != 0) controls.emplace_back(w);
    for (const QPointer<QWidget>& w : controls) {
        if (!w) continue;
        CCmdUI state;
        state.m_nID = UINT(GetCtrlId(w));
        state.m_pOther = FromHandle(w);
        // The qualified call skips overrides of OnCmdMsg, so this window's own update handlers are
        // tried without a derived class's extra routing. Only if none takes it is pTarget asked.
        if (CWnd::OnCmdMsg(state.m_nID, CN_UPDATE_COMMAND_UI, &state, nullptr)) continue;
        // Only push buttons are disabled for want of a handler.
        auto* button = qobject_cast<QPushButton*>(w.data());
        state.DoUpdate(pTarget, bDisableIfNoHndler && button);
    }
}

// In these base methods the arguments are unused because Default() takes them from the record. An
// override that does not call its base suppresses the default processing and, for a message from
// Qt, also keeps the event from the widget.
int CWnd::OnCreate(LPCREATESTRUCT) { return int(Default()); }
void CWnd::OnDestroy() { Default(); }
void CWnd::OnSize(UINT, int, int) { Default(); }
void CWnd::OnMove(int, int) { Default(); }
void CWnd::OnPaint() { Default(); }
BOOL CWnd::OnEraseBkgnd(CDC*) { return BOOL(Default()); }
void CWnd::OnTimer(UINT_PTR) { Default(); }
void CWnd::OnLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnRButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnMButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnMButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnMouseMove(UINT, CPoint) { Default(); }
BOOL CWnd::OnMouseWheel(UINT, short, CPoint) { return BOOL(Default()); }
int CWnd::OnMouseActivate(CWnd*, UINT, UINT) { return int(Default()); }
void CWnd::OnKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnChar(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysKeyUp(UINT, UINT, UINT) { Default(); }
BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT) { return BOOL(Default()); }
void CWnd::OnSetFocus(CWnd*) { Default(); }
void CWnd::OnKillFocus(CWnd*) { Default(); }
void CWnd::OnClose() { Default(); }
void CWnd::OnContextMenu(CWnd*, CPoint) { Default(); }
void CWnd::OnDropFiles(HDROP) { Default(); }
void CWnd::OnCaptureChanged(CWnd*) { Default(); }
void CWnd::OnActivate(UINT, CWnd*, BOOL) { Default(); }
BOOL CWnd::OnNcActivate(BOOL) { return BOOL(Default()); }
void CWnd::OnShowWindow(BOOL, UINT) { Default(); }
void CWnd::OnInitMenu(CMenu*) { Default(); }
void CWnd::OnInitMenuPopup(CMenu*, UINT, BOOL) { Default(); }
void CWnd::OnMenuSelect(UINT, UINT, void*) { Default(); }
// Called directly by controls as well, so they do nothing of their own (nor does the default).
void CWnd::OnHScroll(UINT, UINT, CWnd*) {}
void CWnd::OnVScroll(UINT, UINT, CWnd*) {}
