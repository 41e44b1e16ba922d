// The layout program's start-up and shut-down: the bundles, the printer driver check, the switch of
// print environment with its rollback, the device resolution, the recent images and the one running copy.
#include "app/job_doc.h"
#include "app/main_frame.h"
#include "colormgmt/app_settings.h"
#include "colormgmt/unit_table.h"
#include "platform/base/ini_entries.h"
#include "platform/base/paths.h"
#include "platform/base/res_chain.h"
#include "tests/app/orva_fixture.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>

// Runs the real application object over a fake device and compares what it leaves behind: the
// device's call log, the user settings file, the resource chain, the unit table and the boxes
// shown. Settings files, drivers and services must be in place before Start, which reads them
// while it runs. A test then acts on the running program and checks the results. Exit comes last,
// from the test itself or from the fixture's TearDown.
IMPLEMENT_DYNCREATE(CTestJobView, CView)

namespace {

int OpenJobCount(const COrvaApp& app) {
    CList<CDocument*> documents;
    app.GetOpenDocuments(documents);
    return int(documents.GetCount());
}

// Takes the head of the open documents; null when none is open or when the first one is not a
// CJobDoc.
CJobDoc* FirstJob(const COrvaApp& app) {
    CList<CDocument*> documents;
    app.GetOpenDocuments(documents);
    return documents.IsEmpty() ? nullptr : dynamic_cast<CJobDoc*>(documents.GetHead());
}

}  // namespace

TEST_F(OrvaAppTest, StartsWithItsServicesAndReleasesThemOnExit) {
    const size_t bundlesBefore = AfxGetResourceChain().Count();
    ASSERT_TRUE(Start());
    ASSERT_NE(dynamic_cast<CMainFrame*>(app->m_pMainWnd), nullptr);
    EXPECT_TRUE(app->m_pMainWnd->IsWindowVisible());
    // The language and the OEM bundle joined the chain; an empty job is open.
    EXPECT_EQ(AfxGetResourceChain().Count(), bundlesBefore + 2);
    EXPECT_EQ(OpenJobCount(*app), 1);
    EXPECT_NE(app->GetImportManager(), nullptr);
    EXPECT_NE(app->GetFontIndex(), nullptr);
    EXPECT_EQ(CJobDoc::GetDefaultSheetSize(), CSize(3000, 0));
    EXPECT_EQ(CJobDoc::GetDefaultResolution(), 360.0);
    EXPECT_EQ(GetAppSettings().GetUnitTable()->GetResolution(), 360.0);
    // The fake logs an open only when it was closed, so repeated Open calls during start-up would
    // still show as this one entry.
    EXPECT_EQ(device->calls, (std::vector<std::string>{"open Proofer"}));
    EXPECT_FALSE(QApplication::windowIcon().isNull());

    app->AddRecentImage("/pictures/one.tif");
    app->m_pMainWnd->DestroyWindow();
    EXPECT_EQ(Exit(), 0);
    EXPECT_EQ(AfxGetResourceChain().Count(), bundlesBefore);
    EXPECT_EQ(UserEntry("Window", "RecentImage1"), "/pictures/one.tif");
    EXPECT_TRUE(QApplication::windowIcon().isNull());
}

