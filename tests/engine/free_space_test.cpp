/*
 * Checks the search for free space between placed rectangles, and the row scanner that reports
 * where they begin and end. Obstacles turns plain rectangles into a sorted list and keeps the
 * items alive, so a test can state its layout in one line. The free rectangles found may overlap
 * one another, and their sequence is part of what is compared. FitBest and FitLowest choose a
 * place for an item within such bounds, and the last two tests step COuterRowScanner directly
 * through its event rows.
 */
#include "engine/placed_img_list.h"
#include "engine/row_scanner.h"
#include "tests/engine/placed_fixtures.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// A list of placed images with the given outer rectangles, sorted by outer top; it owns them.
class Obstacles {
public:
    explicit Obstacles(std::initializer_list<CRect> rects) {
        for (const CRect& r : rects) {
            m_items.emplace_back(NewPlaced(r.left, r.top, r.Width(), r.Height()));
            // The list gets plain pointers. They stay good while m_items grows, because that moves
            // the owning pointers and not the images.
            m_list.InsertSorted(m_items.back().get(), CPlacedImg::BeforeByOuter);
        }
    }
    const CPlacedImgList& List() const { return m_list; }
    std::vector<CLayoutRect> Free(const CRect& bounds) const {
        std::vector<CLayoutRect> out;
        m_list.FindFreeRects(bounds, &out);
        return out;
    }

private:
    // Declared before the list, so it is destroyed after it and the list's pointers do not outlive
    // their images.
    std::vector<std::unique_ptr<CPlacedImg>> m_items;
    CPlacedImgList m_list;
};

std::vector<CLayoutRect> Rects(std::initializer_list<CRect> rects) { return {rects.begin(), rects.end()}; }

TEST(FreeSpace, EmptyAreaIsOneFreeRectangle) {
    const Obstacles none({});
    // The largest int as bottom edge stands for an area without a lower limit, and it must come
    // back unchanged.
    EXPECT_EQ(none.Free(CRect(0, 0, 1000, INT32_MAX)), Rects({{0, 0, 1000, INT32_MAX}}));
}

TEST(FreeSpace, FreeRectanglesComeInTheOrderTheyClose) {
    const Obstacles one({{100, 0, 200, 50}});
    // The rectangles are as large as possible rather than a division of the area: the strip below
    // row 50 overlaps both side columns.
    EXPECT_EQ(one.Free(CRect(0, 0, 1000, 500)),
              Rects({{200, 0, 1000, 500}, {0, 0, 100, 500}, {0, 50, 1000, 500}}));
}

TEST(FreeSpace, ObstacleAtTheTopGivesNoZeroHeightRectangle) {
    const Obstacles one({{0, 0, 1000, 100}});
    EXPECT_EQ(one.Free(CRect(0, 0, 1000, 500)), Rects({{0, 100, 1000, 500}}));
}

TEST(FreeSpace, TwoObstaclesSideBySideAndBelow) {
    // Two images side by side at the top and one further down in the middle.
    const Obstacles three({{0, 0, 300, 100}, {500, 0, 1000, 200}, {200, 300, 600, 400}});
    // The gap between the upper two, columns 300 to 500, stays open from row 0 until the lower
    // image meets it at 300. The column left of the lower image runs on past it, from row 100 to
    // 500.
    const auto free = three.Free(CRect(0, 0, 1000, 500));
    // Closed at row 300 by the lower image, then at the bottom of the bounds.
    const auto expected = Rects({{300, 0, 500, 300},
                                 {0, 100, 500, 300},
                                 {0, 200, 1000, 300},
                                 {0, 100, 200, 500},
                                 {600, 200, 1000, 500},
                                 {0, 400, 1000, 500}});
    EXPECT_EQ(free, expected);
    // Every free rectangle lies inside the bounds and overlaps no obstacle.
    for (const CLayoutRect& f : free)
        EXPECT_TRUE(three.List().IsClear(f)) << f.left << "," << f.top << "," << f.right << "," << f.bottom;
}

