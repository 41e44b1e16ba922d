// CCropTracker: the rectangle of the crop window with eight handles (corners 0 top-left, 1 top-right,
// 2 bottom-left, 3 bottom-right; sides 4 top, 5 right, 6 bottom, 7 left) and its middle (hit code 8).
// A press on a handle resizes, on the middle moves, elsewhere draws a rubber band; the end of a drag
// that changed the rectangle is notified as 0x100 (moved) or 0x101 (drawn or resized). Client
// coordinates; the frame, the handles and the dragged outline are inverted patterns lined up with the
// screen, so drawing twice removes them.
#pragma once

#include "app/drag_tracker.h"
#include "platform/ui/gdi_objects.h"

class CCropTracker : public CDragTracker {
public:
    enum : int { HIT_NOTHING = -1, HIT_MIDDLE = 8, HANDLE_COUNT = 8 };

    CCropTracker();

    // The window the tracker draws on and hit-tests in.
    void SetWindow(CWnd* wnd) { m_view = wnd; }
    void SetRect(const CRect& rect);
    void SetRectEmpty() { m_rect = CRect(); }

    // -1 nothing, 0..7 a handle, 8 the middle.
    static int HitTestRect(const CRect& rect, CPoint point);
    int HitTest(CPoint point) const { return HitTestRect(m_rect, point); }
    // The edges that a hit code drags; 0 for nothing.
    static unsigned HitEdges(int hit);
    // The cursor of the hit under the mouse (HTCLIENT only); FALSE to leave it to the caller.
    BOOL SetCursor(UINT hitTest) const;

    // A resize or move by the hit, or with HIT_NOTHING a rubber band from point, inside bounds.
    BOOL StartTrack(int hit, CPoint point, const CRect& bounds);
    // The frame and handles of the rectangle, inverted; nothing while it is empty or a drag runs.
    void Draw(CDC* dc);
    // The outline of a drag, inverted (a repaint during the drag draws it again).
    void DrawDragOutline(CDC* dc) const;

private:
    void DrawIdle(CDC* dc) override { Draw(dc); }
    void DrawOutline() override;
    bool KeepAspect() const override { return false; }
    // Lines the 8 x 8 pattern up with the screen.
    void AlignPattern(CDC* dc) const;

    CBitmap m_pattern;
    mutable CBrush m_brush;  // selecting it is no change of the tracker
};
