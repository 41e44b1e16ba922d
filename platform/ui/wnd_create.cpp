// Windows the framework creates itself (CreateEx), window classes, placement and position, scroll
// bars, device contexts, timers, capture and message boxes of CWnd.
#include "platform/ui/wnd.h"

#include "platform/base/message_service.h"
#include "platform/ui/control_widgets.h"
#include "platform/ui/dc.h"
#include "platform/ui/input_service.h"
#include "platform/ui/metrics_service.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/sys_colors.h"
#include "platform/ui/timer_service.h"
#include "platform/ui/wnd_host.h"

#include <QApplication>
#include <QIcon>

#include <map>
#include <string>

namespace {

// Creates hosted windows and turns window calls into operations on Qt widgets. CreateEx takes the
// style, cursor, background and icon from a map of classes shared by the process, configures a
// CWndHost with them, attaches it and then sends WM_CREATE and WM_SIZE, so handlers already find a
// working window. The scroll methods need such a host; over another widget they do nothing or
// report default values. Timers, capture and message boxes are passed on to services.
struct ClassRecord {
    WNDCLASS cls;
    // Owns the text cls.lpszClassName points to, so the caller's string need not outlive the
    // registration.
    std::string name;
};

// Built on first use, so a class can be registered during static initialisation. Map nodes do not
// move when others are added, which keeps pointers into a record valid until that record is
// erased.
std::map<std::string, ClassRecord>& Classes() {
    static std::map<std::string, ClassRecord> classes;
    return classes;
}

const char kDefaultClass[] = "AfxWnd";
// The dynamic property in which CreateEx stores the extended style for GetExStyle to read back.
const char kExStyle[] = "calderineExStyle";

// An empty or unregistered name is no error: GetClassInfo leaves cls untouched on a miss, so the
// window gets double clicks and no cursor, background or icon.
WNDCLASS ClassOf(const char* name) {
    WNDCLASS cls;
    cls.style = CS_DBLCLKS;
    if (name && *name && GetClassInfo(name, &cls)) return cls;
    return cls;
}

}  // namespace

BOOL AfxRegisterClass(const WNDCLASS* wndClass) {
    if (!wndClass || !wndClass->lpszClassName || !*wndClass->lpszClassName) return FALSE;
    std::string name = wndClass->lpszClassName;
    auto& classes = Classes();
    // The first registration of a name stands; a second fails and changes nothing.
    if (classes.count(name)) return FALSE;
    ClassRecord& record = classes[name];
    record.cls = *wndClass;
    record.name = name;
    // The copied struct still points to the caller's text, so it is turned to the record's own
    // string, which must be filled first.
    record.cls.lpszClassName = record.name.c_str();
    return TRUE;
}

// Erasing the record frees its name, so pointers obtained from GetClassInfo or AfxRegisterWndClass
// for this class must not be used afterwards.
BOOL UnregisterClass(const char* className) {
    return className && Classes().erase(className) > 0;
}

// A null wndClass just asks whether the class exists. The returned lpszClassName points into the
// record and is not the caller's to free.
BOOL GetClassInfo(const char* className, WNDCLASS* wndClass) {
    if (!className) return FALSE;
    auto it = Classes().find(className);
    if (it == Classes().end()) return FALSE;
    if (wndClass) *wndClass = it->second.cls;
    return TRUE;
}

const char* AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor, int hbrBackground, QIcon* hIcon) {
    // The name is spelled from the attributes, so equal attributes share one class. The cursor and
    // icon count by address: two equal icons at different addresses give two classes.
    std::string name = FormatString("Afx:%x:%p:%x:%p", nClassStyle, static_cast<void*>(hCursor), unsigned(hbrBackground),
                                    static_cast<void*>(hIcon)).str();
    auto it = Classes().find(name);
    if (it != Classes().end()) return it->second.name.c_str();
    WNDCLASS cls;
    cls.style = nClassStyle;
    cls.hCursor = hCursor;
    cls.hbrBackground = hbrBackground;
    cls.hIcon = hIcon;
    cls.lpszClassName = name.c_str();
    AfxRegisterClass(&cls);
    // The local name dies on return, so the pointer handed out comes from the registered record.
    return Classes()[name].name.c_str();
}

