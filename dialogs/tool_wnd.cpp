/*
 * Shows one placed image in a window that keeps the image's aspect ratio. The constructor takes
 * the image's size, Create places the window by its owner and the area code, and OnSize derives
 * the display size from the client height; painting and the coordinate conversions rest on these
 * sizes. The drawing is done by the one drawer that all these windows share, and until
 * SetToolItemDrawer has set it they draw no image. Escape, Enter and closing are only reported
 * through Notify.
 */
#include "dialogs/tool_wnd.h"

#include "dialogs/modeless_geometry.h"
#include "dialogs/shell_notify.h"
#include "engine/abst_img.h"
#include "engine/placed_img.h"
#include "platform/ui/cursors.h"
#include "platform/ui/dc.h"
#include "platform/ui/menu.h"
#include "platform/ui/raster_ops.h"
#include "platform/ui/sys_colors.h"

#include <vector>

namespace {

ToolItemDrawer g_drawer = nullptr;

const char* ToolClassName() {
    // The static registers the class once, at the first window. The redraw styles repaint the
    // whole window on a size change, which a scaled picture needs.
    static const char* name = AfxRegisterWndClass(CS_HREDRAW | CS_VREDRAW, AfxLoadStandardCursor(IDC_ARROW), COLOR_WINDOW + 1);
    return name;
}

}  // namespace

void SetToolItemDrawer(ToolItemDrawer drawer) { g_drawer = drawer; }

CSize ToolImageSize(const CAbstImg* image, int flags) {
    CSize size(0, 0);
    if (!image) return size;
    const bool source = flags & CToolWnd::FLAG_SOURCE_SIZE;
    if (source) image->GetSourceSize(&size);
    else image->GetSize(&size);
    const int rotation = image->GetRotation();
    const bool quarter = rotation == 90 || rotation == 270;
    const bool orientation = flags & CToolWnd::FLAG_ORIENTATION;
    // Only quarter turns swap the sides, and the orientation flag works in opposite ways for the
    // two sizes. A source size of 300 x 200 turned by 90 gives 200 x 300 without the flag and 300
    // x 200 with it; the size from GetSize is swapped only with the flag.
    if (quarter && (source ? !orientation : orientation)) std::swap(size.cx, size.cy);
    return size;
}

CToolWnd::CToolWnd(CPlacedImg* item, BOOL sourceSize, BOOL orientation) : m_pItem(item) {
    if (sourceSize) m_nFlags |= FLAG_SOURCE_SIZE;
    if (orientation) m_nFlags |= FLAG_ORIENTATION;
    const CSize size = ToolImageSize(item ? item->GetImage() : nullptr, m_nFlags);
    m_nImageWidth = size.cx;
    m_nImageHeight = size.cy;
}

BOOL CToolWnd::Create(CWnd* owner, DWORD style, int area, DWORD exStyle) {
    QWidget* ownerWidget = owner ? owner->GetSafeHwnd() : nullptr;
    // Created without a size; MoveTo gives the real rectangle once it has been worked out.
    if (!CreateEx(exStyle, nullptr, nullptr, style, 0, 0, 0, 0, ownerWidget, 0)) return FALSE;
    CRect rect;
    InitialRect(&rect, owner, area);
    // The rectangle is the client area; the window system adds the frame.
    MoveTo(rect);
    return TRUE;
}

// Scales by display size over image size and cuts off the fraction; 0 while the image has no size.
// With 2000 image units shown on 500 pixels, 1000 gives 250, and so does 1001, so converting back
// need not return the same value.
int CToolWnd::ImageToClientX(double v) const {
    return m_nImageWidth ? int(v * m_nDisplayWidth / m_nImageWidth) : 0;
}
int CToolWnd::ImageToClientY(double v) const {
    return m_nImageHeight ? int(v * m_nDisplayHeight / m_nImageHeight) : 0;
}
int CToolWnd::ClientToImageX(double v) const {
    return m_nDisplayWidth ? int(v * m_nImageWidth / m_nDisplayWidth) : 0;
}
int CToolWnd::ClientToImageY(double v) const {
    return m_nDisplayHeight ? int(v * m_nImageHeight / m_nDisplayHeight) : 0;
}
// Each edge is converted by itself, so rectangles that touch in the image also touch in the
// window.
CRect CToolWnd::ImageToClient(const CRect& r) const {
    return CRect(ImageToClientX(r.left), ImageToClientY(r.top), ImageToClientX(r.right), ImageToClientY(r.bottom));
}
CRect CToolWnd::ClientToImage(const CRect& r) const {
    return CRect(ClientToImageX(r.left), ClientToImageY(r.top), ClientToImageX(r.right), ClientToImageY(r.bottom));
}

void CToolWnd::FitAspect(int w, int h, int* outW, int* outH) {
    // The :: is needed: a plain FitAspect would find this member instead of the free function.
    const CSize fitted = ::FitAspect(w, h, GetImageSize());
    *outW = fitted.cx;
    *outH = fitted.cy;
}

void CToolWnd::InitialRect(CRect* out, CWnd* owner, int area) {
    CRect ownerRect;
    if (owner) owner->GetWindowRect(&ownerRect);
    const CPlaceMetrics m = CurrentPlaceMetrics();
    *out = InitialToolRect(GetImageSize(), ownerRect, area, m);
    int w = out->Width(), h = out->Height();
    FitAspect(w, h, &w, &h);  // a derived window may fit differently
    // The top left corner stays; only the right and bottom edges follow the fitted size.
    out->right = out->left + w;
    out->bottom = out->top + h;
}

