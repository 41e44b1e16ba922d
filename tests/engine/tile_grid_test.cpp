/*
 * Checks how an axis is cut into lines, how dragging one line changes its neighbours, and how a
 * grid combines column and row lines into tiles. An axis has a length, a tile size and an overlap,
 * where a negative overlap is a gap. Tiles are stored row by row and hold their own rectangles, so
 * after a change to an axis they must be brought up to date with UpdateTiles.
 */
#include "engine/tile_grid.h"
#include "platform/base/geometry.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using Lines = std::vector<std::pair<int, int>>;

// Reduces each line to position and size. Flags are left out, so tests of alternate lines have to
// read them separately.
Lines LinesOf(const CTileAxis& axis) {
    Lines out;
    for (int i = 0; i < axis.GetCount(); ++i)
        out.emplace_back(axis.GetLine(i).m_position, axis.GetLine(i).m_size);
    return out;
}

TEST(TileAxis, DividesIntoClippedLines) {
    // Lines start every tile - overlap units and the last is clipped: 400 with overlap 50 steps by
    // 350 to 0, 350 and 700, leaving 300. With a gap of 50 and length 880 a third line would start
    // at 900, past the end, so there are two. A tile size of 0 or less gives one line over
    // everything.
    struct Case { int length, tile, overlap; Lines lines; };
    const Case cases[] = {
        {1000, 400, 0, {{0, 400}, {400, 400}, {800, 200}}},
        {1000, 400, 50, {{0, 400}, {350, 400}, {700, 300}}},
        {1000, 400, -50, {{0, 400}, {450, 400}, {900, 100}}},
        {880, 400, -50, {{0, 400}, {450, 400}}},
        {1000, 0, 0, {{0, 1000}}},
        {1000, -5, 0, {{0, 1000}}},
        {300, 400, 0, {{0, 300}}},
        {800, 400, 0, {{0, 400}, {400, 400}}},
    };
    for (const Case& c : cases) {
        CTileAxis axis(c.length, c.tile, c.overlap);
        EXPECT_EQ(LinesOf(axis), c.lines) << c.length << " " << c.tile << " " << c.overlap;
        EXPECT_EQ(axis.CountTiles(c.tile, c.overlap), int(c.lines.size())) << c.length << " " << c.tile << " " << c.overlap;
    }
}

TEST(TileAxis, CountTilesAgreesWithDivide) {
    for (int length : {1, 7, 100, 399, 400, 401, 1000, 1234})
        for (int tile : {1, 3, 50, 400, 999})
            for (int overlap : {-120, -1, 0, 1, 2, 49, tile - 1}) {
                // Such an overlap leaves no step forward and Divide refuses it, for example 49
                // with a tile of 3. The value tile - 1 remains as the largest allowed, with a step
                // of one unit.
                if (overlap >= tile)
                    continue;
                CTileAxis axis(length, 0, 0);
                ASSERT_TRUE(axis.Divide(tile, overlap));
                EXPECT_EQ(axis.CountTiles(tile, overlap), axis.GetCount()) << length << " " << tile << " " << overlap;
            }
}

TEST(TileAxis, OverlapOfTheTileSizeOrMoreIsRefused) {
    CTileAxis axis(1000, 400, 0);
    EXPECT_EQ(axis.Divide(400, 400), 0);
    EXPECT_EQ(axis.Divide(400, 500), 0);
    // A refused division must leave the existing lines as they were.
    EXPECT_EQ(LinesOf(axis), (Lines{{0, 400}, {400, 400}, {800, 200}}));
    EXPECT_EQ(axis.CountTiles(400, 400), 0);
    // Tile size 0 means one undivided line, so the overlap is ignored here instead of being
    // refused.
    EXPECT_EQ(axis.CountTiles(0, 5), 1);
    // A constructor that cannot divide leaves one line over the whole axis.
    EXPECT_EQ(LinesOf(CTileAxis(1000, 100, 100)), (Lines{{0, 1000}}));
}

