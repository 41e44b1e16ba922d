// CCropTrackerWnd: the tool window of the crop dialog. It shows the whole source image unturned with
// the crop over it in the crop tracker; a press outside the crop draws a new one with a rubber band,
// on the crop's middle moves it, on a handle resizes it (Esc or the right button cancel the drag).
// A move is reported to its dialog as code 0x100, a new or resized crop as 0x101. Positions are
// source pixels in the source's orientation.
#pragma once

#include "app/crop_tracker.h"
#include "dialogs/tool_wnd.h"

class CCropTrackerWnd : public CToolWnd {
public:
    enum : UINT { TRACKER_ID = 4096 };
    enum : int { NOTIFY_MOVED = 0x100, NOTIFY_RESIZED = 0x101 };

    explicit CCropTrackerWnd(CPlacedImg* item);

    // The crop in source pixels; FALSE when there is none. While the mouse is down, the rectangle
    // being dragged.
    BOOL GetCropRect(CRect* out) const;
    // The centred crop that prints at width x height output pixels (source orientation).
    void FitCrop(int width, int height);
    CCropTracker& GetTracker() { return m_tracker; }
    bool IsTracking() const { return m_tracking; }
    CSize GetSourceSize() const { return GetImageSize(); }

    void Paint(CDC* dc) override;
    void OnSize(UINT nType, int cx, int cy) override;
    BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnRButtonDown(UINT nFlags, CPoint point) override;
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnCaptureChanged(CWnd* pWnd) override;

private:
    void OnTrackerMoved();
    void OnTrackerResized();
    void CancelTrack();
    // The crop's rectangle on the tracker, or none.
    void ShowCrop();
    // A rectangle of the window in source pixels, held inside the source.
    CRect ClientToSource(const CRect& client) const;

    BOOL m_hasCrop = FALSE;
    CRect m_crop;
    bool m_tracking = false;
    CCropTracker m_tracker;
    // The crop before a press dropped it for a rubber band, back when the band is cancelled.
    BOOL m_pressHasCrop = FALSE;
    CRect m_pressCrop;
    int m_pressHit = CCropTracker::HIT_NOTHING;
    double m_scaleX = 0;
    double m_scaleY = 0;
    bool m_turned = false;
};
