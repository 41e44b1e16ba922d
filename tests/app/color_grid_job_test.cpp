// The colour-grid command over a recording output device, a scripted grid-set box and a catalogue of
// counted images: the order of the steps, the parts tried turned first, the whole job dropped when one
// part fits no sheet, the cancels, the cut mode, and the default input CMYK profile off while the command
// runs without its stored entry ever being written.
#include "app/color_grid_job.h"

#include "app/job_output.h"
#include "app/job_output_dialogs.h"
#include "colormgmt/app_settings.h"
#include "dialogs/settings_dialogs.h"
#include "platform/base/abort_box.h"
#include "platform/base/ini_entries.h"
#include "platform/base/user_settings_mgr.h"
#include "platform/ui/wnd.h"
#include "tests/app/job_fixtures.h"

#include <QTimer>
#include <QWidget>

#include <map>

namespace {

// The first marks the message about a part that fits no sheet, the second the closing message that
// the job failed.
enum : unsigned { IDS_FITS_NO_SHEET = 16393, IDS_GRID_JOB_FAILED = 20595 };

// Puts the entries on one line, so that a single string comparison checks both the steps and their
// order: "box" and "destroy" give "box, destroy".
std::string Joined(const std::vector<std::string>& log) {
    std::string all;
    for (const std::string& entry : log) all += (all.empty() ? "" : ", ") + entry;
    return all;
}

// The profile name in force in the running settings, as opposed to Stored(), which reads the ini
// file.
std::string InputCmyk() { return GetAppSettings().GetInputCmykProfileName().c_str(); }

// Charts of parts of the given pixel sizes.
class CFakeCatalog : public IGridCatalog {
public:
    // The log is held by reference and shared with the box, the output and the dialogs, which puts
    // the steps of all four in one sequence.
    CFakeCatalog(std::vector<std::vector<CSize>> charts, std::vector<std::string>& log) : m_charts(std::move(charts)), m_log(log) {}
    // Reports a part size of 6 for a chart in several parts and 0 for a chart in one piece. The
    // call is logged with its mode, so the tests see both the order of the charts and the layout
    // used.
    int GetPartCount(int index, int mode, int* partSize) const override {
        *partSize = m_charts[index].size() > 1 ? 6 : 0;
        m_log.push_back("parts " + std::to_string(index) + " mode " + std::to_string(mode));
        return int(m_charts[index].size());
    }
    CPlacedImg* CreateGridImage(int index, CImpLibMgr*, int, int, int part) override {
        const CSize size = m_charts[index][part];
        // A width of 0 marks a part that cannot be made, which lets a test provoke the null
        // result. Other parts get a caption such as "chart1.2", for chart 1 and part 2, which
        // reappears in the print log.
        if (size.cx == 0) return nullptr;
        return NewPlaced(0, 0, size.cx, size.cy, ("chart" + std::to_string(index) + "." + std::to_string(part)).c_str());
    }

private:
    std::vector<std::vector<CSize>> m_charts;
    std::vector<std::string>& m_log;
};

// What the operator does in the box once it is up.
enum class BoxAction { Print, Cancel, Close };

// Plays the operator: Create returns at once, and the chosen action follows 20 ms later while the
// command is waiting.
class CFakeGridSetBox : public IGridSetBox {
public:
    CFakeGridSetBox(BoxAction action, int layout, std::vector<UINT> chosen, std::vector<std::string>& log)
        : m_action(action), m_layout(layout), m_chosen(std::move(chosen)), m_log(log) {}
    BOOL Create(CWnd*) override {
        // The abort flag is global, so a cancel left over from an earlier run would end this one
        // at once.
        CAbortBox::bUserAbort = false;
        m_wnd.Attach(&m_widget);
        m_log.push_back("box");
        // Later, from the event loop the command waits in.
        QTimer::singleShot(20, [this] {
            // Each action ends the command's wait by a different signal: IsPrinting turns TRUE,
            // the global abort flag is raised, or the window goes away and GetWindow returns
            // nullptr.
            if (m_action == BoxAction::Print) m_printing = TRUE;
            else if (m_action == BoxAction::Cancel) CAbortBox::bUserAbort = true;
            else m_wnd.Detach();
        });
        return TRUE;
    }
    void Destroy() override {
        // When the operator has closed the box the window is already detached, so it is only
        // detached here if it is still attached.
        if (m_wnd.GetSafeHwnd()) m_wnd.Detach();
        m_log.push_back("destroy");
    }
    CWnd* GetWindow() override { return m_wnd.GetSafeHwnd() ? &m_wnd : nullptr; }
    BOOL IsPrinting() const override { return m_printing; }
    int GetLayoutChoice() const override { return m_layout; }
    std::vector<UINT> GetChosen() const override { return m_chosen; }
    CAbortBox& GetAbortBox() override { return m_abort; }

