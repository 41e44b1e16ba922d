// CWSplinParms: a curve from 0..255 to 0..255 through control points, drawn as a monotone cubic
// (Fritsch–Carlson), so that a curve through rising points never falls and never overshoots its
// neighbouring points: the byte tables made from it stay invertible.
#pragma once

#include <vector>

#include "platform/base/win_types.h"

class CArchive;

class CWSplinParms {
public:
    // A curve through (x0, y0) and (x1, y1); each coordinate is taken into 0..255.
    CWSplinParms(int x0 = 0, int y0 = 0, int x1 = 255, int y1 = 255);

    // Adds the point (clamped into 0..255); a point with an x that is already present replaces that
    // point's y. Returns the point's index (points are kept sorted by x).
    int InsertPoint(int x, int y);
    int GetCount() const { return int(m_points.size()); }
    void GetPoint(int index, int* x, int* y) const;

    // 256 bytes: the curve at x = 0..255, rounded; flat beyond the first and the last point.
    void BuildByteTable(BYTE* table) const;

    // Point count (32-bit), then x and y of every point (32-bit each). Loading refuses (CArchiveException)
    // fewer than one or more than 256 points, coordinates outside 0..255 and x values that do not rise.
    void Serialize(CArchive& ar);

private:
    struct Point {
        int x;
        int y;
    };
    std::vector<Point> m_points;
};
