/*
 * Gives palette windows their creation, context menu, placement and fixed aspect ratio. Sizing is
 * corrected in two ways: WM_SIZING adjusts the proposed rectangle during a drag, and KeepAspect
 * corrects a size the window already has, comparing it with m_lastRect. A position set before the
 * window manager has framed the window waits in m_pendingFrameTopLeft until a move or the first
 * timer turn after showing finds the frame.
 */
#include "dialogs/palette_frame.h"

#include "dialogs/palette_layout.h"
#include "dialogs/tool_wnd.h"
#include "platform/base/res_chain.h"
#include "platform/ui/cursors.h"
#include "platform/ui/menu.h"
#include "platform/ui/metrics_service.h"
#include "platform/ui/sys_colors.h"
#include "resources/qvui7/palette_wnd_ids.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace {

const char* PaletteClassName() {
    // The static registers the class once, on first use, and the palettes share its name.
    static const char* name = AfxRegisterWndClass(CS_HREDRAW | CS_VREDRAW, AfxLoadStandardCursor(IDC_ARROW), COLOR_WINDOW + 1);
    return name;
}

CString Text(unsigned id) {
    CString text;
    AfxLoadString(id, text);
    return text;
}

CSize FrameOf(const CWnd& wnd) {
    CRect window, client;
    wnd.GetWindowRect(&window);
    wnd.GetClientRect(&client);
    return CSize(window.Width() - client.Width(), window.Height() - client.Height());
}

}  // namespace

CPaletteFrame::~CPaletteFrame() = default;

BOOL CPaletteFrame::PreCreateWindow(CREATESTRUCT& cs) {
    cs.lpszClass = PaletteClassName();
    return CWnd::PreCreateWindow(cs);
}

BOOL CPaletteFrame::CreatePalette(const char* title, CWnd* owner, DWORD style, DWORD exStyle) {
    // The content size must be set before this call; it is both the first client size and the
    // ratio kept later.
    if (m_nContentWidth <= 0 || m_nContentHeight <= 0) return FALSE;
    // The rectangle is the client area: the window manager puts the frame round it.
    const CRect rect(0, 0, m_nContentWidth, m_nContentHeight);
    QWidget* ownerWidget = owner ? owner->GetSafeHwnd() : nullptr;
    if (!CreateEx(exStyle, nullptr, title, style, rect.left, rect.top, rect.Width(), rect.Height(), ownerWidget, 0))
        return FALSE;
    // GetFramedRect follows this owner chain to find a window whose frame it can measure.
    SetOwner(owner);
    return TRUE;
}

int CPaletteFrame::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    const int result = CWnd::OnCreate(lpCreateStruct);
    if (result == -1) return result;
    // What is left of the system menu after minimise, maximise, restore and the task list go.
    if (QWidget* w = GetSafeHwnd()) w->setWindowFlag(Qt::WindowMinMaxButtonsHint, false);
    return result;
}

void CPaletteFrame::OnContextMenu(CWnd*, CPoint pos) {
    CMenu menu;
    if (!menu.CreatePopupMenu()) return;
    AddWindowMenuItems(menu);
    menu.AppendMenu(MF_STRING, SC_MOVE, Text(IDS_PALETTE_MOVE).c_str());
    menu.AppendMenu(MF_STRING, SC_SIZE, Text(IDS_PALETTE_SIZE).c_str());
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_STRING, SC_CLOSE, Text(IDS_PALETTE_CLOSE).c_str());
    if (pos.x == -1 && pos.y == -1) {
        // From the keyboard: at the window's top-left corner.
        CRect window;
        GetWindowRect(&window);
        pos = window.TopLeft();
    }
    // Returns the chosen id instead of sending a command, and 0 when the menu is dismissed.
    const UINT id = menu.TrackPopupMenu(TPM_RETURNCMD | TPM_RIGHTBUTTON, pos.x, pos.y, this);
    if (id) SendMessage(WM_SYSCOMMAND, id, MAKELPARAM(pos.x, pos.y));
}

// Ids added by an override reach OnSysCommand with their low four bits cleared, so they must be
// multiples of 16: 0x0011 would arrive as 0x0010.
void CPaletteFrame::AddWindowMenuItems(CMenu&) {}

void CPaletteFrame::OnSysCommand(UINT id) {
    QWidget* w = GetSafeHwnd();
    QWindow* window = w ? w->windowHandle() : nullptr;
    switch (id) {
    case SC_MOVE:
        // Hands the drag to the window system, which needs a native window; before there is one
        // the command does nothing.
        if (window) window->startSystemMove();
        break;
    case SC_SIZE:
        if (window) window->startSystemResize(Qt::BottomEdge | Qt::RightEdge);
        break;
    case SC_CLOSE: SendMessage(WM_CLOSE); break;
    default: break;
    }
}

void CPaletteFrame::OnSizing(UINT side, CRect* rect) {
    *rect = PaletteSizingRect(int(side), *rect, FrameOf(*this), CSize(m_nContentWidth, m_nContentHeight),
                              CSize(GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)),
                              CSize(GetSystemMetrics(SM_CXMAXTRACK), GetSystemMetrics(SM_CYMAXTRACK)));
}

