// The tiles dialog's input checks and the split window's geometry as pure tables: which sizes and
// overlaps an axis takes, the division that keeps or clears the excluded marks, which line a point
// grabs, how far a dragged line goes and the band a line is drawn as.
#include "app/tile_axis_check.h"
#include "app/tile_split_geometry.h"
#include "engine/tile_grid.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

TEST(CheckTileAxis, SizesOverlapsAndCounts) {
    struct Case {
        const char* what;
        int length, size, overlap, maxSize, want;
    } cases[] = {
        {"overlap of half the size", 1000, 400, 200, 500, 0},
        {"one pixel less", 1000, 400, 199, 500, 400},
        {"negative overlap of half the size", 1000, 400, -200, 500, 0},
        {"negative, one pixel less", 1000, 400, -199, 500, 400},
        {"50 columns", 5000, 100, 0, 100, 100},
        {"51 columns", 5001, 100, 0, 100, 0},
        {"51 columns are refused before one pixel wider is tried", 5001, 100, 0, 101, 0},
        {"one pixel more gives fewer tiles", 1000, 333, 0, 500, 334},
        {"the sheet takes no wider tile", 1000, 333, 0, 333, 333},
        {"zero size", 1000, 0, 0, 500, 0},
        {"negative size", 1000, -5, 0, 500, 0},
        {"wider than the sheet", 1000, 501, 0, 500, 0},
        {"unlimited height", 1000, kUnlimitedTileSize, 0, kUnlimitedTileSize, kUnlimitedTileSize},
        {"largest int against the largest sheet", 1000, INT_MAX, 0, INT_MAX, INT_MAX},
        {"smallest overlap", 1000, 400, INT_MIN, 500, 0},
    };
    for (const Case& c : cases) {
        const CTileAxis axis(c.length, c.length, 0);
        EXPECT_EQ(CheckTileAxis(axis, c.size, c.overlap, c.maxSize), c.want) << c.what;
    }
}

TEST(DivideTileAxis, TheSameLineCountKeepsExcludedMarksAnotherBuildsAnew) {
    CTileGrid grid(1000, 600, 500, 300);
    ASSERT_EQ(grid.GetTileCount(), 4);
    grid.ToggleTile(1);
    DivideTileAxis(grid, false, 600, 0);  // still two columns
    EXPECT_EQ(grid.Columns().GetLine(1).m_position, 600);
    EXPECT_EQ(grid.CountExcluded(), 1);
    EXPECT_TRUE(grid.GetTile(1)->IsExcluded());
    DivideTileAxis(grid, true, 200, 0);  // three rows
    EXPECT_EQ(grid.GetTileCount(), 6);
    EXPECT_EQ(grid.CountExcluded(), 0);
}

// Lines at 0, 400 and 800 of 1000 pixels, shown at half size.
class SplitGeometry : public ::testing::Test {
protected:
    CTileAxis axis{1000, 400, 0};
    CAxisMap half{500, 1000};
};

TEST_F(SplitGeometry, ALineIsGrabbedCloserThanThreePixelsButNeverTheFirst) {
    ASSERT_EQ(axis.GetCount(), 3);
    struct Case {
        int x, want;
    } cases[] = {{200, 1}, {198, 1}, {202, 1}, {197, -1}, {203, -1}, {401, 2}, {0, -1}, {1, -1}, {300, -1}};
    for (const Case& c : cases) EXPECT_EQ(HitTileLine(axis, half, c.x), c.want) << c.x;
}

TEST_F(SplitGeometry, ADraggedLineStaysBetweenItsNeighbours) {
    struct Case {
        int line, wanted, want;
    } cases[] = {
        {1, 100, 100},    // free
        {1, -50, 4},      // before the first line: two client pixels after it
        {1, 0, 4},        // on it
        {1, 2, 2},        // one client pixel after it is left alone
        {1, 900, 799},    // past the next line: one client pixel before it, plus one
        {1, 799, 799},
        {2, 2000, 2000},  // the last line has no next one
        {2, 700, 700},
    };
    for (const Case& c : cases) EXPECT_EQ(LimitLineDrag(axis, c.line, c.wanted, half), c.want) << c.line << " " << c.wanted;
}

TEST_F(SplitGeometry, ALineCoversItsOverlapOrTheGapBeforeIt) {
    struct Case {
        int position, overlap, from, length;
    } cases[] = {{500, 0, 250, 1}, {500, 100, 250, 50}, {500, -100, 201, 49}, {500, 1, 250, 1}, {500, -2, 250, 1}};
    for (const Case& c : cases) {
        const CLineBand band = TileLineBand(half, c.position, c.overlap);
        EXPECT_EQ(band.from, c.from) << c.overlap;
        EXPECT_EQ(band.length, c.length) << c.overlap;
    }
    // A window not sized yet maps everything to 0 instead of dividing by it.
    EXPECT_EQ(CAxisMap{}.ToClient(500), 0);
    EXPECT_EQ(CAxisMap{}.ToImage(500), 0);
}

TEST(PlaceTileMarks, CentredSideBySideOrLeftOutOfSmallTiles) {
    const CPoint none(INT_MIN, INT_MIN);
    struct Case {
        const char* what;
        CRect tile;
        bool excluded, turned;
        CPoint wantExcluded, wantTurned;
    } cases[] = {
        {"excluded", {0, 0, 100, 60}, true, false, {46, 25}, none},
        {"turned", {10, 20, 110, 80}, false, true, none, {56, 45}},
        {"both, two pixels apart", {0, 0, 100, 60}, true, true, {40, 25}, {51, 25}},
        {"neither", {0, 0, 100, 60}, false, false, none, none},
        {"a third of the width", {0, 0, 27, 60}, true, false, none, none},
        {"wider than three marks", {0, 0, 28, 60}, true, false, {10, 25}, none},
        {"half the height", {0, 0, 100, 18}, true, false, none, none},
        {"higher than two marks", {0, 0, 100, 19}, false, true, none, {46, 5}},
    };
    for (const Case& c : cases) {
        const CTileMarks marks = PlaceTileMarks(c.tile, CSize(9, 9), c.excluded, c.turned);
        EXPECT_EQ(marks.excluded, c.wantExcluded) << c.what;
        EXPECT_EQ(marks.turned, c.wantTurned) << c.what;
    }
}

}  // namespace