TEST(TileAxis, MoveLineKeepsLinesWithinTheTileSize) {
    struct Case {
        int length, tile, overlap;
        int k, x;
        // A move to the left returns how many lines after k changed, and a move to the right
        // returns minus the number of earlier lines that changed. Moves that are refused also give
        // 0.
        int result;
        Lines lines;
    };
    const Case cases[] = {
        // Left: the previous line shrinks, the excess is carried to the following lines.
        {1000, 400, 0, 1, 300, 1, {{0, 300}, {300, 400}, {700, 300}}},
        {1000, 400, 0, 1, 100, 1, {{0, 200}, {200, 400}, {600, 400}}},  // held at the floor 200
        {1000, 400, 0, 2, 750, 0, {{0, 400}, {400, 350}, {750, 250}}},
        // Right: the earlier lines take up what line k gives away.
        {1000, 400, 0, 2, 900, 0, {{0, 400}, {400, 400}, {800, 200}}},  // first lines cannot reach further
        {1000, 400, 0, 1, 400, 0, {{0, 400}, {400, 400}, {800, 200}}},  // not a move
        {1000, 400, 50, 2, 650, 0, {{0, 400}, {350, 350}, {650, 350}}},
        // Invalid lines move nothing.
        {1000, 400, 0, 0, 50, 0, {{0, 400}, {400, 400}, {800, 200}}},
        {1000, 400, 0, 3, 50, 0, {{0, 400}, {400, 400}, {800, 200}}},
        // A gap: the first lines cannot reach further; moving left keeps the gap before line k.
        {1000, 400, -50, 2, 950, 0, {{0, 400}, {450, 400}, {900, 100}}},
        {1000, 400, -50, 2, 480, 0, {{0, 400}, {450, 50}, {550, 400}}},  // held at the floor 550
    };
    for (const Case& c : cases) {
        CTileAxis axis(c.length, c.tile, c.overlap);
        EXPECT_EQ(axis.MoveLine(c.k, c.x), c.result) << c.k << " -> " << c.x;
        EXPECT_EQ(LinesOf(axis), c.lines) << c.k << " -> " << c.x;
    }
}

TEST(TileAxis, MoveLineCarriesThroughSeveralLines) {
    CTileAxis axis(1000, 400, 0);
    ASSERT_EQ(axis.MoveLine(1, 300), 1);  // (0,300) (300,400) (700,300)
    // Dragging line 2 right gives line 1 more than it can take: line 0 takes the rest.
    EXPECT_EQ(axis.MoveLine(2, 800), -2);
    EXPECT_EQ(LinesOf(axis), (Lines{{0, 400}, {400, 400}, {800, 200}}));
}

TEST(TileAxis, MoveLineWithAGapKeepsTheLastLineAtTheAxisEnd) {
    CTileAxis axis(1000, 400, -50);
    ASSERT_EQ(axis.MoveLine(2, 850), 0);
    ASSERT_EQ(LinesOf(axis), (Lines{{0, 400}, {450, 350}, {850, 150}}));
    EXPECT_EQ(axis.MoveLine(2, 880), -1);
    EXPECT_EQ(LinesOf(axis), (Lines{{0, 400}, {450, 380}, {880, 120}}));
}

TEST(TileAxis, ScaleAndAlternate) {
    CTileAxis axis(1000, 400, 50);
    axis.SetAlternate(1);
    EXPECT_EQ(axis.GetLine(0).m_flags, 0);
    EXPECT_EQ(axis.GetLine(1).m_flags, CTileLine::ALTERNATE);
    EXPECT_EQ(axis.GetLine(2).m_flags, 0);
    axis.Scale(2);
    EXPECT_EQ(axis.GetTileSize(), 800);
    EXPECT_EQ(axis.GetOverlap(), 100);
    EXPECT_EQ(axis.GetLength(), 2000);
    // Position, size and overlap all double: the step of 350 becomes 700 and the clipped last line
    // of 300 becomes 600.
    EXPECT_EQ(LinesOf(axis), (Lines{{0, 800}, {700, 800}, {1400, 600}}));
    // Dividing again keeps the alternate lines.
    axis.Divide(500, 0);
    // 2000 / 500 gives four lines, of which the odd ones are alternate.
    EXPECT_EQ(axis.GetLine(1).m_flags, CTileLine::ALTERNATE);
    EXPECT_EQ(axis.GetLine(3).m_flags, CTileLine::ALTERNATE);
}