TEST_F(OrvaAppTest, AMissingBundleEndsTheStartWithTheFixedText) {
    struct Case {
        const char* main;
        bool starts;
    } cases[] = {
        {"[Program]\nLanguageLibrary=missing.dll\n", false},
        // Without a setting the bundle is named after the program: there is no "app_tests.res".
        {"[Program]\nLanguageLibrary=\n", false},
        {"[Program]\nLanguageLibrary=qvui7.dll\nOemLibrary=NoOem.dll\n", false},
        // A folder in the setting does not lead out of the program's bundle folder.
        {"[Program]\nLanguageLibrary=/nowhere/at/all/QvUi7.DLL\n", true},
    };
    const size_t bundlesBefore = AfxGetResourceChain().Count();
    for (const Case& c : cases) {
        WriteMain(c.main);
        // The recorder keeps the boxes of the earlier cases, so only the growth of the list
        // counts.
        const size_t stopsBefore = StopTexts().size();
        EXPECT_EQ(Start(), BOOL(c.starts)) << c.main;
        const std::vector<std::string> stops = StopTexts();
        if (c.starts) {
            EXPECT_EQ(stops.size(), stopsBefore) << c.main;
        } else {
            ASSERT_EQ(stops.size(), stopsBefore + 1) << c.main;
            EXPECT_EQ(stops.back(), COrvaApp::kBundleMissingText);
        }
        // Exit destroys the frame only after a failed start, so a good start has to close its
        // window here first.
        if (c.starts) app->m_pMainWnd->DestroyWindow();
        const int code = Exit();
        EXPECT_EQ(code == 0, c.starts) << c.main;
        EXPECT_EQ(AfxGetResourceChain().Count(), bundlesBefore) << c.main;
        // Start builds the application from the fixture's fake, which the first case already used
        // up. Each round therefore ends with a new application over a new fake. The member device
        // is not updated, so this loop must not use it.
        app.reset();
        PumpEvents();
        auto fake = std::make_unique<CFakeAppDevice>();
        fake->drivers["Proofer"] = CFakeDriver{};
        app = std::make_unique<CTestOrvaApp>(std::move(fake));
    }
}

TEST_F(OrvaAppTest, AStartThatFailsHalfWayExitsCleanly) {
    // The driver reports an error that no choice mends: the start ends after the bundles and the
    // colour settings, before the services and the frame.
    device->drivers["Proofer"].error = 999;
    EXPECT_FALSE(Start());
    EXPECT_EQ(device->reported, std::vector<int>{999});
    EXPECT_EQ(app->m_pMainWnd, nullptr);
    EXPECT_EQ(app->GetFontIndex(), nullptr);
    EXPECT_NE(Exit(), 0);
}

TEST_F(OrvaAppTest, DriverCheckActsOnTheDeviceCode) {
    // Each row gives the code the device holds after opening, whether the check passes, and the
    // exact calls expected. For 901 the profile is forgotten before the error is cleared; 205 and
    // 208 fail with the error left standing.
    struct Case {
        int code;
        bool ok;
        std::vector<std::string> calls;
    } cases[] = {
        {0, true, {"open Proofer"}},
        {204, true, {"open Proofer", "clear"}},
        {903, true, {"open Proofer", "clear"}},
        {901, true, {"open Proofer", "forget profile", "clear"}},
        {205, false, {"open Proofer"}},
        // No print-environments dialog is registered: the choice is a cancel.
        {208, false, {"open Proofer"}},
    };
    ASSERT_TRUE(Start());
    for (const Case& c : cases) {
        // Without the Close, Open would return early and keep the old state, and the new code
        // would not be seen. The log is emptied afterwards so that this close does not count.
        device->Close();
        device->drivers["Proofer"].error = c.code;
        device->calls.clear();
        device->reported.clear();
        EXPECT_EQ(app->ValidatePrintDriver(), BOOL(c.ok)) << c.code;
        EXPECT_EQ(device->calls, c.calls) << c.code;
        EXPECT_EQ(device->reported, c.code ? std::vector<int>{c.code} : std::vector<int>{}) << c.code;
    }
}