    // Public because the fixture needs its address, to check that the print dialog is opened with
    // the box as its parent.
    CWnd m_wnd;

private:
    BoxAction m_action;
    int m_layout;
    std::vector<UINT> m_chosen;
    std::vector<std::string>& m_log;
    QWidget m_widget;
    CAbortBox m_abort;
    BOOL m_printing = FALSE;
};

// Records the calls the command makes on the device. The public switches choose whether cut modes
// exist, whether the job opens and whether printing is aborted.
class CGridOutput : public IJobOutput {
public:
    explicit CGridOutput(std::vector<std::string>& log) : m_log(log) {}
    bool IsCutterPresent() override { return false; }
    bool HasCutModes() override { return hasCutModes; }
    bool IsCutModeAvailable(int) override { return true; }
    // Differs from the mode 0 that the expected logs show being set, so keeping the device's
    // present mode would be noticed.
    int GetCutMode() override { return 2; }
    void SetCutMode(int mode) override { m_log.push_back("cut mode " + std::to_string(mode)); }
    // The dialog is shown this 1 and changes it to 0. The logged "job flag 0" thus proves that the
    // operator's answer reaches the device.
    int GetJobFlag() override { return 1; }
    void SetJobFlag(int flag) override { m_log.push_back("job flag " + std::to_string(flag)); }
    int GetInkCount() override { return 6; }
    CString GetFriendlyName() override { return "Proofer"; }
    // The comma operator logs the attempt first and then returns opens, so a refused job still
    // appears in the log.
    BOOL OpenJob(const char* name) override { return m_log.push_back(std::string("open ") + name), opens; }
    void ReportOpenError() override { m_log.push_back("open error"); }
    void CloseJob() override { m_log.push_back("close"); }
    void SetRowAbort(bool on) override { m_log.push_back(on ? "row abort" : "no row abort"); }
    // Writes one entry with the copies, the input profile in force and each item in sheet order as
    // caption@rotation. "chart1.0@90" is the first part of chart 1, turned.
    int Print(CJobDoc& doc, CProgress*, int copies) override {
        std::string entry = "print " + std::to_string(copies) + " cmyk '" + InputCmyk() + "'";
        for (int s = 0; s < doc.GetLayout().GetSheetCount(); ++s)
            for (CPlacedImg* item : *doc.GetLayout().GetSheet(s))
                entry += " " + std::string(item->GetCaption().c_str()) + "@" + std::to_string(item->GetImage()->GetRotation());
        m_log.push_back(entry);
        // Reads the ini file in the middle of printing, when the profile is off, to show that
        // switching it off did not touch the stored entry.
        storedDuringPrint = storedProfile();
        // An aborted print returns 0, yet the command is expected to give -1, so it has to look at
        // the abort flag and not only at this result.
        if (abortPrint) CAbortBox::bUserAbort = true;
        return abortPrint ? 0 : 1;
    }
    bool HasCutDevice() override { return false; }
    BOOL OpenCutJob() override { return FALSE; }
    void CloseCutJob() override {}
    bool HasCutterContext() override { return false; }
    void SetCutAbort(CAbortBox*) override {}
    void SetCutJobName(const char*) override {}
    int Cut(CJobDoc&, CProgress*) override { return 0; }

