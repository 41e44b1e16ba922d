// The colour-grid command in the program: the built-in charts of the bundle, the grid-set box and its
// picker worked by the operator's script, the print information dialog, and the stand-in TIFF driver's
// sheets. Cancel in the box prints nothing.
#include "app/app_device.h"
#include "app/color_grid_job.h"
#include "app/grid_set_source.h"
#include "app/info_dialogs.h"
#include "app/job_output_dialogs.h"
#include "dialogs/grid_set_box.h"
#include "dialogs/settings_dialogs.h"
#include "output/sheet_print_run.h"
#include "platform/base/config_folder.h"
#include "platform/base/device_env.h"
#include "platform/base/ini_entries.h"
#include "platform/base/ini_file.h"
#include "platform/ui/cmd_ui.h"
#include "platform/ui/modal_script.h"
#include "resources/qvui7/color_grid_ids.h"
#include "resources/qvui7/app_commands_ids.h"
#include "tests/app/orva_fixture.h"
#include "tests/support/dot_tiff.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTimer>
#include <QTreeWidget>

#include <filesystem>

namespace {

// Id of the message that reports a failed command; Failed() looks for it among the recorded
// requests.
enum : unsigned { IDS_COLOR_GRIDS_FAILED = 16399 };
// The chart names are matched exactly against the picker's tree, so they must be spelled as the
// bundle's charts are.
constexpr const char* kGrey = "Grey ramps CMYK";
constexpr const char* kFine = "Printer CMYK 9x9x9";

// The id must belong to a button on w, since the cast's result is used directly.
void Click(CWnd& w, int id) { qobject_cast<QAbstractButton*>(w.GetDlgItemWidget(id))->click(); }

// Remembers the last Enable call. It starts as FALSE, so a command that nobody enables counts as
// disabled.
class CCmdUIProbe : public CCmdUI {
public:
    void Enable(BOOL on) override { enabled = on; }
    BOOL enabled = FALSE;
};

// Searches the top-level widgets for one wrapped by a grid-set box. Hidden boxes are passed over,
// and nullptr means that none is showing.
CGridSetBox* FindBox() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* box = dynamic_cast<CGridSetBox*>(CWnd::FromHandlePermanent(widget)); box && widget->isVisible())
            return box;
    return nullptr;
}

// Runs the action on the grid-set box once it is up (from the command's wait).
void WhenBoxIsUp(std::function<void(CGridSetBox&)> action) {
    // The command blocks in its own wait, so the test cannot act after calling it. This timer is
    // started beforehand and polls every 20 ms from inside that wait.
    auto* timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, action] {
        CGridSetBox* box = FindBox();
        if (!box) return;
        // Stopped before the action runs, because the action may open a modal picker whose event
        // loop would otherwise fire the timer again. Deletion is deferred as this code runs from
        // the timer's own signal.
        timer->stop();
        timer->deleteLater();
        action(*box);
    });
    timer->start();
}

class ColorGridCmdTest : public OrvaAppTest {
protected:
    void SetUp() override {
        OrvaAppTest::SetUp();
        // All settings are written before the application object is created further down, so it
        // starts with the driver, dither method and print environment in place.
        CIniFile main(GetMainIniPath().c_str());
        main.PutString(IniJetdevLibs, "Stand-in", "JetTiff.dll");
        main.PutString("DitherLibs", "Diffusion", "DitherEd.dll,ed s1 t1");
        CPrintUSM user(GetUserIniPath().c_str(), &main);
        ASSERT_TRUE(user.AddPrintEnv("Charts", "Stand-in", "Four inks on the stand-in TIFF driver"));
        CPrintEnv env(&user, "Charts");
        env.PutString(PrEnv_SlotsSettingDefault, "h`1`2`3`0");
        env.PutString(PrEnv_OutputSequenceDefault, "0,1,2,3");
        env.PutString(PrEnv_Dpi, "360");
        // Maps each of the four inks, 0 to 3, to the colour with the same index.
        for (int j = 0; j < 4; ++j) {
            env.PutIndexedInt(PrEnv_Col, j, j);
            env.PutIndexedInt(PrEnv_LogCol, j, j);
        }
        // The port is a file path in the temporary directory, which is where the test later reads
        // the printed pages.
        env.PutString(PrEnv_Port, m_out.c_str());
        env.PutString(PrEnv_DitherMethod, "Diffusion");
        user.PutString(IniPrinterPorts, m_out.c_str(), "");
        user.PutString(US_PrintEnv, "Charts");
        app = std::make_unique<CTestOrvaApp>(std::make_unique<CAppDeviceHandle>());
        // Saved before InstallPrintInfoDialog replaces it, so TearDown can put it back.
        m_previousDialogs = GetJobOutputDialogs();
        InstallPrintInfoDialog();
        SetGridSetSource(MakeGridSetSource());
        CSheetPrintRun::Register();
    }
    void TearDown() override {
        // Drops scripts that a failed test left in the queue, so they cannot answer a dialog of
        // the next test.
        AfxClearModalScripts();
        SetGridSetSource({});
        SetJobOutputDialogs(m_previousDialogs);
        OrvaAppTest::TearDown();
    }
    bool CommandEnabled() {
        CCmdUIProbe ui;
        ui.m_nID = ID_COLOR_GRIDS;
        ui.DoUpdate(app.get(), TRUE);
        return ui.enabled;
    }
    // Returns only when the command has ended, so scripts and WhenBoxIsUp must be set up before
    // the call.
    void Run() { ASSERT_TRUE(app->OnCmdMsg(ID_COLOR_GRIDS, CN_COMMAND, nullptr, nullptr)); }
    bool Failed() const {
        for (const CMessageRequest& request : messages.Asked())
            if (request.stringId == IDS_COLOR_GRIDS_FAILED) return true;
        return false;
    }