void CToolWnd::MoveTo(const CRect& rect) { MoveWindow(rect, TRUE); }

void CToolWnd::Paint(CDC* dc) { DrawImage(dc, CRect(0, 0, m_nDisplayWidth, m_nDisplayHeight), m_nFlags); }

void CToolWnd::DrawImage(CDC* dc, const CRect& rect, int flags) {
    if (m_pItem && g_drawer) g_drawer(m_pItem, dc, rect, flags, SRCCOPY);
}

void CToolWnd::TrimSystemMenu(CMenu* menu) {
    if (!menu) return;
    for (UINT id : {UINT(SC_MINIMIZE), UINT(SC_MAXIMIZE), UINT(SC_RESTORE), UINT(SC_TASKLIST)})
        menu->RemoveMenu(id, MF_BYCOMMAND);
    // Separators stay only right before Close.
    for (int i = int(menu->GetMenuItemCount()) - 1; i >= 0; --i) {
        // Counting down means that a removal shifts only entries already looked at, and that entry
        // i + 1 is the one that will follow the separator in the finished menu.
        const bool separator = menu->GetMenuState(UINT(i), MF_BYPOSITION) & MF_SEPARATOR;
        if (separator && menu->GetMenuItemID(i + 1) != SC_CLOSE) menu->RemoveMenu(UINT(i), MF_BYPOSITION);
    }
}

void CToolWnd::SetTitle(const char* text) { SetWindowText(text); }

BOOL CToolWnd::PreCreateWindow(CREATESTRUCT& cs) {
    // Replaces the null class name that Create passes.
    cs.lpszClass = ToolClassName();
    return CWnd::PreCreateWindow(cs);
}

int CToolWnd::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CWnd::OnCreate(lpCreateStruct) == -1) return -1;
    // The window has no system menu of its own here: what is left of it is the close button.
    if (QWidget* w = GetSafeHwnd()) w->setWindowFlag(Qt::WindowMinMaxButtonsHint, false);
    TrimSystemMenu(nullptr);
    CAbstImg* image = m_pItem ? m_pItem->GetImage() : nullptr;
    SetTitle(image ? image->GetName().c_str() : "");
    return 0;
}

void CToolWnd::OnSize(UINT nType, int cx, int cy) {
    CWnd::OnSize(nType, cx, cy);
    m_nDisplayHeight = cy;
    // Taken from the height and not from cx, so the picture is undistorted even before KeepAspect
    // has corrected the window's width.
    m_nDisplayWidth = DisplayWidth(cy, GetImageSize());
    KeepAspect();
}

// Corrects a size by asking OnSizing for the rectangle it would allow if the bottom right corner
// were dragged. The resize can lead back here through OnSize, and m_keepingAspect stops that
// second pass.
void CToolWnd::KeepAspect() {
    QWidget* w = GetSafeHwnd();
    if (m_keepingAspect || !w || !w->isVisible()) return;
    CRect window, client;
    GetWindowRect(&window);
    GetClientRect(&client);
    if (client.Height() <= 0) return;
    CRect wanted = window;
    OnSizing(WMSZ_BOTTOMRIGHT, &wanted);
    if (wanted.Size() == window.Size()) return;
    m_keepingAspect = true;
    const CSize frame(window.Width() - client.Width(), window.Height() - client.Height());
    // QWidget::resize takes the size without the frame. With a window of 420 x 330 and a client
    // area of 400 x 300 the frame is 20 x 30, so a wanted width of 520 becomes 500.
    w->resize(wanted.Width() - frame.cx, wanted.Height() - frame.cy);
    m_keepingAspect = false;
}

void CToolWnd::OnSizing(UINT edge, CRect* rect) {
    CRect window, client;
    GetWindowRect(&window);
    GetClientRect(&client);
    // The dragged rectangle includes the frame, but the aspect ratio holds for the client area, so
    // the frame's size is passed along.
    const CSize frame(window.Width() - client.Width(), window.Height() - client.Height());
    *rect = SizingToolRect(int(edge), *rect, frame, GetImageSize(), CurrentPlaceMetrics());
}

void CToolWnd::OnPaint() {
    CPaintDC dc(this);
    Paint(&dc);
}

void CToolWnd::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
    if (nChar == VK_ESCAPE) Notify(2);
    else if (nChar == VK_RETURN) Notify(1);
    else CWnd::OnKeyDown(nChar, nRepCnt, nFlags);
}

// The base class is not called, so closing reports 2, as Escape does, and does not destroy the
// window here.
void CToolWnd::OnClose() { Notify(2); }

LRESULT CToolWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_SIZING:
        OnSizing(UINT(wParam), reinterpret_cast<CRect*>(lParam));
        return TRUE;
    case WM_COMMANDHELP: {
        // The target need not be a window; if it is none, the help request is answered with 0.
        auto* target = dynamic_cast<CWnd*>(m_notify.target);
        return target ? target->SendMessage(message, wParam, lParam) : 0;
    }
    case WM_SHELL_NOTIFY:
        // Any snapshot change repaints, without comparing the file name in lParam; the other codes
        // are ignored.
        if (wParam == SHELL_NOTIFY_SNAPSHOT) Invalidate(FALSE);
        return 0;
    default: return CWnd::WindowProc(message, wParam, lParam);
    }
}
