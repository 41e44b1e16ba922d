/*
 * Does the rectangle arithmetic of the layout. Sums and differences that could leave the 32-bit
 * range are formed in 64 bits and clamped on the way back, so extreme coordinates saturate instead
 * of wrapping.
 */
#include "engine/layout_rect.h"

#include "engine/scale_length.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Negation held in the 32-bit range (the smallest value has no positive counterpart).
int32_t Neg(int32_t v) { return v == INT32_MIN ? INT32_MAX : -v; }

int32_t Clamp32(int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }


// Widened before subtracting, since two 32-bit coordinates can lie up to 4294967295 apart.
int64_t Dist(int32_t a, int32_t b) { return std::llabs(int64_t(a) - int64_t(b)); }

}  // namespace

void CLayoutRect::Intersect(const CRect& o) {
    SetRect(std::max(left, o.left), std::max(top, o.top), std::min(right, o.right), std::min(bottom, o.bottom));
    if (left >= right || top >= bottom)
        SetRectEmpty();
}

// Starting from EmptyUnion, the first call yields exactly the other rectangle, because each of its
// edges beats the start value.
void CLayoutRect::Union(const CRect& o) {
    SetRect(std::min(left, o.left), std::min(top, o.top), std::max(right, o.right), std::max(bottom, o.bottom));
}

// A quarter turn takes (x, y) to (-y, x), so the old bottom becomes the left edge: (0, 0, 10, 20)
// turned by 90 gives (-20, 0, 0, 10).
void CLayoutRect::Rotate(int degrees) {
    const CRect r = *this;
    switch (degrees) {
    case 90: SetRect(Neg(r.bottom), r.left, Neg(r.top), r.right); break;
    case 180: SetRect(Neg(r.right), Neg(r.bottom), Neg(r.left), Neg(r.top)); break;
    case 270: SetRect(r.top, Neg(r.right), r.bottom, Neg(r.left)); break;
    default: break;
    }
}

void CLayoutRect::ScaleSize(double sx, double sy) {
    right = Clamp32(int64_t(left) + ScaleTrunc(Width(), sx));
    bottom = Clamp32(int64_t(top) + ScaleTrunc(Height(), sy));
}

bool CLayoutRect::IsDisjoint(const CRect& a, const CRect& b) {
    return a.top >= b.bottom || b.top >= a.bottom || b.left >= a.right || a.left >= b.right;
}

// For f (0, 0, 100, 100) and r (10, 20, 40, 50) the score is min(20, 50) + min(60, 10) = 30.
int64_t CLayoutRect::DistanceScore(const CRect& f, const CRect& r) {
    return std::min(Dist(r.top, f.top), Dist(f.bottom, r.bottom)) +
           std::min(Dist(f.right, r.right), Dist(r.left, f.left));
}

// Both edges of an axis move by the same amount, which keeps the size unless clamping cuts in.
// With f (0, 0, 100, 100), r (10, 20, 40, 50) moves by (-10, -20) to (0, 0, 30, 30).
void CLayoutRect::SnapInto(const CRect& f, CRect* r) {
    const int64_t dy = Dist(r->top, f.top) < Dist(f.bottom, r->bottom) ? int64_t(f.top) - r->top
                                                                         : int64_t(f.bottom) - r->bottom;
    const int64_t dx = Dist(r->left, f.left) < Dist(f.right, r->right) ? int64_t(f.left) - r->left
                                                                         : int64_t(f.right) - r->right;
    r->SetRect(Clamp32(r->left + dx), Clamp32(r->top + dy), Clamp32(r->right + dx), Clamp32(r->bottom + dy));
}
