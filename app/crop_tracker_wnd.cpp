/*
 * Lets the user draw, move and resize a crop with the mouse and keeps the result in source pixels.
 * A press picks the kind of drag and saves the old crop, mouse moves go to the tracker, and the
 * release ends the tracker's drag, whose notifications come back through the mapped commands to
 * update m_crop and pass the news on. The tracker works in window coordinates, so ShowCrop has to
 * run again after the crop or the window size changes. Cancelling puts back the crop saved at the
 * press.
 */
#include "app/crop_tracker_wnd.h"

#include "app/fit_crop.h"
#include "engine/abst_img.h"
#include "engine/placed_img.h"
#include "platform/ui/dc.h"
#include "platform/ui/input_service.h"

#include <algorithm>

namespace {

constexpr COLORREF kWhite = 0xFFFFFF;

}  // namespace

CCropTrackerWnd::CCropTrackerWnd(CPlacedImg* item) : CToolWnd(item, TRUE, TRUE) {
    // Without an item or an image there is no crop and both scales stay 0.
    if (const CAbstImg* image = item ? item->GetImage() : nullptr) {
        m_hasCrop = image->GetCrop(&m_crop) ? TRUE : FALSE;
        m_scaleX = image->GetScaleX();
        m_scaleY = image->GetScaleY();
        m_turned = image->GetRotation() == 90 || image->GetRotation() == 270;
    }
    m_tracker.SetWindow(this);
    m_tracker.SetNotify(TRACKER_ID, this);
    MapCommand(TRACKER_ID, CCropTracker::NOTIFY_MOVED, [this] { OnTrackerMoved(); });
    MapCommand(TRACKER_ID, CCropTracker::NOTIFY_RESIZED, [this] { OnTrackerResized(); });
}

// Normalizing comes first because a band may be drawn upward or to the left. Clamping then cuts
// off what lies outside: on a source 400 wide, -5 to 450 becomes 0 to 400, and a rectangle wholly
// outside collapses to an empty one.
CRect CCropTrackerWnd::ClientToSource(const CRect& client) const {
    CRect r = ClientToImage(client);
    r.NormalizeRect();
    const CSize source = GetImageSize();
    r.left = std::clamp(int(r.left), 0, int(source.cx));
    r.right = std::clamp(int(r.right), 0, int(source.cx));
    r.top = std::clamp(int(r.top), 0, int(source.cy));
    r.bottom = std::clamp(int(r.bottom), 0, int(source.cy));
    return r;
}

BOOL CCropTrackerWnd::GetCropRect(CRect* out) const {
    if (m_tracking && m_tracker.IsDragging()) {
        *out = ClientToSource(m_tracker.GetMovingRect());
        return TRUE;
    }
    *out = m_crop;
    return m_hasCrop;
}

void CCropTrackerWnd::ShowCrop() {
    if (m_hasCrop) m_tracker.SetRect(ImageToClient(m_crop));
    else m_tracker.SetRectEmpty();
}

void CCropTrackerWnd::FitCrop(int width, int height) {
    CRect crop;
    // A failed fit leaves the present crop as it was, while an empty result removes it. No
    // notification is sent from here.
    if (!::FitCrop(GetImageSize(), m_scaleX, m_scaleY, m_turned, CSize(width, height), &crop)) return;
    m_hasCrop = !crop.IsRectEmpty();
    m_crop = crop;
    ShowCrop();
    Invalidate(FALSE);
}

void CCropTrackerWnd::Paint(CDC* dc) {
    CRect client;
    GetClientRect(&client);
    dc->FillSolidRect(&client, kWhite);
    CToolWnd::Paint(dc);
    if (m_tracking) m_tracker.DrawDragOutline(dc);
    else if (m_hasCrop) m_tracker.Draw(dc);
}

void CCropTrackerWnd::OnSize(UINT nType, int cx, int cy) {
    CToolWnd::OnSize(nType, cx, cy);
    ShowCrop();
}

BOOL CCropTrackerWnd::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) {
    if (m_hasCrop && m_tracker.SetCursor(nHitTest)) return TRUE;
    return CToolWnd::OnSetCursor(pWnd, nHitTest, message);
}

