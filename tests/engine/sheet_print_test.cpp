/*
 * Drives CSheet::PrintSheet with a fake print run, device and cutter, and checks what reaches the
 * print step: the images, the pictures generated by their supplements and the cutter's
 * registration marks, with position and turn. The fakes record calls and copy the list's contents
 * while PrintSheet is running, and the tests compare these records afterwards. The print run is
 * registered statically on CSheetPrintList, so the fixture sets it before each test and clears it
 * after. Several tests also check that the sheet's own rectangles come back unchanged.
 */
#include "engine/img_suppl.h"
#include "engine/sheet.h"
#include "engine/sheet_print_list.h"
#include "tests/engine/placed_fixtures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One printed item copied by value, so that it can be compared after the print list is gone. The
// generated flag is true for supplement pictures and for marks.
struct Entry {
    CRect rect;
    bool generated;
    int rotation;
    friend bool operator==(const Entry&, const Entry&) = default;
};

std::vector<Entry> Snapshot(const CPlacedImgList& list) {
    std::vector<Entry> out;
    for (const CPlacedImg* p : list)
        out.push_back({p->GetImageRect(), p->IsGenerated(), p->GetImage()->GetRotation()});
    return out;
}

class FakePrintRun : public ISheetPrintRun {
public:
    int RenderSheetImages(CSheetPrintList& list, CProgress*, int startRow) override {
        calls.push_back("render " + std::to_string(startRow));
        rendered = Snapshot(list);
        return renderResult;
    }
    int PrintSheetCopies(CSheetPrintList& list, ISheetDevice&, CProgress*, int startRow, int copies) override {
        calls.push_back("print " + std::to_string(startRow) + " " + std::to_string(copies));
        printed = Snapshot(list);
        // The callback can only be asked through the list while the print is running, so its
        // answer is kept for the test; -1 means the print step was not reached.
        abortAnswer = list.CallAbort(7, "x");
        return printResult;
    }
    std::vector<std::string> calls;
    std::vector<Entry> rendered, printed;
    int renderResult = 1, printResult = 1, abortAnswer = -1;
};

class FakeCutter : public ISheetCutter {
public:
    int GetMarkMode() override { return mode; }
    int HasMark(int corner) override { return (corners >> corner) & 1; }
    int GetMarginLeft() override { return 708; }
    int GetMarginTop() override { return 354; }
    int GetMarginBottom() override { return 177; }
    std::unique_ptr<CPlacedImg> CreateMarkImage(CImpLibMgr*, double resolution) override {
        lastResolution = resolution;
        // A zero width stands for a cutter that has no mark picture.
        if (!markSize.cx)
            return nullptr;
        auto mark = std::make_unique<CPlacedImg>(std::make_unique<CountedImg>(markSize, "mark"), nullptr);
        mark->SetRegistrationMark();
        return mark;
    }
    int CutSheet(CSheet&, CProgress*) override { return 0; }
    int mode = 0;
    int corners = 0xF;  // corner i is bit i here
    CSize markSize{20, 30};
    double lastResolution = 0;
};

class FakeDevice : public ISheetDevice {
public:
    ISheetCutter* GetSheetCutter() override { return cutter; }
    void SetMarginLeft(int v) override { margins.push_back("L" + std::to_string(v)); }
    void SetMarginTop(int v) override { margins.push_back("T" + std::to_string(v)); }
    void SetMarginBottom(int v) override { margins.push_back("B" + std::to_string(v)); }
    ISheetCutter* cutter = nullptr;
    // One vector for all three setters keeps the order of calls across the margins, not just their
    // last values.
    std::vector<std::string> margins;
};

// A supplement that generates one 10 x 10 image right of its owner, or fails.
class SideSuppl : public CImgSuppl {
public:
    SideSuppl(CPlacedImg* owner, int result) : CImgSuppl(owner), m_result(result) {}
    int Generate() override {
        CImgSuppl::Generate();
        const CRect& r = m_owner->GetImageRect();
        // The picture is added even when the result is a failure, so the failing case also has a
        // generated image to free.
        AddAt(std::unique_ptr<CPlacedImg>(new CPlacedImg(std::make_unique<CountedImg>(CSize(10, 10)), this)), r.right,
              r.top);
        return m_result;
    }
    // The result goes along with the copy, so a cloned supplement fails or succeeds like its
    // original.
    std::unique_ptr<CImgSuppl> Clone(CPlacedImg* owner) const override { return std::make_unique<SideSuppl>(owner, m_result); }

private:
    int m_result;
};

int AnswerStop(int, const CString&) { return 1; }

