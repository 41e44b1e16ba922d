// CDblRect: a rectangle of four doubles in the order of a DSC bounding box (lower-left x, lower-left
// y, upper-right x, upper-right y), in points unless a caller says otherwise.
#pragma once

#include "platform/base/geometry.h"

class CDblRect {
public:
    CDblRect() = default;
    CDblRect(double l, double b, double r, double t) : left(l), bottom(b), right(r), top(t) {}

    void Set(double l, double b, double r, double t) { left = l; bottom = b; right = r; top = t; }
    void Copy(const CDblRect& other) { *this = other; }
    void Clear() { Set(0, 0, 0, 0); }

    double Width() const { return right - left; }
    double Height() const { return top - bottom; }
    // Right above left and top above bottom.
    bool IsValid() const { return right > left && top > bottom; }

    // Four blank-separated numbers read as single-precision values; all four 0 when fewer are read.
    void Parse(const char* text);

    // Pixels at scales sx, sy: the origin goes down to a whole number, the size to the nearest one.
    // The result's top holds the converted bottom and its bottom the converted top, so a rectangle
    // already measured downward (see MirrorY) maps straight onto device rows. Values beyond the
    // 32-bit range are clamped.
    CRect ToDeviceRect(double sx, double sy) const;
    // Keeps the height; turns a position measured upward into one measured downward from the frame's top.
    void MirrorY(const CDblRect& frame);
    void Offset(double dx, double dy) { left += dx; right += dx; bottom += dy; top += dy; }
    // True when other lies inside or on the edges.
    bool Contains(const CDblRect& other) const {
        return left <= other.left && right >= other.right && bottom <= other.bottom && top >= other.top;
    }

    friend bool operator==(const CDblRect& a, const CDblRect& b) {
        return a.left == b.left && a.bottom == b.bottom && a.right == b.right && a.top == b.top;
    }

    double left = 0, bottom = 0, right = 0, top = 0;
};