    TempDir m_dir;
    // Built from m_dir, which therefore has to be declared first.
    std::string m_out = m_dir.file("charts.tif");
    IJobOutputDialogs* m_previousDialogs = nullptr;
};

TEST_F(ColorGridCmdTest, TwoChartsOfTheBundlePrintTheirPatchesOnTheStandInDriver) {
    ASSERT_TRUE(Start());
    ASSERT_TRUE(CommandEnabled());
    // The picker: two charts, the second in parts; then the print information dialog is confirmed.
    AfxQueueModalScript([](CWnd& picker) {
        auto* tree = qobject_cast<QTreeWidget*>(picker.GetDlgItemWidget(IDC_GRID_PICK_TREE));
        for (const char* name : {kGrey, kFine}) {
            // The search is recursive because a chart may sit below a group in the tree. Exactly
            // one hit is required, so the selection is unambiguous.
            auto found = tree->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
            ASSERT_EQ(found.size(), 1) << name;
            tree->setCurrentItem(found.front());
            Click(picker, IDC_GRID_ADD);
        }
        Click(picker, IDOK);
    });
    // Scripts are used up in the order they were queued: the picker takes the first, the print
    // information dialog this one.
    AfxQueueModalScript([](CWnd& info) { Click(info, IDOK); });
    // Starts at -1, a value the box is not expected to give, so the later check for 0 also shows
    // that the action ran.
    int layout = -1;
    WhenBoxIsUp([&layout](CGridSetBox& box) {
        // The picker opens inside this click and is answered by the first script, so the charts
        // are already chosen when OK is clicked below.
        Click(box, IDC_GRID_SET_EDIT);
        layout = box.m_nLayout;
        Click(box, IDOK);
    });
    Run();
    EXPECT_FALSE(Failed());
    // An empty queue proves that both dialogs really opened.
    EXPECT_FALSE(AfxHasModalScript());
    EXPECT_EQ(layout, 0);
    const std::vector<DotPage> pages = ReadDotPages(m_out);
    ASSERT_FALSE(pages.empty());
    // Both charts on the sheet: the colour cube inks cyan, magenta and yellow, the grey ramps black too.
    for (const DotPage& page : pages) {
        ASSERT_EQ(page.planes.size(), 4u);
        // Counts over the full area of each plane, so any dot of that ink is enough.
        for (int k = 0; k < 4; ++k) EXPECT_GT(page.Count(k, 0, 0, page.width, page.height), 0) << "ink " << k;
    }
}

TEST_F(ColorGridCmdTest, CancelInTheBoxPrintsNothing) {
    ASSERT_TRUE(Start());
    WhenBoxIsUp([](CGridSetBox& box) { Click(box, IDCANCEL); });
    Run();
    EXPECT_FALSE(Failed());
    // The output file lies in this test's own temporary directory, so its absence shows that the
    // driver wrote nothing.
    EXPECT_FALSE(std::filesystem::exists(m_out));
    EXPECT_EQ(FindBox(), nullptr);
}

}  // namespace