class SheetPrintTest : public ::testing::Test {
protected:
    void SetUp() override {
        CSheetPrintList::SetPrintRun(&run);
        // The counter is static and shared, so the check at the end is against this starting value
        // and not against zero.
        live = CountedImg::s_live;
    }
    void TearDown() override {
        // The run is a member of the fixture, so the static pointer must not outlive it.
        CSheetPrintList::SetPrintRun(nullptr);
        // The sheet is destroyed only after TearDown, so its images must go now or they would be
        // counted as leaked.
        sheet.DeleteAll();
        EXPECT_EQ(CountedImg::s_live, live);  // every mark and generated image was freed
    }
    // Two images, the second with a supplement.
    void Fill(int supplementResult = 1) {
        // The arguments are left, top, width and height: the second image, (0, 60, 80, 40), covers
        // the rectangle (0, 60, 80, 100), and its supplement's picture starts at (80, 60).
        sheet.AddTail(NewPlaced(0, 0, 100, 50));
        CPlacedImg* b = NewPlaced(0, 60, 80, 40);
        auto list = std::make_unique<CImgSupplList>();
        list->Add(std::make_unique<SideSuppl>(nullptr, supplementResult));
        b->SetSupplements(std::move(list));
        sheet.AddTail(b);
    }
    std::vector<CRect> Rects() const {
        std::vector<CRect> out;
        for (const CPlacedImg* p : sheet)
            out.push_back(p->GetImageRect());
        return out;
    }

    FakePrintRun run;
    FakeDevice device;
    FakeCutter cutter;
    CSheet sheet{300, 1000, 0};
    int live = 0;
};

TEST_F(SheetPrintTest, WithoutCutterPrintsImagesAndSupplementsInPlace) {
    Fill();
    const auto before = Rects();
    ASSERT_EQ(sheet.PrintSheet(&device, nullptr, nullptr, AnswerStop, 5, 2), 1);
    EXPECT_EQ(run.calls, (std::vector<std::string>{"render 5", "print 5 2"}));
    const std::vector<Entry> expected = {
        {{0, 0, 100, 50}, false, 0}, {{0, 60, 80, 100}, false, 0}, {{80, 60, 90, 70}, true, 0}};
    EXPECT_EQ(run.printed, expected);
    EXPECT_EQ(run.abortAnswer, 1);  // the list carries the print's abort callback
    EXPECT_TRUE(device.margins.empty());
    EXPECT_EQ(Rects(), before);
    // The supplement on the sheet itself has generated nothing: the picture that was printed
    // belonged to the print's own copy.
    EXPECT_EQ(sheet.GetTail()->GetSupplements()->GetAt(0)->GetGenerated(), nullptr);
}

TEST_F(SheetPrintTest, CornerMarksAroundTheUsedArea) {
    Fill();
    device.cutter = &cutter;
    const auto before = Rects();
    ASSERT_EQ(sheet.PrintSheet(&device, nullptr, nullptr, nullptr, 0, 1), 1);
    EXPECT_EQ(cutter.lastResolution, 300);
    // Used extent 100 x 100: marks at (0, 0), (80, 0), (0, 130) and (80, 130); the images move down by
    // the mark height.
    const std::vector<Entry> expected = {
        {{0, 0, 20, 30}, true, 0},     {{80, 0, 100, 30}, true, 0},  {{0, 30, 100, 80}, false, 0},
        {{0, 90, 80, 130}, false, 0},  {{80, 90, 90, 100}, true, 0}, {{0, 130, 20, 160}, true, 0},
        {{80, 130, 100, 160}, true, 0},
    };
    // The comparison depends on order: entries are expected by top and then by left, so the top
    // marks come first and the bottom marks last.
    EXPECT_EQ(run.printed, expected);
    // The cutter's margins are set for the print and put back to zero afterwards.
    EXPECT_EQ(device.margins, (std::vector<std::string>{"L708", "T354", "B177", "L0", "T0", "B0"}));
    EXPECT_EQ(Rects(), before);
}

TEST_F(SheetPrintTest, TurnedCornerMarks) {
    sheet.AddTail(NewPlaced(0, 0, 100, 50));
    device.cutter = &cutter;
    cutter.mode = ISheetCutter::MARK_MODE_TURNED_CORNER;
    cutter.corners = 0x8 | 0x2;  // bottom right and top right
    ASSERT_EQ(sheet.PrintSheet(&device, nullptr, nullptr, nullptr, 0, 1), 1);
    // c = 30: the right marks at x = w + c, turned 90 (now 30 x 20) at the top and 180 at the bottom.
    const std::vector<Entry> expected = {
        {{130, 0, 160, 20}, true, 90}, {{30, 30, 130, 80}, false, 0}, {{130, 80, 150, 110}, true, 180}};
    // The image moves by 30 both ways even though no left mark is present. The bottom mark starts
    // at 80, where the moved image ends, and keeps its 20 x 30 size at 180 degrees.
    EXPECT_EQ(run.printed, expected);
    EXPECT_EQ(sheet.GetHead()->GetImageRect(), CRect(0, 0, 100, 50));
}