BOOL CWnd::PreCreateWindow(CREATESTRUCT&) { return TRUE; }

// Fails at once when the object already has a widget. After a FALSE the object may be gone, if its
// class deletes itself in PostNcDestroy.
BOOL CWnd::CreateEx(DWORD dwExStyle, const char* lpszClassName, const char* lpszWindowName, DWORD dwStyle, int x, int y,
                    int nWidth, int nHeight, QWidget* hWndParent, UINT nIDorHMenu, void* lpParam) {
    if (m_hWnd) return FALSE;
    CREATESTRUCT cs;
    cs.dwExStyle = dwExStyle;
    cs.lpszClass = lpszClassName ? lpszClassName : kDefaultClass;
    cs.lpszName = lpszWindowName;
    cs.style = dwStyle;
    cs.x = x;
    cs.y = y;
    cs.cx = nWidth;
    cs.cy = nHeight;
    cs.hwndParent = hWndParent;
    cs.lpCreateParams = lpParam;
    // The override may change cs, and everything below reads cs instead of the arguments. A
    // refusal still calls PostNcDestroy, so no member may be touched after it.
    if (!PreCreateWindow(cs)) {
        PostNcDestroy();
        return FALSE;
    }
    WNDCLASS cls = ClassOf(cs.lpszClass);
    const bool child = (cs.style & WS_CHILD) != 0;
    QWidget* parent = cs.hwndParent;
    // A window without WS_CHILD is owned by the whole top-level window: a popup opened from a
    // button belongs to the button's dialog.
    if (!child && parent) parent = parent->window();
    auto* host = new CWndHost(parent, cs.style, cls.style, cls.hbrBackground);
    host->SetClassCursor(cls.hCursor);
    if (!child) {
        Qt::WindowFlags flags = Qt::Window;
        // Qt::Tool already contains the Window bit, so it replaces the flags, while the topmost
        // hint is added to either kind.
        if (cs.dwExStyle & WS_EX_TOOLWINDOW) flags = Qt::Tool;
        if (cs.dwExStyle & WS_EX_TOPMOST) flags |= Qt::WindowStaysOnTopHint;
        host->setWindowFlags(flags);
        MarkTitledWidget(host);
        if (cls.hIcon) host->setWindowIcon(*cls.hIcon);
    } else {
        // The last number is a control id for a child only; a top-level window does not use it
        // here.
        SetCtrlId(host, int(nIDorHMenu));
    }
    SetWinStyle(host, cs.style);
    host->setProperty(kExStyle, uint(cs.dwExStyle));
    // CW_USEDEFAULT in x alone decides, and y, cx and cy are then ignored. A work area of 1920 by
    // 1040 at (0, 0) gives a window of 1440 by 780 at (32, 32); a child starts empty.
    if (cs.x == CW_USEDEFAULT) {
        CRect work = AfxGetMetrics().WorkArea();
        if (child) host->setGeometry(0, 0, 0, 0);
        else host->setGeometry(work.left + 32, work.top + 32, work.Width() * 3 / 4, work.Height() * 3 / 4);
    } else {
        host->setGeometry(cs.x, cs.y, std::max(cs.cx, 0), std::max(cs.cy, 0));
    }
    if (cs.lpszName) {
        if (child) SetWidgetText(host, ToQString(cs.lpszName));
        else host->setWindowTitle(ToQString(cs.lpszName));
    }
    // Must precede the messages below, which reach the handlers through the permanent object, and
    // DragAcceptFiles, which needs m_hWnd.
    Attach(host);
    if (cs.dwExStyle & WS_EX_ACCEPTFILES) DragAcceptFiles(TRUE);
    if (cs.style & WS_DISABLED) host->setEnabled(false);
    // A handler may destroy the window while WM_CREATE runs; the guard then becomes null, where
    // the raw host pointer would dangle.
    QPointer<CWndHost> guard(host);
    // lParam points to the local cs, so a handler may read it during the message but must not keep
    // it.
    if (SendMessage(WM_CREATE, 0, LPARAM(&cs)) == -1) {
        if (guard) {
            // The window is destroyed through whichever object is attached to it now. A host left
            // without one is deleted later, from the event loop.
            CWnd* wnd = FromHandlePermanent(guard);
            if (wnd) wnd->DestroyWindow();
            else guard->deleteLater();
        }
        return FALSE;
    }
    // A handler can accept the creation and still destroy or detach the window. The guard is
    // tested first, so m_hWnd is not read when the host is gone and the object perhaps with it.
    if (!guard || m_hWnd != guard) return FALSE;
    QSize client = host->ClientSize();
    // Sent after WM_CREATE so that OnSize can lay out the children OnCreate made. The width is in
    // the low word, the height in the high word.
    SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.width(), client.height()));
    if (cs.style & WS_VISIBLE) {
        // WS_MAXIMIZE takes effect only together with WS_VISIBLE and for a top-level window.
        if ((cs.style & WS_MAXIMIZE) && !child) host->showMaximized();
        else host->show();
    } else {
        host->setVisible(false);
    }
    return TRUE;
}

