/*
 * Drags a rectangle, one of its edges or corners, or a new rubber band, and shows an outline
 * meanwhile. StartDrag takes the mouse capture and fixes the drag's terms, Track computes each new
 * rectangle from the last one, and EndDrag stores the result and notifies, while CancelDrag drops
 * it. The same drawing call both shows and erases the outline, so m_hidden and the order of Track,
 * ShowOutline and HideOutline must keep draws and erasures in pairs.
 */
#include "app/drag_tracker.h"

#include "platform/ui/cursors.h"
#include "platform/ui/dc.h"
#include "platform/ui/input_service.h"
#include "platform/ui/view.h"
#include "platform/ui/wnd.h"
#include "resources/qvui7/job_view_ids.h"

#include <algorithm>

namespace {

// Moves one edge by d toward (d < 0) or away from (d > 0) the lower coordinates. The edge is the
// high one (right, bottom) or the low one; boundLow/boundHigh are the bounds, maximum the size cap.
void MoveEdge(int& low, int& high, bool highEdge, int d, int boundLow, int boundHigh, int maximum) {
    if (highEdge) {
        if (d < 0) {
            // The edge stops one pixel short of the opposite one: with low 10 and high 50, a d of
            // -60 becomes -39 and high ends at 11.
            d = std::max(d, low - high + 1);
        } else if (d >= 1) {
            // The bound limits the edge unless the size cap is reached sooner: low 10, high 50,
            // bound 100 and maximum 60 leave 20 to go. A maximum below 1 means no cap.
            int limit = boundHigh - high;
            if (maximum >= 1 && low + maximum <= boundHigh) limit = low + maximum - high;
            d = std::min(d, limit);
        }
        high += d;
    } else {
        if (d < 0) {
            // The mirror case: the low edge moves down to its bound or to the size cap, whichever
            // comes first.
            int limit = boundLow - low;
            if (maximum >= 1 && high - maximum >= boundLow) limit = high - maximum - low;
            d = std::max(d, limit);
        } else if (d >= 1) {
            d = std::min(d, high - low - 1);
        }
        low += d;
    }
}

int Clamp(int v, int low, int high) { return std::max(low, std::min(v, high)); }

// The handle's start on one axis: out of the low edge, over the high one, or centred between.
int HandleStart(int low, int high, bool lowEdge, bool highEdge) {
    // Handles are 7 pixels wide. For an axis from 10 to 50 they start at 48 on the high edge, 5 on
    // the low one and 27 in the middle.
    if (highEdge) return high - 2;
    if (lowEdge) return low - 5;
    return (low + high) / 2 - 3;
}

}  // namespace

// Switches the context to plain device pixels for the scope's lifetime; the saved level brings the
// former mapping back.
CDragTracker::CDeviceScope::CDeviceScope(CDC& dc) : m_dc(dc), m_level(dc.SaveDC()) {
    dc.SetMapMode(MM_TEXT);
    dc.SetViewportOrg(0, 0);
    dc.SetWindowOrg(0, 0);
}

CDragTracker::CDeviceScope::~CDeviceScope() { m_dc.RestoreDC(m_level); }

CDragTracker::~CDragTracker() {
    // The capture is given back only if our window still holds it.
    if (IsDragging() && m_view && CWnd::GetCapture() == m_view) ReleaseCapture();
}

CRect CDragTracker::HandleRect(const CRect& device, unsigned edges) {
    const int x = HandleStart(device.left, device.right, edges & EDGE_LEFT, edges & EDGE_RIGHT);
    const int y = HandleStart(device.top, device.bottom, edges & EDGE_TOP, edges & EDGE_BOTTOM);
    return CRect(x, y, x + 7, y + 7);
}

// The point the grab offset is measured from. Pressing at 53 on a right edge at 50 gives an offset
// of 3, so the edge does not jump, and a mouse at 63 puts it at 60.
CPoint CDragTracker::AnchorCorner(const CRect& rect, unsigned edges) {
    if (edges == EDGES_MOVE) return rect.TopLeft();
    return CPoint((edges & EDGE_RIGHT) ? rect.right : rect.left, (edges & EDGE_BOTTOM) ? rect.bottom : rect.top);
}

