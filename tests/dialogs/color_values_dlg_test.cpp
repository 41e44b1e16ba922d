// The colour values window offscreen: its notices to the owner and its self-deletion, the values of
// a pixel through the preview chain's kinds of transform (source values in the labels' order, L, a,
// b with chroma and hue, the ink percentages of printers of 6 and 10 inks in the seven ink fields,
// the gamut mark) and the empty fields without a pixel.
#include "dialogs/color_values_dlg.h"

#include "colormgmt/color_transform.h"
#include "colormgmt/gamut_checker.h"
#include "colormgmt/image_profile.h"
#include "colormgmt/printer_profile.h"
#include "resources/qvui7/color_values_ids.h"
#include "tests/platform/color/color_fixtures.h"
#include "tests/support/program_bundle.h"
#include "tests/support/qt/screenshot.h"
#include "tests/support/temp_dir.h"

#include <QApplication>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The dialog's constructor and the owner's message map must use the same number, or the notices
// would pass the owner unseen.
constexpr UINT kNotify = 0x801;

// Stands for the sheet: records the window's notices.
class Owner : public CWnd {
public:
    // The message carries the code in WPARAM and the window's pointer in LPARAM. Code 0 comes when
    // the window opens and 1 when it closes.
    Owner() {
        MapMessage(kNotify, [this](WPARAM code, LPARAM wnd) {
            notices.push_back({int(code), reinterpret_cast<CColorValuesDlg*>(wnd)});
            return LRESULT(0);
        });
    }
    struct Notice {
        int code;
        CColorValuesDlg* dlg;
    };
    // Kept in order of arrival. The pointer in a closing notice is good for comparison only, since
    // the window object deletes itself afterwards.
    std::vector<Notice> notices;
};