BOOL CWnd::CreateEx(DWORD dwExStyle, const char* lpszClassName, const char* lpszWindowName, DWORD dwStyle,
                    const CRect& rect, CWnd* pParentWnd, UINT nID, void* lpParam) {
    QWidget* parent = pParentWnd ? pParentWnd->GetChildParentWidget() : nullptr;
    // A child goes into the widget that holds the parent's children, which a subclass may choose;
    // a popup is tied to the parent window itself.
    if (!(dwStyle & WS_CHILD) && pParentWnd) parent = pParentWnd->GetSafeHwnd();
    return CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect.left, rect.top, rect.Width(),
                    rect.Height(), parent, nID, lpParam);
}

BOOL CWnd::Create(const char* lpszClassName, const char* lpszWindowName, DWORD dwStyle, const CRect& rect,
                  CWnd* pParentWnd, UINT nID, void* pContext) {
    // WS_CHILD is always added, so nID is always a control id. pContext arrives in OnCreate as
    // lpCreateParams.
    return CreateEx(0, lpszClassName, lpszWindowName, dwStyle | WS_CHILD, rect, pParentWnd, nID, pContext);
}

CWnd* CWnd::GetOwner() const {
    if (m_pOwner) return m_pOwner;
    return GetParent();
}

CWnd* CWnd::GetTopLevelParent() const {
    return m_hWnd ? FromHandle(m_hWnd->window()) : nullptr;
}

BOOL CWnd::IsChild(const CWnd* pWnd) const {
    // A window is not its own child. Qt's isAncestorOf stops at window borders, so an owned dialog
    // is not a child either.
    return m_hWnd && pWnd && pWnd->GetSafeHwnd() && pWnd->GetSafeHwnd() != m_hWnd && m_hWnd->isAncestorOf(pWnd->GetSafeHwnd());
}

DWORD CWnd::GetExStyle() const { return m_hWnd ? DWORD(m_hWnd->property(kExStyle).toUInt()) : 0; }

BOOL CWnd::ModifyStyle(DWORD remove, DWORD add, UINT) {
    if (!m_hWnd) return FALSE;
    DWORD old = GetWinStyle(m_hWnd);
    // Bits are removed before others are added, so a bit named in both ends up set.
    DWORD style = (old & ~remove) | add;
    if (style == old) return FALSE;
    SetWinStyle(m_hWnd, style);
    if (auto* host = qobject_cast<CWndHost*>(m_hWnd.data())) {
        // old ^ style holds the changed bits, so a scroll bar whose bit stays the same is left as
        // it is.
        if ((old ^ style) & WS_HSCROLL) host->SetBarVisible(SB_HORZ, style & WS_HSCROLL);
        if ((old ^ style) & WS_VSCROLL) host->SetBarVisible(SB_VERT, style & WS_VSCROLL);
    }
    if ((old ^ style) & WS_DISABLED) m_hWnd->setEnabled(!(style & WS_DISABLED));
    return TRUE;
}

