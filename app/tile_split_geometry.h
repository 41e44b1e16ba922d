// The geometry of the tile split window along one axis: image pixels to client pixels, which
// division line a point grabs, how far a dragged line may go, and the band a line is drawn as.
#pragma once

#include "platform/base/geometry.h"

class CTileAxis;

// One direction of the window: display pixels for image pixels, each conversion truncated.
struct CAxisMap {
    int display = 0;
    int image = 0;

    int ToClient(double v) const { return image ? int(v * display / image) : 0; }
    int ToImage(double v) const { return display ? int(v * image / display) : 0; }
};

// Closer than this (client pixels) to a line grabs it.
inline constexpr int kLineGrabDistance = 3;

// The first line from the second on whose client position is less than 3 pixels from coordinate,
// or -1. The first line (position 0) is never grabbed.
int HitTileLine(const CTileAxis& axis, const CAxisMap& map, int coordinate);
// The position (image pixels) a dragged line takes when it is wanted at `wanted`: it stays 2 client
// pixels after the line before it and before the line after it.
int LimitLineDrag(const CTileAxis& lines, int line, int wanted, const CAxisMap& map);

struct CLineBand {
    int from = 0;    // client pixel of the band's start
    int length = 1;  // at least 1
};
// A line at `position` with `overlap`: from the line over the overlap, or over the gap before the
// line when the overlap is negative.
CLineBand TileLineBand(const CAxisMap& map, int position, int overlap);

// Where the marks of a tile go (client pixels, top-left corners): excluded and turned are the
// tile's states. Marks show only while narrower than a third of the tile and lower than half of it,
// centred; a tile that is both gets the two side by side, two pixels apart around the centre.
// A missing mark has its corner at (INT_MIN, INT_MIN).
struct CTileMarks {
    CPoint excluded;
    CPoint turned;
};
CTileMarks PlaceTileMarks(const CRect& tile, CSize mark, bool excluded, bool turned);