// Handling one event can post another, so several rounds are run; this gives a closed window's
// put-off deletion its turn.
void Pump() {
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

class ColorValuesTest : public ::testing::Test {
protected:
    void SetUp() override {
        CString error;
        ASSERT_TRUE(AddProgramBundle("qvui7", &error)) << error.c_str();
        // The owner must exist before the values window, which sends its first notice while it is
        // being created.
        ASSERT_TRUE(owner.CreateEx(0, nullptr, "sheet", WS_POPUP | WS_VISIBLE, CRect(100, 100, 400, 300), nullptr, 0));
        source.SetRgb(3);
        // Allocated with new and held by a plain pointer because the object deletes itself with
        // its window; a smart pointer would delete it twice.
        dlg = new CColorValuesDlg(kNotify);
        ASSERT_TRUE(dlg->Create(500, 120, &owner));
        dlg->ShowWindow(SW_SHOW);
    }
    void TearDown() override {
        // A test that closed the window itself sets dlg to null. Otherwise the window goes first
        // and its events are run while the owner still exists to receive the closing notice.
        if (dlg && dlg->IsWindow()) dlg->DestroyWindow();
        Pump();
        owner.DestroyWindow();
    }
    std::string Text(int id) const {
        CString s;
        dlg->GetDlgItemText(id, s);
        return s.c_str();
    }
    // Asks whether the mark would show within the dialog, so the answer doesn't depend on whether
    // the dialog itself is visible.
    bool MarkShown() const { return dlg->GetDlgItemWidget(IDC_VALUES_OUT_OF_GAMUT)->isVisibleTo(dlg->GetSafeHwnd()); }
    // Every value field from first to last is empty.
    bool AllEmpty(int first, int last) const {
        // Walks the ids by number, so the fields of a range must have consecutive ids.
        for (int id = first; id <= last; ++id)
            if (!Text(id).empty()) return false;
        return true;
    }

    TempDir dir;
    Owner owner;
    CImageProfile source;
    CColorValuesDlg* dlg = nullptr;
};

TEST_F(ColorValuesTest, TellsTheOwnerWhenItOpensAndClosesAndGoesWithItsWindow) {
    // SetUp already created the window, so its opening notice is there before the test does
    // anything.
    ASSERT_EQ(owner.notices.size(), 1u);
    EXPECT_EQ(owner.notices[0].code, 0);
    EXPECT_EQ(owner.notices[0].dlg, dlg);
    CRect window;
    dlg->GetWindowRect(&window);
    EXPECT_EQ(window.TopLeft(), CPoint(500, 120));
    // Escape (Cancel) destroys the window; the object deletes itself afterwards (ASan sees a leak).
    dlg->SendMessage(WM_COMMAND, IDCANCEL, 0);
    // SendMessage returns after the command is handled, so the closing notice is in before any
    // event is run.
    ASSERT_EQ(owner.notices.size(), 2u);
    EXPECT_EQ(owner.notices[1].code, 1);
    // Cleared before the events run, because the object is gone after them and TearDown must not
    // touch it.
    dlg = nullptr;
    Pump();
}

TEST_F(ColorValuesTest, APixelThroughTheTransformsAndNoPixelEmptiesEverything) {
    CColorTransform adapted(&source, nullptr, nullptr, 1), lab(&source, nullptr, nullptr, 0);
    dlg->SetTransforms(&adapted, &lab, nullptr, nullptr);
    // A bitmap pixel is blue, green, red: shown as R, G, B.
    const BYTE white[3] = {255, 255, 255}, orange[3] = {20, 120, 230};
    dlg->ShowValues(orange, 3);
    EXPECT_EQ(Text(IDC_VALUES_LABEL_1), "R:");
    EXPECT_EQ(Text(IDC_VALUES_LABEL_4), "");
    // The bytes 20, 120, 230 are read from the end: the first field shows the red 230 and the
    // third the blue 20.
    EXPECT_EQ(Text(IDC_VALUES_SOURCE_1), "230");
    EXPECT_EQ(Text(IDC_VALUES_SOURCE_1 + 2), "20");
    // Only signs and wide bounds are checked for orange, so small rounding differences in the
    // transform don't matter.
    EXPECT_GT(std::atoi(Text(IDC_VALUES_A).c_str()), 0) << "orange is reddish";
    EXPECT_GT(std::atoi(Text(IDC_VALUES_B).c_str()), 0) << "and yellowish";
    const int hue = std::atoi(Text(IDC_VALUES_HUE).c_str());
    EXPECT_GT(hue, 20);
    EXPECT_LT(hue, 80) << "degrees between red and yellow";
    EXPECT_GT(std::atoi(Text(IDC_VALUES_CHROMA).c_str()), 30);
    EXPECT_TRUE(AllEmpty(IDC_VALUES_INK_1, IDC_VALUES_INK_7)) << "no printer transform";

    dlg->ShowValues(white, 3);
    EXPECT_EQ(Text(IDC_VALUES_L), "100");
    EXPECT_EQ(Text(IDC_VALUES_A), "0");
    EXPECT_EQ(Text(IDC_VALUES_B), "0");
    EXPECT_EQ(Text(IDC_VALUES_CHROMA), "0");

    // The white pixel's values are still in the fields, so this shows that a null pixel clears
    // them and doesn't merely leave them as they were.
    dlg->ShowValues(nullptr, 3);
    EXPECT_TRUE(AllEmpty(IDC_VALUES_SOURCE_1, IDC_VALUES_HUE));
    EXPECT_FALSE(MarkShown());

    // Without transforms the pixel's own values; another channel count labels C, M, Y, K.
    dlg->SetTransforms(nullptr, nullptr, nullptr, nullptr);
    const BYTE cmyk[4] = {1, 2, 3, 4};
    dlg->ShowValues(cmyk, 4);
    EXPECT_EQ(Text(IDC_VALUES_LABEL_4), "K:");
    EXPECT_EQ(Text(IDC_VALUES_SOURCE_4), "4");
    EXPECT_TRUE(AllEmpty(IDC_VALUES_L, IDC_VALUES_HUE));
}

TEST_F(ColorValuesTest, InksFillTheirFieldsUpToSevenAndNeverTheLabFields) {
    CColorTransform lab(&source, nullptr, nullptr, 0);
    const BYTE black[3] = {0, 0, 0};
    // The window has seven ink fields, so filled is the smaller of inks and 7: a printer of 10
    // inks shows its first seven and the other three are left out.
    struct Case {
        int inks;
        int filled;
    };
    for (const Case c : {Case{6, 6}, Case{10, 7}}) {
        SCOPED_TRACE(c.inks);
        CPrinterProfile printer(c.inks);
        CColorTransform inks(&source, &printer, nullptr, 0);
        // Makes sure the transform really gives one value an ink; otherwise the field checks below
        // would say nothing about 6 or 10 inks.
        ASSERT_EQ(inks.GetOutputChannelCount(), c.inks);
        dlg->SetTransforms(nullptr, &lab, &inks, nullptr);
        dlg->ShowValues(black, 3);
        // A field must be empty exactly from the index filled on: with 6 inks that is field 6
        // alone, with 10 inks none.
        for (int i = 0; i < CColorValuesDlg::kMaxInks; ++i)
            EXPECT_EQ(Text(IDC_VALUES_INK_1 + i).empty(), i >= c.filled) << "ink field " << i;
        // Black has L, chroma and hue of 0, so an ink value written past the seventh field into
        // these would show at once.
        EXPECT_EQ(Text(IDC_VALUES_L), "0");
        EXPECT_EQ(Text(IDC_VALUES_CHROMA), "0");
        EXPECT_EQ(Text(IDC_VALUES_HUE), "0");
        EXPECT_FALSE(MarkShown()) << "without a gamut checker every colour is inside";
    }
}

TEST_F(ColorValuesTest, TheMarkShowsAColourOutsideThePrintersGamut) {
    // The gamut test needs real profiles, so a source and a printer profile are written to the
    // temporary folder and loaded from there.
    WriteSrgbProfile(dir.file("srgb.icm"));
    WriteCmykPrinterProfile(dir.file("printer.icm"));
    ASSERT_TRUE(source.LoadIccFile(dir.file("srgb.icm").c_str()));
    CPrinterProfile printer(4);
    ASSERT_TRUE(printer.LoadIccFile(dir.file("printer.icm").c_str()));
    CColorTransform inks(&source, &printer, nullptr, 0);
    CGamutChecker gamut;
    ASSERT_TRUE(gamut.Create(&source, &printer));
    dlg->SetTransforms(nullptr, nullptr, &inks, &gamut);
    // In blue, green, red order the first pixel is pure blue, which this printer can't reach, and
    // the second a middle grey, which it can. Showing grey after blue also proves that the mark
    // goes off again.
    const BYTE blue[3] = {255, 0, 0}, grey[3] = {128, 128, 128};
    dlg->ShowValues(blue, 3);
    EXPECT_TRUE(MarkShown());
    dlg->ShowValues(grey, 3);
    EXPECT_FALSE(MarkShown());
}

TEST_F(ColorValuesTest, DISABLED_ScreenshotOfTheValuesWindow) {
    const char* folder = std::getenv("CALDERINE_SCREENSHOT_DIR");
    ASSERT_NE(folder, nullptr);
    // A printer of 6 inks leaves the seventh ink field empty, so the picture shows filled and
    // empty fields side by side.
    CPrinterProfile printer(6);
    CColorTransform adapted(&source, nullptr, nullptr, 1), lab(&source, nullptr, nullptr, 0), inks(&source, &printer, nullptr, 0);
    dlg->SetTransforms(&adapted, &lab, &inks, nullptr);
    const BYTE orange[3] = {20, 120, 230};
    dlg->ShowValues(orange, 3);
    SettleWindows();
    EXPECT_TRUE(SaveWindowsShot({dlg->GetSafeHwnd()}, folder, "color_values.png"));
}

}  // namespace
