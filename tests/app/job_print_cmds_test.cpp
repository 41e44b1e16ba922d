// The print and cut commands of a job window over a recording device, in a program with a main frame
// and a status bar: the cut choice and its mode, the result messages, the progress box and the
// disabled main window, and the cut command's guards and failures.
#include "app/job_output.h"
#include "app/job_output_dialogs.h"
#include "app/job_print_cmds.h"
#include "platform/base/progress.h"
#include "platform/base/res_chain.h"
#include "platform/base/res_format.h"
#include "platform/ui/frame_wnd.h"
#include "platform/ui/input_service.h"
#include "platform/ui/status_bar.h"
#include "platform/ui/win_app.h"
#include "tests/app/job_fixtures.h"

#include <QApplication>
#include <QPointer>

#include <algorithm>

namespace {

// Drives the print and cut commands without a real device: the fixture builds an application, a
// main frame and a status bar, and gives the commands a fake output and fake dialogs. A command
// asks the dialogs, opens the job on the output and runs the work under an abort box, while the
// fake output logs the calls in order. The tests compare that log, the recorded messages and the
// state of the windows. The fakes are members of the fixture and are used by reference, so the
// commands must be destroyed before them.
class CPrintTestApp : public CWinApp {
public:
    CPrintTestApp() : CWinApp("Print Test") {}
};

class CPrintTestFrame : public CFrameWnd {};

// Records what the commands ask; Print and Cut run the given work.
class CFakeJobOutput : public IJobOutput {
public:
    // The starting values let every guard pass, so a test changes only the one condition it is
    // about.
    bool cutterPresent = true, cutModes = true, cutDevice = true, context = true;
    // There are entries for modes 0 to 3 only, although the mode itself can be 4, so
    // IsCutModeAvailable() must not be asked about mode 4.
    bool available[4] = {true, true, true, true};
    int mode = 0;
    bool openOk = true, cutOpenOk = true;
    // The work returns 1 for success and 0 for failure. A test replaces it to look at the windows
    // while it runs or to fake an abort.
    std::function<int(CProgress*)> print = [](CProgress*) { return 1; };
    std::function<int(CProgress*)> cut = [](CProgress*) { return 1; };
    std::vector<std::string> calls;
    int copies = 0;
    int jobFlag = 0;
    CString cutJobName;

    bool IsCutterPresent() override { return cutterPresent; }
    bool HasCutModes() override { return cutModes; }
    bool IsCutModeAvailable(int m) override { return available[m]; }
    int GetCutMode() override { return mode; }
    // Logged as well as stored, so that a test can tell a mode that was applied from one that was
    // simply kept.
    void SetCutMode(int m) override {
        calls.push_back("set mode " + std::to_string(m));
        mode = m;
    }
    int GetJobFlag() override { return jobFlag; }
    void SetJobFlag(int flag) override { jobFlag = flag; }
    int GetInkCount() override { return 4; }
    CString GetFriendlyName() override { return "Proofer"; }
    BOOL OpenJob(const char*) override {
        calls.push_back("open");
        return openOk;
    }
    void ReportOpenError() override { calls.push_back("report"); }
    void CloseJob() override { calls.push_back("close"); }
    void SetRowAbort(bool on) override { calls.push_back(on ? "rows on" : "rows off"); }
    int Print(CJobDoc&, CProgress* progress, int n) override {
        calls.push_back("print");
        copies = n;
        return print(progress);
    }
    bool HasCutDevice() override { return cutDevice; }
    BOOL OpenCutJob() override {
        calls.push_back("open cut");
        return cutOpenOk;
    }
    void CloseCutJob() override { calls.push_back("close cut"); }
    bool HasCutterContext() override { return context; }
    // A box switches the abort on and null switches it off; the log keeps only which of the two it
    // was.
    void SetCutAbort(CAbortBox* box) override { calls.push_back(box ? "cut abort on" : "cut abort off"); }
    void SetCutJobName(const char* name) override { cutJobName = name; }
    int Cut(CJobDoc&, CProgress* progress) override {
        calls.push_back("cut");
        return cut(progress);
    }
};

// Answers the print information and cut dialogs.
class CFakeOutputDialogs : public IJobOutputDialogs {
public:
    BOOL printOk = TRUE, cutOk = TRUE;
    int chooseMode = -1;   // -1 leaves the preselection
    int chooseCopies = 1;
    std::vector<CPrintInfoChoice> shown;
    std::vector<int> cutFlags;