BOOL CWnd::SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags) {
    if (!m_hWnd) return FALSE;
    if (!(nFlags & SWP_NOMOVE)) m_hWnd->move(x, y);
    if (!(nFlags & SWP_NOSIZE)) m_hWnd->resize(std::max(cx, 0), std::max(cy, 0));
    if (!(nFlags & SWP_NOZORDER) && pWndInsertAfter == nullptr) m_hWnd->raise();
    if (nFlags & SWP_SHOWWINDOW) m_hWnd->show();
    // Hiding comes last, so with both flags given the window ends up hidden.
    if (nFlags & SWP_HIDEWINDOW) m_hWnd->hide();
    return TRUE;
}

BOOL CWnd::GetWindowPlacement(WINDOWPLACEMENT* placement) const {
    if (!m_hWnd || !placement) return FALSE;
    // The order matters: a hidden window that is also maximized reports SW_SHOWMAXIMIZED, not
    // SW_HIDE.
    placement->showCmd = m_hWnd->isMinimized() ? SW_SHOWMINIMIZED : m_hWnd->isMaximized() ? SW_SHOWMAXIMIZED
                         : m_hWnd->isHidden()  ? SW_HIDE
                                                : SW_SHOWNORMAL;
    QRect normal = m_hWnd->geometry();
    if (m_hWnd->isWindow()) {
        if ((m_hWnd->isMaximized() || m_hWnd->isMinimized()) && m_hWnd->normalGeometry().isValid())
            normal = m_hWnd->normalGeometry();
        // The rectangle includes the frame the window manager puts round the window.
        QRect frame = m_hWnd->frameGeometry(), client = m_hWnd->geometry();
        // Qt's geometry leaves out the frame. With the client at (108, 130) and the frame at (100,
        // 100), the left edge moves by -8 and the top by -30.
        normal.adjust(frame.left() - client.left(), frame.top() - client.top(), frame.right() - client.right(),
                      frame.bottom() - client.bottom());
    }
    placement->rcNormalPosition = FromQRect(normal);
    return TRUE;
}

BOOL CWnd::SetWindowPlacement(const WINDOWPLACEMENT* placement) {
    if (!m_hWnd || !placement) return FALSE;
    const CRect& r = placement->rcNormalPosition;
    QRect frame = m_hWnd->frameGeometry(), client = m_hWnd->geometry();
    // Reverses the adjustment of GetWindowPlacement: with a frame 8 wide on each side, a saved
    // left of 100 and width of 416 become 108 and 400. The margins are those measured before the
    // state changes.
    QRect target(r.left + (client.left() - frame.left()), r.top + (client.top() - frame.top()),
                 r.Width() - (frame.width() - client.width()), r.Height() - (frame.height() - client.height()));
    // Restored first so that the rectangle is applied to the normal state; ShowWindow may then
    // maximize or minimize the window again.
    if (m_hWnd->isMaximized() || m_hWnd->isMinimized()) m_hWnd->showNormal();
    m_hWnd->setGeometry(target);
    ShowWindow(int(placement->showCmd));
    return TRUE;
}

BOOL CWnd::IsIconic() const { return m_hWnd && m_hWnd->isMinimized(); }
BOOL CWnd::IsZoomed() const { return m_hWnd && m_hWnd->isMaximized(); }

void CWnd::BringWindowToTop() {
    if (!m_hWnd) return;
    m_hWnd->raise();
    if (m_hWnd->isWindow()) m_hWnd->activateWindow();
}

