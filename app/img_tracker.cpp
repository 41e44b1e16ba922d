/*
 * Adds numbered corner handles and a second, outer rectangle to the dragging done by CDragTracker.
 * ModeEdges translates a corner number into the edge flags of the base, and the geometry functions
 * pass through it. SetRects supplies the resting rectangles; during a drag the base's m_moving
 * holds the current one, and the outer rectangle is derived from it on demand. TakeRect makes the
 * moving rectangles the resting ones.
 */
#include "app/img_tracker.h"

#include "app/pattern_rect.h"
#include "platform/ui/cursors.h"
#include "platform/ui/input_service.h"
#include "platform/ui/sys_colors.h"
#include "platform/ui/view.h"
#include "platform/ui/wnd.h"
#include "resources/qvui7/job_view_ids.h"

#include <cmath>

CImgTracker::CImgTracker() {
    // The order matters to DrawOutline: brush 0 draws the image rectangle, brush 1 the outer one.
    const unsigned ids[2] = {IDB_TRACKER_PATTERN, IDB_FRAME_PATTERN};
    for (int i = 0; i < 2; ++i) {
        // Without the bundle's pattern the outline inverts plainly.
        if (m_patterns[i].LoadBitmap(ids[i])) m_brushes[i].CreatePatternBrush(&m_patterns[i]);
        else m_brushes[i].CreateSolidBrush(RGB(0, 0, 0));
    }
}

void CImgTracker::SetRects(const CRect& rect, const CRect& outer, double ratio) {
    m_rect = rect;
    m_rect.NormalizeRect();
    m_outer = outer;
    // Infinity passes the first test, as when a height is divided by a width of 0.0, so finiteness
    // is checked separately.
    m_drag.ratio = ratio > 0 && std::isfinite(ratio) ? ratio : 0;
}

void CImgTracker::SetRectEmpty() {
    m_rect = CRect();
    m_outer = CRect();
    m_drag.ratio = 0;
}

unsigned CImgTracker::ModeEdges(int mode) {
    if (mode == MODE_MOVE) return EDGES_MOVE;
    if (mode < 0 || mode > 3) return 0;
    // Mode 2 has just bit 1 set and gives left and bottom; mode 3 gives right and bottom.
    return ((mode & 1) ? EDGE_RIGHT : EDGE_LEFT) | ((mode & 2) ? EDGE_BOTTOM : EDGE_TOP);
}

CRect CImgTracker::HandleRect(const CRect& device, int corner) { return CDragTracker::HandleRect(device, ModeEdges(corner)); }

int CImgTracker::HitTestDevice(const CRect& device, CPoint point) {
    if (device.IsRectEmpty()) return -1;
    CRect reach = device;
    // Handles reach 5 pixels outside the rectangle, so a point beyond that can be rejected at
    // once.
    reach.InflateRect(5, 5);
    if (!reach.PtInRect(point)) return -1;
    // Handles come before the body because they overlap it by 2 pixels. Where handles of a tiny
    // rectangle overlap, the lowest corner number wins.
    for (int corner = 0; corner < 4; ++corner)
        if (HandleRect(device, corner).PtInRect(point)) return corner;
    return device.PtInRect(point) ? MODE_MOVE : -1;
}

CPoint CImgTracker::AnchorCorner(const CRect& rect, int mode) { return CDragTracker::AnchorCorner(rect, ModeEdges(mode)); }

CRect CImgTracker::TrackRect(const CRect& moving, const Drag& drag, CPoint point, bool keepAspect) {
    CDragTracker::Drag shared;
    shared.edges = ModeEdges(drag.mode);
    shared.bounds = drag.bounds;
    shared.maximum = drag.maximum;
    shared.grab = drag.grab;
    shared.ratio = drag.ratio;
    return CDragTracker::TrackRect(moving, shared, point, keepAspect);
}

CRect CImgTracker::GetMovingOuterRect() const {
    // Each edge shifts by as much as its inner edge did, which preserves the margins: with left
    // edges at 100 inside and 90 outside, moving to 130 puts the outer edge at 120.
    return CRect(m_outer.left + m_moving.left - m_rect.left, m_outer.top + m_moving.top - m_rect.top,
                 m_outer.right + m_moving.right - m_rect.right, m_outer.bottom + m_moving.bottom - m_rect.bottom);
}

void CImgTracker::TakeRect(const CRect& moving) {
    // Must run before m_rect is overwritten, as the shift is measured from the old rectangle. It
    // reads m_moving, not the argument, so the two have to agree.
    m_outer = GetMovingOuterRect();
    m_rect = moving;
}

void CImgTracker::DrawHandles(CDC* dc) {
    if (m_rect.IsRectEmpty() || IsDragging()) return;
    CRect device = m_rect;
    // Converted first, so that the handles keep their pixel size at any zoom.
    dc->LPtoDP(&device);
    CDeviceScope scope(*dc);
    CBrush highlight(GetSysColor(COLOR_HIGHLIGHT));
    CBrush* old = dc->SelectObject(&highlight);
    for (int corner = 0; corner < 4; ++corner) {
        const CRect h = HandleRect(device, corner);
        dc->PatBlt(h.left, h.top, h.Width(), h.Height(), kInvertRop);
    }
    // The old brush goes back before highlight is destroyed at the end of the function; a selected
    // brush must not be deleted.
    dc->SelectObject(old);
}

int CImgTracker::HitTest(CWnd* view, CPoint point, BOOL logical) const {
    if (m_rect.IsRectEmpty() || !view || !view->GetSafeHwnd()) return -1;
    CClientDC dc(view);
    // Sets up the view's scrolling and zoom, without which LPtoDP would give the wrong pixels.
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
    // The body, hit value 4, is left to the caller just like a miss.
    if (hit < 0 || hit > 3) return FALSE;
    return SetEdgeCursor(ModeEdges(hit));
}

// Erasing is a second call with the same m_moving, so the old outline has to be erased before that
// rectangle changes.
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
    // Ties the pattern to the moving rectangle, one pixel to the right, so its phase travels along
    // with the outline.
    dc.SetBrushOrg(moving.left + 1, moving.top);
    DrawPatternRect(&dc, outer, &m_brushes[1], kInvertRop);
    dc.SetBrushOrg(org);
}

BOOL CImgTracker::StartDrag(int mode, CWnd* view, int x, int y, const CRect& bounds, int maxWidth, int maxHeight) {
    if (!CDragTracker::StartDrag(ModeEdges(mode), view, x, y, bounds, CSize(maxWidth, maxHeight))) return FALSE;
    // Set only after the base accepted the drag; GetMode ignores the value while none is running.
    m_mode = mode;
    return TRUE;
}

BOOL CImgTracker::EndDrag(int x, int y, CRect* rect, BOOL* keepAspect) {
    if (!IsDragging()) return FALSE;
    const BOOL changed = CDragTracker::EndDrag(x, y, rect);
    // Filled in even when the rectangle did not change, but left untouched when no drag was
    // running.
    if (keepAspect) *keepAspect = KeepAspect();
    return changed;
}