TEST_F(SheetPrintTest, SideMarkRowsFollowTheUsedHeight) {
    struct Case { int heightPx; std::vector<int> rows; };
    // 300 mm at 300 dpi is 3543 pixels, 1500 mm 17716; 600 mm are 7086 pixels.
    const Case cases[] = {
        {3543, {0, 3543 - 30}},
        {17716, {0, 7086, 14172}},
        {25, {0}},  // lower than the mark itself: one row
    };
    // Sheet, cutter and run are shared by the cases, so images and margins are cleared each time;
    // run.printed is overwritten by each print. A sheet shorter than 7086 pixels gets its second
    // row flush with its end (3543 - 30 = 3513), a longer one gets a row every 7086 pixels.
    for (const Case& c : cases) {
        sheet.DeleteAll();
        sheet.AddTail(NewPlaced(0, 0, 100, c.heightPx));
        device.cutter = &cutter;
        device.margins.clear();
        cutter.mode = ISheetCutter::MARK_MODE_SIDE;
        ASSERT_EQ(sheet.PrintSheet(&device, nullptr, nullptr, nullptr, 0, 1), 1);
        std::vector<int> left, right;
        // The image ends at 40 + 100 = 140 and the right column starts one mark width further on,
        // at 160. A mark at any other x fails the test.
        for (const Entry& e : run.printed) {
            if (!e.generated)
                EXPECT_EQ(e.rect, CRect(40, 0, 140, c.heightPx));  // moved right by 2 mark widths
            else if (e.rect.left == 0)
                left.push_back(e.rect.top);
            else if (e.rect.left == 3 * 20 + 100)
                right.push_back(e.rect.top);
            else
                ADD_FAILURE() << "mark at " << e.rect.left;
        }
        EXPECT_EQ(left, c.rows) << c.heightPx;
        EXPECT_EQ(right, c.rows) << c.heightPx;
        // 708 less the two mark widths in 1/1800 inch (2 * 20 / 300 * 1800 = 240).
        EXPECT_EQ(device.margins.front(), "L468");
    }
}

TEST_F(SheetPrintTest, NoMarkImagePrintsWithoutMarks) {
    Fill();
    device.cutter = &cutter;
    cutter.markSize = CSize(0, 0);
    ASSERT_EQ(sheet.PrintSheet(&device, nullptr, nullptr, nullptr, 0, 1), 1);
    EXPECT_EQ(run.printed.size(), 3u);
    // With no marks to make room for, the image stays at the origin.
    EXPECT_EQ(run.printed[0].rect, CRect(0, 0, 100, 50));
    // The cutter's left margin is passed on in full, without the deduction made for side marks.
    EXPECT_EQ(device.margins.front(), "L708");
}

TEST_F(SheetPrintTest, FailuresStopThePrintAndLeaveTheSheetAsFound) {
    Fill(0);  // the supplement fails
    device.cutter = &cutter;
    const auto before = Rects();
    EXPECT_EQ(sheet.PrintSheet(&device, nullptr, nullptr, nullptr, 0, 1), 0);
    // Supplements are generated after rendering, so their failure shows up between the two calls,
    // before any margin is set.
    EXPECT_EQ(run.calls, (std::vector<std::string>{"render 0"}));  // rendered, not printed
    EXPECT_TRUE(device.margins.empty());
    EXPECT_EQ(Rects(), before);

    // Fill appends, so the sheet is emptied first; it then rebuilds the same rectangles, which
    // keeps the earlier snapshot valid for the second half.
    sheet.DeleteAll();
    Fill();
    run.calls.clear();
    run.printResult = 0;
    EXPECT_EQ(sheet.PrintSheet(&device, nullptr, nullptr, nullptr, 0, 1), 0);
    // The margins are put back to zero even when the print step fails.
    EXPECT_EQ(device.margins.back(), "B0");
    EXPECT_EQ(Rects(), before);

    // Without a registered print run nothing can be printed.
    CSheetPrintList::SetPrintRun(nullptr);
    EXPECT_EQ(sheet.PrintSheet(&device, nullptr, nullptr, nullptr, 0, 1), 0);
    EXPECT_EQ(sheet.PrintSheet(nullptr, nullptr, nullptr, nullptr, 0, 1), 0);
}

}  // namespace
