/*
 * Pins rectangle and scaled-division arithmetic at its edges: touching and empty rectangles,
 * rounding, and overflow.
 */
#include "platform/base/geometry.h"

#include <gtest/gtest.h>

TEST(Geometry, IntersectAndUnionFollowWindowsRules) {
    CRect r;
    EXPECT_TRUE(r.IntersectRect(CRect(0, 0, 10, 10), CRect(5, 5, 20, 20)));
    EXPECT_EQ(r, CRect(5, 5, 10, 10));
    // Touching edges share no pixel: empty result is all zeros.
    EXPECT_FALSE(r.IntersectRect(CRect(0, 0, 10, 10), CRect(10, 0, 20, 10)));
    EXPECT_TRUE(r.IsRectNull());
    // An empty rectangle adds nothing to a union; counted as a point at the origin it would give
    // 0, 0, 3, 4.
    EXPECT_TRUE(r.UnionRect(CRect(), CRect(1, 2, 3, 4)));
    EXPECT_EQ(r, CRect(1, 2, 3, 4));
    EXPECT_TRUE(r.UnionRect(CRect(0, 0, 1, 1), CRect(5, 5, 6, 6)));
    EXPECT_EQ(r, CRect(0, 0, 6, 6));
    // The left and top edges belong to a rectangle, the right and bottom ones do not.
    EXPECT_FALSE(CRect(0, 0, 10, 10).PtInRect(CPoint(10, 5)));
    EXPECT_TRUE(CRect(0, 0, 10, 10).PtInRect(CPoint(0, 9)));
}

TEST(Geometry, MulDivRoundsWithWideIntermediate) {
    // 100 / 6 is 16.67 and rounds to 17, or to -17 when negative. A zero divisor and a result
    // beyond 32 bits both give -1.
    struct Case { int32_t a, b, c, expected; } cases[] = {
        {10, 10, 3, 33}, {10, 10, 6, 17}, {-10, 10, 6, -17}, {10, -10, -6, 17},
        {100000, 100000, 100000, 100000}, {1, 1, 0, -1}, {INT32_MAX, 2, 1, -1},
    };
    for (const auto& c : cases) EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.expected) << c.a << "*" << c.b << "/" << c.c;
}
