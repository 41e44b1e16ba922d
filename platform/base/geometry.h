// CPoint, CSize and CRect with the Windows layout and arithmetic: a rectangle holds left, top,
// right and bottom; right and bottom lie outside it; "empty" means no area.
#pragma once

#include <cstdint>

struct CSize {
    int32_t cx = 0, cy = 0;
    CSize() = default;
    CSize(int32_t x, int32_t y) : cx(x), cy(y) {}
    friend bool operator==(const CSize& a, const CSize& b) { return a.cx == b.cx && a.cy == b.cy; }
    CSize operator+(CSize o) const { return {cx + o.cx, cy + o.cy}; }
    CSize operator-(CSize o) const { return {cx - o.cx, cy - o.cy}; }
    CSize operator-() const { return {-cx, -cy}; }
};

struct CPoint {
    int32_t x = 0, y = 0;
    CPoint() = default;
    CPoint(int32_t px, int32_t py) : x(px), y(py) {}
    void Offset(int32_t dx, int32_t dy) { x += dx; y += dy; }
    void Offset(CSize s) { Offset(s.cx, s.cy); }
    friend bool operator==(const CPoint& a, const CPoint& b) { return a.x == b.x && a.y == b.y; }
    CPoint operator+(CSize s) const { return {x + s.cx, y + s.cy}; }
    CPoint operator-(CSize s) const { return {x - s.cx, y - s.cy}; }
    // The difference of two points is a distance and therefore a CSize; taking a CSize from a
    // point gives another point.
    CSize operator-(CPoint p) const { return {x - p.x, y - p.y}; }
    CPoint operator-() const { return {-x, -y}; }
    CPoint& operator+=(CSize s) { Offset(s); return *this; }
    CPoint& operator-=(CSize s) { Offset(-s.cx, -s.cy); return *this; }
};

struct CRect {
    // The order and type of these fields are the memory layout, so another field or a virtual
    // method would change it.
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    CRect() = default;
    CRect(int32_t l, int32_t t, int32_t r, int32_t b) : left(l), top(t), right(r), bottom(b) {}
    CRect(CPoint topLeft, CSize size)
        : left(topLeft.x), top(topLeft.y), right(topLeft.x + size.cx), bottom(topLeft.y + size.cy) {}
    CRect(CPoint topLeft, CPoint bottomRight)
        : left(topLeft.x), top(topLeft.y), right(bottomRight.x), bottom(bottomRight.y) {}

    // Negative while the edges are inverted; NormalizeRect swaps them.
    int32_t Width() const { return right - left; }
    int32_t Height() const { return bottom - top; }
    CSize Size() const { return {Width(), Height()}; }
    CPoint TopLeft() const { return {left, top}; }
    CPoint BottomRight() const { return {right, bottom}; }
    // Division truncates toward zero: edges 0 and 5 give 2, edges -5 and 0 give -2.
    CPoint CenterPoint() const { return {(left + right) / 2, (top + bottom) / 2}; }

    // Inverted edges count as empty too. (5,5,5,5) is empty but not null, as null demands four
    // zeros.
    bool IsRectEmpty() const { return right <= left || bottom <= top; }
    bool IsRectNull() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
    // With (0,0,10,10) the point (9,9) is inside and (10,10) is not, so adjoining rectangles never
    // share a point.
    bool PtInRect(CPoint p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }

    void SetRect(int32_t l, int32_t t, int32_t r, int32_t b) { left = l; top = t; right = r; bottom = b; }
    void SetRectEmpty() { SetRect(0, 0, 0, 0); }
    void NormalizeRect();
    void OffsetRect(int32_t dx, int32_t dy) { left += dx; right += dx; top += dy; bottom += dy; }
    void OffsetRect(CSize s) { OffsetRect(s.cx, s.cy); }
    void OffsetRect(CPoint p) { OffsetRect(p.x, p.y); }
    // Each side moves, so the width grows by twice dx: (10,10,20,20) inflated by 2 and 3 becomes
    // (8,7,22,23).
    void InflateRect(int32_t dx, int32_t dy) { left -= dx; right += dx; top -= dy; bottom += dy; }
    void InflateRect(int32_t l, int32_t t, int32_t r, int32_t b) { left -= l; top -= t; right += r; bottom += b; }
    // Nothing is clamped: a width of 4 deflated by 3 becomes -2, which IsRectEmpty reports as
    // empty.
    void DeflateRect(int32_t dx, int32_t dy) { InflateRect(-dx, -dy); }

    // Windows rules: an empty result is set to all zeros and reported as false.
    bool IntersectRect(const CRect& a, const CRect& b);
    // An empty operand is ignored and its position does not count: (0,0,0,0) with (5,5,9,9) gives
    // (5,5,9,9), not (0,0,9,9).
    bool UnionRect(const CRect& a, const CRect& b);

    friend bool operator==(const CRect& a, const CRect& b) {
        return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
    }
    // The result is built in a separate rectangle, leaving both operands unchanged. The success
    // flag is dropped, so test the result with IsRectEmpty.
    CRect operator&(const CRect& o) const { CRect r; r.IntersectRect(*this, o); return r; }
    CRect operator|(const CRect& o) const { CRect r; r.UnionRect(*this, o); return r; }
};

// a * b / c rounded half away from zero with a 64-bit intermediate; -1 when c is 0 (as Windows).
int32_t MulDiv(int32_t a, int32_t b, int32_t c);
