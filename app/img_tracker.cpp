#include "app/img_tracker.h"

#include "app/pattern_rect.h"
#include "platform/ui/cursors.h"
#include "platform/ui/input_service.h"
#include "platform/ui/sys_colors.h"
#include "platform/ui/view.h"
#include "platform/ui/wnd.h"
#include "resources/qvui7/job_view_ids.h"

#include <algorithm>
#include <cmath>

namespace {

// Device pixels are the DC's logical ones from here on.
class CDeviceScope {
public:
    explicit CDeviceScope(CDC& dc) : m_dc(dc), m_level(dc.SaveDC()) {
        dc.SetMapMode(MM_TEXT);
        dc.SetViewportOrg(0, 0);
        dc.SetWindowOrg(0, 0);
    }
    ~CDeviceScope() { m_dc.RestoreDC(m_level); }

private:
    CDC& m_dc;
    int m_level;
};

bool ShiftDown() { return (GetKeyState(VK_SHIFT) & 0x8000) != 0; }

// Moves one edge by d toward (d < 0) or away from (d > 0) the lower coordinates. The edge is the
// high one (right, bottom) or the low one; limitLow/limitHigh are the bounds, maximum the size cap.
void MoveEdge(int& low, int& high, bool highEdge, int d, int boundLow, int boundHigh, int maximum) {
    if (highEdge) {
        if (d < 0) {
            d = std::max(d, low - high + 1);
        } else if (d >= 1) {
            int limit = boundHigh - high;
            if (maximum >= 1 && low + maximum <= boundHigh) limit = low + maximum - high;
            d = std::min(d, limit);
        }
        high += d;
    } else {
        if (d < 0) {
            int limit = boundLow - low;
            if (maximum >= 1 && high - maximum >= boundLow) limit = high - maximum - low;
            d = std::max(d, limit);
        } else if (d >= 1) {
            d = std::min(d, high - low - 1);
        }
        low += d;
    }
}

}  // namespace

CImgTracker::CImgTracker() {
    const unsigned ids[2] = {IDB_TRACKER_PATTERN, IDB_FRAME_PATTERN};
    for (int i = 0; i < 2; ++i) {
        // Without the bundle's pattern the outline inverts plainly.
        if (m_patterns[i].LoadBitmap(ids[i])) m_brushes[i].CreatePatternBrush(&m_patterns[i]);
        else m_brushes[i].CreateSolidBrush(RGB(0, 0, 0));
    }
}

CImgTracker::~CImgTracker() {
    if (IsDragging() && m_view && CWnd::GetCapture() == m_view) ReleaseCapture();
}

void CImgTracker::SetRects(const CRect& rect, const CRect& outer, double ratio) {
    m_rect = rect;
    m_rect.NormalizeRect();
    m_outer = outer;
    m_drag.ratio = ratio > 0 && std::isfinite(ratio) ? ratio : 0;
}

void CImgTracker::SetRectEmpty() {
    m_rect = CRect();
    m_outer = CRect();
    m_drag.ratio = 0;
}

CRect CImgTracker::HandleRect(const CRect& device, int corner) {
    const int x = (corner & 1) ? device.right - 2 : device.left - 5;
    const int y = (corner & 2) ? device.bottom - 2 : device.top - 5;
    return CRect(x, y, x + 7, y + 7);
}

int CImgTracker::HitTestDevice(const CRect& device, CPoint point) {
    if (device.IsRectEmpty()) return -1;
    CRect reach = device;
    reach.InflateRect(5, 5);
    if (!reach.PtInRect(point)) return -1;
    for (int corner = 0; corner < 4; ++corner)
        if (HandleRect(device, corner).PtInRect(point)) return corner;
    return device.PtInRect(point) ? MODE_MOVE : -1;
}

CPoint CImgTracker::AnchorCorner(const CRect& rect, int mode) {
    if (mode == MODE_MOVE) return rect.TopLeft();
    return CPoint((mode & 1) ? rect.right : rect.left, (mode & 2) ? rect.bottom : rect.top);
}

CRect CImgTracker::TrackRect(const CRect& moving, const Drag& drag, CPoint point, bool keepAspect) {
    CRect m = moving;
    const CRect& b = drag.bounds;
    if (drag.mode == MODE_MOVE) {
        int dx = point.x - drag.grab.x - m.left;
        int dy = point.y - drag.grab.y - m.top;
        if (dx < 0) dx = std::max(dx, b.left - m.left);
        else if (dx > 0) dx = std::min(dx, b.right - m.right);
        if (dy < 0) dy = std::max(dy, b.top - m.top);
        else if (dy > 0) dy = std::min(dy, b.bottom - m.bottom);
        m.OffsetRect(dx, dy);
        return m;
    }
    if (drag.mode < 0 || drag.mode > 3) return m;
    const bool right = drag.mode & 1, bottom = drag.mode & 2;
    MoveEdge(m.left, m.right, right, point.x - drag.grab.x - (right ? m.right : m.left), b.left, b.right,
             drag.maximum.cx);
    MoveEdge(m.top, m.bottom, bottom, point.y - drag.grab.y - (bottom ? m.bottom : m.top), b.top, b.bottom,
             drag.maximum.cy);
    if (keepAspect && drag.ratio > 0) {
        // Only ever shrinks, toward the anchored corner, so the bounds still hold.
        const int w = m.Width(), h = m.Height();
        if (double(h) / w >= drag.ratio) {
            const int height = std::max(1, int(drag.ratio * w));
            if (bottom) m.bottom = m.top + height;
            else m.top = m.bottom - height;
        } else {
            const int width = std::max(1, int(h / drag.ratio));
            if (right) m.right = m.left + width;
            else m.left = m.right - width;
        }
    }
    return m;
}