    bool hasCutModes = true, opens = true, abortPrint = false;
    // Supplied by the fixture, which knows the ini path. It must be set before Print runs, as
    // calling an empty std::function throws.
    std::function<std::string()> storedProfile;
    std::string storedDuringPrint;

private:
    std::vector<std::string>& m_log;
};

// Stands in for the print information dialog: it logs what the command offers and returns a
// prepared answer.
class CGridPrintDialogs : public IJobOutputDialogs {
public:
    explicit CGridPrintDialogs(std::vector<std::string>& log) : m_log(log) {}
    BOOL RunPrintInfo(CPrintInfoChoice& choice, CWnd* parent) override {
        std::string entry = "dialog copies " + std::to_string(choice.copies) + " flag " + std::to_string(choice.jobFlag) +
                            " inks " + std::to_string(choice.inkCount);
        // The output says that every cut mode is available, but the expected logs contain this
        // note, so the command itself withholds the choice.
        if (!choice.cutModeAvailable[0]) entry += " no cut choice";
        if (parent != expectedParent) entry += " wrong parent";
        // Logged here as well as in Print, to show that the default profile is already off when
        // the dialog opens.
        entry += " cmyk '" + InputCmyk() + "'";
        m_log.push_back(entry);
        choice.jobFlag = 0;
        return answer;
    }
    BOOL RunCutDialog(CJobDoc&, CWnd*, int, CString&) override { return FALSE; }
    CString GetCutterName() override { return {}; }

    BOOL answer = TRUE;
    CWnd* expectedParent = nullptr;

private:
    std::vector<std::string>& m_log;
};

class ColorGridJobTest : public JobDocTest {
protected:
    void SetUp() override {
        JobDocTest::SetUp();
        // The user settings have to be attached before the profile is set, so that "coated.icc"
        // also lands in QvUser.ini, where Stored() looks for it.
        GetAppSettings().SetUserSettings(&user);
        GetAppSettings().SetInputCmykProfile("coated.icc");
        output.storedProfile = [this] { return Stored(); };
        // The setter returns the dialogs it replaces, which TearDown puts back.
        previousDialogs = SetJobOutputDialogs(&dialogs);
    }
    void TearDown() override {
        SetJobOutputDialogs(previousDialogs);
        // The settings object outlives the fixture, while user is a member of it. The profile is
        // reset and the pointer cleared, so that no later test works with a destroyed object.
        GetAppSettings().SwitchInputCmykProfile("");
        GetAppSettings().SetUserSettings(nullptr);
        CAbortBox::bUserAbort = false;
        JobDocTest::TearDown();
    }
    // Opens the file afresh on each call, so the answer comes from disk and not from a cached
    // value. "none" would mean that the entry is missing.
    std::string Stored() const {
        return CIniFile(dir.file("QvUser.ini").c_str()).GetString("ColorProfiles", "InputCmyk", "none").c_str();
    }
    // Builds a source around the scripted box and runs the command to its end. The lambdas refer
    // to the parameters by reference, which holds because the source does not outlive this call.
    int Run(std::vector<std::vector<CSize>> charts, std::vector<UINT> chosen, BoxAction action = BoxAction::Print, int layout = 0) {
        CGridSetSource source;
        source.makeCatalog = [&] { return std::make_unique<CFakeCatalog>(charts, log); };
        source.makeBox = [&](IGridCatalog&) {
            auto box = std::make_unique<CFakeGridSetBox>(action, layout, chosen, log);
            // The box lives on the heap, so the address of its window stays the same when the
            // unique_ptr is handed to the command.
            dialogs.expectedParent = &box->m_wnd;
            return box;
        };
        return PrintColorGrids(output, source, nullptr, nullptr);
    }

