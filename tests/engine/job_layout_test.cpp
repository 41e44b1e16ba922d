/*
 * Places images and posters on the sheets of a CJobLayout, rebuilds and scales layouts, and runs
 * print and cut jobs without a real device. The print run, the log, the cut run and the device
 * write what they are asked to do into one shared list, so a test can compare the order of calls
 * across all of them. The fixture registers these recorders before each test and removes them
 * afterwards, since the engine reaches them through static pointers. Expected positions and tile
 * counts follow from small pixel sizes, mostly with marks switched off so that margins do not
 * enter the sums.
 */
#include "engine/job_device.h"
#include "engine/job_layout.h"
#include "engine/job_print_log.h"
#include "engine/job_print_rec.h"
#include "engine/sheet_print_list.h"
#include "engine/tile_grid.h"
#include "engine/tile_group.h"
#include "tests/engine/placed_fixtures.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

// One list for all recorders, because the order between them is what the print tests check. SetUp
// clears it, and a test that prints several times clears it again before each run.
std::vector<std::string> g_calls;

class RecordingPrintRun : public ISheetPrintRun {
public:
    int RenderSheetImages(CSheetPrintList&, CProgress*, int) override { return 1; }
    // The call is recorded before the result is worked out, so a failing print is in the list too.
    // With printsLeft at 1 the first print fails, with 2 the second; from -1 the count only moves
    // further away from 0 and prints succeed.
    int PrintSheetCopies(CSheetPrintList& list, ISheetDevice&, CProgress*, int, int copies) override {
        g_calls.push_back("print " + std::to_string(list.GetCount()) + "x" + std::to_string(copies));
        return --printsLeft != 0;
    }
    int printsLeft = -1;  // the print that fails counts down to 0
};

class RecordingLog : public IJobPrintLog {
public:
    void OpenPrintLog(const CString&) override { g_calls.push_back("open"); }
    void ClosePrintLog() override { g_calls.push_back("close"); }
    // The number of copies is read from the layout's print record, so the record has to be set
    // before the log is told of the start.
    void LogJobStart(const CJobLayout& layout) override {
        g_calls.push_back("start " + std::to_string(layout.GetPrintRecord()->copies));
    }
    void LogJobEnd(int aborted) override { g_calls.push_back("end " + std::to_string(aborted)); }
};

class RecordingCutRun : public ISheetCutRun {
public:
    int CutSheet(CSheet& sheet, ISheetCutter&, CProgress*) override {
        g_calls.push_back("cut " + std::to_string(sheet.GetCount()));
        return 1;
    }
};

// Asks for no marks and no margins and has no mark image to offer, so a cut job leaves the images
// where the test put them.
class NoMarksCutter : public ISheetCutter {
public:
    int GetMarkMode() override { return 0; }
    int HasMark(int) override { return 0; }
    int GetMarginLeft() override { return 0; }
    int GetMarginTop() override { return 0; }
    int GetMarginBottom() override { return 0; }
    std::unique_ptr<CPlacedImg> CreateMarkImage(CImpLibMgr*, double) override { return nullptr; }
};

// The three public fields choose the path through printing: whether there is a cutter, when it
// cuts, and whether the device makes the copies itself.
class FakeJobDevice : public IJobDevice {
public:
    ISheetCutter* GetSheetCutter() override { return cutter; }
    void SetMarginLeft(int) override {}
    void SetMarginTop(int) override {}
    void SetMarginBottom(int) override {}
    int GetCutMode() override { return cutMode; }
    int CanMakeCopies() override { return makesCopies; }
    // Recorded so that a test can see both that the device was told the number and that this came
    // before the log was opened.
    void SetCopies(int n) override { g_calls.push_back("device copies " + std::to_string(n)); }
    int GetMirror() override { return 1; }
    int GetSharpen() override { return 0; }
    CString GetPrintEnvironment() override { return "Env"; }
    int GetColorLimit() override { return 280; }
    CString GetDitherMethod() override { return "Diffusion"; }
    CString GetDitherSettings(const CString&) override { return "ditherlib,2"; }
    CString GetDensityFile() override { return ""; }
    CString GetPrinterProfile() override { return ""; }
    uint32_t GetDriverSettingsSize() override { return 0; }
    void GetDriverSettings(uint8_t*) override {}
    ISheetCutter* cutter = nullptr;
    int cutMode = 0;
    int makesCopies = 0;
};

