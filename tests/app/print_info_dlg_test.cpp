// The print information dialog over a recording device: the copies refused outside 1 to 100, the
// colour-limit question (asked only for a different limit, asked again after Print Setup), the cut
// choice hidden or enabled per mode, the stored settings shown and adopted, and the print command's
// choice handed in and back.
#include "app/info_dialogs.h"
#include "app/print_info_dlg.h"
#include "engine/job_print_rec.h"
#include "platform/base/message_service.h"
#include "platform/ui/common_controls.h"
#include "platform/ui/modal_script.h"
#include "resources/common/framework_ids.h"
#include "resources/qvui7/info_ids.h"
#include "tests/support/program_bundle.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Plays the device behind the dialog and logs, in order, the calls that ask for the profile or
// change something. Its answers come from the public fields, which a test may set before creating
// the dialog. GetInfo and CanApplyPrintRecord leave no trace in calls.
class CFakePrintInfoDevice : public IPrintInfoDevice {
public:
    CPrintDeviceInfo info{"Proofer 44", "/dev/usb/lp0", "Diffusion", 720, "", "/profiles/glossy.icc", 300};
    bool profileLoads = true;
    int profileLimit = 300;
    bool canApply = true;
    std::vector<std::string> calls;

    CPrintDeviceInfo GetInfo() override { return info; }
    // Writes the limit even when it returns false, so a dialog that ignored the result would ask
    // about 260 in the case of the profile that does not load.
    bool GetProfileColorLimit(int inkCount, int& limit) override {
        calls.push_back("profile " + std::to_string(inkCount));
        limit = profileLimit;
        return profileLoads;
    }
    void SetColorLimit(int limit) override {
        calls.push_back("limit " + std::to_string(limit));
        info.colorLimit = limit;
    }
    // Changes the name and the profile's limit but not info.colorLimit, so the two differ
    // afterwards, 250 against 300, and the question is due.
    void PrintSetup() override {
        calls.push_back("setup");
        info.friendlyName = "Plotter";
        profileLimit = 250;
    }
    bool CanApplyPrintRecord() override { return canApply; }
    // Takes over the dither method alone; the copies in the record are left to the dialog.
    void ApplyPrintRecord(CJobPrintRec& record) override {
        calls.push_back("apply");
        info.ditherMethod = record.ditherMethod;
    }
};

class PrintInfoTest : public ::testing::Test {
protected:
    // The dialogs are created from the bundle's resources, so a test cannot go on without it.
    void SetUp() override {
        CString error;
        ASSERT_TRUE(AddProgramBundle("qvui7", &error)) << error.c_str();
        record.copies = 7;
        record.ditherMethod = "Ordered";
    }
    void TearDown() override {
        AfxClearModalScripts();
        // An expected box that did not come fails the test here.
        EXPECT_EQ(messages.Remaining(), 0u);
    }

    static CString Text(CWnd& w, int id) {
        CString s;
        w.GetDlgItemText(id, s);
        return s;
    }
    // A click on a disabled button does nothing in Qt, so the button must be enabled for the click
    // to count.
    static void Click(CWnd& w, int id) { qobject_cast<QAbstractButton*>(w.GetDlgItemWidget(id))->click(); }
    // setText goes past any validator of the edit field, so text such as -3 really reaches the
    // dialog's own check.
    static void Type(CWnd& w, int id, const char* text) { qobject_cast<QLineEdit*>(w.GetDlgItemWidget(id))->setText(text); }
    // Asks isHidden, not isVisible: in a dialog that is created but not shown, isVisible would be
    // false for every control.
    static bool Visible(CWnd& w, int id) { return !w.GetDlgItemWidget(id)->isHidden(); }
    static bool Enabled(CWnd& w, int id) { return w.GetDlgItemWidget(id)->isEnabled(); }

    CFakePrintInfoDevice device;
    CJobPrintRec record;
    CMessageRecorder messages;
    CScopedMessageService scope{messages};
};