    BOOL RunPrintInfo(CPrintInfoChoice& choice, CWnd*) override {
        // The copy is taken before the answers are filled in, so shown holds what the command
        // offered and not what was chosen.
        shown.push_back(choice);
        if (chooseMode >= 0) choice.cutMode = chooseMode;
        choice.copies = chooseCopies;
        // Differs from the output's starting value of 0, so a test can see that the flag travels
        // from the dialog to the output.
        choice.jobFlag = 1;
        return printOk;
    }
    BOOL RunCutDialog(CJobDoc&, CWnd*, int flag, CString& name) override {
        cutFlags.push_back(flag);
        // The name is filled in even when the dialog is cancelled, so the command has to go by the
        // return value.
        name = "typed name";
        return cutOk;
    }
    CString GetCutterName() override { return "Plotter"; }
};

// The main window is disabled and the box is up and enabled while the work runs.
struct CBoxState {
    bool mainDisabled = false, boxEnabled = false;
    // Must be called from inside the work, because the main window is enabled again once the
    // command returns.
    void Take(CProgress* progress) {
        mainDisabled = !AfxGetMainWnd()->GetSafeHwnd()->isEnabled();
        auto* box = dynamic_cast<CAbortBoxDlg*>(progress->GetBox());
        boxEnabled = box && box->GetSafeHwnd() && box->GetSafeHwnd()->isVisible() && box->GetSafeHwnd()->isEnabled();
    }
};

}  // namespace

class JobPrintCmdsTest : public JobDocTest {
protected:
    void SetUp() override {
        JobDocTest::SetUp();
        // The resource chain belongs to the whole program, so the static adds the bundle once, at
        // the first test, and later tests reuse the result.
        static const bool added = AfxGetResourceChain().AddFile(CALDERINE_JOB_FRAME_BUNDLE);
        ASSERT_TRUE(added);
        app = std::make_unique<CPrintTestApp>();
        app->InitApplication();
        // Not deleted by the fixture: a frame window frees itself when it is destroyed, which
        // TearDown() brings about with DestroyWindow().
        frame = new CPrintTestFrame;
        ASSERT_TRUE(frame->LoadFrame(201));
        static const UINT indicators[] = {0};
        ASSERT_TRUE(status.Create(frame));
        status.SetIndicators(indicators, 1);
        // From here on AfxGetMainWnd() finds this frame, which is the window the commands disable
        // while they work.
        app->m_pMainWnd = frame;
        frame->ShowWindow(SW_SHOW);
        SetJobOutputDialogs(&dialogs);
        auto input = std::make_unique<CFakeInputService>();
        // The plain pointer is taken before the ownership moves to the program. It is valid until
        // TearDown() sets the input service to null.
        beeps = input.get();
        AfxSetInputService(std::move(input));
        // One item is enough to make the job non-empty; without it the commands would be disabled.
        Put(0, 10, 10, 100, 100);
        commands = std::make_unique<CJobPrintCmds>(Doc(), nullptr, output);
    }
    // Undoes the set-up from the top: first the commands, which use the document and the fakes,
    // then the services and the frame, and the document last in the base class.
    void TearDown() override {
        commands.reset();
        AfxSetInputService(nullptr);
        SetJobOutputDialogs(nullptr);
        frame->DestroyWindow();
        // Lets the window's pending events run while the application object still exists.
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
        app.reset();
        JobDocTest::TearDown();
    }
    // The ids of all messages since the start of the test, in order. Nothing clears them, so later
    // checks in a test include the earlier messages.
    std::vector<unsigned> Shown() const {
        std::vector<unsigned> ids;
        for (const CMessageRequest& request : recorder.Asked()) ids.push_back(request.stringId);
        return ids;
    }
    CString Text(unsigned id) {
        CString text;
        AfxLoadString(id, text);
        return text;
    }

