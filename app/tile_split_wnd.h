// CTileSplitWnd: the tool window of the tiles dialog. It shows the image with the working grid over
// it: excluded tiles lightened by a pattern, the column and row lines inverted with their patterns
// (a hatch over the gap of a negative overlap), marks on excluded and turned tiles. A line is
// dragged with the left button (Esc or the right button cancel the drag); a click elsewhere
// toggles the tile under it and notifies code 0x100.
#pragma once

#include "app/tile_split_geometry.h"
#include "dialogs/tool_wnd.h"
#include "engine/tile_grid.h"
#include "platform/ui/gdi_objects.h"

class CDC;

class CTileSplitWnd : public CToolWnd {
public:
    enum : UINT { WM_GRID_CHANGING = 0x800, WM_GRID_CHANGED = 0x801 };
    enum : int { NOTIFY_TILE_TOGGLED = 0x100 };
    enum : int { AXIS_COLUMNS = 0, AXIS_ROWS = 1 };

    // Shows item at its output size over grid; neither is owned.
    CTileSplitWnd(CPlacedImg* item, CTileGrid* grid);

    // The grid and item are about to go: nothing of them is drawn or read from now on.
    void ReleaseGrid();
    CTileGrid* GetGrid() const { return m_grid; }
    int GetDragAxis() const { return m_dragAxis; }
    const CTileAxis& GetDragLines() const { return m_dragLines; }
    CAxisMap Map(int axis) const;

    // The axis of the division line under point (client pixels), or -1. With drag set, a hit
    // becomes the line being dragged.
    int HitTest(CPoint point, bool drag);

    void Paint(CDC* dc) override;
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnRButtonDown(UINT nFlags, CPoint point) override;
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    CTileAxis* Axis(int axis) const;
    // The brush origin that lines the 8 x 8 patterns up with the screen, and their colours.
    void PreparePatterns(CDC* dc);
    void DrawLine(CDC* dc, int axis, int position, int overlap);
    void DrawAxisLines(CDC* dc, int axis);
    // The drag lines first..last, each line but the first of the axis.
    void DrawDragLines(CDC* dc, int first, int last);
    void DrawExcludedTiles(CDC* dc);
    void DrawMarkers(CDC* dc);
    void DrawMark(CDC* dc, CBitmap& mark, int x, int y);
    void CancelDrag();

    CTileGrid* m_grid;
    int m_dragAxis = -1;
    int m_dragLine = 0;
    int m_grabOffset = 0;
    CTileAxis m_dragLines;
    HCURSOR m_cursors[2] = {nullptr, nullptr};
    CBrush m_lineBrushes[2];
    CBrush m_excludedBrush;
    CBitmap m_lineBitmaps[2];
    CBitmap m_excludedBitmap;
    CSize m_markSize;
    CBitmap m_excludedMark;
    CBitmap m_turnedMark;
    CBrush m_hatchBrush;
};
