// The palette windows' geometry as tables: the sizing rule with its tracking limits and fixed corners,
// the hit-test filter, and the tiling of palettes in columns beside a dialog.
#include "dialogs/palette_layout.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/geometry_print.h"

namespace {

const CSize kFrame(8, 30);
const CSize kMinTrack(112, 27);
const CSize kMaxTrack(1292, 1036);

CRect Sizing(int side, const CRect& proposed, CSize content) {
    return PaletteSizingRect(side, proposed, kFrame, content, kMinTrack, kMaxTrack);
}

TEST(PaletteSizing, KeepsTheAspectAndTheCornerOppositeTheDragged) {
    const CSize wide(400, 100);
    struct Case {
        int side;
        CRect proposed, want;
    } cases[] = {
        // 600 x 300 proposed: the height is cut to 150 (4 : 1), the top-left stays.
        {WMSZ_BOTTOMRIGHT, {100, 100, 708, 430}, {100, 100, 708, 280}},
        // The same drag by the other corners keeps the corner opposite.
        {WMSZ_BOTTOMLEFT, {100, 100, 708, 430}, {100, 100, 708, 280}},
        {WMSZ_TOPLEFT, {100, 100, 708, 430}, {100, 250, 708, 430}},
        {WMSZ_TOPRIGHT, {100, 100, 708, 430}, {100, 250, 708, 430}},
        // Too high for the ratio by a bottom-left drag: the width is cut, the top-right stays.
        {WMSZ_BOTTOMLEFT, {-300, 100, 708, 200}, {420, 100, 708, 200}},
        // Below the minimum tracking width: the smallest client of 104 x 26.
        {WMSZ_BOTTOMRIGHT, {0, 0, 40, 40}, {0, 0, 112, 56}},
        {WMSZ_TOPLEFT, {0, 0, 40, 40}, {-72, -16, 40, 40}},
        // Beyond the maximum tracking size: 1284 x 321.
        {WMSZ_BOTTOMRIGHT, {0, 0, 3000, 3000}, {0, 0, 1292, 351}},
    };
    for (const Case& c : cases) {
        const CRect got = Sizing(c.side, c.proposed, wide);
        EXPECT_EQ(got, c.want) << "side " << c.side;
        // Every result keeps 4 : 1 within the truncation of one pixel.
        const int w = got.Width() - kFrame.cx, h = got.Height() - kFrame.cy;
        EXPECT_LE(h * 4, w);
        EXPECT_GT((h + 1) * 4, w);
        EXPECT_GE(w, kMinTrack.cx - kFrame.cx);
    }
}

TEST(PaletteSizing, TheMinimumHeightWinsForAWideContentAndNoContentKeepsTheProposal) {
    // 100 : 1 under a minimum client height of 20: the smallest client is 2000 x 20.
    const CSize minTrack(112, 50);
    EXPECT_EQ(PaletteSizingRect(WMSZ_BOTTOMRIGHT, CRect(0, 0, 400, 100), kFrame, CSize(1000, 10), minTrack,
                                CSize(5000, 5000)),
              CRect(0, 0, 2008, 50));
    // A tall picture: the minimum width gives its height.
    EXPECT_EQ(Sizing(WMSZ_BOTTOMRIGHT, CRect(0, 0, 20, 20), CSize(100, 400)), CRect(0, 0, 112, 446));
    EXPECT_EQ(Sizing(WMSZ_TOPLEFT, CRect(5, 6, 70, 80), CSize(0, 0)), CRect(5, 6, 70, 80));
}

TEST(PaletteSizing, OnlyCornersSize) {
    const UINT cases[][2] = {
        {HTLEFT, HTNOWHERE}, {HTRIGHT, HTNOWHERE}, {HTTOP, HTNOWHERE}, {HTBOTTOM, HTNOWHERE},
        {HTTOPLEFT, HTTOPLEFT}, {HTTOPRIGHT, HTTOPRIGHT}, {HTBOTTOMLEFT, HTBOTTOMLEFT},
        {HTBOTTOMRIGHT, HTBOTTOMRIGHT}, {HTCLIENT, HTCLIENT}, {HTCAPTION, HTCAPTION},
    };
    for (const auto& c : cases) EXPECT_EQ(PaletteHitTest(c[0]), c[1]) << c[0];
}

TEST(PaletteSizing, AWindowManagerResizeCountsAsTheCornerThatMoved) {
    const CRect before(100, 100, 500, 200);
    const struct {
        CRect after;
        int want;
    } cases[] = {
        {{100, 100, 600, 200}, WMSZ_BOTTOMRIGHT},  // the right edge
        {{100, 100, 500, 300}, WMSZ_BOTTOMRIGHT},  // the bottom edge
        {{50, 100, 500, 200}, WMSZ_BOTTOMLEFT},    // the left edge
        {{100, 50, 500, 200}, WMSZ_TOPRIGHT},      // the top edge
        {{50, 50, 500, 200}, WMSZ_TOPLEFT},
        {{50, 60, 450, 160}, WMSZ_BOTTOMRIGHT},    // moved and sized: the top-left is where it went
    };
    for (const auto& c : cases) EXPECT_EQ(PaletteDraggedCorner(before, c.after), c.want) << c.want;
}

// Tiles of width x height at the origin.
std::vector<CPaletteTile> Tiles(std::vector<CSize> sizes) {
    std::vector<CPaletteTile> tiles;
    for (CSize s : sizes) {
        CPaletteTile t;
        t.rect = CRect(0, 0, s.cx, s.cy);
        tiles.push_back(t);
    }
    return tiles;
}

TEST(PaletteTiling, ThreeWindowsMakeTwoColumnsEndingAtTheDialog) {
    const CRect work(0, 0, 1280, 700);
    const struct {
        int dialogBottom, top;
    } cases[] = {
        {650, 50},   // bottoms level with the dialog's
        {690, 90},
        {500, 0},    // not above the work area's top
        {800, 100},  // not below its bottom
    };
    for (const auto& c : cases) {
        std::vector<CPaletteTile> tiles = Tiles({{200, 300}, {150, 300}, {180, 300}});
        TilePaletteRects(CRect(600, 100, 1000, c.dialogBottom), work, tiles.data(), 3);
        // Columns of 200 and 180 pixels end at the dialog's left edge, 600.
        EXPECT_EQ(tiles[0].rect, CRect(220, c.top, 420, c.top + 300)) << c.dialogBottom;
        EXPECT_EQ(tiles[1].rect, CRect(220, c.top + 300, 370, c.top + 600));
        EXPECT_EQ(tiles[2].rect, CRect(420, c.top, 600, c.top + 300));
        EXPECT_EQ(tiles[0].column, 0);
        EXPECT_EQ(tiles[1].column, 0);
        EXPECT_EQ(tiles[2].column, 1);
    }
}

TEST(PaletteTiling, OverWideColumnsOverlapUpToTheRightEdge) {
    const struct {
        CSize size;
        int count;
        std::vector<int> lefts;
    } cases[] = {
        // Two columns of 600 on 1000: moved by 201, the last ends at 999.
        {{600, 300}, 3, {0, 0, 399}},
        // Three columns of 500 (one window each): 251 apart, the last ends at 998.
        {{500, 400}, 3, {0, 249, 498}},
    };
    for (const auto& c : cases) {
        std::vector<CPaletteTile> tiles = Tiles(std::vector<CSize>(size_t(c.count), c.size));
        TilePaletteRects(CRect(900, 0, 1000, 650), CRect(0, 0, 1000, 700), tiles.data(), c.count);
        for (int i = 0; i < c.count; ++i) EXPECT_EQ(tiles[size_t(i)].rect.left, c.lefts[size_t(i)]) << i;
        EXPECT_LE(tiles.back().rect.right, 1000);
    }
}

TEST(PaletteTiling, RoomLeftOfTheWorkAreaStartAndTallWindows) {
    // A dialog at the work area's left edge: no shift right; a window taller than the work area
    // still gets a column of its own.
    std::vector<CPaletteTile> tiles = Tiles({{100, 900}, {100, 100}});
    TilePaletteRects(CRect(50, 0, 300, 600), CRect(10, 20, 1000, 720), tiles.data(), 2);
    EXPECT_EQ(tiles[0].rect, CRect(10, -180, 110, 720));
    EXPECT_EQ(tiles[1].rect, CRect(110, -180, 210, -80));
    EXPECT_EQ(tiles[1].column, 1);
    TilePaletteRects(CRect(), CRect(), nullptr, 0);
}

}  // namespace