BOOL CWnd::SetForegroundWindow() {
    if (!m_hWnd) return FALSE;
    m_hWnd->window()->raise();
    m_hWnd->window()->activateWindow();
    return TRUE;
}

CWnd* CWnd::SetActiveWindow() {
    // Read before the activation, which would replace the answer.
    CWnd* old = GetActiveWindow();
    if (m_hWnd) m_hWnd->window()->activateWindow();
    return old;
}

CWnd* CWnd::GetActiveWindow() { return FromHandle(QApplication::activeWindow()); }

CWnd* CWnd::GetLastActivePopup() const {
    if (!m_hWnd) return nullptr;
    // A modal window this window owns is the one to bring forward.
    if (QWidget* modal = QApplication::activeModalWidget()) {
        // The climb starts at the dialog's parent, so the modal dialog asking about itself gets
        // itself back through the last return.
        for (QWidget* w = modal->parentWidget(); w; w = w->parentWidget())
            if (w == m_hWnd) return FromHandle(modal);
    }
    return const_cast<CWnd*>(this);
}

CMenu* CWnd::GetMenu() const { return m_pMenu; }

BOOL CWnd::SetMenu(CMenu* pMenu) {
    // Stored first, because SyncMenuBar takes no argument and an override has to find the new menu
    // in the object.
    m_pMenu = pMenu;
    SyncMenuBar();
    return TRUE;
}

void CWnd::DrawMenuBar() { SyncMenuBar(); }

void CWnd::DragAcceptFiles(BOOL bAccept) {
    m_acceptFiles = bAccept != FALSE;
    if (m_hWnd) m_hWnd->setAcceptDrops(m_acceptFiles);
}

// The context is allocated for the caller, who must give it to ReleaseDC exactly once, as that
// deletes it.
CDC* CWnd::GetDC() { return new CClientDC(this); }

int CWnd::ReleaseDC(CDC* pDC) {
    delete pDC;
    return 1;
}

void CWnd::ScrollWindow(int dx, int dy, const CRect* rect, const CRect* clip) {
    auto* host = qobject_cast<CWndHost*>(m_hWnd.data());
    if (!host) return;
    QRect r = rect ? ToQRect(*rect) : QRect();
    QRect c = clip ? ToQRect(*clip) : QRect();
    // A missing rectangle is passed as null and not as an empty one, so the host can tell no limit
    // from an empty area.
    host->ScrollClient(dx, dy, rect ? &r : nullptr, clip ? &c : nullptr);
}

namespace {
// Null when the window is gone or is an ordinary Qt widget; the scroll methods below rely on this
// one test for both.
CWndHost* HostOf(const QPointer<QWidget>& w) { return qobject_cast<CWndHost*>(w.data()); }
}  // namespace

int CWnd::SetScrollPos(int nBar, int nPos, BOOL) {
    CWndHost* host = HostOf(m_hWnd);
    if (!host) return 0;
    int old = host->GetScrollInfo(nBar).nPos;
    SCROLLINFO info;
    // The mask limits the change to the position, so the unset range and page fields of info are
    // not meant to apply.
    info.fMask = SIF_POS;
    info.nPos = nPos;
    host->SetScrollInfo(nBar, info);
    return old;
}

int CWnd::GetScrollPos(int nBar) const {
    CWndHost* host = HostOf(m_hWnd);
    return host ? host->GetScrollInfo(nBar).nPos : 0;
}

void CWnd::SetScrollRange(int nBar, int nMinPos, int nMaxPos, BOOL) {
    CWndHost* host = HostOf(m_hWnd);
    if (!host) return;
    SCROLLINFO info;
    info.fMask = SIF_RANGE;
    info.nMin = nMinPos;
    info.nMax = nMaxPos;
    host->SetScrollInfo(nBar, info);
}

