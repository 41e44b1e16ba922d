// Readable failure messages for the geometry types.
#pragma once

#include <ostream>

#include "platform/base/geometry.h"

// GoogleTest finds these overloads by argument-dependent lookup when an assertion fails, so each
// must stay in its type's own namespace.
inline void PrintTo(const CRect& r, std::ostream* os) {
    *os << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}
inline void PrintTo(const CSize& s, std::ostream* os) { *os << s.cx << " x " << s.cy; }
inline void PrintTo(const CPoint& p, std::ostream* os) { *os << "(" << p.x << ", " << p.y << ")"; }
