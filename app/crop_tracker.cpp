/*
 * Hit-tests, drags and draws the crop rectangle in client coordinates. A hit code is translated to
 * a set of edges, which the base class drags, and the same edge table places the handles for
 * testing and drawing. The resting frame and the drag outline exclude each other through
 * IsDragging.
 */
#include "app/crop_tracker.h"

#include "app/pattern_rect.h"
#include "platform/ui/dc.h"
#include "platform/ui/input_service.h"
#include "platform/ui/sys_colors.h"
#include "platform/ui/wnd.h"
#include "resources/qvui7/job_view_ids.h"

namespace {

// Indexed by hit code, so the order must match the handle numbers; corners come before sides and
// win where handles overlap.
constexpr unsigned kHandleEdges[CCropTracker::HANDLE_COUNT] = {
    CDragTracker::EDGE_LEFT | CDragTracker::EDGE_TOP,  CDragTracker::EDGE_RIGHT | CDragTracker::EDGE_TOP,
    CDragTracker::EDGE_LEFT | CDragTracker::EDGE_BOTTOM, CDragTracker::EDGE_RIGHT | CDragTracker::EDGE_BOTTOM,
    CDragTracker::EDGE_TOP, CDragTracker::EDGE_RIGHT, CDragTracker::EDGE_BOTTOM, CDragTracker::EDGE_LEFT,
};

}  // namespace

CCropTracker::CCropTracker() {
    if (m_pattern.LoadBitmap(IDB_TRACKER_PATTERN)) m_brush.CreatePatternBrush(&m_pattern);
    else m_brush.CreateSolidBrush(RGB(0, 0, 0));
}

void CCropTracker::SetRect(const CRect& rect) {
    m_rect = rect;
    // A rectangle given with swapped sides would otherwise count as empty and be neither drawn nor
    // hit.
    m_rect.NormalizeRect();
}

int CCropTracker::HitTestRect(const CRect& rect, CPoint point) {
    if (rect.IsRectEmpty()) return HIT_NOTHING;
    CRect reach = rect;
    // Handles can be hit slightly outside the frame: for 10..50 the reach is 5..55, with 55 itself
    // excluded. Beyond the handles, that margin is still no hit.
    reach.InflateRect(5, 5);
    if (!reach.PtInRect(point)) return HIT_NOTHING;
    for (int hit = 0; hit < HANDLE_COUNT; ++hit)
        if (HandleRect(rect, kHandleEdges[hit]).PtInRect(point)) return hit;
    return rect.PtInRect(point) ? HIT_MIDDLE : HIT_NOTHING;
}

unsigned CCropTracker::HitEdges(int hit) {
    if (hit == HIT_MIDDLE) return EDGES_MOVE;
    return hit >= 0 && hit < HANDLE_COUNT ? kHandleEdges[hit] : 0;
}

BOOL CCropTracker::SetCursor(UINT hitTest) const {
    if (hitTest != HTCLIENT || !m_view) return FALSE;
    CPoint point;
    ::GetCursorPos(&point);
    m_view->ScreenToClient(&point);
    // During a drag this yields no edges, so the method returns FALSE and leaves the cursor alone.
    const unsigned edges = HitEdges(IsDragging() ? HIT_NOTHING : HitTest(point));
    return edges ? SetEdgeCursor(edges) : FALSE;
}

BOOL CCropTracker::StartTrack(int hit, CPoint point, const CRect& bounds) {
    const unsigned edges = hit == HIT_NOTHING ? unsigned(EDGES_BAND) : HitEdges(hit);
    return StartDrag(edges, m_view, point.x, point.y, bounds, CSize(0, 0));
}

void CCropTracker::AlignPattern(CDC* dc) const {
    CPoint origin(0, 0);
    if (m_view && m_view->IsWindow()) m_view->ClientToScreen(&origin);
    // Adding 8 keeps the remainder from being negative. With the client origin at screen x 13, -13
    // % 8 is -5, which gives 3, and 13 + 3 = 16 is a multiple of 8.
    dc->SetBrushOrg(((-origin.x) % 8 + 8) % 8, ((-origin.y) % 8 + 8) % 8);
    // The one-bit pattern in black and white, whatever colours the image drawing left set, so that
    // drawing in a paint and in a client DC inverts alike.
    dc->SetTextColor(0);
    dc->SetBkColor(0xFFFFFF);
}

void CCropTracker::Draw(CDC* dc) {
    if (m_rect.IsRectEmpty() || IsDragging()) return;
    const int saved = dc->SaveDC();
    AlignPattern(dc);
    DrawPatternRect(dc, m_rect, &m_brush, kInvertRop);
    CBrush highlight(GetSysColor(COLOR_HIGHLIGHT));
    CBrush* old = dc->SelectObject(&highlight);
    for (unsigned edges : kHandleEdges) {
        const CRect h = HandleRect(m_rect, edges);
        dc->PatBlt(h.left, h.top, h.Width(), h.Height(), kInvertRop);
    }
    // The local brush must be out of the DC before it is destroyed at the end of the method.
    dc->SelectObject(old);
    dc->RestoreDC(saved);
}

void CCropTracker::DrawDragOutline(CDC* dc) const {
    if (!IsDragging() || m_hidden) return;
    CRect moving = m_moving;
    // A rubber band can be pulled left or up, which leaves the sides swapped.
    moving.NormalizeRect();
    const int saved = dc->SaveDC();
    AlignPattern(dc);
    DrawPatternRect(dc, moving, &m_brush, kInvertRop);
    dc->RestoreDC(saved);
}

void CCropTracker::DrawOutline() {
    if (!m_view || !m_view->GetSafeHwnd()) return;
    CClientDC dc(m_view);
    CRect moving = m_moving;
    moving.NormalizeRect();
    AlignPattern(&dc);
    // Inverting is its own undo: a second call with the same m_moving erases the outline, so it
    // must be called before that rectangle changes and again afterwards.
    DrawPatternRect(&dc, moving, &m_brush, kInvertRop);
}