class JobLayoutTest : public ::testing::Test {
protected:
    // The registered objects are members of the fixture. A new fixture is made for each test, so
    // printsLeft starts at -1 again.
    void SetUp() override {
        g_calls.clear();
        CSheetPrintList::SetPrintRun(&run);
        IJobPrintLog::SetPrintLog(&log);
        ISheetCutRun::SetCutRun(&cutRun);
    }
    void TearDown() override {
        // The static pointers outlive the fixture and must be reset before its members are
        // destroyed, or later code would call into dead objects.
        CSheetPrintList::SetPrintRun(nullptr);
        IJobPrintLog::SetPrintLog(nullptr);
        ISheetCutRun::SetCutRun(nullptr);
        // The layouts of the test are already gone here, so an image still counted was leaked, for
        // example one that was refused by a sheet and then forgotten.
        EXPECT_EQ(CountedImg::s_live, 0);
    }
    // Marks off, so that images have no margins or supplements.
    static void NoMarks(CJobLayout& layout) {
        layout.GetMarks().marksEnabled = 0;
        layout.GetMarks().Recalc();
    }
    static std::set<CTileGroup*> Groups(const CJobLayout& layout) {
        std::set<CTileGroup*> groups;
        for (int i = 0; i < layout.GetSheetCount(); ++i)
            for (CPlacedImg* p : *layout.GetSheet(i))
                if (p->GetTileGroup())
                    groups.insert(p->GetTileGroup());
        return groups;
    }
    // Adds up the result of IsTile, so it counts right only while that is 0 or 1. Tiles still
    // pending are not on a sheet and are not counted.
    static int TileCount(const CJobLayout& layout) {
        int n = 0;
        for (int i = 0; i < layout.GetSheetCount(); ++i)
            for (CPlacedImg* p : *layout.GetSheet(i))
                n += p->IsTile();
        return n;
    }

    RecordingPrintRun run;
    RecordingLog log;
    RecordingCutRun cutRun;
};

TEST_F(JobLayoutTest, ImagesThatDoNotFitStayPendingUntilPlaced) {
    CJobLayout layout(100, 100, 100);
    NoMarks(layout);
    CPlacedImg* a = NewPlaced(0, 0, 60, 60);
    ASSERT_EQ(layout.PlaceImage(a, nullptr, 0), 1);
    EXPECT_EQ(layout.GetCurrentSheet()->GetAt(layout.GetLastPlaced()), a);

    // Overlapping a, and wider than the sheet: both wait, neither is lost.
    CPlacedImg* b = NewPlaced(10, 10, 30, 30);
    CPlacedImg* c = NewPlaced(0, 0, 150, 20);
    EXPECT_EQ(layout.PlaceImage(b, nullptr, 0), 0);
    // A failed placement also clears the last placed position, which pointed to a until then.
    EXPECT_EQ(layout.GetLastPlaced(), nullptr);
    EXPECT_EQ(layout.PlaceImage(c, nullptr, 0), 0);
    // The layout takes over an image even when PlaceImage answers 0. The test keeps the bare
    // pointers only to move the images and offer them again.
    ASSERT_EQ(layout.GetPendingImages().size(), 2u);

    // Moved clear of a, b is placed and no longer pending; placing it sorted by outer top.
    b->Offset(60 - 10, 0);
    CPlacedImg* d = NewPlaced(0, 70, 10, 10);
    ASSERT_EQ(layout.PlaceImage(b, nullptr, 0), 1);
    ASSERT_EQ(layout.PlaceImage(d, nullptr, 0), 1);
    EXPECT_EQ(layout.GetPendingImages().size(), 1u);
    EXPECT_EQ(layout.GetPendingImages()[0].get(), c);
    std::vector<CPlacedImg*> order(layout.GetSheet(0)->begin(), layout.GetSheet(0)->end());
    // The outer tops are 0, 10 and 70, which gives this order.
    EXPECT_EQ(order, (std::vector<CPlacedImg*>{a, b, d}));

    // Forced, c goes on although it reaches beyond the sheet.
    ASSERT_EQ(layout.PlaceImage(c, layout.GetSheet(0), 1), 1);
    EXPECT_TRUE(layout.GetPendingImages().empty());
    // The forced image is 150 wide, so a width of 120 is refused and 150 is just enough. The
    // height of 0 stands for no limit.
    EXPECT_EQ(layout.SetSheetSize(CSize(120, 100)), 0);
    EXPECT_EQ(layout.SetSheetSize(CSize(150, 0)), 1);
    EXPECT_EQ(layout.GetSheet(0)->GetWidth(), 150);
}

