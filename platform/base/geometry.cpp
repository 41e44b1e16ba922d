/*
 * Holds the rectangle operations that need more than one expression, and MulDiv. Intersection and
 * union read their inputs before they write the result, so the target may also be an operand.
 */
#include "platform/base/geometry.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

void CRect::NormalizeRect() {
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
}

bool CRect::IntersectRect(const CRect& a, const CRect& b) {
    CRect r(std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
            std::min(a.bottom, b.bottom));
    // Inputs are tested too, since an inverted one must not yield an area.
    if (a.IsRectEmpty() || b.IsRectEmpty() || r.IsRectEmpty()) {
        SetRectEmpty();
        return false;
    }
    *this = r;
    return true;
}

bool CRect::UnionRect(const CRect& a, const CRect& b) {
    if (a.IsRectEmpty() && b.IsRectEmpty()) {
        SetRectEmpty();
        return false;
    }
    if (a.IsRectEmpty()) { *this = b; return true; }
    if (b.IsRectEmpty()) { *this = a; return true; }
    SetRect(std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom));
    return true;
}

int32_t MulDiv(int32_t a, int32_t b, int32_t c) {
    if (c == 0) return -1;
    int64_t product = int64_t(a) * int64_t(b);
    // Adding half the divisor before dividing rounds: 7 * 3 / 2 gives (21 + 1) / 2 = 11, and -7
    // gives -11. The sign is put back afterwards.
    int64_t half = std::llabs(c) / 2;
    bool negative = (product < 0) != (c < 0);
    int64_t magnitude = (std::llabs(product) + half) / std::llabs(c);
    int64_t result = negative ? -magnitude : magnitude;
    if (result > INT32_MAX || result < INT32_MIN) return -1;
    return int32_t(result);
}
