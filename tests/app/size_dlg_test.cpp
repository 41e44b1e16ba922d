// The size command and dialog: the dialog's conversions in percent, pixels and a length unit (heights
// through the vertical ratio), the proportions kept while typing, unit changes, the refusal of a
// size without pixels, and the command's one undoable step, its Cancel and its rectangle form.
#include "app/scale_cmd.h"
#include "app/scale_dlg.h"
#include "colormgmt/unit_table.h"
#include "platform/ui/metrics_service.h"
#include "resources/common/framework_ids.h"
#include "resources/qvui7/size_ids.h"
#include "tests/app/job_fixtures.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

namespace {

// An image that takes the output size it is given.
class SizedImg : public CountedImg {
public:
    SizedImg(CSize size, const char* name) : CountedImg(size, name), m_size(size) { m_name = name; }
    // The copy takes m_size along, so a clone can be resized without changing the image it came
    // from.
    std::unique_ptr<CAbstImg> Clone() const override { return std::make_unique<SizedImg>(*this); }
    void GetSize(CSize* out) const override { *out = m_size; }
    void SetSize(int cx, int cy, int keepAspect) override {
        // The base class gets the call first; then the size is taken as given, whatever keepAspect
        // says, so the tests see exactly the pixels the command asked for.
        CAbstImg::SetSize(cx, cy, keepAspect);
        m_size = CSize(cx, cy);
    }

private:
    CSize m_size;
};

CString Text(CWnd& w, int id) {
    CString s;
    w.GetDlgItemText(id, s);
    return s;
}

// Units of a 720 x 360 device: millimetres and inches.
class SizeTest : public JobDocTest {
protected:
    void SetUp() override {
        JobDocTest::SetUp();
        // Fixed metrics keep the dialog's layout independent of the desktop the tests run on.
        AfxSetMetrics(std::make_unique<CFixedMetricsService>());
        ASSERT_TRUE(owner.CreateEx(0, nullptr, "owner", WS_POPUP | WS_VISIBLE, CRect(300, 100, 1200, 800), nullptr, 0));
        mm = units.AddUnit("mm", "mm", 25.4, 1);
        inch = units.AddUnit("in", "inch", 1.0, 2);
        units.SetResolution(720);
        // 720 pixels make an inch across, and the ratio of 0.5 makes it 360 pixels down, so a 720
        // x 360 image measures one inch by one inch.
        units.SetRatio(0.5);
        units.SetCurrentUnit(inch);
    }
    void TearDown() override {
        // Events still queued by a closing dialog are handled while its owner window exists.
        QCoreApplication::processEvents();
        owner.DestroyWindow();
        AfxSetMetrics(nullptr);
        JobDocTest::TearDown();
    }

