/*
 * Draws the tile grid over the image and turns mouse input into tile toggles and line drags. Paint
 * composes a frame off screen: base image, excluded tiles, lines, then marks. A drag works on
 * m_dragLines, a copy of one axis taken by HitTest, and the grid gets it back only in OnLButtonUp.
 * Lines are drawn with PATINVERT, so drawing the same band twice with the same brush and origin
 * restores the pixels; the drag handlers rely on this to move lines without a repaint.
 * PreparePatterns must therefore run on a DC before lines are drawn on it.
 */
#include "app/tile_split_wnd.h"

#include "platform/ui/cursors.h"
#include "platform/ui/dc.h"
#include "platform/ui/input_service.h"
#include "resources/qvui7/tiles_ids.h"

#include <algorithm>
#include <climits>

namespace {

// Destination OR NOT pattern: the pattern's black pixels lighten the image to white.
constexpr DWORD kExcludedRop = 0x00AF0229;
constexpr COLORREF kWhite = 0xFFFFFF;

// A pattern brush from a bitmap resource; white (a plain inversion) when the bundle lacks it.
void MakePatternBrush(CBrush& brush, CBitmap& bitmap, UINT id) {
    if (bitmap.LoadBitmap(id) && brush.CreatePatternBrush(&bitmap)) return;
    // With PATINVERT a white brush inverts the whole band; with kExcludedRop it leaves the image
    // as it is, since NOT white adds no bits.
    brush.CreateSolidBrush(kWhite);
}

}  // namespace

CTileSplitWnd::CTileSplitWnd(CPlacedImg* item, CTileGrid* grid) : CToolWnd(item, FALSE, FALSE), m_grid(grid) {}

// Ends a running drag without storing it. Once m_grid is null, Axis returns null, HitTest gives -1
// and Paint leaves out the overlay, so the window can outlive the grid.
void CTileSplitWnd::ReleaseGrid() {
    if (m_dragAxis >= 0) ReleaseCapture();
    m_dragAxis = -1;
    m_grid = nullptr;
    ReleaseItem();
}

CAxisMap CTileSplitWnd::Map(int axis) const {
    return axis == AXIS_COLUMNS ? CAxisMap{m_nDisplayWidth, m_nImageWidth} : CAxisMap{m_nDisplayHeight, m_nImageHeight};
}

// Points into the grid itself, so writing through the result changes the grid. Null after
// ReleaseGrid.
CTileAxis* CTileSplitWnd::Axis(int axis) const {
    if (!m_grid) return nullptr;
    return axis == AXIS_COLUMNS ? &m_grid->Columns() : &m_grid->Rows();
}

int CTileSplitWnd::HitTest(CPoint point, bool drag) {
    // Columns are tried first, so where a column line and a row line cross, the column line wins.
    for (int axis : {AXIS_COLUMNS, AXIS_ROWS}) {
        const CTileAxis* lines = Axis(axis);
        if (!lines) return -1;
        const CAxisMap map = Map(axis);
        const int coordinate = axis == AXIS_COLUMNS ? point.x : point.y;
        const int line = HitTileLine(*lines, map, coordinate);
        if (line < 0) continue;
        if (drag) {
            m_dragLine = line;
            // Kept in image pixels so that the line does not jump to the pointer. A grab at image
            // pixel 205 of a line at 200 stores 5; a pointer later at 305 then asks for 300.
            // m_dragAxis is left for the caller to set.
            m_grabOffset = map.ToImage(coordinate) - lines->GetLine(line).m_position;
            m_dragLines = *lines;
        }
        return axis;
    }
    return -1;
}

void CTileSplitWnd::PreparePatterns(CDC* dc) {
    CPoint origin(0, 0);
    if (IsWindow()) ClientToScreen(&origin);
    // The second + 8 and % 8 make the remainder non-negative. With the client area at screen x 13,
    // -13 % 8 is -5, which becomes 3; client pixel 3 is screen pixel 16, a multiple of 8.
    dc->SetBrushOrg(((-origin.x) % 8 + 8) % 8, ((-origin.y) % 8 + 8) % 8);
    // One-bit patterns in black and white, whatever the image drawing left set.
    dc->SetTextColor(0);
    dc->SetBkColor(kWhite);
    dc->SetBkMode(OPAQUE);
}

void CTileSplitWnd::DrawLine(CDC* dc, int axis, int position, int overlap) {
    CRect client;
    GetClientRect(&client);
    const CLineBand band = TileLineBand(Map(axis), position, overlap);
    if (axis == AXIS_COLUMNS) dc->PatBlt(band.from, 0, band.length, client.Height(), PATINVERT);
    else dc->PatBlt(0, band.from, client.Width(), band.length, PATINVERT);
}

void CTileSplitWnd::DrawAxisLines(CDC* dc, int axis) {
    const CTileAxis* lines = Axis(axis);
    if (!lines) return;
    const int overlap = lines->GetOverlap();
    CBrush* old = dc->SelectObject(overlap < 0 ? &m_hatchBrush : &m_lineBrushes[axis]);
    for (int i = 1; i < lines->GetCount(); ++i) DrawLine(dc, axis, lines->GetLine(i).m_position, overlap);
    dc->SelectObject(old);
}

