// CLayoutRect: the integer rectangle of the layout (right and bottom exclusive, y down) with the
// operations the placement code uses: intersection, union, quarter-turn rotation about the origin,
// size scaling, and the distance and snapping rules of the best-fit search.
#pragma once

#include "platform/base/geometry.h"

#include <cstdint>

class CLayoutRect : public CRect {
public:
    CLayoutRect() = default;
    CLayoutRect(int32_t l, int32_t t, int32_t r, int32_t b) : CRect(l, t, r, b) {}
    CLayoutRect(const CRect& r) : CRect(r) {}

    // The start value of a union: no rectangle yet.
    static CLayoutRect EmptyUnion() { return {INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN}; }

    // An empty intersection becomes (0, 0, 0, 0).
    void Intersect(const CRect& other);
    void Union(const CRect& other);
    // Clockwise on the screen about the origin; other angles leave the rectangle unchanged.
    void Rotate(int degrees);
    void Offset(int32_t dx, int32_t dy) { OffsetRect(dx, dy); }
    // Width and height scaled and truncated toward zero; the top-left corner stays.
    void ScaleSize(double sx, double sy);

    // Touching rectangles are disjoint.
    static bool IsDisjoint(const CRect& a, const CRect& b);
    // How far item r is from the nearer edges of free rectangle f, vertically plus horizontally.
    static int64_t DistanceScore(const CRect& f, const CRect& r);
    // Moves r to the nearer top or bottom edge and the nearer left or right edge of f; equal distances
    // go to the bottom and to the right.
    static void SnapInto(const CRect& f, CRect* r);
};
