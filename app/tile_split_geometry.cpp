/*
 * Does the arithmetic of the tile split window: finding a line under the mouse, limiting its drag,
 * and placing overlap bands and tile marks. Line positions and overlaps are image coordinates,
 * mouse and drawing positions are client pixels, and the axis map converts between them.
 */
#include "app/tile_split_geometry.h"

#include "engine/tile_grid.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

int HitTileLine(const CTileAxis& axis, const CAxisMap& map, int coordinate) {
    for (int i = 1; i < axis.GetCount(); ++i)
        if (std::abs(map.ToClient(axis.GetLine(i).m_position) - coordinate) < kLineGrabDistance) return i;
    return -1;
}

// Compares in client pixels, so neighbouring lines stay apart on screen at any zoom, but returns
// an image position. The limit by the next line is applied last and wins when there is no room for
// both.
int LimitLineDrag(const CTileAxis& lines, int line, int wanted, const CAxisMap& map) {
    if (line > 0 && line < lines.GetCount()) {
        const int previous = map.ToClient(lines.GetLine(line - 1).m_position);
        if (previous >= map.ToClient(wanted)) wanted = map.ToImage(previous + 2);
    }
    if (line + 1 < lines.GetCount()) {
        const int next = map.ToClient(lines.GetLine(line + 1).m_position);
        if (map.ToClient(wanted) >= next) wanted = map.ToImage(next - 1) + 1;
    }
    return wanted;
}

// With a map of 1:1 and position 100, overlap 10 gives 10 pixels from 100, and overlap -10 gives 9
// pixels from 91. Overlap 0 still gets one pixel, so the line stays visible.
CLineBand TileLineBand(const CAxisMap& map, int position, int overlap) {
    const int p = map.ToClient(position);
    CLineBand band;
    if (overlap < 0) {
        band.from = map.ToClient(double(position) + overlap) + 1;
        band.length = p - band.from;
    } else {
        band.from = p;
        band.length = map.ToClient(double(position) + overlap) - p;
    }
    band.length = std::max(band.length, 1);
    return band;
}

CTileMarks PlaceTileMarks(const CRect& tile, CSize mark, bool excluded, bool turned) {
    // INT_MIN in both coordinates stands for a mark that is not to be drawn.
    const CPoint none(INT_MIN, INT_MIN);
    CTileMarks marks{none, none};
    if ((!excluded && !turned) || mark.cx <= 0 || mark.cy <= 0) return marks;
    // A mark of 16 by 16 needs a tile wider than 48 and higher than 32, which leaves room for two
    // side by side.
    if (3 * mark.cx >= tile.Width() || 2 * mark.cy >= tile.Height()) return marks;
    const int y = tile.top + (tile.Height() - mark.cy) / 2;
    const int centre = tile.left + tile.Width() / 2;
    if (excluded && turned) {
        // In a tile 100 wide from 0, marks of 16 start at 33 and 51, leaving a gap of two pixels
        // around the centre.
        marks.excluded = CPoint(centre - 1 - mark.cx, y);
        marks.turned = CPoint(centre + 1, y);
    } else if (excluded) {
        marks.excluded = CPoint(centre - mark.cx / 2, y);
    } else {
        marks.turned = CPoint(centre - mark.cx / 2, y);
    }
    return marks;
}
