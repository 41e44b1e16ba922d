/*
 * Checks who owns what between a poster's tile group, its tiles on several sheets, and the source
 * image and grid inside the group. Putting a tile on a sheet or taking it off updates the group's
 * placements, and deleting the last tile deletes the group with its source and grid. Instance
 * counters, compared with zero around each test, reveal objects that were leaked or deleted twice.
 */
#include "engine/sheet.h"
#include "engine/tile_grid.h"
#include "engine/tile_group.h"
#include "tests/engine/placed_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <vector>

namespace {

// A grid that counts its instances, to see the group delete it once.
struct CountedGrid : CTileGrid {
    // 300 x 200 cut into 100 x 100 gives the three columns and two rows that MakePoster relies on.
    CountedGrid() : CTileGrid(300, 200, 100, 100) { ++live; }
    // Overrides the base destructor, so a deletion through a CTileGrid pointer is counted as well.
    ~CountedGrid() override { --live; }
    static int live;
};
int CountedGrid::live = 0;

class TileGroupTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(CountedImg::s_live, 0); }
    // Runs after the test body's local sheets are gone, so tiles that were left on them must have
    // been deleted by then too.
    void TearDown() override {
        EXPECT_EQ(CountedImg::s_live, 0);
        EXPECT_EQ(CountedGrid::live, 0);
    }

    // A poster of six tiles, tiles 0-2 on sheet a and 3-5 on sheet b.
    CTileGroup* MakePoster(CSheet& a, CSheet& b, std::vector<CPlacedImg*>* tiles) {
        // No test needs to delete the group: it goes with its last tile. The returned pointer is
        // valid only while a tile is left.
        auto* group = new CTileGroup(std::unique_ptr<CPlacedImg>(NewPlaced(0, 0, 300, 200, "poster")),
                                     std::make_unique<CountedGrid>());
        for (int i = 0; i < group->GetGrid()->GetTileCount(); ++i) {
            const CTile* t = group->GetGrid()->GetTile(i);
            auto* tile = new CPlacedImg(group, CRect(t->left, t->top, t->right, t->bottom), t->m_index, nullptr);
            // Spreads the tiles out so that none overlap and sorted insertion keeps their index
            // order: tile 1 moves from 100 to 210, tile 2 from 200 to 420.
            tile->Offset(i * 110, 0);
            (i < 3 ? a : b).InsertSorted(tile, CPlacedImg::BeforeByOuter);
            tiles->push_back(tile);
        }
        return group;
    }
};

TEST_F(TileGroupTest, SheetsRecordEveryTilePlacement) {
    CSheet a(300, 0, 0), b(300, 0, 0);
    std::vector<CPlacedImg*> tiles;
    CTileGroup* group = MakePoster(a, b, &tiles);
    EXPECT_EQ(group->GetCount(), 6);
    EXPECT_EQ(group->GetPlacements().size(), 6u);
    std::vector<CPlacedImg*> walked;
    CTileGroupIterator it(group);
    while (CPlacedImg* t = it.Next())
        walked.push_back(t);
    EXPECT_EQ(walked, tiles);
    // Taking a tile off its sheet drops its placement, putting it back records the new one.
    CPlacedImg* moved = b.RemoveAt(b.Find(tiles[4]));
    EXPECT_EQ(group->GetPlacements().size(), 5u);
    a.AddTail(moved);
    EXPECT_EQ(group->GetPlacements().size(), 6u);
    // A new placement goes to the end of the list, whichever sheet it is on.
    EXPECT_EQ(group->GetPlacements().back().sheet, &a);
}