    std::unique_ptr<CPrintTestApp> app;
    CPrintTestFrame* frame = nullptr;
    CStatusBar status;
    CFakeJobOutput output;
    CFakeOutputDialogs dialogs;
    CFakeInputService* beeps = nullptr;
    std::unique_ptr<CJobPrintCmds> commands;
};

// A choice counts as changed against the preselection, not against the stored mode. Mode 4 is
// shown as 1: leaving it at 1 keeps 4 and sets nothing, while choosing 0 sets mode 0.
TEST_F(JobPrintCmdsTest, CutChoiceIsOfferedAndAppliedOnlyWithCutModesAndACutter) {
    struct Case {
        const char* what;
        bool cutModes, cutter, available1;
        int mode;
        BOOL withDialog;
        int choose;
        int preselected, finalMode;
        bool setsMode;
    } cases[] = {
        {"no cutter: the stored mode is kept", true, false, true, 3, TRUE, -1, 0, 3, false},
        {"no cut modes", false, true, true, 1, TRUE, -1, 0, 1, false},
        {"mode 4 preselects 1 and stays 4", true, true, true, 4, TRUE, -1, 1, 4, false},
        {"mode 4 without mode 1 preselects 0 and stays 4", true, true, false, 4, TRUE, -1, 0, 4, false},
        {"an unavailable mode preselects 0", true, true, false, 1, TRUE, -1, 0, 1, false},
        {"a changed choice is applied", true, true, true, 1, TRUE, 0, 1, 0, true},
        {"mode 4 changed to 0 is applied", true, true, true, 4, TRUE, 0, 1, 0, true},
        {"a direct print keeps the current mode", true, true, true, 4, FALSE, -1, 0, 4, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Assigned in place, because the commands keep using this same object; the log and the
        // mode of the previous case are gone.
        output = CFakeJobOutput();
        output.cutModes = c.cutModes;
        output.cutterPresent = c.cutter;
        output.available[1] = c.available1;
        output.mode = c.mode;
        dialogs = CFakeOutputDialogs();
        dialogs.chooseMode = c.choose;
        commands->OnFilePrint(c.withDialog);
        ASSERT_EQ(dialogs.shown.size(), c.withDialog ? 1u : 0u);
        if (c.withDialog) {
            const CPrintInfoChoice& shown = dialogs.shown[0];
            EXPECT_EQ(shown.cutModeAvailable[0], c.cutModes && c.cutter);
            // The preselected mode is checked only where a cut choice is offered, that is with
            // both cut modes and a cutter.
            if (shown.cutModeAvailable[0]) {
                EXPECT_EQ(shown.cutMode, c.preselected);
            }
            EXPECT_EQ(shown.copies, 1);
            EXPECT_EQ(shown.inkCount, 4);
        }
        EXPECT_EQ(output.mode, c.finalMode);
        // The final mode alone would not show a needless call that sets the same mode again, so
        // the calls are counted too.
        EXPECT_EQ(std::count(output.calls.begin(), output.calls.end(), "set mode " + std::to_string(c.finalMode)),
                  c.setsMode ? 1 : 0);
        EXPECT_EQ(commands->GetLastResult(), 1);
    }
}

TEST_F(JobPrintCmdsTest, SuccessShowsTheTimeInTheStatusBarWhileAbortAndFailureDiffer) {
    CBoxState during;
    output.print = [&](CProgress* progress) {
        during.Take(progress);
        return 1;
    };
    dialogs.chooseCopies = 3;
    commands->OnFilePrint(TRUE);
    // The row abort is switched on only after the job is open and off again before it is closed.
    EXPECT_EQ(output.calls, (std::vector<std::string>{"open", "rows on", "print", "rows off", "close"}));
    EXPECT_EQ(output.copies, 3);
    EXPECT_EQ(output.jobFlag, 1);
    EXPECT_TRUE(during.mainDisabled);
    EXPECT_TRUE(during.boxEnabled);
    EXPECT_TRUE(frame->GetSafeHwnd()->isEnabled());
    // The elapsed time, whole seconds: the print may cross a second.
    CString quick, second;
    AfxFormatString1(quick, 20500, "0 s");
    AfxFormatString1(second, 20500, "1 s");
    EXPECT_TRUE(status.GetPaneText(0) == quick || status.GetPaneText(0) == second) << status.GetPaneText(0).c_str();
    EXPECT_TRUE(Shown().empty());

    // An abort shows nothing; a failure shows 16399. A Cancel of an earlier box does not count.
    status.SetPaneText(0, "");
    output.calls.clear();
    output.print = [](CProgress*) {
        // The flag is static and nothing in this test clears it. The next print fails with 0 and
        // not -1, so the command must have cleared the flag before its work.
        CAbortBox::bUserAbort = true;
        return 0;
    };
    commands->OnFilePrint(FALSE);
    // The work returned 0 in both runs; the abort flag is what turns the result into -1 and keeps
    // the message away.
    EXPECT_EQ(commands->GetLastResult(), -1);
    EXPECT_TRUE(Shown().empty());
    EXPECT_EQ(status.GetPaneText(0), "");
    EXPECT_EQ(output.calls.back(), "close");

    output.print = [](CProgress*) { return 0; };
    commands->OnFilePrint(FALSE);
    EXPECT_EQ(commands->GetLastResult(), 0);
    EXPECT_EQ(Shown(), (std::vector<unsigned>{16399}));
}

TEST_F(JobPrintCmdsTest, FailedDriverJobIsReportedWithoutClose) {
    output.openOk = false;
    commands->OnFilePrint(FALSE);
    // A job that never opened must not be closed, so the driver's error is reported and the log
    // ends there.
    EXPECT_EQ(output.calls, (std::vector<std::string>{"open", "report"}));
    EXPECT_EQ(Shown(), (std::vector<unsigned>{16399}));
}

TEST_F(JobPrintCmdsTest, BoxThatCannotBeMadePrintsNothingButClosesTheJob) {
    // The first factory makes the print box and the second the cut box. An empty pointer stands
    // for a box that could not be created.
    commands->SetBoxFactories([](const CString&, CWnd*) { return std::unique_ptr<CAbortBoxDlg>(); }, nullptr);
    commands->OnFilePrint(FALSE);
    // The job was already open when the box failed, so it has to be closed, but neither the row
    // abort nor the print was reached.
    EXPECT_EQ(output.calls, (std::vector<std::string>{"open", "close"}));
    EXPECT_EQ(Shown(), (std::vector<unsigned>{16399}));
    EXPECT_TRUE(frame->GetSafeHwnd()->isEnabled());
}

TEST_F(JobPrintCmdsTest, CancelledDialogsPrintNothingAndShowNothing) {
    dialogs.printOk = FALSE;
    commands->OnFilePrint(TRUE);
    dialogs.printOk = TRUE;
    dialogs.cutOk = FALSE;
    // Mode 2 combines cutting with printing, so this choice leads on to the cut dialog, and that
    // is the one cancelled in the second run.
    dialogs.chooseMode = 2;
    output.mode = 1;
    commands->OnFilePrint(TRUE);
    // A single entry for two runs: the first ended at the print dialog and never came to the cut
    // dialog.
    EXPECT_EQ(dialogs.cutFlags, (std::vector<int>{0}));
    EXPECT_TRUE(std::find(output.calls.begin(), output.calls.end(), "open") == output.calls.end());
    EXPECT_TRUE(Shown().empty());
}

// A direct print (the command channel's or the command line's) still asks the cut dialog in modes 2
// and 3: cutting combined with printing needs the cut job's name.
TEST_F(JobPrintCmdsTest, DirectPrintInCombinedCutModeAsksTheCutDialog) {
    output.mode = 3;
    commands->OnFilePrint(FALSE);
    // The cut dialog gets 0 when it is part of a print; the cut command on its own passes 1.
    EXPECT_EQ(dialogs.cutFlags, (std::vector<int>{0}));
    EXPECT_EQ(output.cutJobName, "typed name");
    EXPECT_EQ(commands->GetLastResult(), 1);
}

TEST_F(JobPrintCmdsTest, CutIsEnabledWithACutDeviceInMode1Or4ForANonEmptyJob) {
    // Modes 2 and 3 cut together with the print and mode 0 has no separate cut either, so only 1
    // and 4 leave work for the cut command.
    for (int mode = 0; mode <= 4; ++mode) {
        output.mode = mode;
        EXPECT_EQ(commands->CanCut(), mode == 1 || mode == 4) << mode;
    }
    output.cutDevice = false;
    EXPECT_FALSE(commands->CanCut());
    output.cutDevice = true;
    CJobDoc empty;
    empty.m_bAutoDelete = FALSE;
    CJobPrintCmds emptyCommands(empty, nullptr, output);
    EXPECT_FALSE(emptyCommands.CanCut());
    RecordingCmdUI ui;
    // Starts enabled so that the handler has to switch it off; the starting value of FALSE would
    // pass without any handler.
    ui.enabled = TRUE;
    emptyCommands.OnUpdateFilePrint(&ui);
    EXPECT_FALSE(ui.enabled);
    // The commands' own routing.
    output.mode = 1;
    // UpdateOf() sends the update through OnCmdMsg() and starts disabled, so TRUE here proves that
    // the commands route the id to a handler themselves.
    EXPECT_TRUE(UpdateOf(*commands, ID_FILE_PRINT).enabled);
    EXPECT_TRUE(UpdateOf(*commands, ID_JOB_CUT).enabled);
}

TEST_F(JobPrintCmdsTest, CutRunsUnderItsBoxAndReportsEachFailure) {
    output.mode = 1;
    CBoxState during;
    output.cut = [&](CProgress* progress) {
        during.Take(progress);
        return 1;
    };
    commands->OnCut();
    // The abort box is attached only while the cut runs and is detached before the cutter job
    // closes.
    EXPECT_EQ(output.calls, (std::vector<std::string>{"open cut", "cut abort on", "cut", "cut abort off", "close cut"}));
    EXPECT_EQ(output.cutJobName, "typed name");
    EXPECT_EQ(dialogs.cutFlags, (std::vector<int>{1}));
    EXPECT_TRUE(during.mainDisabled);
    EXPECT_TRUE(during.boxEnabled);
    EXPECT_TRUE(Shown().empty());

    output.cut = [](CProgress*) { return 0; };
    commands->OnCut();
    EXPECT_EQ(Shown(), (std::vector<unsigned>{16437}));

    output.cutOpenOk = false;
    commands->OnCut();
    // The failed open adds 16436 after the 16437 of the failed cut, so each failure has its own
    // message.
    EXPECT_EQ(Shown(), (std::vector<unsigned>{16437, 16436}));
    output.cutOpenOk = true;

    // A box that cannot be made closes the cutter job and says so.
    output.calls.clear();
    commands->SetBoxFactories(nullptr, [](const CString&, CWnd*) { return std::unique_ptr<CAbortBoxDlg>(); });
    commands->OnCut();
    EXPECT_EQ(output.calls, (std::vector<std::string>{"open cut", "close cut"}));
    ASSERT_EQ(recorder.Asked().size(), 3u);
    // The text is compared as a whole, so that the number put into the message is checked and not
    // only its id.
    EXPECT_EQ(recorder.Asked().back().text, AfxFormatStrings(Text(16431), {CString("1")}));
    EXPECT_TRUE(frame->GetSafeHwnd()->isEnabled());
}

TEST_F(JobPrintCmdsTest, CutWithoutACutDeviceBeepsAndCancelDoesNothing) {
    output.cutDevice = false;
    commands->OnCut();
    // Without a cut device the command answers with one beep, and the cut dialog is not needed for
    // that.
    EXPECT_EQ(beeps->Beeps().size(), 1u);
    output.cutDevice = true;
    dialogs.cutOk = FALSE;
    commands->OnCut();
    // Not even "open cut" was logged: the dialog is asked before the cutter job is opened, so a
    // Cancel has nothing to close.
    EXPECT_TRUE(output.calls.empty());
    EXPECT_TRUE(Shown().empty());
}
