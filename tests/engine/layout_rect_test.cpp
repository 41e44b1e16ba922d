/*
 * Pins the geometry of CLayoutRect with small integer rectangles whose results can be worked out
 * by hand. Methods that change a rectangle in place are run on a fresh or deliberately accumulated
 * value and compared as a whole; the static helpers take plain CRect arguments. Edges count as
 * half-open, so rectangles that share a border do not overlap.
 */
#include "engine/layout_rect.h"

#include <gtest/gtest.h>

namespace {

TEST(LayoutRect, RotatesClockwiseAboutTheOrigin) {
    // A quarter turn maps (x, y) to (-y, x), so corner (10, 20) lands on (-20, 10). An angle of 45
    // leaves the rectangle unchanged.
    struct Case { int degrees; CRect expected; };
    const Case cases[] = {
        {90, {-20, 0, 0, 10}},
        {180, {-10, -20, 0, 0}},
        {270, {0, -10, 20, 0}},
        {45, {0, 0, 10, 20}},
    };
    for (const Case& c : cases) {
        CLayoutRect r(0, 0, 10, 20);
        r.Rotate(c.degrees);
        EXPECT_EQ(r, c.expected) << c.degrees;
    }
    CLayoutRect full(0, 0, 10, 20);
    for (int i = 0; i < 4; ++i)
        full.Rotate(90);
    EXPECT_EQ(full, CRect(0, 0, 10, 20));
}

TEST(LayoutRect, IntersectionUnionAndDisjointness) {
    CLayoutRect a(0, 0, 10, 10);
    a.Intersect(CRect(20, 20, 30, 30));
    EXPECT_EQ(a, CRect(0, 0, 0, 0));
    CLayoutRect b(0, 0, 10, 10);
    b.Intersect(CRect(5, -5, 15, 5));
    EXPECT_EQ(b, CRect(5, 0, 10, 5));

    CLayoutRect u = CLayoutRect::EmptyUnion();
    u.Union(CRect(5, 5, 10, 10));
    u.Union(CRect(-3, 7, 4, 30));
    EXPECT_EQ(u, CRect(-3, 5, 10, 30));

    EXPECT_TRUE(CLayoutRect::IsDisjoint(CRect(0, 0, 10, 10), CRect(10, 0, 20, 10)));  // touching
    EXPECT_TRUE(CLayoutRect::IsDisjoint(CRect(0, 0, 10, 10), CRect(0, 10, 10, 20)));
    EXPECT_FALSE(CLayoutRect::IsDisjoint(CRect(0, 0, 10, 10), CRect(9, 9, 20, 20)));
}

TEST(LayoutRect, ScaleSizeTruncatesAndKeepsTheCorner) {
    CLayoutRect r(10, 20, 13, 27);
    // Width 3 * 2.5 = 7.5 becomes 7, and height 7 * 0.5 = 3.5 becomes 3.
    r.ScaleSize(2.5, 0.5);
    EXPECT_EQ(r, CRect(10, 20, 17, 23));
}

TEST(LayoutRect, SnapGoesToTheNearerEdgesAndTiesToBottomRight) {
    CRect r(40, 40, 60, 60);
    CLayoutRect::SnapInto(CRect(0, 0, 100, 100), &r);  // equal distances
    EXPECT_EQ(r, CRect(80, 80, 100, 100));
    CRect near(5, 90, 15, 95);
    CLayoutRect::SnapInto(CRect(0, 0, 100, 100), &near);
    EXPECT_EQ(near, CRect(0, 95, 10, 100));
    // Distances to an unlimited bottom do not overflow.
    EXPECT_EQ(CLayoutRect::DistanceScore(CRect(0, 0, 1000, INT32_MAX), CRect(150, -20, 250, -10)), 20 + 150);
}

}  // namespace