TEST_F(JobLayoutTest, FirstFreeSheetAppendsASheetWhenNoneHasRoom) {
    CJobLayout layout(100, 100, 100);
    NoMarks(layout);
    ASSERT_EQ(layout.PlaceImage(NewPlaced(0, 0, 100, 60), nullptr, 0), 1);
    CPlacedImg* fits = NewPlaced(50, 50, 100, 40);
    // The answer is the index of a sheet with room, and the image is moved to the free spot there;
    // the PlaceImage call that follows puts it on the sheet. Here 60 + 40 fills the height of 100
    // exactly, so the image moves from (50, 50) to (0, 60).
    ASSERT_EQ(layout.PlaceOnFirstFreeSheet(fits), 0);
    ASSERT_EQ(layout.PlaceImage(fits, layout.GetSheet(0), 0), 1);
    EXPECT_EQ(fits->GetOuter().TopLeft(), CPoint(0, 60));
    CPlacedImg* next = NewPlaced(0, 0, 50, 50);
    // The first sheet is full, so a second one is added and its index 1 is the answer.
    ASSERT_EQ(layout.PlaceOnFirstFreeSheet(next), 1);
    ASSERT_EQ(layout.PlaceImage(next, layout.GetSheet(1), 0), 1);
    EXPECT_EQ(layout.GetSheetCount(), 2);
    EXPECT_EQ(layout.GetCurrentSheetIndex(), 1);
}

TEST_F(JobLayoutTest, PosterTilesRunAcrossSheets) {
    CJobLayout layout(100, 0, 100);
    NoMarks(layout);
    auto source = std::make_unique<CPlacedImg>(std::make_unique<CountedImg>(CSize(180, 50)), nullptr);
    // The tile size has to be asked for before the source is moved into PlaceTiles, as the pointer
    // is empty after that.
    const CSize tile = layout.GetMaxTileSize(*source, nullptr);
    // Two source pixels of scale 1 and no margins.
    EXPECT_EQ(tile, CSize(98, 0));
    // A width of 180 does not fit into one tile of at most 98 but does fit into two, hence the
    // counts of 2 below.
    auto grid = std::make_unique<CTileGrid>(180, 50, tile.cx, tile.cy);
    CTileGroup* group = layout.PlaceTiles(std::move(source), std::move(grid), CSize(0, 0));
    ASSERT_NE(group, nullptr);
    // Each 98-pixel tile fills a 100-pixel sheet's width, so the second goes below the first.
    EXPECT_EQ(TileCount(layout), 2);
    EXPECT_EQ(group->GetCount(), 2);
    EXPECT_EQ(group->GetPlacements().size(), 2u);
    EXPECT_TRUE(layout.GetPendingImages().empty());

    // With a height limit each tile needs its own sheet.
    CJobLayout limited(100, 60, 100);
    NoMarks(limited);
    auto src2 = std::make_unique<CPlacedImg>(std::make_unique<CountedImg>(CSize(180, 50)), nullptr);
    // A tile is 50 high and the sheet 60, so the 10 pixels left below the first tile cannot hold
    // the second.
    CTileGroup* g2 = limited.PlaceTiles(std::move(src2), std::make_unique<CTileGrid>(180, 50, 98, 0), CSize(0, 0));
    ASSERT_NE(g2, nullptr);
    EXPECT_EQ(limited.GetSheetCount(), 2);
    EXPECT_EQ(limited.GetSheet(0)->GetCount(), 1);
    EXPECT_EQ(limited.GetSheet(1)->GetCount(), 1);
    EXPECT_EQ(g2->GetPlacements()[1].sheet, limited.GetSheet(1));
}