CRect CDragTracker::TrackRect(const CRect& moving, const Drag& drag, CPoint point, bool keepAspect) {
    CRect m = moving;
    const CRect& b = drag.bounds;
    if (drag.edges == EDGES_BAND) {
        // The corner follows the mouse inside the bounds, to either side of the start.
        m.right = Clamp(point.x, b.left, b.right);
        m.bottom = Clamp(point.y, b.top, b.bottom);
        return m;
    }
    if (drag.edges == EDGES_MOVE) {
        int dx = point.x - drag.grab.x - m.left;
        int dy = point.y - drag.grab.y - m.top;
        // Limits the shift and not the single edges, so the size stays the same at the bounds.
        if (dx < 0) dx = std::max(dx, b.left - m.left);
        else if (dx > 0) dx = std::min(dx, b.right - m.right);
        if (dy < 0) dy = std::max(dy, b.top - m.top);
        else if (dy > 0) dy = std::min(dy, b.bottom - m.bottom);
        m.OffsetRect(dx, dy);
        return m;
    }
    if (drag.edges == 0 || drag.edges > EDGES_MOVE) return m;
    const bool right = drag.edges & EDGE_RIGHT, bottom = drag.edges & EDGE_BOTTOM;
    if (drag.edges & (EDGE_LEFT | EDGE_RIGHT))
        MoveEdge(m.left, m.right, right, point.x - drag.grab.x - (right ? m.right : m.left), b.left, b.right,
                 drag.maximum.cx);
    if (drag.edges & (EDGE_TOP | EDGE_BOTTOM))
        MoveEdge(m.top, m.bottom, bottom, point.y - drag.grab.y - (bottom ? m.bottom : m.top), b.top, b.bottom,
                 drag.maximum.cy);
    if (keepAspect && drag.ratio > 0) {
        // Only ever shrinks, toward the anchored corner, so the bounds still hold.
        const int w = m.Width(), h = m.Height();
        // The ratio is height over width. With 0.5, a size of 100 x 80 is cut to 100 x 50, and 100
        // x 30 to 60 x 30.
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

BOOL CDragTracker::SetEdgeCursor(unsigned edges) {
    HCURSOR cursor = nullptr;
    const bool horizontal = edges & (EDGE_LEFT | EDGE_RIGHT), vertical = edges & (EDGE_TOP | EDGE_BOTTOM);
    if (edges == EDGES_MOVE) {
        cursor = AfxLoadStandardCursor(IDC_SIZEALL);
    } else if (horizontal && vertical) {
        // Right with bottom, or left with top, lies on the falling diagonal; mixed pairs lie on
        // the other.
        const bool nwse = bool(edges & EDGE_RIGHT) == bool(edges & EDGE_BOTTOM);
        cursor = AfxLoadResCursor(nwse ? IDCUR_RESIZE_NWSE : IDCUR_RESIZE_NESW);
        if (!cursor) cursor = AfxLoadStandardCursor(nwse ? IDC_SIZENWSE : IDC_SIZENESW);
    } else if (horizontal) {
        cursor = AfxLoadStandardCursor(IDC_SIZEWE);
    } else if (vertical) {
        cursor = AfxLoadStandardCursor(IDC_SIZENS);
    }
    if (!cursor) return FALSE;
    ::SetCursor(cursor);
    return TRUE;
}

// The high bit is set while the key is down, so holding Shift frees the proportions. Track asks
// anew each time, so this can change during a drag.
bool CDragTracker::KeepAspect() const { return (GetKeyState(VK_SHIFT) & 0x8000) == 0; }

void CDragTracker::PrepareDC(CDC& dc) const {
    // A window that is not a view keeps its plain client coordinates.
    if (auto* view = dynamic_cast<CView*>(m_view)) view->OnPrepareDC(&dc);
}

void CDragTracker::DrawIdleOnView() {
    if (!m_view || !m_view->GetSafeHwnd()) return;
    CClientDC dc(m_view);
    PrepareDC(dc);
    DrawIdle(&dc);
}

BOOL CDragTracker::StartDrag(unsigned edges, CWnd* view, int x, int y, const CRect& bounds, CSize maximum) {
    // Refused while a window already has the capture, so that a drag does not take the mouse away
    // from it.
    if (CWnd::GetCapture() || !view || edges == 0) return FALSE;
    view->SetCapture();
    m_view = view;
    DrawIdleOnView();
    m_drag.edges = edges;
    m_drag.bounds = bounds;
    m_drag.maximum = maximum;
    if (edges == EDGES_BAND) {
        // A band starts with no size at the press and needs no grab offset.
        m_moving = CRect(x, y, x, y);
        m_drag.grab = CPoint(0, 0);
    } else {
        m_moving = m_rect;
        const CSize grab = CPoint(x, y) - AnchorCorner(m_rect, edges);
        m_drag.grab = CPoint(grab.cx, grab.cy);
    }
    m_hidden = false;
    DrawOutline();
    return TRUE;
}

// Leaves the new outline undrawn. ShowOutline must follow before the next Track, which would
// otherwise draw an outline where it means to erase one.
void CDragTracker::Track(int x, int y) {
    if (!IsDragging()) return;
    if (!m_hidden) DrawOutline();
    m_hidden = false;
    m_moving = TrackRect(m_moving, m_drag, CPoint(x, y), KeepAspect());
}

// Showing clears the hidden mark too, so that a hide and show around scrolling is followed by a
// Track that erases the outline again.
void CDragTracker::ShowOutline(BOOL skip) {
    if (skip || !IsDragging()) return;
    DrawOutline();
    m_hidden = false;
}

void CDragTracker::HideOutline() {
    // A second call must do nothing, since drawing again would bring the outline back.
    if (m_hidden || !IsDragging()) return;
    DrawOutline();
    m_hidden = true;
}

BOOL CDragTracker::EndDrag(int x, int y, CRect* rect) {
    if (!IsDragging()) return FALSE;
    // Takes in the final mouse position and erases the outline, which is not drawn again.
    Track(x, y);
    CRect moving = m_moving;
    moving.NormalizeRect();
    const unsigned edges = m_drag.edges;
    // A band counts as changed even without area, so a mere click is notified; a move or resize
    // that ends where it began is not.
    const bool changed = edges == EDGES_BAND || moving != m_rect;
    TakeRect(moving);
    // Cleared before the capture is released, so that handlers of the capture change find the drag
    // over.
    m_drag.edges = 0;
    if (CWnd::GetCapture() == m_view) ReleaseCapture();
    DrawIdleOnView();
    if (rect) *rect = m_rect;
    // Comes last, so that a handler already sees the new rectangle and no running drag.
    if (changed) m_notify.Notify(edges == EDGES_MOVE ? NOTIFY_MOVED : NOTIFY_RESIZED);
    return changed;
}

// Leaves m_rect as it was before the drag and sends no notification.
void CDragTracker::CancelDrag() {
    if (!IsDragging()) return;
    HideOutline();
    m_hidden = false;
    m_drag.edges = 0;
    if (CWnd::GetCapture() == m_view) ReleaseCapture();
    DrawIdleOnView();
}