TEST_F(PrintInfoTest, CopiesOutsideOneToHundredAreRefused) {
    CPrintInfoDlg dlg(device);
    ASSERT_TRUE(dlg.Create(IDD_PRINT_INFO)) << dlg.GetCreateError().c_str();
    dlg.ShowWindow(SW_SHOW);
    EXPECT_EQ(Text(dlg, IDC_PRINT_COPIES), "1");
    int lower = 0, upper = 0;
    dlg.GetDlgItemAs<CSpinButtonCtrl>(IDC_PRINT_COPIES_SPIN)->GetRange32(lower, upper);
    EXPECT_EQ(lower, 1);
    EXPECT_EQ(upper, 100);
    // The values just outside both ends and a negative one: each must bring one range message and
    // leave the dialog open.
    for (const char* copies : {"0", "101", "-3"}) {
        messages.Expect(AFX_IDP_PARSE_INT_RANGE, IDOK);
        Type(dlg, IDC_PRINT_COPIES, copies);
        Click(dlg, IDOK);
        EXPECT_TRUE(dlg.IsWindowVisible()) << copies;
    }
    Type(dlg, IDC_PRINT_COPIES, "100");
    Click(dlg, IDOK);
    EXPECT_FALSE(dlg.IsWindowVisible());
    EXPECT_EQ(dlg.m_copies, 100);
    dlg.DestroyWindow();
}

TEST_F(PrintInfoTest, ValuesAndTheColourLimitQuestion) {
    struct Case {
        const char* what;
        bool loads;
        int profileLimit;
        int answer;  // 0: no question
        int limitAfter;
    } cases[] = {
        {"an equal limit asks nothing", true, 300, 0, 300},
        {"a profile without a limit asks nothing", true, 0, 0, 300},
        {"a profile that does not load asks nothing", false, 260, 0, 300},
        {"No keeps the environment's", true, 260, IDNO, 300},
        {"Yes takes the profile's", true, 260, IDYES, 260},
    };
    for (const Case& c : cases) {
        CFakePrintInfoDevice fake;
        fake.profileLoads = c.loads;
        fake.profileLimit = c.profileLimit;
        // The question comes up inside Create, so its answer has to be queued before.
        if (c.answer) messages.Expect(IDS_COLOR_LIMIT_QUESTION, c.answer);
        CPrintInfoDlg dlg(fake);
        dlg.m_inkCount = 6;
        ASSERT_TRUE(dlg.Create(IDD_PRINT_INFO));
        EXPECT_EQ(fake.calls.front(), "profile 6") << c.what;
        EXPECT_EQ(fake.info.colorLimit, c.limitAfter) << c.what;
        CString limit;
        limit.Format("%d%%", c.limitAfter);
        EXPECT_EQ(Text(dlg, IDC_INFO_VALUE8), limit) << c.what;
        EXPECT_EQ(Text(dlg, IDC_INFO_VALUE1), "Proofer 44");
        EXPECT_EQ(Text(dlg, IDC_INFO_VALUE5), "720 dpi");
        EXPECT_EQ(Text(dlg, IDC_INFO_VALUE7), "glossy.icc");
        EXPECT_EQ(Text(dlg, IDC_INFO_VALUE6), "(none)");
        EXPECT_EQ(messages.Remaining(), 0u) << c.what;
        dlg.DestroyWindow();
    }
}

TEST_F(PrintInfoTest, PrintSetupRefillsAndAsksAgain) {
    CPrintInfoDlg dlg(device);
    ASSERT_TRUE(dlg.Create(IDD_PRINT_INFO));
    // After setup the new device's profile carries 250.
    messages.Expect(IDS_COLOR_LIMIT_QUESTION, IDYES);
    Click(dlg, IDC_PRINT_SETUP);
    // Create asks for the profile once and stays silent, since 300 equals 300. After setup the
    // dialog asks again, finds 250 against 300, and the Yes stores 250. The 4 is the dialog's ink
    // count when a test sets none.
    EXPECT_EQ(device.calls, (std::vector<std::string>{"profile 4", "setup", "profile 4", "limit 250"}));
    EXPECT_EQ(Text(dlg, IDC_INFO_VALUE1), "Plotter");
    EXPECT_EQ(Text(dlg, IDC_INFO_VALUE8), "250%");
    dlg.DestroyWindow();
}

