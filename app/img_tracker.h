// CImgTracker: the four corner handles on the current image of the job view, and the drag that
// resizes the image by a handle or moves it by its body. While a drag runs it draws an inverted
// pattern outline of the image rectangle and of its outer rectangle (image plus supplement margins)
// that follows the mouse, keeps the rectangle inside its bounds and below a maximum size and, unless
// Shift is held, keeps the image's aspect ratio. Coordinates are the view's logical coordinates;
// drawing and hit tests use device pixels through the view's prepared DC. Handles, outlines and
// their erasing are raster inversions: drawing twice removes them.
#pragma once

#include "app/drag_tracker.h"
#include "platform/ui/dc.h"
#include "platform/ui/gdi_objects.h"

class CWnd;

class CImgTracker : public CDragTracker {
public:
    enum : int { MODE_IDLE = -1, MODE_MOVE = 4 };

    // Where a drag stands: the geometry that Track works on.
    struct Drag {
        int mode = MODE_IDLE;   // 0..3 the corner handle (bit 0 right, bit 1 bottom), 4 move
        CRect bounds;
        CSize maximum;          // below 1: no maximum
        CPoint grab;            // press point minus the mode's anchor corner
        double ratio = 0;       // height / width; 0: none
    };

    CImgTracker();

    // ratio: height / width to keep; 0, negative or not finite means none.
    void SetRects(const CRect& rect, const CRect& outer, double ratio);
    void SetRectEmpty();

    // Inverts the handles (nothing while the rectangle is empty or a drag runs); dc is prepared.
    void DrawHandles(CDC* dc);
    // -1 nothing, 0..3 a handle, 4 the body.
    int HitTest(CWnd* view, CPoint point, BOOL logical) const;
    // The resize cursor over a handle (HTCLIENT only); FALSE to leave the cursor to the caller.
    BOOL SetCursor(CWnd* view, UINT hitTest) const;

    // FALSE when any window holds the mouse capture.
    BOOL StartDrag(int mode, CWnd* view, int x, int y, const CRect& bounds, int maxWidth, int maxHeight);
    // TRUE when the rectangle changed; rect and keepAspect (Shift not held) when given.
    BOOL EndDrag(int x, int y, CRect* rect, BOOL* keepAspect);

    const CRect& GetOuterRect() const { return m_outer; }
    // The outer rectangle moved edge by edge with the moving rectangle.
    CRect GetMovingOuterRect() const;
    double GetRatio() const { return m_drag.ratio; }
    int GetMode() const { return IsDragging() ? m_mode : int(MODE_IDLE); }

    // The handle square of a corner of a device rectangle: 5 pixels out, 2 in.
    static CRect HandleRect(const CRect& device, int corner);
    static int HitTestDevice(const CRect& device, CPoint point);
    // The edges that mode drags.
    static unsigned ModeEdges(int mode);
    // The corner that mode drags.
    static CPoint AnchorCorner(const CRect& rect, int mode);
    // One step of a drag: the moving rectangle taken to the point (grab offset applied).
    static CRect TrackRect(const CRect& moving, const Drag& drag, CPoint point, bool keepAspect);

private:
    void DrawIdle(CDC* dc) override { DrawHandles(dc); }
    void DrawOutline() override;
    void TakeRect(const CRect& moving) override;

    CRect m_outer;
    int m_mode = MODE_IDLE;
    CBitmap m_patterns[2];
    CBrush m_brushes[2];
};
