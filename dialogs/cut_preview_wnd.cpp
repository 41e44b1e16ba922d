#include "dialogs/cut_preview_wnd.h"

#include "output/path_plugin.h"
#include "platform/ui/dc.h"
#include "platform/ui/metrics_service.h"

#include <algorithm>
#include <cmath>

namespace {

// The path plug-in draws in cutter points, x down the sheet and y across; the canvas maps them onto
// the client area as the page's window extent would (anisotropic), in doubles so that no point is
// rounded to a whole point first.
struct PreviewCanvas {
    CDC* dc;
    double scaleX, scaleY;
    CPoint start;

    CPoint Map(double x, double y) const {
        return CPoint(int(std::lround(y * scaleX)), int(std::lround(x * scaleY)));
    }
    static void MoveTo(void* context, double x, double y) {
        auto* c = static_cast<PreviewCanvas*>(context);
        c->start = c->Map(x, y);
        c->dc->MoveTo(c->start);
    }
    static void LineTo(void* context, double x, double y) {
        auto* c = static_cast<PreviewCanvas*>(context);
        c->dc->LineTo(c->Map(x, y));
    }
    static void ClosePath(void* context) {
        auto* c = static_cast<PreviewCanvas*>(context);
        c->dc->LineTo(c->start);
    }
};

}  // namespace

CCutPreviewWnd::~CCutPreviewWnd() { DestroyWindow(); }

void CCutPreviewWnd::SetContent(int widthPoints, int heightPoints, CCutPath* path) {
    m_nPageWidth = widthPoints;
    m_nPageHeight = heightPoints;
    m_pPath = path;
    m_nContentWidth = widthPoints;
    m_nContentHeight = heightPoints;
    if (widthPoints != 0 && heightPoints != 0) {
        const double s = std::min(0.7 * GetSystemMetrics(SM_CXMAXIMIZED) / widthPoints,
                                  0.7 * GetSystemMetrics(SM_CYMAXIMIZED) / heightPoints);
        m_nContentWidth = int(widthPoints * s);
        m_nContentHeight = int(heightPoints * s);
    }
    if (IsWindow()) Invalidate();
}

void CCutPreviewWnd::OnPaint() {
    CPaintDC dc(this);
    if (!m_pPath || m_nPageWidth <= 0 || m_nPageHeight <= 0) return;
    CRect client;
    GetClientRect(&client);
    // The page's far edges map onto the last pixel column and row, so that a path along them shows.
    const double scaleX = double(std::max(client.Width() - 1, 0)) / m_nPageWidth;
    const double scaleY = double(std::max(client.Height() - 1, 0)) / m_nPageHeight;
    PreviewCanvas target{&dc, scaleX, scaleY, {}};
    OutlinerCanvas canvas{sizeof(OutlinerCanvas), &target, &PreviewCanvas::MoveTo, &PreviewCanvas::LineTo,
                          &PreviewCanvas::ClosePath};
    CCutPreviewDC previewDc(&canvas);
    m_pPath->Draw(&previewDc);
}

void CCutPreviewWnd::OnDestroy() {
    CToolPaletteWnd::OnDestroy();
    CWnd* target = GetOwner();
    if (target && target->IsWindow()) target->SendMessage(WM_CUT_PREVIEW_CLOSED, 1, LPARAM(this));
}