TEST(TileGrid, BuildsRowMajorTilesWithEdgesAndTurnedColumns) {
    CTileGrid grid(1600, 800, 400, 400);
    grid.SetAlternate(1);
    grid.BuildTiles();
    ASSERT_EQ(grid.GetTileCount(), 8);
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 4; ++col) {
            const CTile* t = grid.GetTile(col, row);
            ASSERT_NE(t, nullptr);
            EXPECT_EQ(t->m_index, col + 4 * row);
            EXPECT_EQ(t->IsTurned(), col == 1 || col == 3) << col << "," << row;
            EXPECT_FALSE(t->IsExcluded());
            EXPECT_EQ(CRect(t->left, t->top, t->right, t->bottom), CRect(col * 400, row * 400, col * 400 + 400, row * 400 + 400));
            // The edge bits are 1 and 2 for the first and last column, 4 and 8 for the first and
            // last row. The tile at column 0, row 0 has 1 + 4 = 5, and the one at column 3, row 1
            // has 2 + 8 = 10.
            const int edges = (col == 0 ? 1 : 0) | (col == 3 ? 2 : 0) | (row == 0 ? 4 : 0) | (row == 1 ? 8 : 0);
            EXPECT_EQ(t->m_edges, edges);
        }
    EXPECT_EQ(grid.GetTile(8), nullptr);
    // A column past the end gives null and does not run on into index 4, the first tile of the
    // next row.
    EXPECT_EQ(grid.GetTile(4, 0), nullptr);
}

TEST(TileGrid, UnlimitedTileHeightGivesOneRow) {
    const CTileGrid grid(1000, 5000, 400, 0);
    EXPECT_EQ(grid.Rows().GetCount(), 1);
    EXPECT_EQ(grid.GetTileCount(), 3);
}

TEST(TileGrid, ExclusionsSurviveMovedLinesAndToggle) {
    CTileGrid grid(1000, 800, 400, 400);
    ASSERT_EQ(grid.GetTileCount(), 6);
    // With three columns, tile 4 is column 1 in row 1.
    grid.ToggleTile(4);
    EXPECT_EQ(grid.CountExcluded(), 1);
    grid.Columns().MoveLine(1, 300);
    grid.SetAlternate(1);
    // MoveLine changed only the axis. This call carries the new lines and the turning over to the
    // tiles while keeping their exclusions.
    grid.UpdateTiles();
    const CTile* t = grid.GetTile(4);
    EXPECT_TRUE(t->IsExcluded());
    EXPECT_TRUE(t->IsTurned());
    EXPECT_EQ(CRect(t->left, t->top, t->right, t->bottom), CRect(300, 400, 700, 800));
    grid.ToggleTile(4);
    EXPECT_EQ(grid.CountExcluded(), 0);
    grid.ExcludeAll();
    EXPECT_EQ(grid.CountExcluded(), grid.GetTileCount());
    grid.IncludeAll();
    EXPECT_EQ(grid.CountExcluded(), 0);
}

TEST(TileGrid, CopyIsDeepAndScaleScalesTiles) {
    CTileGrid grid(1000, 400, 400, 400);
    CTileGrid copy(grid);
    grid.Scale(0.5);
    // Tile 2 is the clipped last column, 800 to 1000, which halves to 400 to 500. The copy was
    // made before and must keep 800.
    EXPECT_EQ(grid.GetTile(2)->left, 400);
    EXPECT_EQ(grid.GetTile(2)->right, 500);
    EXPECT_EQ(copy.GetTile(2)->left, 800);
    EXPECT_EQ(copy.Columns().GetLine(2).m_position, 800);
}

}  // namespace
