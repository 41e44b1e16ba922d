// The print and cut commands reached through a job view: print at once, print after the dialog, cut
// and their enabling, over a recording output device; without a device the commands say so.
#include "app/job_output.h"
#include "app/job_print_cmds.h"
#include "app/job_view.h"
#include "platform/base/res_chain.h"
#include "platform/ui/frame_wnd.h"
#include "platform/ui/input_service.h"
#include "platform/ui/status_bar.h"
#include "platform/ui/win_app.h"
#include "tests/app/job_fixtures.h"

#include <QCoreApplication>

namespace {

class CViewPrintApp : public CWinApp {
public:
    CViewPrintApp() : CWinApp("View Print Test") {}
};

class CViewPrintFrame : public CFrameWnd {};

// Prints and cuts at once and records the order of the calls.
class CRecordingOutput : public IJobOutput {
public:
    // The log belongs to the fixture and is held by reference, because the factory hands out a new
    // output on each call and a list inside the output would not survive from one to the next.
    explicit CRecordingOutput(std::vector<std::string>& log, int mode) : m_log(log), m_mode(mode) {}
    bool IsCutterPresent() override { return true; }
    bool HasCutModes() override { return true; }
    bool IsCutModeAvailable(int) override { return true; }
    int GetCutMode() override { return m_mode; }
    // Only recorded: m_mode keeps the value from the constructor, so GetCutMode answers the same
    // throughout a test. A command that switched the mode would show up as an extra log entry.
    void SetCutMode(int mode) override { m_log.push_back("mode " + std::to_string(mode)); }
    int GetJobFlag() override { return 0; }
    void SetJobFlag(int) override {}
    int GetInkCount() override { return 4; }
    CString GetFriendlyName() override { return "Proofer"; }
    BOOL OpenJob(const char*) override { return Log("open"), TRUE; }
    void ReportOpenError() override {}
    void CloseJob() override { Log("close"); }
    void SetRowAbort(bool) override {}
    int Print(CJobDoc&, CProgress*, int copies) override { return Log("print " + std::to_string(copies)), 1; }
    bool HasCutDevice() override { return true; }
    BOOL OpenCutJob() override { return Log("open cut"), TRUE; }
    void CloseCutJob() override { Log("close cut"); }
    bool HasCutterContext() override { return true; }
    void SetCutAbort(CAbortBox*) override {}
    void SetCutJobName(const char*) override {}
    int Cut(CJobDoc&, CProgress*) override { return Log("cut"), 1; }

private:
    void Log(std::string entry) { m_log.push_back(std::move(entry)); }
    std::vector<std::string>& m_log;
    int m_mode;
};

}  // namespace

class JobViewPrintTest : public JobDocTest {
protected:
    void SetUp() override {
        JobDocTest::SetUp();
        // A function-local static, so the bundle is added once per process and later tests only
        // check the stored result.
        static const bool added = AfxGetResourceChain().AddFile(CALDERINE_JOB_FRAME_BUNDLE);
        ASSERT_TRUE(added);
        app = std::make_unique<CViewPrintApp>();
        app->InitApplication();
        frame = new CViewPrintFrame;
        ASSERT_TRUE(frame->LoadFrame(201));
        static const UINT indicators[] = {0};
        ASSERT_TRUE(status.Create(frame));
        status.SetIndicators(indicators, 1);
        app->m_pMainWnd = frame;
        frame->ShowWindow(SW_SHOW);
        auto input = std::make_unique<CFakeInputService>();
        // The plain pointer is taken before the move, since the input service slot owns the fake
        // from then on. It is valid until TearDown sets the service to null.
        beeps = input.get();
        AfxSetInputService(std::move(input));
        Doc().AddView(&view);
    }
    void TearDown() override {
        // The factory made by UseOutput captures this fixture, so it has to go before the fixture
        // does.
        CJobView::SetJobOutputFactory(nullptr);
        Doc().RemoveView(&view);
        AfxSetInputService(nullptr);
        frame->DestroyWindow();
        // Handling one posted event can post another, so the queue is run three times while the
        // app object still exists.
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
        app.reset();
        JobDocTest::TearDown();
    }
    void UseOutput(int mode) {
        CJobView::SetJobOutputFactory([this, mode] { return std::make_unique<CRecordingOutput>(log, mode); });
    }
    BOOL Enabled(UINT id) {
        CTestCmdUI ui;
        ui.m_nID = id;
        // As in MFC, TRUE disables a command that has no handler, so a missing handler also reads
        // as disabled here.
        ui.DoUpdate(&view, TRUE);
        return ui.m_bEnabled;
    }
    // A failed assert leaves only this helper, not the calling test, so the checks after it still
    // run.
    void Send(UINT id) { ASSERT_TRUE(view.OnCmdMsg(id, CN_COMMAND, nullptr, nullptr)) << id; }

    std::unique_ptr<CViewPrintApp> app;
    CViewPrintFrame* frame = nullptr;
    CStatusBar status;
    CFakeInputService* beeps = nullptr;
    CJobView view;
    std::vector<std::string> log;
};

TEST_F(JobViewPrintTest, TheViewPrintsAndCutsThroughTheCommands) {
    UseOutput(1);
    EXPECT_FALSE(Enabled(ID_FILE_PRINT)) << "an empty job";
    EXPECT_FALSE(Enabled(ID_JOB_CUT)) << "an empty job";
    Put(0, 10, 10, 100, 100);
    EXPECT_TRUE(Enabled(ID_FILE_PRINT));
    EXPECT_TRUE(Enabled(ID_JOB_CUT));
    Send(ID_FILE_PRINT_DIRECT);
    // Comparing the whole list also proves that the job is opened and closed exactly once and that
    // no cut entry or mode change slips in.
    EXPECT_EQ(log, (std::vector<std::string>{"open", "print 1", "close"}));
    log.clear();
    Send(ID_JOB_CUT);
    EXPECT_EQ(log, (std::vector<std::string>{"open cut", "cut", "close cut"}));
    // Cutting combined with printing: no cut command.
    UseOutput(2);
    // The job still holds its image, so the mode is the only thing that differs from the enabled
    // case above.
    EXPECT_FALSE(Enabled(ID_JOB_CUT));
}

TEST_F(JobViewPrintTest, WithoutADeviceThePrintFailsAndTheCutBeeps) {
    // The factory is present but yields a null output, which stands for a machine without a
    // device.
    CJobView::SetJobOutputFactory([] { return std::unique_ptr<IJobOutput>(); });
    Put(0, 10, 10, 100, 100);
    EXPECT_FALSE(Enabled(ID_FILE_PRINT));
    EXPECT_FALSE(Enabled(ID_JOB_CUT));
    // OnCmdMsg runs the handler although the command is disabled, so this reaches the handler's
    // own check for a device.
    Send(ID_FILE_PRINT);
    ASSERT_EQ(recorder.AskedCount(), 1u);
    EXPECT_EQ(recorder.Asked()[0].stringId, 16399u);
    Send(ID_JOB_CUT);
    // Beeps are counted from SetUp on, so a total of one also shows that the failed print gave its
    // message without beeping.
    EXPECT_EQ(beeps->Beeps().size(), 1u);
}
