// CDragTracker: the rectangle tracking that the job view's image tracker and the crop window's
// tracker share: handle squares, the drag that moves one or two edges of the rectangle by a handle,
// moves it whole or draws a rubber band from a point, held inside bounds and below a maximum size and
// optionally to an aspect ratio, with an inverted outline that follows the mouse (drawing twice
// removes it) and the notifications 0x100 (moved) and 0x101 (drawn or resized) at the end of a drag.
// Coordinates are the window's logical ones; drawing goes through its prepared DC.
#pragma once

#include "dialogs/notify_target.h"
#include "platform/base/geometry.h"
#include "platform/ui/win_defs.h"

class CDC;
class CWnd;

class CDragTracker {
public:
    // What a drag moves: the edges that follow the mouse; all four a move, or a rubber band.
    enum : unsigned {
        EDGE_LEFT = 1, EDGE_TOP = 2, EDGE_RIGHT = 4, EDGE_BOTTOM = 8,
        EDGES_MOVE = 15, EDGES_BAND = 16,
    };
    enum : int { NOTIFY_MOVED = 0x100, NOTIFY_RESIZED = 0x101 };
    static constexpr DWORD kInvertRop = 0xA50065;   // pattern XNOR destination

    struct Drag {
        unsigned edges = 0;     // 0: idle
        CRect bounds;
        CSize maximum;          // below 1: no maximum
        CPoint grab;            // press point minus the dragged corner
        double ratio = 0;       // height / width to keep; 0: none
    };

    CDragTracker() = default;
    virtual ~CDragTracker();
    CDragTracker(const CDragTracker&) = delete;
    CDragTracker& operator=(const CDragTracker&) = delete;

    // Where the end of a changing drag is reported (command id, target); none by default.
    void SetNotify(UINT id, CCmdTarget* target) { m_notify.Set(id, target); }

    // FALSE when any window holds the mouse capture. With EDGES_BAND the band starts at (x, y).
    BOOL StartDrag(unsigned edges, CWnd* view, int x, int y, const CRect& bounds, CSize maximum);
    // Removes the outline (unless hidden) and moves the rectangle; the caller shows it again.
    void Track(int x, int y);
    void ShowOutline(BOOL skip = FALSE);
    void HideOutline();
    // Takes the rectangle to (x, y) and ends the drag: TRUE when it changed (a band always ends with
    // one), notified as moved or resized; rect receives it when given.
    BOOL EndDrag(int x, int y, CRect* rect);
    void CancelDrag();

    const CRect& GetRect() const { return m_rect; }
    const CRect& GetMovingRect() const { return m_moving; }
    void SetMovingRect(const CRect& rect) { m_moving = rect; }
    unsigned GetDragEdges() const { return m_drag.edges; }
    bool IsDragging() const { return m_drag.edges != 0; }
    bool IsHidden() const { return m_hidden; }

    // The 7 x 7 handle square of the edges of a device rectangle: 5 pixels out and 2 in on a moving
    // edge, centred on the side along an edge that stays.
    static CRect HandleRect(const CRect& device, unsigned edges);
    // The corner that the edges drag (the top-left one for a move).
    static CPoint AnchorCorner(const CRect& rect, unsigned edges);
    // One step of a drag: the moving rectangle taken to the point (grab offset applied).
    static CRect TrackRect(const CRect& moving, const Drag& drag, CPoint point, bool keepAspect);
    // The resize or move cursor of the edges; FALSE for none.
    static BOOL SetEdgeCursor(unsigned edges);

protected:
    // Device pixels are the DC's logical ones while it lives.
    class CDeviceScope {
    public:
        explicit CDeviceScope(CDC& dc);
        ~CDeviceScope();
        CDeviceScope(const CDeviceScope&) = delete;
        CDeviceScope& operator=(const CDeviceScope&) = delete;

    private:
        CDC& m_dc;
        int m_level;
    };

    // The marking of the idle rectangle (handles); inverting, so drawing twice removes it.
    virtual void DrawIdle(CDC* dc) = 0;
    // The outline of the moving rectangle on the window, inverting.
    virtual void DrawOutline() = 0;
    // The drag ended: the normalised moving rectangle becomes the rectangle.
    virtual void TakeRect(const CRect& moving) { m_rect = moving; }
    virtual bool KeepAspect() const;
    void PrepareDC(CDC& dc) const;
    void DrawIdleOnView();

    CRect m_rect;
    Drag m_drag;
    CWnd* m_view = nullptr;
    CRect m_moving;
    bool m_hidden = false;

private:
    CNotifyLink m_notify;
};