TEST_F(PrintInfoTest, CutChoiceIsHiddenWithoutModeZeroElseEnabledPerMode) {
    CPrintInfoDlg hidden(device);
    // Mode 0 is available unless switched off; without it the group box and the four buttons
    // disappear together.
    hidden.m_cutModeAvailable[0] = false;
    ASSERT_TRUE(hidden.Create(IDD_PRINT_INFO));
    for (int id : {IDC_PRINT_CUT_MODE0, IDC_PRINT_CUT_MODE1, IDC_PRINT_CUT_MODE2, IDC_PRINT_CUT_MODE3, IDC_PRINT_CUT_GROUP})
        EXPECT_FALSE(Visible(hidden, id)) << id;
    hidden.DestroyWindow();

    CPrintInfoDlg shown(device);
    shown.m_cutModeAvailable[1] = true;
    shown.m_cutModeAvailable[3] = true;
    shown.m_cutMode = 3;
    ASSERT_TRUE(shown.Create(IDD_PRINT_INFO));
    EXPECT_TRUE(Visible(shown, IDC_PRINT_CUT_GROUP));
    EXPECT_TRUE(Enabled(shown, IDC_PRINT_CUT_MODE0));
    EXPECT_TRUE(Enabled(shown, IDC_PRINT_CUT_MODE1));
    // Modes 1 to 3 need to be made available one by one; mode 2 was left out, so it is visible but
    // disabled.
    EXPECT_FALSE(Enabled(shown, IDC_PRINT_CUT_MODE2));
    EXPECT_TRUE(Enabled(shown, IDC_PRINT_CUT_MODE3));
    EXPECT_TRUE(shown.IsDlgButtonChecked(IDC_PRINT_CUT_MODE3));
    Click(shown, IDC_PRINT_CUT_MODE1);
    Click(shown, IDOK);
    // m_cutMode picks the radio button at creation and takes the chosen one back on OK.
    EXPECT_EQ(shown.m_cutMode, 1);
    shown.DestroyWindow();
}

TEST_F(PrintInfoTest, StoredSettingsAreShownAndAdopted) {
    // Without a record there is nothing to show or adopt, so both buttons are disabled.
    CPrintInfoDlg none(device);
    ASSERT_TRUE(none.Create(IDD_PRINT_INFO));
    EXPECT_FALSE(Enabled(none, IDC_PRINT_SHOW_STORED));
    EXPECT_FALSE(Enabled(none, IDC_PRINT_ADOPT_STORED));
    none.DestroyWindow();

    CPrintInfoDlg dlg(device);
    dlg.m_record = &record;
    ASSERT_TRUE(dlg.Create(IDD_PRINT_INFO));
    ASSERT_TRUE(Enabled(dlg, IDC_PRINT_ADOPT_STORED));
    // Adopting takes the copies from the record and has the device apply it; the device's
    // Diffusion becomes Ordered, which the refilled field then shows.
    Click(dlg, IDC_PRINT_ADOPT_STORED);
    EXPECT_EQ(Text(dlg, IDC_PRINT_COPIES), "7");
    EXPECT_EQ(Text(dlg, IDC_INFO_VALUE4), "Ordered");

    // The stored settings dialog: Close adopts nothing, its OK adopts.
    record.ditherMethod = "Stochastic";
    // The click below opens a modal dialog and returns only once it has closed, so the script that
    // closes it must be queued first. The dialog under test holds a pointer to the record, so it
    // sees the changed dither method without being created again.
    AfxQueueModalScript([&](CWnd& stored) {
        EXPECT_EQ(Text(stored, IDC_INFO_NAME), "7");
        EXPECT_EQ(Text(stored, IDC_INFO_VALUE2), "Stochastic");
        static_cast<CDialog&>(stored).EndDialog(IDCANCEL);
    });
    Click(dlg, IDC_PRINT_SHOW_STORED);
    EXPECT_EQ(Text(dlg, IDC_INFO_VALUE4), "Ordered");
    AfxQueueModalScript([](CWnd& stored) { static_cast<CDialog&>(stored).EndDialog(IDOK); });
    Click(dlg, IDC_PRINT_SHOW_STORED);
    EXPECT_EQ(Text(dlg, IDC_INFO_VALUE4), "Stochastic");
    // One from the adopt button and one from the OK; the cancelled dialog added none.
    EXPECT_EQ(std::count(device.calls.begin(), device.calls.end(), "apply"), 2);
    dlg.DestroyWindow();

    // Without the application's adoption, only showing is offered.
    device.canApply = false;
    CPrintInfoDlg showOnly(device);
    showOnly.m_record = &record;
    ASSERT_TRUE(showOnly.Create(IDD_PRINT_INFO));
    EXPECT_TRUE(Enabled(showOnly, IDC_PRINT_SHOW_STORED));
    EXPECT_FALSE(Enabled(showOnly, IDC_PRINT_ADOPT_STORED));
    showOnly.DestroyWindow();
}