// Needs m_dragAxis to be set, as it picks the brush and the direction. The overlap is passed as 0
// whatever the axis has, so drawing and erasing cover the same band.
void CTileSplitWnd::DrawDragLines(CDC* dc, int first, int last) {
    CBrush* old = dc->SelectObject(&m_lineBrushes[m_dragAxis]);
    for (int i = std::max(first, 1); i <= last && i < m_dragLines.GetCount(); ++i)
        DrawLine(dc, m_dragAxis, m_dragLines.GetLine(i).m_position, 0);
    dc->SelectObject(old);
}

// Reads m_grid without a check, as DrawMarkers does; Paint calls both only while there is a grid.
void CTileSplitWnd::DrawExcludedTiles(CDC* dc) {
    CBrush* old = dc->SelectObject(&m_excludedBrush);
    for (int i = 0; i < m_grid->GetTileCount(); ++i) {
        const CTile& tile = *m_grid->GetTile(i);
        if (!tile.IsExcluded()) continue;
        const CRect r = ImageToClient(CRect(tile.left, tile.top, tile.right, tile.bottom));
        dc->PatBlt(r.left, r.top, r.Width(), r.Height(), kExcludedRop);
    }
    dc->SelectObject(old);
}

void CTileSplitWnd::DrawMark(CDC* dc, CBitmap& mark, int x, int y) {
    CDC source;
    source.CreateCompatibleDC(dc);
    CBitmap* old = source.SelectObject(&mark);
    dc->BitBlt(x, y, m_markSize.cx, m_markSize.cy, &source, 0, 0, SRCCOPY);
    // The mark is a member that outlives this DC, and a bitmap can be selected into only one DC at
    // a time, so it is taken out before source is destroyed.
    source.SelectObject(old);
}

void CTileSplitWnd::DrawMarkers(CDC* dc) {
    for (int i = 0; i < m_grid->GetTileCount(); ++i) {
        const CTile& tile = *m_grid->GetTile(i);
        const CRect r = ImageToClient(CRect(tile.left, tile.top, tile.right, tile.bottom));
        const CTileMarks marks = PlaceTileMarks(r, m_markSize, tile.IsExcluded(), tile.IsTurned());
        if (marks.excluded.x != INT_MIN) DrawMark(dc, m_excludedMark, marks.excluded.x, marks.excluded.y);
        if (marks.turned.x != INT_MIN) DrawMark(dc, m_turnedMark, marks.turned.x, marks.turned.y);
    }
}

void CTileSplitWnd::Paint(CDC* dc) {
    CRect client;
    GetClientRect(&client);
    if (client.IsRectEmpty()) return;
    CDC memory;
    memory.CreateCompatibleDC(dc);
    CBitmap bitmap;
    // Made compatible with dc, not with memory: a new memory DC holds a monochrome bitmap, and a
    // bitmap compatible with it would lose the colours.
    bitmap.CreateCompatibleBitmap(dc, client.Width(), client.Height());
    CBitmap* old = memory.SelectObject(&bitmap);
    memory.FillSolidRect(&client, kWhite);
    CToolWnd::Paint(&memory);
    PreparePatterns(&memory);
    if (m_grid) {
        DrawExcludedTiles(&memory);
        DrawAxisLines(&memory, AXIS_ROWS);
        DrawAxisLines(&memory, AXIS_COLUMNS);
        // Marks are copied opaquely, so they come after the lines to stay readable where a line
        // runs through them.
        DrawMarkers(&memory);
        // A repaint during a drag keeps the moving lines where they are.
        if (m_dragAxis >= 0) DrawDragLines(&memory, 1, m_dragLines.GetCount() - 1);
    }
    dc->BitBlt(0, 0, client.Width(), client.Height(), &memory, 0, 0, SRCCOPY);
    memory.SelectObject(old);
}

int CTileSplitWnd::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CToolWnd::OnCreate(lpCreateStruct) == -1) return -1;
    m_cursors[AXIS_COLUMNS] = AfxLoadResCursor(IDCUR_COLUMN_LINE);
    m_cursors[AXIS_ROWS] = AfxLoadResCursor(IDCUR_ROW_LINE);
    MakePatternBrush(m_lineBrushes[AXIS_COLUMNS], m_lineBitmaps[AXIS_COLUMNS], IDB_COLUMN_LINE_PATTERN);
    MakePatternBrush(m_lineBrushes[AXIS_ROWS], m_lineBitmaps[AXIS_ROWS], IDB_ROW_LINE_PATTERN);
    MakePatternBrush(m_excludedBrush, m_excludedBitmap, IDB_EXCLUDED_TILE_PATTERN);
    m_hatchBrush.CreateHatchBrush(HS_BDIAGONAL, 0);
    // Both marks are drawn with the one m_markSize, taken from the excluded mark. It is set only
    // when both bitmaps have loaded.
    if (m_excludedMark.LoadBitmap(IDB_EXCLUDED_TILE_MARK) && m_turnedMark.LoadBitmap(IDB_TURNED_TILE_MARK))
        m_markSize = m_excludedMark.GetSize();
    return 0;
}