TEST_F(JobLayoutTest, TurnedTilesAndPosterEdgesGetTheirSupplements) {
    CJobLayout layout(1000, 0, 100);
    // The derived mark values follow only after Recalc, so it comes between the change and the
    // placing.
    layout.GetMarks().cutDistance = 5;
    layout.GetMarks().Recalc();
    auto source = std::make_unique<CPlacedImg>(std::make_unique<CountedImg>(CSize(300, 100)), nullptr);
    auto grid = std::make_unique<CTileGrid>(300, 100, 100, 0);
    // Three tiles of 100 are built from the width of 300, and alternate turns every second one,
    // which gives 0, 180, 0 below.
    grid->SetAlternate(1);
    grid->BuildTiles();
    CTileGroup* group = layout.PlaceTiles(std::move(source), std::move(grid), CSize(0, 0));
    ASSERT_NE(group, nullptr);
    std::vector<int> rotations;
    std::vector<int> supplemented;
    CTileGroupIterator it(group);
    while (CPlacedImg* t = it.Next()) {
        rotations.push_back(t->GetImage()->GetRotation());
        supplemented.push_back(t->GetSupplements() != nullptr);
    }
    EXPECT_EQ(rotations, (std::vector<int>{0, 180, 0}));
    EXPECT_EQ(supplemented, (std::vector<int>{1, 1, 1}));
    EXPECT_EQ(layout.GetPendingImages().size(), 0u);
}

TEST_F(JobLayoutTest, ASheetNarrowerThanItsMarginsAddsNoEmptySheets) {
    CJobLayout layout(40, 0, 100);  // default marks need 36 pixels each side
    auto source = std::make_unique<CPlacedImg>(std::make_unique<CountedImg>(CSize(100, 50)), nullptr);
    const CSize tile = layout.GetMaxTileSize(*source, nullptr);
    // Margins of 36 on both sides take 72 of the 40 pixels, so no width is left for a tile.
    EXPECT_LE(tile.cx, 0);
    layout.PlaceTiles(std::move(source), std::make_unique<CTileGrid>(100, 50, tile.cx, tile.cy), CSize(0, 0));
    // No new sheet would be any wider, so placing must stop with the image pending instead of
    // adding sheets without end.
    EXPECT_EQ(layout.GetSheetCount(), 1);
    EXPECT_EQ(layout.GetPendingImages().size(), 1u);
}

TEST_F(JobLayoutTest, RebuildForANarrowerSheetMakesPosters) {
    CJobLayout wide(300, 0, 100);
    NoMarks(wide);
    wide.SetName("job");
    ASSERT_EQ(wide.PlaceImage(NewPlaced(0, 0, 250, 50, "big"), nullptr, 0), 1);
    ASSERT_EQ(wide.PlaceImage(NewPlaced(0, 60, 80, 40, "small"), nullptr, 0), 1);

    // Builds a new layout from an existing one for another sheet size. Images that still fit are
    // copied; a wider one is cut into tiles. The 250 pixels need three tiles, since two of 98
    // cover only 196.
    CJobLayout narrow(CSize(100, 0), wide);
    EXPECT_EQ(narrow.GetName(), "job");
    EXPECT_EQ(narrow.GetSheetWidth(), 100);
    // The 250-pixel image in tiles of at most 98, the small one copied whole.
    EXPECT_EQ(TileCount(narrow), 3);
    ASSERT_EQ(Groups(narrow).size(), 1u);
    EXPECT_EQ((*Groups(narrow).begin())->GetSource()->GetImage()->GetSourceName(), "big");
    int whole = 0;
    for (int i = 0; i < narrow.GetSheetCount(); ++i)
        for (CPlacedImg* p : *narrow.GetSheet(i)) {
            // Tile or not, nothing may reach beyond the new width.
            EXPECT_LE(p->GetOuter().right, 100);
            whole += !p->IsTile();
        }
    EXPECT_EQ(whole, 1);
    EXPECT_TRUE(narrow.GetPendingImages().empty());
    // The original is untouched.
    EXPECT_EQ(TileCount(wide), 0);

    // Rebuilt for a size its tiles still fit, a poster keeps its grid: a copied group with new tiles.
    CJobLayout again(CSize(120, 0), narrow);
    EXPECT_EQ(TileCount(again), 3);
    ASSERT_EQ(Groups(again).size(), 1u);
    // The groups must be different objects, because each layout deletes its own.
    EXPECT_NE(*Groups(again).begin(), *Groups(narrow).begin());
}

TEST_F(JobLayoutTest, ScaleScalesEachTileGroupOnce) {
    CJobLayout layout(1000, 0, 100);
    NoMarks(layout);
    auto source = std::make_unique<CPlacedImg>(std::make_unique<CountedImg>(CSize(300, 200)), nullptr);
    CTileGroup* group =
        layout.PlaceTiles(std::move(source), std::make_unique<CTileGrid>(300, 200, 100, 100), CSize(0, 0));
    // Three columns by two rows.
    ASSERT_EQ(group->GetCount(), 6);
    layout.Scale(2);
    EXPECT_EQ(layout.GetResolution(), 200);
    EXPECT_EQ(layout.GetSheetWidth(), 2000);
    // All six tiles lead to the same group, so a Scale that went through the group for each tile
    // would double the source again and again. Scaled once, 300 by 200 becomes 600 by 400, and the
    // length of the columns follows.
    EXPECT_EQ(group->GetSource()->GetImageSize(), CSize(600, 400));
    EXPECT_EQ(group->GetGrid()->Columns().GetLength(), 600);
}