TEST(FreeSpace, BestFitScoresAndSnapsToTheNearerEdges) {
    const Obstacles one({{100, 0, 200, 50}});
    const CRect bounds(0, 0, 1000, 500);
    const auto free = one.Free(bounds);
    const CRect item(150, 20, 250, 120);
    ASSERT_EQ(free.size(), 3u);
    // The score adds the distance to the nearer vertical edge and to the nearer horizontal edge.
    // For the first rectangle that is 150 to 200 plus 20 to 0, so 50 + 20 = 70; for the third it
    // is 150 + 30 = 180.
    EXPECT_EQ(CLayoutRect::DistanceScore(free[0], item), 70);
    EXPECT_EQ(CLayoutRect::DistanceScore(free[1], item), 170);
    EXPECT_EQ(CLayoutRect::DistanceScore(free[2], item), 180);
    CRect r = item;
    ASSERT_TRUE(one.List().FitBest(bounds, &r));
    // The lowest score wins, and the item moves to the edges that gave it, here left 200 and top
    // 0, keeping its size of 100 x 100.
    EXPECT_EQ(r, CRect(200, 0, 300, 100));
}

TEST(FreeSpace, LowestTakesTheTopThenTheLeftAndFailsWithoutRoom) {
    const Obstacles one({{100, 0, 200, 50}});
    CRect r(500, 300, 600, 400);
    ASSERT_TRUE(one.List().FitLowest(CRect(0, 0, 1000, 500), &r));
    EXPECT_EQ(r, CRect(0, 0, 100, 100));
    CRect wide(0, 0, 900, 400);
    // At 900 wide the item fits neither side column, so the first possible top is 50, below the
    // obstacle.
    ASSERT_TRUE(one.List().FitLowest(CRect(0, 0, 1000, 500), &wide));
    EXPECT_EQ(wide, CRect(0, 50, 900, 450));
}

TEST(FreeSpace, NothingFitsLeavesTheRectangle) {
    const Obstacles one({{100, 0, 200, 50}});
    // The item is 1000 x 480. The one free rectangle of that width is 450 high, so both searches
    // fail.
    CRect r(7, 8, 1007, 488);
    EXPECT_FALSE(one.List().FitLowest(CRect(0, 0, 1000, 500), &r));
    EXPECT_FALSE(one.List().FitBest(CRect(0, 0, 1000, 500), &r));
    EXPECT_EQ(r, CRect(7, 8, 1007, 488));
}

TEST(RowScanner, ReportsTopsAndBottomsAsEvents) {
    const Obstacles items({{0, 0, 10, 30}, {50, 10, 60, 20}, {20, 10, 30, 40}});
    COuterRowScanner scan(items.List());
    std::vector<std::pair<int, size_t>> events;
    // -1 marks the end of the events. Tops sharing a row give one event, as at row 10, where two
    // images join the first. Bottoms are exclusive: the image ending at 20 is already gone from
    // the list at row 20.
    while (scan.GetNextEventRow() != -1) {
        const int row = scan.GetNextEventRow();
        events.emplace_back(row, scan.AdvanceTo(row).size());
    }
    const std::vector<std::pair<int, size_t>> expected = {{0, 1}, {10, 3}, {20, 2}, {30, 1}, {40, 0}};
    EXPECT_EQ(events, expected);
}

TEST(RowScanner, ActiveListIsSortedByLeft) {
    // Equal tops in mixed horizontal order, so the order by left has to come from the scanner.
    const Obstacles items({{50, 0, 60, 10}, {20, 0, 30, 10}, {40, 0, 45, 10}});
    COuterRowScanner scan(items.List());
    const auto& active = scan.AdvanceTo(0);
    ASSERT_EQ(active.size(), 3u);
    EXPECT_EQ(active[0]->GetOuter().left, 20);
    EXPECT_EQ(active[1]->GetOuter().left, 40);
    EXPECT_EQ(active[2]->GetOuter().left, 50);
}

}  // namespace