void CWnd::GetScrollRange(int nBar, int* lpMinPos, int* lpMaxPos) const {
    CWndHost* host = HostOf(m_hWnd);
    // Without a host the outputs still get values, those of a default SCROLLINFO.
    SCROLLINFO info = host ? host->GetScrollInfo(nBar) : SCROLLINFO();
    if (lpMinPos) *lpMinPos = info.nMin;
    if (lpMaxPos) *lpMaxPos = info.nMax;
}

BOOL CWnd::SetScrollInfo(int nBar, SCROLLINFO* info, BOOL) {
    CWndHost* host = HostOf(m_hWnd);
    if (!host || !info) return FALSE;
    host->SetScrollInfo(nBar, *info);
    return TRUE;
}

BOOL CWnd::GetScrollInfo(int nBar, SCROLLINFO* info, UINT) const {
    CWndHost* host = HostOf(m_hWnd);
    if (!host || !info) return FALSE;
    *info = host->GetScrollInfo(nBar);
    return TRUE;
}

int CWnd::GetScrollLimit(int nBar) const {
    CWndHost* host = HostOf(m_hWnd);
    if (!host) return 0;
    SCROLLINFO info = host->GetScrollInfo(nBar);
    // The last position that still shows a full page. Range 0 to 99 with page 10 gives 90, and
    // with page 0 gives 99. With range 0 to 4 and page 10 the sum is -5, which is raised to the
    // minimum, 0.
    return std::max(info.nMin, info.nPage > 0 ? info.nMax - int(info.nPage) + 1 : info.nMax);
}

void CWnd::ShowScrollBar(UINT nBar, BOOL bShow) {
    CWndHost* host = HostOf(m_hWnd);
    if (!host) return;
    if (nBar == UINT(SB_HORZ) || nBar == UINT(SB_BOTH)) host->SetBarVisible(SB_HORZ, bShow);
    if (nBar == UINT(SB_VERT) || nBar == UINT(SB_BOTH)) host->SetBarVisible(SB_VERT, bShow);
}

void CWnd::EnableScrollBarCtrl(int nBar, BOOL bEnable) { ShowScrollBar(UINT(nBar), bEnable); }

UINT_PTR CWnd::SetTimer(UINT_PTR nIDEvent, UINT nElapse, void* lpfnTimer) {
    // Timer procedures are not offered: a timer always reaches OnTimer.
    if (!m_hWnd || lpfnTimer || nIDEvent == 0) return 0;
    // Success returns the id itself, which is why an id of 0 is refused above: it would look like
    // failure.
    return AfxGetTimerService().Start(m_hWnd, nIDEvent, nElapse) ? nIDEvent : 0;
}

BOOL CWnd::KillTimer(UINT_PTR nIDEvent) {
    return m_hWnd && AfxGetTimerService().Stop(m_hWnd, nIDEvent);
}

CWnd* CWnd::SetCapture() { return FromHandle(AfxGetInputService().SetCapture(m_hWnd)); }

CWnd* CWnd::GetCapture() { return FromHandle(AfxGetInputService().GetCapture()); }

CWnd* CWnd::WindowFromPoint(CPoint point) { return FromHandle(AfxGetInputService().WindowFromPoint(point)); }

CWnd* CWnd::ChildWindowFromPoint(CPoint point) const {
    if (!m_hWnd) return nullptr;
    // childAt finds the deepest widget at the client point, so the loop climbs to the direct
    // child: a point on a label inside a group box gives the group box. A point on no child gives
    // this window.
    QWidget* child = m_hWnd->childAt(point.x, point.y);
    if (!child) return const_cast<CWnd*>(this);
    QWidget* w = child;
    while (w->parentWidget() && w->parentWidget() != m_hWnd) w = w->parentWidget();
    return FromHandle(w);
}

int CWnd::MessageBox(const char* lpszText, const char* lpszCaption, UINT nType) {
    CMessageRequest request;
    request.text = lpszText;
    request.caption = lpszCaption;
    request.type = nType;
    // Names this window as the owner, so the message service can relate the box to it.
    request.owner = this;
    return ShowMessage(request);
}