TEST_F(JobLayoutTest, PrintRunsCopiesOverSheetsWithLogAndCuts) {
    CJobLayout layout(100, 100, 100);
    NoMarks(layout);
    layout.PlaceImage(NewPlaced(0, 0, 50, 50), nullptr, 0);
    // The added sheet becomes the current one, so the second image can go to the same corner
    // without overlapping the first.
    layout.AddSheet();
    layout.PlaceImage(NewPlaced(0, 0, 50, 50), nullptr, 0);
    FakeJobDevice device;
    NoMarksCutter cutter;

    // Zero copies count as success, but nothing is printed or logged and no print record is made.
    EXPECT_EQ(layout.PrintSheets(&device, nullptr, nullptr, 0), 1);
    EXPECT_TRUE(g_calls.empty());
    EXPECT_EQ(layout.GetPrintRecord(), nullptr);

    // This device cannot make copies, so the layout goes through its two sheets twice and asks for
    // one copy each time: 2 * 2 = 4 prints.
    EXPECT_EQ(layout.PrintSheets(&device, nullptr, nullptr, 2), 1);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"open", "start 2", "print 1x1", "print 1x1", "print 1x1",
                                                 "print 1x1", "end 0", "close"}));
    ASSERT_NE(layout.GetPrintRecord(), nullptr);
    EXPECT_EQ(layout.GetPrintRecord()->ditherMethod, "Diffusion");
    EXPECT_EQ(layout.IsModified(), 1);

    // The device makes the copies; the record still says how many.
    g_calls.clear();
    device.makesCopies = 1;
    // Now each sheet is printed once and the device is told the number first, while the log still
    // reports 3 from the record.
    EXPECT_EQ(layout.Print(&device, nullptr, nullptr, 3), 1);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"device copies 3", "open", "start 3", "print 1x1", "print 1x1",
                                                 "end 0", "close"}));

    // The third case shows that a sheet whose print failed is not cut afterwards, and the last
    // that mode 1 cuts nothing although a cutter is present. A failed print ends the job at once,
    // and the log is told so with 1.
    struct Case {
        int mode;
        int failAt;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {IJobDevice::CUT_BEFORE_PRINT, -1, {"cut 1", "print 1x1", "cut 1", "print 1x1", "end 0"}},
        {IJobDevice::CUT_AFTER_PRINT, -1, {"print 1x1", "cut 1", "print 1x1", "cut 1", "end 0"}},
        {IJobDevice::CUT_AFTER_PRINT, 1, {"print 1x1", "end 1"}},
        {1, 2, {"print 1x1", "print 1x1", "end 1"}},
    };
    device.makesCopies = 0;
    device.cutter = &cutter;
    for (const Case& c : cases) {
        g_calls.clear();
        device.cutMode = c.mode;
        // Set anew for each case, because earlier prints have already counted it down.
        run.printsLeft = c.failAt;
        EXPECT_EQ(layout.PrintSheets(&device, nullptr, nullptr, 1), c.failAt < 0 ? 1 : 0);
        // Leaves out "open", "start 1" and "close", which frame each of these runs, so the cases
        // list only what lies between.
        std::vector<std::string> middle(g_calls.begin() + 2, g_calls.end() - 1);
        EXPECT_EQ(middle, c.calls) << "mode " << c.mode << " fail " << c.failAt;
    }
}

TEST_F(JobLayoutTest, CutSheetsStopsWithoutACutRun) {
    CJobLayout layout(100, 100, 100);
    NoMarksCutter cutter;
    layout.AddSheet();
    EXPECT_EQ(layout.CutSheets(&cutter, nullptr), 1);
    // A new layout already has one sheet, so there are two after AddSheet, and both are cut
    // although they are empty.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"cut 0", "cut 0"}));
    ISheetCutRun::SetCutRun(nullptr);
    // With nothing registered to do the cutting the call must report failure, not pass as done.
    EXPECT_EQ(layout.CutSheets(&cutter, nullptr), 0);
}

}  // namespace