TEST_F(OrvaAppTest, AFailingDriverOffersTheEnvironmentsUntilOneWorks) {
    WriteUser("[User]\nPrintEnvironment=Broken\n");
    device->drivers["Broken"] = CFakeDriver{202, 360, 360, {3000, 0}};
    device->drivers["AlsoBroken"] = CFakeDriver{202, 360, 360, {3000, 0}};
    std::vector<std::string> offered;
    std::vector<std::string> answers = {"AlsoBroken", "Proofer"};
    // Starting from a copy of the current services keeps the view class that SetUp registered.
    COrvaAppServices services = GetOrvaAppServices();
    services.choosePrintEnv = [&](const CString& current, CString& name) {
        offered.push_back(current.str());
        // A question beyond the two answers is a cancel, so a start that keeps asking ends instead
        // of reading past the vector.
        if (offered.size() > answers.size()) return FALSE;
        name = answers[offered.size() - 1].c_str();
        return TRUE;
    };
    SetOrvaAppServices(services);
    ASSERT_TRUE(Start());
    // Each question carries the environment that has just failed: Broken gets the answer
    // AlsoBroken, whose 202 brings the second question, and Proofer ends it.
    EXPECT_EQ(offered, (std::vector<std::string>{"Broken", "AlsoBroken"}));
    EXPECT_EQ(UserEntry("User", "PrintEnvironment"), "Proofer");
    EXPECT_EQ(device->current, "Proofer");
}

TEST_F(OrvaAppTest, AFailingChoiceThenACancelEndsTheStartOnThePreviousEnvironment) {
    WriteUser("[User]\nPrintEnvironment=Broken\n");
    device->drivers["Broken"] = CFakeDriver{202, 360, 360, {3000, 0}};
    device->drivers["AlsoBroken"] = CFakeDriver{214, 360, 360, {3000, 0}};
    int asked = 0;
    COrvaAppServices services = GetOrvaAppServices();
    services.choosePrintEnv = [&](const CString&, CString& name) {
        name = "AlsoBroken";
        // The first question is accepted and later ones are cancelled. The name is filled in
        // either way, so a cancelled name must not be stored.
        return ++asked == 1 ? TRUE : FALSE;
    };
    SetOrvaAppServices(services);
    EXPECT_FALSE(Start());
    EXPECT_EQ(UserEntry("User", "PrintEnvironment"), "Broken");
    bool told = false;
    for (const CMessageRequest& request : messages.Asked()) told = told || request.stringId == 16413;
    EXPECT_TRUE(told);
    EXPECT_NE(Exit(), 0);
}

TEST_F(OrvaAppTest, AFailedSwitchRestoresThePreviousEnvironment) {
    device->drivers["Dead"] = CFakeDriver{999, 720, 720, {5000, 0}};
    ASSERT_TRUE(Start());
    device->calls.clear();
    EXPECT_FALSE(app->SwitchPrintEnv("Dead"));
    EXPECT_EQ(UserEntry("User", "PrintEnvironment"), "Proofer");
    EXPECT_EQ(app->GetPrintEnv()->GetName(), "Proofer");
    // The rollback is a full reopen: Dead is closed after its 999 and Proofer opened again. Dead's
    // 720 must not remain in the unit table.
    EXPECT_EQ(device->calls, (std::vector<std::string>{"close", "open Dead", "close", "open Proofer"}));
    EXPECT_EQ(GetAppSettings().GetUnitTable()->GetResolution(), 360.0);
}