void CPaletteFrame::OnSize(UINT nType, int cx, int cy) {
    CWnd::OnSize(nType, cx, cy);
    // Minimised and maximised sizes are left alone.
    if (nType == SIZE_RESTORED) KeepAspect();
}

void CPaletteFrame::OnMove(int x, int y) {
    CWnd::OnMove(x, y);
    ApplyFramePosition();
    // During its own correction KeepAspect sets m_lastRect itself.
    if (!m_keepingAspect) GetWindowRect(&m_lastRect);
}

// The widget is the timer's context, so the delayed call is dropped if the widget is destroyed
// first.
void CPaletteFrame::OnShowWindow(BOOL bShow, UINT nStatus) {
    CWnd::OnShowWindow(bShow, nStatus);
    // The window is framed after the show has been handled.
    if (bShow && m_pendingFrameTopLeft)
        if (QWidget* w = GetSafeHwnd()) QTimer::singleShot(0, w, [this] { ApplyFramePosition(); });
}

bool CPaletteFrame::IsFrameKnown() const { return IsWindowFramed(*this); }

// Before the window is framed, its outer rectangle is estimated from an owner's frame. With
// borders of 8 and a caption side of 30, a client area from (100, 100) to (500, 400) gives (92,
// 70) to (508, 408).
CRect CPaletteFrame::GetFramedRect() const {
    CRect rect;
    GetWindowRect(&rect);
    if (IsFrameKnown()) return rect;
    // The nearest framed window up the owners (a hidden list dialog has no frame yet).
    const CWnd* framed = GetOwner();
    // The depth limit ends the walk even if the owners form a loop.
    for (int depth = 0; framed && !IsWindowFramed(*framed) && depth < 4; ++depth) framed = framed->GetOwner();
    if (!framed || !IsWindowFramed(*framed)) return rect;
    const QWidget* widget = framed->GetSafeHwnd();
    const QRect frame = widget->frameGeometry(), client = widget->geometry();
    rect.left -= client.left() - frame.left();
    rect.top -= client.top() - frame.top();
    // QRect's right and bottom lie one pixel inside the edge; in the difference of two that
    // cancels out.
    rect.right += frame.right() - client.right();
    rect.bottom += frame.bottom() - client.bottom();
    return rect;
}

void CPaletteFrame::MoveFrameTo(CPoint topLeft) {
    QWidget* w = GetSafeHwnd();
    if (!w) return;
    // A window's position is its frame's; the platform keeps to that when it frames the window,
    // and the pending corner sets it again where it does not.
    if (IsFrameKnown())
        m_pendingFrameTopLeft.reset();
    else
        m_pendingFrameTopLeft = topLeft;
    w->move(topLeft.x, topLeft.y);
}

void CPaletteFrame::ApplyFramePosition() {
    if (!m_pendingFrameTopLeft || !IsFrameKnown()) return;
    const CPoint topLeft = *m_pendingFrameTopLeft;
    // Cleared before the move, which can come back here through OnMove and would otherwise repeat
    // it.
    m_pendingFrameTopLeft.reset();
    if (QWidget* w = GetSafeHwnd()) w->move(topLeft.x, topLeft.y);
}

void CPaletteFrame::KeepAspect() {
    QWidget* w = GetSafeHwnd();
    if (m_keepingAspect || !w) return;
    CRect now;
    GetWindowRect(&now);
    // A hidden window, or one without an earlier rectangle, has no drag to judge, so its rectangle
    // is only recorded.
    if (!w->isVisible() || m_lastRect.IsRectEmpty()) {
        m_lastRect = now;
        return;
    }
    CRect wanted = now;
    // The size has already changed, so the dragged corner is worked out from the old and new
    // rectangles; the correction is then the same as for WM_SIZING.
    OnSizing(UINT(PaletteDraggedCorner(m_lastRect, now)), &wanted);
    if (wanted != now) {
        // The client area that gives the wanted window rectangle inside this frame.
        const QRect frame = w->frameGeometry(), client = w->geometry();
        // setGeometry can lead back through OnSize; the flag stops that call from correcting
        // again.
        m_keepingAspect = true;
        // With borders of 8 and a caption side of 30, a wanted window of 316 x 338 at (92, 70)
        // becomes a client area of 300 x 300 at (100, 100).
        w->setGeometry(wanted.left + client.left() - frame.left(), wanted.top + client.top() - frame.top(),
                       wanted.Width() - (frame.width() - client.width()),
                       wanted.Height() - (frame.height() - client.height()));
        m_keepingAspect = false;
    }
    // Read back, since the window manager may not grant exactly what was asked.
    GetWindowRect(&m_lastRect);
}

LRESULT CPaletteFrame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_NCHITTEST: return LRESULT(PaletteHitTest(UINT(CWnd::WindowProc(message, wParam, lParam))));
    case WM_SIZING:
        // The rectangle belongs to the sender and is changed in place; TRUE reports that it was
        // handled.
        OnSizing(UINT(wParam), reinterpret_cast<CRect*>(lParam));
        return TRUE;
    case WM_SYSCOMMAND:
        // The low four bits of a system command are reserved for the system, so they are masked
        // off before ids are compared.
        OnSysCommand(UINT(wParam) & 0xFFF0);
        return 0;
    default: return CWnd::WindowProc(message, wParam, lParam);
    }
}