CRect CImgTracker::GetMovingOuterRect() const {
    return CRect(m_outer.left + m_moving.left - m_rect.left, m_outer.top + m_moving.top - m_rect.top,
                 m_outer.right + m_moving.right - m_rect.right, m_outer.bottom + m_moving.bottom - m_rect.bottom);
}

void CImgTracker::PrepareDC(CDC& dc) const {
    if (auto* view = dynamic_cast<CView*>(m_view)) view->OnPrepareDC(&dc);
}

void CImgTracker::DrawHandles(CDC* dc) {
    if (m_rect.IsRectEmpty() || IsDragging()) return;
    CRect device = m_rect;
    dc->LPtoDP(&device);
    CDeviceScope scope(*dc);
    CBrush highlight(GetSysColor(COLOR_HIGHLIGHT));
    CBrush* old = dc->SelectObject(&highlight);
    for (int corner = 0; corner < 4; ++corner) {
        const CRect h = HandleRect(device, corner);
        dc->PatBlt(h.left, h.top, h.Width(), h.Height(), kInvertRop);
    }
    dc->SelectObject(old);
}

void CImgTracker::DrawHandlesOnView() {
    if (!m_view || !m_view->GetSafeHwnd()) return;
    CClientDC dc(m_view);
    PrepareDC(dc);
    DrawHandles(&dc);
}

int CImgTracker::HitTest(CWnd* view, CPoint point, BOOL logical) const {
    if (m_rect.IsRectEmpty() || !view || !view->GetSafeHwnd()) return -1;
    CClientDC dc(view);
    if (auto* v = dynamic_cast<CView*>(view)) v->OnPrepareDC(&dc);
    CRect device = m_rect;
    dc.LPtoDP(&device);
    if (logical) dc.LPtoDP(&point);
    return HitTestDevice(device, point);
}

BOOL CImgTracker::SetCursor(CWnd* view, UINT hitTest) const {
    if (hitTest != HTCLIENT || !view) return FALSE;
    CPoint point;
    ::GetCursorPos(&point);
    view->ScreenToClient(&point);
    const int hit = HitTest(view, point, FALSE);
    if (hit < 0 || hit > 3) return FALSE;
    const bool nwse = hit == 0 || hit == 3;
    HCURSOR cursor = AfxLoadResCursor(nwse ? IDCUR_RESIZE_NWSE : IDCUR_RESIZE_NESW);
    if (!cursor) cursor = AfxLoadStandardCursor(nwse ? IDC_SIZENWSE : IDC_SIZENESW);
    ::SetCursor(cursor);
    return TRUE;
}

void CImgTracker::DrawOutline() {
    if (!m_view || !m_view->GetSafeHwnd()) return;
    CClientDC dc(m_view);
    PrepareDC(dc);
    CRect moving = m_moving;
    moving.NormalizeRect();
    CRect outer = GetMovingOuterRect();
    dc.LPtoDP(&moving);
    dc.LPtoDP(&outer);
    CDeviceScope scope(dc);
    DrawPatternRect(&dc, moving, &m_brushes[0], kInvertRop);
    const CPoint org = dc.GetBrushOrg();
    dc.SetBrushOrg(moving.left + 1, moving.top);
    DrawPatternRect(&dc, outer, &m_brushes[1], kInvertRop);
    dc.SetBrushOrg(org);
}

BOOL CImgTracker::StartDrag(int mode, CWnd* view, int x, int y, const CRect& bounds, int maxWidth, int maxHeight) {
    if (CWnd::GetCapture() || !view) return FALSE;
    view->SetCapture();
    m_view = view;
    DrawHandlesOnView();
    m_drag.mode = mode;
    m_drag.bounds = bounds;
    m_drag.maximum = CSize(maxWidth, maxHeight);
    m_moving = m_rect;
    const CSize grab = CPoint(x, y) - AnchorCorner(m_rect, mode);
    m_drag.grab = CPoint(grab.cx, grab.cy);
    m_hidden = false;
    DrawOutline();
    return TRUE;
}

void CImgTracker::Track(int x, int y) {
    if (!IsDragging()) return;
    if (!m_hidden) DrawOutline();
    m_hidden = false;
    m_moving = TrackRect(m_moving, m_drag, CPoint(x, y), !ShiftDown());
}

// Showing clears the hidden mark too, so that a hide and show around scrolling is followed by a
// Track that erases the outline again.
void CImgTracker::ShowOutline(BOOL skip) {
    if (skip || !IsDragging()) return;
    DrawOutline();
    m_hidden = false;
}

void CImgTracker::HideOutline() {
    if (m_hidden || !IsDragging()) return;
    DrawOutline();
    m_hidden = true;
}

BOOL CImgTracker::EndDrag(int x, int y, CRect* rect, BOOL* keepAspect) {
    if (!IsDragging()) return FALSE;
    Track(x, y);
    CRect moving = m_moving;
    moving.NormalizeRect();
    const bool changed = moving != m_rect;
    m_outer = GetMovingOuterRect();
    m_rect = moving;
    m_drag.mode = MODE_IDLE;
    if (CWnd::GetCapture() == m_view) ReleaseCapture();
    DrawHandlesOnView();
    if (rect) *rect = m_rect;
    if (keepAspect) *keepAspect = !ShiftDown();
    return changed;
}

void CImgTracker::CancelDrag() {
    if (!IsDragging()) return;
    HideOutline();
    m_hidden = false;
    m_drag.mode = MODE_IDLE;
    if (CWnd::GetCapture() == m_view) ReleaseCapture();
    DrawHandlesOnView();
}
