// The colour adaptation sheet offscreen on the fake clock, over an RGB and a CMYK image with a BMP
// snapshot and lcms2-made profiles: the pages' edits reach the edited profile and the adapted
// preview's transform 800 ms after the last change, auto refresh off stores nothing until OK (which
// stores first), .qcc files save the current edit and load back (a bad one is refused), the colour
// values window follows its button and never opens for CMYK.
#include "dialogs/color_adapt_sheet.h"

#include "colormgmt/color_transform.h"
#include "colormgmt/image_profile.h"
#include "dialogs/color_values_dlg.h"
#include "dialogs/preview_chain.h"
#include "dialogs/tune_preview_list_dlg.h"
#include "dialogs/tune_preview_wnd.h"
#include "platform/image/color_adapt.h"
#include "platform/ui/timer_service.h"
#include "platform/ui/tool_bar_static.h"
#include "resources/common/framework_ids.h"
#include "resources/qvui7/color_adapt_sheet_ids.h"
#include "tests/dialogs/tune_fixture.h"
#include "tests/engine/memory_img.h"
#include "tests/support/bmp_file.h"
#include "tests/support/qt/screenshot.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace fs = std::filesystem;

namespace {

using namespace std::chrono_literals;

// The command id under which the sheet reports to its target; the code that comes with it says how
// the sheet ended.
constexpr UINT kNotify = 111;
// The first edit field has this id on the brightness page and on the balance page alike, so the
// active page decides which one is meant.
constexpr int kFirstEdit = 1031;

void Pump() {
    // Several rounds, because handling one event can post others that a single pass might leave
    // behind.
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

int Brightness(const CColorAdapt& adapt) {
    int brightness = 0, contrast = 0;
    adapt.LookupGetHellKontr(&brightness, &contrast);
    return brightness;
}
int Brightness(const CImageProfile& profile) { return Brightness(profile.GetColorAdapt()); }

// An image whose source file is the snapshot picture.
class PictureImg : public MemoryImg {
public:
    // No pixel data is given; the snapshot comes from the source file named by the path.
    PictureImg(std::string path, int model) : MemoryImg(40, 30, 3, {}), m_path(std::move(path)), m_model(model) {}
    CString GetSourceName() const override { return m_path.c_str(); }
    int GetColorModel() const override { return m_model; }

private:
    std::string m_path;
    int m_model;
};

// The command's side: the notification codes, and the brightness the sheet held at each.
class Recorder : public CCmdTarget {
public:
    BOOL OnCmdMsg(UINT nID, int nCode, void*, AFX_CMDHANDLERINFO*) override {
        // The pointer is cleared after the first code, so each opened sheet is recorded once.
        // TearDown also reads it to see whether a sheet is still open.
        if (nID == kNotify && sheet) {
            codes.push_back(nCode);
            // The profile has to be read during the notification, as the sheet is gone afterwards.
            const CColorAdapt& adapt = sheet->GetEditedProfile().GetColorAdapt();
            brightness.push_back(Brightness(adapt));
            int magentaGreen = 0, yellowBlue = 0;
            adapt.LookupGetFarbBalance(&cyanRed, &magentaGreen, &yellowBlue);
            // The sheet goes once it has told.
            sheet = nullptr;
        }
        return TRUE;
    }
    CColorAdaptSheet* sheet = nullptr;
    std::vector<int> codes;
    std::vector<int> brightness;
    int cyanRed = 0;
};

class ColorAdaptSheetTest : public TuneFixture {
protected:
    void SetUp() override {
        TuneFixture::SetUp();
        auto timers = std::make_unique<CFakeTimerService>();
        // The service takes ownership below; the raw pointer stays here only to move the clock.
        m_timers = timers.get();
        AfxSetTimerService(std::move(timers));
    }
    void TearDown() override {
        // Closing sends a code, which clears the recorder's pointer. The sheet must be gone before
        // the clock is taken away, because its timers run on it.
        if (m_recorder.sheet) m_recorder.sheet->Close(IDCANCEL);
        Pump();
        AfxSetTimerService(nullptr);
        TuneFixture::TearDown();
    }
    CColorAdaptSheet& Open(int model) {
        // Kept in the fixture because the sheet works on the image while it is open.
        m_image = std::make_unique<PictureImg>(m_picture, model);
        if (model == IMG_MODEL_CMYK) m_rgb.SetCmyk(4);
        m_sheet = new CColorAdaptSheet(*m_image, m_rgb, 0);
        // EXPECT instead of ASSERT, which can't be used in a function that returns a value.
        EXPECT_TRUE(m_sheet->Create(nullptr));
        m_sheet->SetNotify(kNotify, &m_recorder);
        m_recorder.sheet = m_sheet;
        Pump();
        return *m_sheet;
    }
    // As typed over the old text on page index, which becomes the active one.
    void Type(int page, int id, const char* text) {
        // Comes first, since the field is looked up on the active page.
        m_sheet->SetActivePage(page);
        auto* edit = qobject_cast<QLineEdit*>(m_sheet->GetActivePage()->GetDlgItemWidget(id));
        ASSERT_NE(edit, nullptr);
        edit->selectAll();
        // Sent key by key, so +25 makes three changes and not one.
        QTest::keyClicks(edit, text);
        Pump();
    }
    QString EditText(int id) const {
        return qobject_cast<QLineEdit*>(m_sheet->GetActivePage()->GetDlgItemWidget(id))->text();
    }
    QToolButton* Button(UINT id) const {
        CToolBarStatic& bar = m_sheet->GetToolBar();
        return bar.GetButtonWidget(bar.CommandToIndex(id));
    }
    bool RefreshPending() const { return m_timers->IsRunning(m_sheet->GetSafeHwnd(), ADAPT_REFRESH_TIMER); }
    UINT RefreshPeriod() const { return m_timers->Period(m_sheet->GetSafeHwnd(), ADAPT_REFRESH_TIMER); }
    static bool WaitForPicture(CProgressDibWnd& preview) {
        // Measured on the real clock: the pictures are made by a worker that the fake clock
        // doesn't drive. After ten seconds the wait gives up with false.
        for (auto end = std::chrono::steady_clock::now() + 10s; std::chrono::steady_clock::now() < end;) {
            QApplication::processEvents();
            // A picture alone isn't enough, since an older one may still be shown while the worker
            // makes the next.
            if (preview.GetPicture() && preview.GetWorker().IsIdle()) return true;
            std::this_thread::sleep_for(1ms);
        }
        return false;
    }

    CFakeTimerService* m_timers = nullptr;
    std::unique_ptr<PictureImg> m_image;
    CColorAdaptSheet* m_sheet = nullptr;
    Recorder m_recorder;
};

TEST_F(ColorAdaptSheetTest, AnEditReachesTheProfileAndTheAdaptedPreview800MillisecondsAfterTheLastChange) {
    CColorAdaptSheet& sheet = Open(IMG_MODEL_RGB);
    ASSERT_NE(sheet.GetPreviewList(), nullptr);
    ASSERT_EQ(sheet.GetPreviewList()->GetPreviewCount(), 2);
    EXPECT_NE(sheet.GetChain().GetColorValues(), nullptr);
    EXPECT_EQ(RefreshPeriod(), UINT(ADAPT_REFRESH_CREATED));
    // Uses up the refresh that creation started, so that the timer seen later comes from the
    // edits. It doesn't start again by itself.
    m_timers->Advance(ADAPT_REFRESH_CREATED);
    EXPECT_FALSE(RefreshPending());

    Type(0, kFirstEdit, "+2");
    // Typed before the first wait is over, so only the last value may arrive.
    Type(0, kFirstEdit, "+25");
    EXPECT_EQ(RefreshPeriod(), UINT(ADAPT_REFRESH_EDITED));
    // One millisecond short of the wait the profile must still be unchanged; the next step
    // completes it.
    m_timers->Advance(ADAPT_REFRESH_EDITED - 1);
    EXPECT_EQ(Brightness(sheet.GetEditedProfile()), 0);
    m_timers->Advance(1);
    EXPECT_EQ(Brightness(sheet.GetEditedProfile()), 25);
    EXPECT_EQ(Brightness(m_rgb), 0) << "the image's own profile is the command's to change";

    CTunePreviewWnd* original = sheet.GetPreviewList()->GetPreview(0);
    CTunePreviewWnd* adapted = sheet.GetPreviewList()->GetPreview(1);
    ASSERT_TRUE(WaitForPicture(*original));
    ASSERT_TRUE(WaitForPicture(*adapted));
    ASSERT_NE(adapted->GetTransform(), nullptr);
    EXPECT_EQ(Brightness(adapted->GetTransform()->GetColorAdapt()), 25);
    // The first preview shows the image without the edit, so its transform must not take it over.
    EXPECT_EQ(Brightness(original->GetTransform()->GetColorAdapt()), 0);

    // "-" alone is no number: nothing is stored until a number comes.
    Type(0, kFirstEdit, "-");
    // The wait runs out, but the page refuses to store, so the 25 from before stays.
    m_timers->Advance(ADAPT_REFRESH_EDITED);
    EXPECT_EQ(Brightness(sheet.GetEditedProfile()), 25);
}

TEST_F(ColorAdaptSheetTest, WithAutoRefreshOffNothingIsStoredUntilOkWhichStoresFirst) {
    CColorAdaptSheet& sheet = Open(IMG_MODEL_RGB);
    ASSERT_TRUE(Button(ID_ADAPT_AUTO_REFRESH)->isChecked());
    Button(ID_ADAPT_AUTO_REFRESH)->click();
    EXPECT_FALSE(sheet.GetAutoRefresh());
    EXPECT_FALSE(Button(ID_ADAPT_AUTO_REFRESH)->isChecked());
    // Opening the sheet had left a refresh waiting; switching off must stop that one too.
    EXPECT_FALSE(RefreshPending());

    Type(1, kFirstEdit, "30");
    EXPECT_FALSE(RefreshPending());
    // Far longer than any refresh wait after an edit, to show that none is hidden.
    m_timers->Advance(5000);
    Type(0, kFirstEdit, "-10");
    EXPECT_EQ(Brightness(sheet.GetEditedProfile()), 0);

    // The recorder reads the profile when the code arrives, so it sees -10 only if OK stores
    // before it reports. The sheet isn't used after this.
    sheet.OnOK();
    Pump();
    EXPECT_EQ(m_recorder.codes, std::vector<int>{IDOK});
    EXPECT_EQ(m_recorder.brightness, std::vector<int>{-10});
    EXPECT_EQ(m_recorder.cyanRed, 30) << "the page not shown last is stored too";
}

TEST_F(ColorAdaptSheetTest, AnAdaptationFileHoldsTheCurrentEditAndLoadsBackAndABadOneChangesNothing) {
    CColorAdaptSheet& sheet = Open(IMG_MODEL_RGB);
    const std::string file = m_dir.file("warm.qcc");
    Type(0, kFirstEdit, "-40");
    // Saved without moving the clock, while the profile still lacks the -40. The save must
    // therefore fetch the value from the pages.
    ASSERT_TRUE(sheet.SaveAdaptation(file.c_str()));
    // A different value, so that the load has something to replace in both the profile and the
    // field.
    Type(0, kFirstEdit, "10");
    m_timers->Advance(ADAPT_REFRESH_EDITED);
    ASSERT_EQ(Brightness(sheet.GetEditedProfile()), 10);

    ASSERT_TRUE(sheet.LoadAdaptation(file.c_str()));
    // The load reaches the profile at once, without waiting for the timer; only the refresh that
    // follows is delayed.
    EXPECT_EQ(Brightness(sheet.GetEditedProfile()), -40);
    EXPECT_EQ(EditText(kFirstEdit), "-40");
    EXPECT_EQ(RefreshPeriod(), UINT(ADAPT_REFRESH_SWITCHED));

    // The temporary stream is closed at the end of this statement, so the file is complete before
    // it is read.
    std::ofstream(m_dir.file("bad.qcc")) << "not an adaptation";
    EXPECT_FALSE(sheet.LoadAdaptation(m_dir.file("bad.qcc").c_str()));
    ASSERT_EQ(m_messages.AskedCount(), 1u);
    EXPECT_NE(m_messages.Asked()[0].text.Find("bad.qcc"), -1) << m_messages.Asked()[0].text.c_str();
    EXPECT_EQ(Brightness(sheet.GetEditedProfile()), -40);
    // The folder doesn't exist, so the file can't be created and the write fails.
    EXPECT_FALSE(sheet.SaveAdaptation(m_dir.file("missing/folder/x.qcc").c_str()));
    ASSERT_EQ(m_messages.AskedCount(), 2u);
    EXPECT_NE(m_messages.Asked()[1].text.Find("x.qcc"), -1);
    EXPECT_NE(m_messages.Asked()[1].text, m_messages.Asked()[0].text) << "a write error says so";
}

TEST_F(ColorAdaptSheetTest, TheColourValuesWindowFollowsItsButtonAndNeverOpensForCmyk) {
    {
        CColorAdaptSheet& sheet = Open(IMG_MODEL_RGB);
        ASSERT_NE(sheet.GetChain().GetColorValues(), nullptr);
        EXPECT_TRUE(Button(ID_ADAPT_COLOR_VALUES)->isChecked());
        // The window is open from the start, so the first click closes it and the second brings it
        // back.
        Button(ID_ADAPT_COLOR_VALUES)->click();
        Pump();
        EXPECT_EQ(sheet.GetChain().GetColorValues(), nullptr);
        EXPECT_FALSE(Button(ID_ADAPT_COLOR_VALUES)->isChecked());
        Button(ID_ADAPT_COLOR_VALUES)->click();
        Pump();
        EXPECT_NE(sheet.GetChain().GetColorValues(), nullptr);
        // The sheet has to be closed before Open is called again, because Open replaces the image
        // it works on. The inner block ends the reference with it.
        sheet.Close(IDCANCEL);
        Pump();
        EXPECT_EQ(m_recorder.codes, std::vector<int>{IDCANCEL});
    }
    CColorAdaptSheet& cmyk = Open(IMG_MODEL_CMYK);
    EXPECT_TRUE(cmyk.IsNotRgb());
    EXPECT_EQ(cmyk.GetChain().GetColorValues(), nullptr);
    EXPECT_FALSE(Button(ID_ADAPT_COLOR_VALUES)->isEnabled());
    // Called directly, past the disabled button, to show that the refusal is in the sheet and not
    // just in the button.
    cmyk.ShowColorValues(TRUE);
    EXPECT_EQ(cmyk.GetChain().GetColorValues(), nullptr);
}

// Each page with the previews around the sheet, the colour values window and the preview list.
TEST_F(ColorAdaptSheetTest, DISABLED_ScreenshotsOfTheSheet) {
    const char* folder = std::getenv("CALDERINE_SCREENSHOT_DIR");
    ASSERT_NE(folder, nullptr);
    // Written before the sheet opens, which takes its snapshot from this file. The gradient spans
    // the full range: 239 * 255 / 239 and 159 * 255 / 159 both give 255.
    WriteBmp24(m_picture, 240, 160, [](int x, int y) {
        return std::array<std::uint8_t, 3>{std::uint8_t(x * 255 / 239), std::uint8_t(y * 255 / 159), std::uint8_t(120)};
    });
    CColorAdaptSheet& sheet = Open(IMG_MODEL_RGB);
    Type(0, kFirstEdit, "+35");
    m_timers->Advance(ADAPT_REFRESH_EDITED);
    CTunePreviewListDlg& list = *sheet.GetPreviewList();
    // Both previews must have finished, or a shot could catch one without its picture.
    for (int i = 0; i < list.GetPreviewCount(); ++i) ASSERT_TRUE(WaitForPicture(*list.GetPreview(i)));
    Button(ID_ADAPT_PREVIEW_LIST)->click();
    const char* names[] = {"color_adapt_brightness.png", "color_adapt_balance.png", "color_adapt_gradation.png"};
    for (int page = 0; page < 3; ++page) {
        sheet.SetActivePage(page);
        SettleWindows();
        EXPECT_TRUE(SaveWindowsShot({sheet.GetSafeHwnd(), list.GetSafeHwnd(), list.GetPreview(0)->GetSafeHwnd(),
                                     list.GetPreview(1)->GetSafeHwnd(), sheet.GetChain().GetColorValues()->GetSafeHwnd()},
                                    folder, names[page]));
    }
}

}  // namespace
