// The picture popup window.
#include "profiler/app/picture_wnd.h"

#include "platform/image/snapshot_dib.h"
#include "platform/ui/cursors.h"
#include "platform/ui/dc.h"
#include "platform/ui/dib_draw.h"
#include "platform/ui/menu.h"
#include "platform/ui/metrics_service.h"
#include "platform/ui/sys_colors.h"

#include <QWidget>

#include <algorithm>
#include <cmath>

CPictureWnd::~CPictureWnd() = default;

void CPictureWnd::SetImage(CSnapshotDib* image) {
    m_pImage = image;
    // The size is copied once, so a picture resized later keeps its old aspect here. Null zeroes
    // both sides, which makes FitToAspect leave sizes alone.
    m_imageWidth = image ? image->GetWidth() : 0;
    m_imageHeight = image ? image->GetHeight() : 0;
}

BOOL CPictureWnd::PreCreateWindow(CREATESTRUCT& cs) {
    // The picture is scaled to the client area, so a change of either side has to repaint the
    // whole of it.
    cs.lpszClass = AfxRegisterWndClass(CS_HREDRAW | CS_VREDRAW, AfxLoadStandardCursor(IDC_ARROW), COLOR_WINDOW + 1);
    return CWnd::PreCreateWindow(cs);
}

BOOL CPictureWnd::Create(CWnd* owner, DWORD style, double area) {
    // The window starts empty because GetInitialRect reads the screen resolution through a device
    // context of this window, which must exist first.
    if (!CreateEx(0, nullptr, "", style, CRect(0, 0, 0, 0), owner, 0)) return FALSE;
    CRect rect;
    GetInitialRect(&rect, owner, area);
    // A top-level window here is placed by its client area: the window manager adds the frame
    // round it, so the rectangle needs no widening.
    MoveWindow(rect);
    TrimSystemMenu(nullptr);
    return TRUE;
}

void CPictureWnd::SetNotify(int id, CCmdTarget* owner) {
    m_notifyId = id;
    m_pNotifyOwner = owner;
}

void CPictureWnd::SetBitmap(const CBitmap* bitmap) {
    m_pBitmap = bitmap;
    Invalidate(FALSE);
}

void CPictureWnd::FitToAspect(int& cx, int& cy) const {
    if (cx <= 0 || cy <= 0 || m_imageWidth <= 0 || m_imageHeight <= 0) return;
    const double aspect = double(m_imageWidth) / m_imageHeight;
    // The side that is too long shrinks and the other stays. For a 400 × 200 picture, 500 × 200
    // becomes 400 × 200 and 300 × 300 becomes 300 × 150.
    if (double(cx) / cy >= aspect) cx = int(aspect * cy);
    else cy = int(cx * (double(m_imageHeight) / m_imageWidth));
}

void CPictureWnd::OnDraw(CDC* pDC) { DrawImage(pDC, CRect(0, 0, m_clientWidth, m_clientHeight)); }

void CPictureWnd::DrawImage(CDC* pDC, const CRect& rect) {
    if (!m_pImage) return;
    if (m_pBitmap) m_pImage->SetBitmap(m_pBitmap);
    m_pImage->Draw(pDC, rect);
}