TEST_F(OrvaAppTest, ASwitchKeepsTheDevicesResolutionRatioAndRescalesOnce) {
    // The ratio is y divided by x, so Wide gives 360 / 720 = 0.5. The rows build on each other:
    // Tall must follow Wide, because only with x still at 720 does it show the ratio changing
    // without a rescale.
    struct Case {
        const char* name;
        double x, y;
        double ratio;
        double jobResolution;   // of the open job after the switch
    } cases[] = {
        {"Wide", 720, 360, 0.5, 720},     // a new horizontal resolution rescales
        {"Tall", 720, 1440, 2.0, 720},    // the same one does not, the ratio still follows
        {"Square", 720, 720, 1.0, 720},
        {"Low", 180, 360, 2.0, 180},
    };
    for (const Case& c : cases) device->drivers[c.name] = CFakeDriver{0, c.x, c.y, {4000, 9000}};
    ASSERT_TRUE(Start());
    ASSERT_NE(FirstJob(*app), nullptr);
    EXPECT_EQ(FirstJob(*app)->GetLayout().GetResolution(), 360.0);
    for (const Case& c : cases) {
        ASSERT_TRUE(app->SwitchPrintEnv(c.name)) << c.name;
        const CUnitTable* units = GetAppSettings().GetUnitTable();
        EXPECT_EQ(units->GetResolution(), c.x) << c.name;
        EXPECT_DOUBLE_EQ(units->GetRatio(), c.ratio) << c.name;
        EXPECT_DOUBLE_EQ(FirstJob(*app)->GetLayout().GetResolution(), c.jobResolution) << c.name;
        EXPECT_EQ(CJobDoc::GetDefaultSheetSize(), CSize(4000, 9000)) << c.name;
        // Heights convert with the device's ratio right after the switch.
        EXPECT_EQ(units->InternalToPixelsScaled(1800.0), int64_t(c.y)) << c.name;
    }
}

TEST_F(OrvaAppTest, StartUpReadsUnitsAndRecentImages) {
    WriteUser("[User]\nPrintEnvironment=Proofer\n[Window]\nRecentImage1=/p/a.tif\nRecentImage2=/p/b.tif\n"
              "[Job]\nUnit=9999\n");
    ASSERT_TRUE(Start());
    const CUnitTable* units = GetAppSettings().GetUnitTable();
    // With a single unit the last index would also be 0, and the next check could not tell the
    // clamp of 9999 from a fall back to the first unit.
    ASSERT_GT(units->GetUnitCount(), 1);
    EXPECT_EQ(units->GetCurrentUnit(), units->GetUnitCount() - 1);
    EXPECT_EQ(app->GetRecentImages().GetCount(), 2);
    EXPECT_EQ(app->GetRecentImages().Get(0), "/p/a.tif");
}

TEST_F(OrvaAppTest, JobsOpenedByFileOpenStoreTheirFolder) {
    ASSERT_TRUE(Start());
    app->recordOpens = false;
    messages.AcknowledgeOkBoxes(true);
    app->OpenDocumentFile("/jobs/elsewhere/a.qvj");
    // Opening without the flag leaves the entry empty; with it, the path up to the last slash is
    // stored.
    EXPECT_EQ(UserEntry("Window", "LastJobFolder"), "");
    app->SetFileOpenRunning(TRUE);
    app->OpenDocumentFile("/jobs/spring/poster.qvj");
    app->SetFileOpenRunning(FALSE);
    EXPECT_EQ(UserEntry("Window", "LastJobFolder"), "/jobs/spring");
}

TEST_F(OrvaAppTest, ASecondCopyRaisesTheFirstAndEnds) {
    ASSERT_TRUE(Start());
    CWnd* frame = app->m_pMainWnd;
    frame->ShowWindow(SW_SHOWMINIMIZED);
    PumpEvents();
    ASSERT_TRUE(frame->IsIconic());

    // The child inherits the environment, so it sees the same XDG_RUNTIME_DIR that SetUp gave this
    // process.
    QProcess second;
    second.setProgram(BuildFileName(GetExeDir(), "qvui7").c_str());
    second.start();
    ASSERT_TRUE(second.waitForStarted(5000));
    QElapsedTimer timer;
    timer.start();
    // Waiting in slices of 10 ms keeps this thread's events running, so the first copy can react
    // while the second is still alive. After 20 seconds the loop gives up and the assertion below
    // fails.
    while (second.state() != QProcess::NotRunning && timer.elapsed() < 20000) {
        PumpEvents();
        second.waitForFinished(10);
    }
    ASSERT_EQ(second.state(), QProcess::NotRunning);
    EXPECT_NE(second.exitCode(), 0);
    EXPECT_FALSE(frame->IsIconic());
    EXPECT_TRUE(frame->IsWindowVisible());
}