void CCropTrackerWnd::OnLButtonDown(UINT nFlags, CPoint point) {
    if (m_tracking) return;
    CRect bounds;
    GetClientRect(&bounds);
    // The drag is held to the part of the window that the displayed image covers.
    bounds.IntersectRect(bounds, CRect(0, 0, m_nDisplayWidth, m_nDisplayHeight));
    const int hit = m_hasCrop ? m_tracker.HitTest(point) : int(CCropTracker::HIT_NOTHING);
    // Saved before a rubber band clears m_hasCrop below, because CancelTrack and a refused start
    // restore from these.
    m_pressHasCrop = m_hasCrop;
    m_pressCrop = m_crop;
    m_pressHit = hit;
    m_tracking = true;
    if (hit == CCropTracker::HIT_NOTHING) m_hasCrop = FALSE;
    if (!m_tracker.StartTrack(hit, point, bounds)) {
        m_tracking = false;
        m_hasCrop = m_pressHasCrop;
    }
    CToolWnd::OnLButtonDown(nFlags, point);
}

void CCropTrackerWnd::OnMouseMove(UINT nFlags, CPoint point) {
    if (m_tracking && m_tracker.IsDragging()) {
        // Track erases the old outline and computes the new rectangle; ShowOutline then draws it,
        // so the two belong together.
        m_tracker.Track(point.x, point.y);
        m_tracker.ShowOutline();
    }
    CToolWnd::OnMouseMove(nFlags, point);
}

void CCropTrackerWnd::OnLButtonUp(UINT nFlags, CPoint point) {
    if (m_tracking) {
        // The end is told by the tracker's notifications, which read the crop: no longer tracking.
        m_tracking = false;
        m_tracker.EndDrag(point.x, point.y, nullptr);
        ShowCrop();
        Invalidate(FALSE);
    }
    CToolWnd::OnLButtonUp(nFlags, point);
}

void CCropTrackerWnd::OnTrackerMoved() {
    const CRect moved = ClientToSource(m_tracker.GetRect());
    m_hasCrop = !moved.IsRectEmpty();
    if (!m_hasCrop) return;
    // The size stays; only the corner moves, and the crop stays on the source.
    const CSize source = GetImageSize();
    // With a crop from 10 to 110 on a source 200 wide, a left edge dropped at 150 asks for 140 but
    // gets 90, so the crop ends at 100 to 200.
    const int dx = std::clamp(int(moved.left - m_crop.left), int(-m_crop.left), int(source.cx - m_crop.right));
    const int dy = std::clamp(int(moved.top - m_crop.top), int(-m_crop.top), int(source.cy - m_crop.bottom));
    m_crop.OffsetRect(dx, dy);
    Notify(NOTIFY_MOVED);
}

void CCropTrackerWnd::OnTrackerResized() {
    CRect crop = ClientToSource(m_tracker.GetRect());
    // The edges a handle left alone keep their source pixels, whatever the window's scale rounds to.
    const unsigned moved = CCropTracker::HitEdges(m_pressHit);
    // Dragging the right handle, for example, takes only the right edge from the tracker; left,
    // top and bottom come from m_crop. A rubber band has no old edges to keep.
    if (m_pressHit != CCropTracker::HIT_NOTHING && m_hasCrop) {
        if (!(moved & CDragTracker::EDGE_LEFT)) crop.left = m_crop.left;
        if (!(moved & CDragTracker::EDGE_TOP)) crop.top = m_crop.top;
        if (!(moved & CDragTracker::EDGE_RIGHT)) crop.right = m_crop.right;
        if (!(moved & CDragTracker::EDGE_BOTTOM)) crop.bottom = m_crop.bottom;
    }
    m_crop = crop;
    // A plain click outside the crop ends as a band without area: the crop is dropped, and the
    // notification still goes out.
    m_hasCrop = m_crop.Width() > 0 && m_crop.Height() > 0;
    Notify(NOTIFY_RESIZED);
}

void CCropTrackerWnd::CancelTrack() {
    // The drag ends first, so that the capture change it causes finds no drag running and does not
    // cancel again.
    m_tracker.CancelDrag();
    m_tracking = false;
    m_hasCrop = m_pressHasCrop;
    m_crop = m_pressCrop;
    ShowCrop();
    Invalidate(FALSE);
}

void CCropTrackerWnd::OnRButtonDown(UINT nFlags, CPoint point) {
    if (m_tracking) CancelTrack();
    CToolWnd::OnRButtonDown(nFlags, point);
}

void CCropTrackerWnd::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
    if (nChar == VK_ESCAPE && m_tracking) {
        CancelTrack();
        return;
    }
    CToolWnd::OnKeyDown(nChar, nRepCnt, nFlags);
}

void CCropTrackerWnd::OnCaptureChanged(CWnd* pWnd) {
    // Another window took the mouse: the drag cannot end here.
    if (m_tracking && m_tracker.IsDragging() && pWnd != this) CancelTrack();
    CToolWnd::OnCaptureChanged(pWnd);
}