void CPictureWnd::GetInitialRect(CRect* rect, CWnd* owner, double area) {
    const int screenW = ::GetSystemMetrics(SM_CXSCREEN), screenH = ::GetSystemMetrics(SM_CYSCREEN);
    const int frameX = ::GetSystemMetrics(SM_CXDLGFRAME), frameY = ::GetSystemMetrics(SM_CYDLGFRAME);
    const int caption = ::GetSystemMetrics(SM_CYCAPTION);
    CClientDC dc(this);
    const int dpiX = dc.GetDeviceCaps(LOGPIXELSX), dpiY = dc.GetDeviceCaps(LOGPIXELSY);
    int width = 0, height = 0;
    if (m_imageWidth > 0 && m_imageHeight > 0 && area > 0) {
        // Screen pixels per picture pixel. 20 square inches at 96 dpi are 184320 pixels, so a 1280
        // × 576 picture gets s = 0.5 and a size of 640 × 288.
        const double s = std::sqrt(dpiY * area / (double(m_imageWidth) * m_imageHeight) * dpiX);
        width = int(m_imageWidth * s);
        height = int(m_imageHeight * s);
    }
    // The sides are capped separately, which can break the aspect, so FitToAspect has to follow.
    // On a 1920 × 1080 screen, 2000 × 1000 is capped to 1280 × 720 and then fitted to 1280 × 640.
    width = std::min(width, screenW * 2 / 3);
    height = std::min(height, screenH * 2 / 3);
    FitToAspect(width, height);
    CRect ownerRect(0, 0, 0, 0);
    if (owner) owner->GetWindowRect(&ownerRect);
    // The right edge reaches two frame widths into the owner, unless that puts the left edge too
    // near the screen's. Without an owner the zero rectangle gives 2 * frameX.
    const int left = std::max(ownerRect.left + 2 * frameX - width, 2 * frameX);
    const int top = std::max(std::min(ownerRect.top + 3 * caption, screenH - 2 * frameY - height), 2 * frameY);
    *rect = CRect(left, top, left + width, top + height);
}

void CPictureWnd::TrimSystemMenu(CMenu* menu) {
    if (menu) {
        for (UINT id : {SC_MINIMIZE, SC_MAXIMIZE, SC_RESTORE, SC_TASKLIST}) menu->DeleteMenu(id, MF_BYCOMMAND);
        // Walking backwards keeps a deletion from shifting the items still to be visited. A
        // separator reports id 0.
        for (int i = int(menu->GetMenuItemCount()) - 1; i >= 0; --i) {
            const bool separator = menu->GetMenuItemID(i) == 0;
            const bool beforeClose = i + 1 < int(menu->GetMenuItemCount()) && menu->GetMenuItemID(i + 1) == SC_CLOSE;
            if (separator && !beforeClose) menu->DeleteMenu(UINT(i), MF_BYPOSITION);
        }
    }
    QWidget* window = GetSafeHwnd();
    if (!window || !window->isWindow()) return;
    // Qt hides a window when its flags are set, so the visibility is read before and restored
    // after.
    const bool visible = window->isVisible();
    window->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowCloseButtonHint);
    if (visible) window->show();
}

void CPictureWnd::SetTitle(const char* text) { SetWindowText(text); }

void CPictureWnd::OnSize(UINT nType, int cx, int cy) {
    CWnd::OnSize(nType, cx, cy);
    m_clientWidth = cx;
    m_clientHeight = cy;
    // The resize below can come back into this method; the guard lets that call record its size
    // and stop. Minimised and maximised windows keep the size they were given.
    if (m_resizeGuard || nType != SIZE_RESTORED) return;
    int fitX = cx, fitY = cy;
    FitToAspect(fitX, fitY);
    if (fitX == cx && fitY == cy) return;
    QWidget* window = GetSafeHwnd();
    ++m_resizeGuard;
    // Applying just the difference between fitted and given client size means the frame's
    // thickness need not be known.
    SetWindowPos(nullptr, 0, 0, window->width() + fitX - cx, window->height() + fitY - cy,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    --m_resizeGuard;
}

void CPictureWnd::OnPaint() {
    CPaintDC dc(this);
    OnDraw(&dc);
}

void CPictureWnd::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
    if (nChar == VK_ESCAPE) Notify(2);
    else if (nChar == VK_RETURN) Notify(1);
    else CWnd::OnKeyDown(nChar, nRepCnt, nFlags);
}

void CPictureWnd::OnClose() { Notify(2); }

void CPictureWnd::Notify(int code) {
    // The owner may delete this window in reply, so no member is touched after the call.
    if (m_pNotifyOwner) m_pNotifyOwner->OnCmdMsg(UINT(m_notifyId), code, this, nullptr);
}
