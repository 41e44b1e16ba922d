// CWSplinParms: a curve through control points, drawn as a monotone cubic (Fritsch–Carlson), so that
// a curve through rising points never falls and never overshoots its neighbouring points: the byte
// tables made from it stay invertible. Coordinates lie in 0..255 unless the curve is scaled to another
// range (a curve editor's pixels).
#pragma once

#include <vector>

#include "platform/base/win_types.h"

class CArchive;

class CWSplinParms {
public:
    // A curve through (x0, y0) and (x1, y1); each coordinate is taken into 0..255.
    CWSplinParms(int x0 = 0, int y0 = 0, int x1 = 255, int y1 = 255);

    // Adds the point (clamped into the range); a point with an x that is already present replaces that
    // point's y. Returns the point's index (points are kept sorted by x).
    int InsertPoint(int x, int y);
    // Moves point index to (x, y), clamped into the range and strictly between its neighbours' x.
    void SetPoint(int index, int x, int y);
    // Removes point index; the last point stays.
    void RemovePoint(int index);
    int GetCount() const { return int(m_points.size()); }
    void GetPoint(int index, int* x, int* y) const;

    int GetMaxX() const { return m_maxX; }
    int GetMaxY() const { return m_maxY; }
    // Maps every point from the range 0..fromMaxX x 0..fromMaxY to 0..toMaxX x 0..toMaxY, rounding to
    // the nearest; the curve's range becomes the new one. Scaling there and back with the same maxima
    // restores every point when the way there does not shrink the range.
    void Scale(int fromMaxX, int fromMaxY, int toMaxX, int toMaxY);

    // The curve's height at x, flat beyond the first and the last point.
    double Evaluate(double x) const;
    // 256 bytes: the curve at x = 0..255, rounded; flat beyond the first and the last point.
    void BuildByteTable(BYTE* table) const;

    bool operator==(const CWSplinParms& other) const;
    bool operator!=(const CWSplinParms& other) const { return !(*this == other); }

    // Point count (32-bit), then x and y of every point (32-bit each), in 0..255. Loading refuses
    // (CArchiveException) fewer than one or more than 256 points, coordinates outside 0..255 and x values
    // that do not rise.
    void Serialize(CArchive& ar);

private:
    struct Point {
        int x;
        int y;
    };
    std::vector<double> Tangents() const;
    double EvaluateWith(const std::vector<double>& tangent, double x) const;

    std::vector<Point> m_points;
    int m_maxX = 255;
    int m_maxY = 255;
};