TEST_F(TileGroupTest, LastTileDeletesSourceAndGridInAnyOrder) {
    // Deletion orders: forwards, backwards, and from the middle out.
    const std::vector<std::vector<int>> orders = {{0, 1, 2, 3, 4, 5}, {5, 4, 3, 2, 1, 0}, {2, 3, 1, 4, 0, 5}};
    for (const auto& order : orders) {
        CSheet a(300, 0, 0), b(300, 0, 0);
        std::vector<CPlacedImg*> tiles;
        CTileGroup* group = MakePoster(a, b, &tiles);
        for (size_t k = 0; k < order.size(); ++k) {
            CPlacedImg* tile = tiles[size_t(order[k])];
            CSheet& sheet = order[k] < 3 ? a : b;
            // RemoveAt hands the tile over to the caller, who then deletes it.
            delete sheet.RemoveAt(sheet.Find(tile));
            // The group can be examined only while tiles remain. After the last deletion its
            // pointer is dead and just the counters can be checked.
            if (k + 1 < order.size()) {
                EXPECT_EQ(group->GetCount(), int(order.size() - k - 1));
                EXPECT_EQ(CountedGrid::live, 1);
                EXPECT_NE(group->GetSource(), nullptr);
            }
        }
        EXPECT_EQ(CountedGrid::live, 0);
        EXPECT_EQ(CountedImg::s_live, 0);
    }
}

TEST_F(TileGroupTest, TileDeletedWhileOnItsSheetLeavesTheSheet) {
    CSheet a(300, 0, 0), b(300, 0, 0);
    std::vector<CPlacedImg*> tiles;
    CTileGroup* group = MakePoster(a, b, &tiles);
    // The tile is still on its sheet, so its destruction must also take it off, or the sheet would
    // delete it a second time.
    delete tiles[1];
    EXPECT_EQ(a.GetCount(), 2);
    EXPECT_EQ(a.Find(tiles[1]), nullptr);
    EXPECT_EQ(group->GetPlacements().size(), 5u);
    // The last tiles go with their sheets' destruction; nothing is deleted twice.
    for (int i : {0, 2})
        delete tiles[size_t(i)];
    EXPECT_TRUE(a.IsEmpty());
    // Sheet b still holds three tiles, and these keep the group and its grid alive until b is
    // destroyed.
    EXPECT_EQ(CountedGrid::live, 1);
}

TEST_F(TileGroupTest, DestroyingTheGroupTakesItsTilesOffTheSheets) {
    CSheet a(300, 0, 0), b(300, 0, 0);
    std::vector<CPlacedImg*> tiles;
    CTileGroup* group = MakePoster(a, b, &tiles);
    b.AddTail(NewPlaced(0, 300, 10, 10));  // an image of no poster stays
    delete group;                          // deletes the six tiles, each once
    EXPECT_TRUE(a.IsEmpty());
    EXPECT_EQ(b.GetCount(), 1);
    EXPECT_EQ(CountedGrid::live, 0);
}

TEST_F(TileGroupTest, CopyIsDeepAndScaleScalesSourceAndGridOnce) {
    CSheet a(300, 0, 0), b(300, 0, 0);
    std::vector<CPlacedImg*> tiles;
    CTileGroup* group = MakePoster(a, b, &tiles);
    CTileGroup copy(*group);
    // Tiles are not copied: they stay with the original group and its sheets. The copy has only
    // its own source and grid, which it frees at the end of the scope.
    EXPECT_EQ(copy.GetCount(), 0);
    EXPECT_TRUE(copy.GetPlacements().empty());
    ASSERT_NE(copy.GetSource(), group->GetSource());
    group->Scale(2);
    CSize size, copySize;
    group->GetSource()->GetImage()->GetSize(&size);
    copy.GetSource()->GetImage()->GetSize(&copySize);
    EXPECT_EQ(size, CSize(600, 400));
    EXPECT_EQ(copySize, CSize(300, 200));
    EXPECT_EQ(group->GetGrid()->GetTile(5)->right, 600);
    // Scaling the sheets scales each tile, never the group.
    a.Scale(2);
    b.Scale(2);
    group->GetSource()->GetImage()->GetSize(&size);
    // Six tiles have been scaled by now. Had each one passed the factor on, the source would have
    // grown another 64 times.
    EXPECT_EQ(size, CSize(600, 400));
}

}  // namespace