    // Declaration order matters: the ini files need the directory, user needs main, and output and
    // dialogs need the log they write to.
    TempDir dir;
    CIniFile main{dir.file("Orva.ini").c_str()};
    CUserSettingsMgr user{dir.file("QvUser.ini").c_str(), &main};
    std::vector<std::string> log;
    CGridOutput output{log};
    CGridPrintDialogs dialogs{log};
    IJobOutputDialogs* previousDialogs = nullptr;
};

TEST_F(ColorGridJobTest, PrintsEveryPartTurnedWhereItFitsWithTheInputProfileOff) {
    // Sheets of 1000 x 600: a 300 x 200 part fits turned, an 800 x 100 part only unturned.
    EXPECT_EQ(Run({{CSize(300, 200)}, {CSize(300, 200), CSize(800, 100), CSize(300, 200)}}, {1, 0}), 1);
    // Charts follow the order chosen, 1 before 0. Turned, 300 x 200 becomes 200 x 300 and fits,
    // while 800 x 100 becomes 100 x 800, higher than the 600 of the sheet, and stays at 0. The job
    // opens only after all parts are made.
    EXPECT_EQ(Joined(log),
              "box, dialog copies 1 flag 1 inks 6 no cut choice cmyk '', cut mode 0, job flag 0, parts 1 mode 0, "
              "parts 0 mode 0, open ColorGrids, row abort, "
              "print 1 cmyk '' chart1.0@90 chart1.1@0 chart1.2@90 chart0.0@90, no row abort, close, destroy");
    EXPECT_EQ(recorder.AskedCount(), 0u);
    EXPECT_EQ(output.storedDuringPrint, "coated.icc");
    EXPECT_EQ(InputCmyk(), "coated.icc");
    EXPECT_EQ(Stored(), "coated.icc");
}

TEST_F(ColorGridJobTest, APartThatFitsNoSheetDropsTheWholeJob) {
    // 1200 x 700 is too large for a 1000 x 600 sheet, and 700 x 1200 is too high, so neither way
    // fits. Chart 2 is then not asked for and the driver job is not opened, although chart 0 had
    // fitted.
    EXPECT_EQ(Run({{CSize(300, 200)}, {CSize(1200, 700)}, {CSize(300, 200)}}, {0, 1, 2}), 0);
    EXPECT_EQ(Joined(log), "box, dialog copies 1 flag 1 inks 6 no cut choice cmyk '', cut mode 0, job flag 0, "
                           "parts 0 mode 0, parts 1 mode 0, destroy");
    // The first message names the part that does not fit, the second reports that the whole job
    // failed.
    ASSERT_EQ(recorder.AskedCount(), 2u);
    EXPECT_EQ(recorder.Asked()[0].helpId, IDS_FITS_NO_SHEET);
    EXPECT_NE(recorder.Asked()[0].text.Find("chart1.0"), -1) << recorder.Asked()[0].text.c_str();
    EXPECT_EQ(recorder.Asked()[1].stringId, IDS_GRID_JOB_FAILED);
    EXPECT_EQ(InputCmyk(), "coated.icc");
}

TEST_F(ColorGridJobTest, CancelsAndFailuresGiveTheirResultAndRestoreTheProfile) {
    // One row per way out. The result is -1 when the operator cancels or aborts and 0 when
    // something fails; the log shows how far the command got. Each row ends in "destroy", so the
    // box is taken down on every path.
    struct Case {
        const char* what;
        BoxAction action;
        BOOL dialogAnswer;
        bool opens, abortPrint, missingPart;
        int result;
        const char* log;
    } cases[] = {
        {"Cancel in the box", BoxAction::Cancel, TRUE, true, false, false, -1, "box, destroy"},
        {"the box closed", BoxAction::Close, TRUE, true, false, false, -1, "box, destroy"},
        {"Cancel in the print dialog", BoxAction::Print, FALSE, true, false, false, -1,
         "box, dialog copies 1 flag 1 inks 6 no cut choice cmyk '', destroy"},
        {"abort while printing", BoxAction::Print, TRUE, true, true, false, -1,
         "box, dialog copies 1 flag 1 inks 6 no cut choice cmyk '', cut mode 0, job flag 0, parts 0 mode 0, "
         "open ColorGrids, row abort, print 1 cmyk '' chart0.0@90, no row abort, close, destroy"},
        {"the driver job does not open", BoxAction::Print, TRUE, false, false, false, 0,
         "box, dialog copies 1 flag 1 inks 6 no cut choice cmyk '', cut mode 0, job flag 0, parts 0 mode 0, "
         "open ColorGrids, open error, destroy"},
        {"a part the catalogue cannot make", BoxAction::Print, TRUE, true, false, true, 0,
         "box, dialog copies 1 flag 1 inks 6 no cut choice cmyk '', cut mode 0, job flag 0, parts 0 mode 0, destroy"},
    };
    for (const Case& c : cases) {
        log.clear();
        dialogs.answer = c.dialogAnswer;
        output.opens = c.opens;
        output.abortPrint = c.abortPrint;
        // The recorder keeps its messages from case to case, so each case counts only those added
        // since this point.
        const size_t asked = recorder.AskedCount();
        const CSize part = c.missingPart ? CSize(0, 0) : CSize(300, 200);
        EXPECT_EQ(Run({{part}}, {0}, c.action), c.result) << c.what;
        EXPECT_EQ(Joined(log), c.log) << c.what;
        EXPECT_EQ(InputCmyk(), "coated.icc") << c.what;
        EXPECT_EQ(Stored(), "coated.icc") << c.what;
        const std::vector<CMessageRequest> all = recorder.Asked();
        // Only the missing part brings a message here. A job that does not open is reported
        // through ReportOpenError, which shows up in the log instead.
        ASSERT_EQ(all.size() - asked, c.missingPart ? 1u : 0u) << c.what;
        if (c.missingPart) {
            EXPECT_EQ(all.back().stringId, IDS_GRID_JOB_FAILED);
        }
        // The cancel and abort cases leave this global flag raised; clearing it gives the next
        // case a fresh start.
        CAbortBox::bUserAbort = false;
    }
}

TEST_F(ColorGridJobTest, LayoutChoiceGivesTheModeAndACutModeIsSetOnlyWithCutModes) {
    output.hasCutModes = false;
    for (int choice : {0, 1, 2}) {
        log.clear();
        EXPECT_EQ(Run({{CSize(300, 200)}}, {0}, BoxAction::Print, choice), 1);
        const std::string all = Joined(log);
        // Compares with GridLayoutMode itself, so it shows only that the choice is passed on. The
        // fixed values are checked after the loop.
        EXPECT_NE(all.find("parts 0 mode " + std::to_string(GridLayoutMode(choice))), std::string::npos) << all;
        EXPECT_EQ(all.find("cut mode"), std::string::npos) << all;
    }
    EXPECT_EQ(GridLayoutMode(1), 3);
    EXPECT_EQ(GridLayoutMode(2), 2);
    EXPECT_EQ(GridLayoutMode(0), 0);
    // A choice outside the known range falls back to mode 0.
    EXPECT_EQ(GridLayoutMode(7), 0);
}

TEST_F(ColorGridJobTest, TheCommandIsThereOnlyWithACompleteGridSetSource) {
    // With neither factory set the command gives up before any step, which is why the log stays
    // empty.
    EXPECT_EQ(PrintColorGrids(output, CGridSetSource{}, nullptr, nullptr), 0);
    EXPECT_TRUE(log.empty());
    // SetGridSetSource changes the shared settings dialogs, so a copy is kept and put back at the
    // end.
    const CSettingsDialogs before = GetSettingsDialogs();
    CGridSetSource source;
    source.makeCatalog = [] { return std::unique_ptr<IGridCatalog>(); };
    SetGridSetSource(source);
    EXPECT_FALSE(GetSettingsDialogs().printColorGrids) << "no box";
    // Both factories return null, yet the command is offered: what counts is that they are set,
    // not what they would make.
    source.makeBox = [](IGridCatalog&) { return std::unique_ptr<IGridSetBox>(); };
    SetGridSetSource(source);
    EXPECT_TRUE(GetSettingsDialogs().printColorGrids);
    // A catalogue that cannot be made fails the command.
    source.makeCatalog = [] { return std::unique_ptr<IGridCatalog>(); };
    // Here the missing catalogue is found only when the command runs, and it counts as a failure,
    // 0, not as a cancel.
    EXPECT_EQ(PrintColorGrids(output, source, nullptr, nullptr), 0);
    // Installing an empty source withdraws the command again.
    SetGridSetSource({});
    EXPECT_FALSE(GetSettingsDialogs().printColorGrids);
    SetSettingsDialogs(before);
}

}  // namespace