BOOL CTileSplitWnd::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) {
    if (nHitTest == HTCLIENT) {
        CPoint point;
        GetCursorPos(&point);
        ScreenToClient(&point);
        // During a drag the cursor keeps the shape of the dragged axis even when the pointer has
        // left the line. Otherwise the hit test runs with drag false, so that hovering does not
        // overwrite the drag fields.
        const int axis = m_dragAxis >= 0 ? m_dragAxis : HitTest(point, false);
        if (axis >= 0 && m_cursors[axis]) {
            SetCursor(m_cursors[axis]);
            return TRUE;
        }
    }
    return CToolWnd::OnSetCursor(pWnd, nHitTest, message);
}

void CTileSplitWnd::OnLButtonDown(UINT nFlags, CPoint point) {
    if (m_dragAxis >= 0 || !m_grid) return;
    const int axis = HitTest(point, true);
    if (axis >= 0) {
        m_dragAxis = axis;
        SetCapture();
        UpdateWindow();
        CClientDC dc(this);
        PreparePatterns(&dc);
        DrawDragLines(&dc, 1, m_dragLines.GetCount() - 1);
        return;
    }
    for (int i = 0; i < m_grid->GetTileCount(); ++i) {
        const CTile& tile = *m_grid->GetTile(i);
        const CRect r = ImageToClient(CRect(tile.left, tile.top, tile.right, tile.bottom));
        // Strict comparisons leave a tile's border pixels out. The loop stops at the first match,
        // so where tiles overlap a click toggles just the one with the lowest index.
        if (point.x > r.left && point.x < r.right && point.y > r.top && point.y < r.bottom) {
            m_grid->ToggleTile(i);
            break;
        }
    }
    Invalidate(FALSE);
    Notify(NOTIFY_TILE_TOGGLED);
    CToolWnd::OnLButtonDown(nFlags, point);
}

void CTileSplitWnd::OnMouseMove(UINT nFlags, CPoint point) {
    if (m_dragAxis >= 0) {
        const CAxisMap map = Map(m_dragAxis);
        const int coordinate = m_dragAxis == AXIS_COLUMNS ? point.x : point.y;
        // The limit is worked out from the current drag lines, not from those at the start of the
        // drag, so each move builds on the one before.
        const int wanted = LimitLineDrag(m_dragLines, m_dragLine, map.ToImage(coordinate) - m_grabOffset, map);
        const CTileAxis before = m_dragLines;
        const int pushed = m_dragLines.MoveLine(m_dragLine, wanted);
        const int first = std::min(m_dragLine, m_dragLine + pushed);
        const int last = std::max(m_dragLine, m_dragLine + pushed);
        CClientDC dc(this);
        PreparePatterns(&dc);
        // Inverting the old places takes them away, inverting the new ones shows them.
        const CTileAxis after = m_dragLines;
        // DrawDragLines reads its positions from m_dragLines, so the old state is put back for the
        // erasing pass and the new one for the drawing pass. Both passes must cover the same range
        // of lines.
        m_dragLines = before;
        DrawDragLines(&dc, first, last);
        m_dragLines = after;
        DrawDragLines(&dc, first, last);
    }
    CToolWnd::OnMouseMove(nFlags, point);
}

// Inverts the drag lines once more to take them off the screen. m_dragAxis is reset last because
// DrawDragLines depends on it. m_dragLines keeps its positions, which OnLButtonUp still needs.
void CTileSplitWnd::CancelDrag() {
    {
        CClientDC dc(this);
        PreparePatterns(&dc);
        DrawDragLines(&dc, 1, m_dragLines.GetCount() - 1);
    }
    ReleaseCapture();
    m_dragAxis = -1;
}

void CTileSplitWnd::OnLButtonUp(UINT nFlags, CPoint point) {
    if (m_dragAxis >= 0 && m_grid) {
        // Saved first, because CancelDrag sets m_dragAxis to -1 and the axis is needed to store
        // the lines.
        const int axis = m_dragAxis;
        CancelDrag();
        *Axis(axis) = m_dragLines;
        m_grid->UpdateTiles();
        Invalidate(FALSE);
    }
    CToolWnd::OnLButtonUp(nFlags, point);
}

void CTileSplitWnd::OnRButtonDown(UINT nFlags, CPoint point) {
    if (m_dragAxis >= 0) CancelDrag();
    CToolWnd::OnRButtonDown(nFlags, point);
}

void CTileSplitWnd::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
    if (nChar == VK_ESCAPE && m_dragAxis >= 0) {
        CancelDrag();
        return;
    }
    CToolWnd::OnKeyDown(nChar, nRepCnt, nFlags);
}

LRESULT CTileSplitWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_GRID_CHANGING: return 0;
    case WM_GRID_CHANGED:
        Invalidate(FALSE);
        return 0;
    default: return CToolWnd::WindowProc(message, wParam, lParam);
    }
}
