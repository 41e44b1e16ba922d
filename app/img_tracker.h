// CImgTracker: the four corner handles on the current image of the job view, and the drag that
// resizes the image by a handle or moves it by its body. While a drag runs it draws an inverted
// pattern outline of the image rectangle and of its outer rectangle (image plus supplement margins)
// that follows the mouse, keeps the rectangle inside its bounds and below a maximum size and, unless
// Shift is held, keeps the image's aspect ratio. Coordinates are the view's logical coordinates;
// drawing and hit tests use device pixels through the view's prepared DC. Handles, outlines and
// their erasing are raster inversions: drawing twice removes them.
#pragma once

#include "platform/base/geometry.h"
#include "platform/ui/dc.h"
#include "platform/ui/gdi_objects.h"

class CWnd;

class CImgTracker {
public:
    enum : int { MODE_IDLE = -1, MODE_MOVE = 4 };
    static constexpr DWORD kInvertRop = 0xA50065;   // pattern XNOR destination

    // Where a drag stands: the geometry that Track works on.
    struct Drag {
        int mode = MODE_IDLE;   // 0..3 the corner handle (bit 0 right, bit 1 bottom), 4 move
        CRect bounds;
        CSize maximum;          // below 1: no maximum
        CPoint grab;            // press point minus the mode's anchor corner
        double ratio = 0;       // height / width; 0: none
    };

    CImgTracker();
    ~CImgTracker();
    CImgTracker(const CImgTracker&) = delete;
    CImgTracker& operator=(const CImgTracker&) = delete;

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
    // Removes the outline (unless hidden) and moves the rectangle; the caller shows it again.
    void Track(int x, int y);
    void ShowOutline(BOOL skip = FALSE);
    void HideOutline();
    // TRUE when the rectangle changed; rect and keepAspect (Shift not held) when given.
    BOOL EndDrag(int x, int y, CRect* rect, BOOL* keepAspect);
    void CancelDrag();

    const CRect& GetRect() const { return m_rect; }
    const CRect& GetOuterRect() const { return m_outer; }
    const CRect& GetMovingRect() const { return m_moving; }
    // The outer rectangle moved edge by edge with the moving rectangle.
    CRect GetMovingOuterRect() const;
    void SetMovingRect(const CRect& rect) { m_moving = rect; }
    double GetRatio() const { return m_drag.ratio; }
    int GetMode() const { return m_drag.mode; }
    bool IsDragging() const { return m_drag.mode != MODE_IDLE; }
    bool IsHidden() const { return m_hidden; }

    // The handle square of a corner of a device rectangle: 5 pixels out, 2 in.
    static CRect HandleRect(const CRect& device, int corner);
    static int HitTestDevice(const CRect& device, CPoint point);
    // The corner that mode drags.
    static CPoint AnchorCorner(const CRect& rect, int mode);
    // One step of a drag: the moving rectangle taken to the point (grab offset applied).
    static CRect TrackRect(const CRect& moving, const Drag& drag, CPoint point, bool keepAspect);

private:
    void DrawOutline();
    void DrawHandlesOnView();
    void PrepareDC(CDC& dc) const;

    CRect m_rect;
    CRect m_outer;
    Drag m_drag;
    CWnd* m_view = nullptr;
    CRect m_moving;
    bool m_hidden = false;
    CBitmap m_patterns[2];
    CBrush m_brushes[2];
};