TEST_F(PrintInfoTest, ThePrintCommandsChoiceGoesInAndComesBack) {
    CPrintInfoDialogs dialogs(&device);
    CPrintInfoChoice choice;
    // The flag 1 arrives as a ticked box; the script's click unticks it, so 0 comes back.
    choice.jobFlag = 1;
    choice.cutModeAvailable[0] = choice.cutModeAvailable[2] = true;
    choice.cutMode = 2;
    choice.inkCount = 6;
    AfxQueueModalScript([](CWnd& w) {
        EXPECT_TRUE(static_cast<CDialog&>(w).IsDlgButtonChecked(IDC_PRINT_JOB_OPTION));
        EXPECT_TRUE(static_cast<CDialog&>(w).IsDlgButtonChecked(IDC_PRINT_CUT_MODE2));
        Type(w, IDC_PRINT_COPIES, "12");
        Click(w, IDC_PRINT_JOB_OPTION);
        Click(w, IDC_PRINT_CUT_MODE0);
        Click(w, IDOK);
    });
    ASSERT_TRUE(dialogs.RunPrintInfo(choice, nullptr));
    EXPECT_EQ(choice.copies, 12);
    EXPECT_EQ(choice.jobFlag, 0);
    EXPECT_EQ(choice.cutMode, 0);
    EXPECT_EQ(device.calls.front(), "profile 6");

    // Cancel hands nothing back.
    AfxQueueModalScript([](CWnd& w) {
        Type(w, IDC_PRINT_COPIES, "5");
        Click(w, IDCANCEL);
    });
    // The choice still holds 12 from the first run, so the typed 5 would show if Cancel copied
    // anything.
    EXPECT_FALSE(dialogs.RunPrintInfo(choice, nullptr));
    EXPECT_EQ(choice.copies, 12);
}

// The screenshot for reviewers (test app_info_screenshots).
TEST_F(PrintInfoTest, DISABLED_Screenshot) {
    // GoogleTest skips names starting with DISABLED_ unless told to run them; then this variable
    // must name a folder or the test fails.
    const char* folder = std::getenv("CALDERINE_SCREENSHOT_DIR");
    ASSERT_NE(folder, nullptr);
    CPrintInfoDlg dlg(device);
    dlg.m_record = &record;
    dlg.m_cutModeAvailable[1] = dlg.m_cutModeAvailable[2] = true;
    ASSERT_TRUE(dlg.Create(IDD_PRINT_INFO));
    dlg.ShowWindow(SW_SHOW);
    // Several rounds, since handling layout and paint events can post new ones that the picture
    // needs.
    for (int i = 0; i < 10; ++i) QApplication::processEvents();
    QDir().mkpath(folder);
    EXPECT_TRUE(dlg.GetSafeHwnd()->grab().save(QDir(folder).filePath("print_info_dialog.png")));
    dlg.DestroyWindow();
}

}  // namespace