    static void Click(CWnd& w, int id) { qobject_cast<QAbstractButton*>(w.GetDlgItemWidget(id))->click(); }
    static void Type(CWnd& w, int id, const char* text) {
        auto* edit = qobject_cast<QLineEdit*>(w.GetDlgItemWidget(id));
        // With the old text selected the first key replaces it. The keys are sent one by one, so
        // the dialog reacts as it does to an operator's typing, which setText would not bring
        // about.
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
    static void ChooseUnit(CWnd& w, int unit) {
        auto* combo = qobject_cast<QComboBox*>(w.GetDlgItemWidget(IDC_SIZE_UNIT));
        combo->setCurrentIndex(unit);
        // setCurrentIndex alone does not send activated, the signal Qt keeps for a choice by the
        // user.
        emit combo->activated(unit);
    }
    CPlacedImg* PutSized(int x, int y, int cx, int cy, const char* name = "img") {
        // The document gets the item through a selection; the returned pointer is for comparing
        // with Items() later.
        auto* item = new CPlacedImg(std::make_unique<SizedImg>(CSize(cx, cy), name), nullptr);
        item->Offset(x, y);
        Doc().AddItems(CSelection(item, 0));
        return item;
    }
    // The size dialog of a command on the current item.
    CScaleDlg* Open(CScaleCmd*& command) {
        // The command is not deleted here. After Execute the dialog stays open and control comes
        // back to the test, which then works the dialog itself.
        command = new CScaleCmd(&Doc(), &owner, &units);
        command->Execute();
        EXPECT_NE(command->GetDialog(), nullptr);
        return command->GetDialog();
    }

    CWnd owner;
    CUnitTable units;
    int mm = 0, inch = 0;
};

TEST_F(SizeTest, ConversionsInPercentPixelsAndLengthsWithHeightsThroughTheRatio) {
    std::unique_ptr<CPlacedImg> item(NewPlaced(0, 0, 1440, 720));
    CScaleDlg dlg(*item, units);
    // The table's millimetres and inches, and the dialog's own percent and pixel units.
    ASSERT_EQ(dlg.GetUnits().GetUnitCount(), 4);
    EXPECT_EQ(dlg.GetUnits().GetUnit(dlg.GetPercentUnit())->key, "%");
    // As many units per inch as the device has pixels, so a value in this unit is the pixel count
    // itself.
    EXPECT_EQ(dlg.GetUnits().GetUnit(dlg.GetPixelUnit())->unitsPerInch, 720);
    struct Case {
        const char* what;
        int unit;
        bool vertical;
        double pixels, value;
    } cases[] = {
        {"inch wide", inch, false, 720, 1.0},
        {"an inch of height is 360 pixels", inch, true, 360, 1.0},
        {"millimetres", mm, false, 720, 25.4},
        {"half the width", dlg.GetPercentUnit(), false, 720, 50},
        {"a quarter of the height", dlg.GetPercentUnit(), true, 180, 25},
        {"pixels", dlg.GetPixelUnit(), false, 1440, 1440},
    };
    for (const Case& c : cases) {
        // The unit applies to both directions, so each row is checked there and back: a quarter of
        // the 720 pixel height is 180 pixels, which reads as 25 percent, and 25 percent gives 180
        // again.
        dlg.SetUnit(c.unit);
        EXPECT_DOUBLE_EQ(dlg.ToUnit(c.pixels, c.vertical), c.value) << c.what;
        EXPECT_EQ(dlg.FromUnit(c.value, c.vertical), int64_t(c.pixels)) << c.what;
    }
    // Percent rounds to the nearest pixel.
    dlg.SetUnit(dlg.GetPercentUnit());
    // 33.33 percent of 720 is 239.976; cutting off the fraction would give 239.
    EXPECT_EQ(dlg.FromUnit(33.33, true), 240);
    // A cropped size of 0 gives no percentage instead of dividing by it.
    std::unique_ptr<CPlacedImg> empty(NewPlaced(0, 0, 0, 0));
    CScaleDlg none(*empty, units);
    none.SetUnit(none.GetPercentUnit());
    EXPECT_EQ(none.ToUnit(100, false), 0);
    EXPECT_EQ(none.FromUnit(50, true), 0);
}

TEST_F(SizeTest, InPercentWithKeptProportionsOkHalvesTheImageAsOneUndoableStep) {
    CPlacedImg* item = PutSized(10, 20, 401, 200, "photo");
    CScaleCmd* command = nullptr;
    CScaleDlg* dlg = Open(command);
    ASSERT_NE(dlg, nullptr);
    // The owner is disabled while the dialog is open and must be usable again once it has closed.
    EXPECT_FALSE(owner.IsWindowEnabled());
    EXPECT_EQ(dlg->GetWindowText(), "Size of photo");
    // The image keeps its proportions unless told otherwise.
    EXPECT_TRUE(dlg->IsDlgButtonChecked(IDC_SIZE_KEEP_ASPECT));
    ChooseUnit(*dlg, dlg->GetPercentUnit());
    EXPECT_EQ(Text(*dlg, IDC_SIZE_WIDTH), "100.00");
    Type(*dlg, IDC_SIZE_WIDTH, "50");
    EXPECT_EQ(Text(*dlg, IDC_SIZE_HEIGHT), "50.00");
    Click(*dlg, IDOK);
    QCoreApplication::processEvents();
    EXPECT_TRUE(owner.IsWindowEnabled());
    ASSERT_TRUE(command->IsDone());
    const std::vector<CPlacedImg*> after = Items();
    ASSERT_EQ(after.size(), 1u);
    // Half of 401 is 200.5, which rounds up to 201; half of 200 is exactly 100.
    EXPECT_EQ(after[0]->GetImageSize(), CSize(201, 100));
    EXPECT_EQ(Doc().GetUndoManager().GetUndoCount(), 1);
    Doc().GetUndoManager().Undo();
    // Pointers are compared: undo has to bring back the very item that was there before, not an
    // equal copy, with its size and position.
    EXPECT_EQ(Items(), std::vector<CPlacedImg*>({item}));
    EXPECT_EQ(item->GetImageSize(), CSize(401, 200));
    EXPECT_EQ(item->GetImageRect().TopLeft(), CPoint(10, 20));
}

TEST_F(SizeTest, ALengthKeepsTheProportionsAndUnitChangesRewriteOnlyUntypedFields) {
    PutSized(0, 0, 720, 360);
    CScaleCmd* command = nullptr;
    CScaleDlg* dlg = Open(command);
    ASSERT_NE(dlg, nullptr);
    // 720 pixels wide is one inch, 360 high is one inch on this device.
    EXPECT_EQ(Text(*dlg, IDC_SIZE_WIDTH), "1.00");
    EXPECT_EQ(Text(*dlg, IDC_SIZE_HEIGHT), "1.00");
    ChooseUnit(*dlg, mm);
    // The width was not typed, so it is converted and rewritten: one inch becomes 25.4, with the
    // one decimal that the millimetre unit was added with, where inches show two.
    EXPECT_EQ(Text(*dlg, IDC_SIZE_WIDTH), "25.4");
    ChooseUnit(*dlg, inch);
    Type(*dlg, IDC_SIZE_WIDTH, "3");
    // The pixel proportion is applied to the number as typed: 3 x 360 / 720 = 1.50.
    EXPECT_EQ(Text(*dlg, IDC_SIZE_HEIGHT), "1.50");
    // Typed text stays and is read in the new unit: 3 and 1.5 pixels would be refused, millimetres not.
    ChooseUnit(*dlg, mm);
    EXPECT_EQ(Text(*dlg, IDC_SIZE_WIDTH), "3");
    Type(*dlg, IDC_SIZE_WIDTH, "25.4");
    EXPECT_EQ(Text(*dlg, IDC_SIZE_HEIGHT), "12.7");
    Click(*dlg, IDOK);
    QCoreApplication::processEvents();
    ASSERT_TRUE(command->IsDone());
    // 25.4 mm = 720 pixels; 12.7 mm of height = half an inch = 180 pixels.
    EXPECT_EQ(Items().at(0)->GetImageSize(), CSize(720, 180));
}

TEST_F(SizeTest, ASizeWithoutPixelsOrNoNumberKeepsTheDialogOpenAndCancelLeavesTheJob) {
    CPlacedImg* item = PutSized(0, 0, 720, 360);
    CScaleCmd* command = nullptr;
    CScaleDlg* dlg = Open(command);
    ASSERT_NE(dlg, nullptr);
    // With the proportions released a bad height leaves the width alone, so the refusal can only
    // come from the height.
    Click(*dlg, IDC_SIZE_KEEP_ASPECT);
    // The first two are numbers that give no pixels and bring the range message; the last is no
    // number at all and brings the parse message.
    for (const char* height : {"0", "-1", "x"}) {
        Type(*dlg, IDC_SIZE_HEIGHT, height);
        Click(*dlg, IDOK);
        ASSERT_TRUE(dlg->IsWindowVisible()) << height;
        EXPECT_EQ(command->GetState(), CUndoCmd::Running);
        // The recorder keeps the messages of the earlier rounds too, so the newest one is looked
        // at.
        const std::vector<CMessageRequest> asked = recorder.Asked();
        ASSERT_FALSE(asked.empty());
        EXPECT_EQ(asked.back().stringId, unsigned(height[0] == 'x' ? AFX_IDP_PARSE_REAL : AFX_IDP_PARSE_INT_RANGE)) << height;
        // The focus has to return to the refused field, so that the operator can correct it at
        // once.
        EXPECT_EQ(dlg->GetSafeHwnd()->focusWidget(), dlg->GetDlgItemWidget(IDC_SIZE_HEIGHT)) << height;
    }
    // After the refusals the proportions are kept again as the operator types.
    Click(*dlg, IDC_SIZE_KEEP_ASPECT);
    Type(*dlg, IDC_SIZE_WIDTH, "4");
    EXPECT_EQ(Text(*dlg, IDC_SIZE_HEIGHT), "2.00");
    Click(*dlg, IDCANCEL);
    QCoreApplication::processEvents();
    // A cancelled command stays with the document as its pending command, which is why the pointer
    // can still be compared here.
    EXPECT_EQ(Doc().GetPendingCommand(), command);
    EXPECT_EQ(Items(), std::vector<CPlacedImg*>({item}));
    EXPECT_EQ(item->GetImageSize(), CSize(720, 360));
    EXPECT_TRUE(owner.IsWindowEnabled());
}

TEST_F(SizeTest, TheViewsRectangleCommitsAtOnceAndAnEmptyOneOpensTheDialog) {
    PutSized(0, 0, 400, 200);
    // The rectangle is 200 x 100 at (50, 60), half the image's size, so both the new size and the
    // new position show in the result.
    auto* command = new CScaleCmd(&Doc(), CRect(50, 60, 250, 160), FALSE, &owner, &units);
    command->Execute();
    ASSERT_TRUE(command->IsDone());
    EXPECT_EQ(command->GetDialog(), nullptr);
    CPlacedImg* sized = Items().at(0);
    EXPECT_EQ(sized->GetImageRect(), CRect(50, 60, 250, 160));

    // Left and right are both 50, so the rectangle has no width and can't serve as a size.
    auto* asking = new CScaleCmd(&Doc(), CRect(50, 60, 50, 160), TRUE, &owner, &units);
    asking->Execute();
    ASSERT_NE(asking->GetDialog(), nullptr);
    Click(*asking->GetDialog(), IDCANCEL);
    QCoreApplication::processEvents();
    EXPECT_EQ(Items(), std::vector<CPlacedImg*>({sized}));
}

}  // namespace
