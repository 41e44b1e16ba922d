// The application's commands on a started program over a test device: the recent images of the File
// menu, File Open's folders, Print Setup's size limits, the options sheet's notification, the commands
// disabled until their dialogs register, the profiler's fallback and a reversed colour book range.
#include "app/job_doc.h"
#include "dialogs/settings_dialogs.h"
#include "dialogs/shell_notify.h"
#include "platform/base/config_folder.h"
#include "platform/base/ini_entries.h"
#include "platform/base/res_menu.h"
#include "platform/ui/cmd_ui.h"
#include "platform/ui/dialog_service.h"
#include "platform/ui/menu.h"
#include "resources/qvui7/app_commands_ids.h"
#include "resources/qvui7/locator_ids.h"
#include "resources/qvui7/main_frame_ids.h"
#include "tests/app/app_cmd_fakes.h"
#include "tests/app/orva_fixture.h"

#include <QDir>

#include <chrono>
#include <filesystem>
#include <thread>

namespace {

// Sends command ids to the application as a menu would and checks the effects on menus, settings,
// messages, documents and started programs. Dialogs are replaced by lambdas or scripted answers,
// so a command runs through to its end without an operator. OrvaAppCmdsTest begins with no
// settings dialogs registered; a test starts the program, installs what its command needs and then
// runs it. The recent images test is the exception: it uses a program object that is never
// started.
void RunCommand(CCmdTarget& target, UINT id) { ASSERT_TRUE(target.OnCmdMsg(id, CN_COMMAND, nullptr, nullptr)) << id; }

// A new CTestCmdUI for each question keeps an earlier answer from showing through. With TRUE
// passed, a command that nobody handles counts as disabled as well.
BOOL Enabled(CCmdTarget& target, UINT id) {
    CTestCmdUI ui;
    ui.m_nID = id;
    ui.DoUpdate(&target, TRUE);
    return ui.m_bEnabled;
}

// The File menu part with the placeholder of the recent images between two other items.
struct CFileMenu {
    CMenu menu;
    CFileMenu() {
        menu.CreatePopupMenu();
        menu.AppendMenu(MF_STRING, 57607, "&Print...");
        menu.AppendMenu(UINT(MF_STRING) | UINT(MF_GRAYED), ID_INSERT_RECENT_IMAGE1, "Recent Image");
        menu.AppendMenu(MF_STRING, 57665, "E&xit");
    }
    // Repeats what the framework does when a popup opens. The position 1 and the item count tell
    // the handler where the placeholder stands and where the items end, which it needs to insert
    // further images. FALSE leaves an item without a handler as it is.
    void Open(CCmdTarget& app) {
        CCmdUI ui;
        ui.m_pMenu = &menu;
        ui.m_nID = ID_INSERT_RECENT_IMAGE1;
        ui.m_nIndex = 1;
        ui.m_nIndexMax = menu.GetMenuItemCount();
        ui.DoUpdate(&app, FALSE);
    }
    // Read by position, so the order of the items is compared along with their ids and texts.
    std::vector<std::pair<UINT, std::string>> Items() {
        std::vector<std::pair<UINT, std::string>> items;
        for (UINT i = 0; i < menu.GetMenuItemCount(); ++i) {
            CString text;
            menu.GetMenuString(i, text, MF_BYPOSITION);
            items.emplace_back(menu.GetMenuItemID(int(i)), text.str());
        }
        return items;
    }
};

// A hidden top-level window that notes the code of each WM_SHELL_NOTIFY it receives, standing for
// any other window open on the desktop.
class CShellListener {
public:
    CShellListener() {
        m_wnd.CreateEx(0, nullptr, "listener", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0);
        m_wnd.MapMessage(WM_SHELL_NOTIFY, [this](WPARAM code, LPARAM) {
            heard.push_back(int(code));
            return LRESULT(0);
        });
    }
    // The handler refers to this object, so the window is destroyed while the list it writes to
    // still exists.
    ~CShellListener() { m_wnd.DestroyWindow(); }
    std::vector<int> heard;

private:
    CWnd m_wnd;
};

}  // namespace

// The newest image comes first, so the four added names appear in reverse. Ids run from 32770 and
// the numbers from 5. An ampersand in a name is doubled so that it is shown and not taken as a
// shortcut mark, and the path of 305 characters is cut to 256.
TEST(AppRecentImagesTest, TheMenuShowsTheRecentImagesFromFiveOn) {
    const std::string longPath = "/" + std::string(300, 'p') + ".tif";
    struct Case {
        std::vector<std::string> images;
        std::vector<std::pair<UINT, std::string>> items;
        bool placeholderEnabled;
    } cases[] = {
        {{}, {{57607, "&Print..."}, {32770, "Recent Image"}, {57665, "E&xit"}}, false},
        {{"/pictures/one.tif"}, {{57607, "&Print..."}, {32770, "&5 /pictures/one.tif"}, {57665, "E&xit"}}, true},
        {{"/b/four.tif", "/b/three.tif", "/b/R&D.tif", longPath},
         {{57607, "&Print..."},
          {32770, "&5 " + longPath.substr(0, 256)},
          {32771, "&6 /b/R&&D.tif"},
          {32772, "&7 /b/three.tif"},
          {32773, "&8 /b/four.tif"},
          {57665, "E&xit"}},
         true},
    };
    for (const Case& c : cases) {
        CTestOrvaApp app(std::make_unique<CFakeAppDevice>());
        for (const std::string& image : c.images) app.AddRecentImage(image.c_str());
        CFileMenu file;
        file.Open(app);
        // Opening the menu again builds the same items.
        file.Open(app);
        EXPECT_EQ(file.Items(), c.items) << c.images.size();
        // With no images the placeholder stays greyed; the first image takes over its id and
        // enables it.
        const UINT state = file.menu.GetMenuState(ID_INSERT_RECENT_IMAGE1, MF_BYCOMMAND);
        EXPECT_EQ((state & MF_GRAYED) == 0, c.placeholderEnabled) << c.images.size();
    }
}

class OrvaAppCmdsTest : public OrvaAppTest {
protected:
    void SetUp() override {
        OrvaAppTest::SetUp();
        // Registering an empty set returns the one in force, which is kept for TearDown.
        m_previous = SetSettingsDialogs({});
    }
    void TearDown() override {
        SetSettingsDialogs(m_previous);
        AfxSetDialogService(nullptr);
        OrvaAppTest::TearDown();
    }
    CRecordingCmdDevice* UseFakeDevice() {
        auto fake = std::make_unique<CRecordingCmdDevice>(log);
        // Taken before the move: the program owns the device afterwards, and the caller gets a
        // pointer to inspect it.
        CRecordingCmdDevice* raw = fake.get();
        app->SetCmdDevice(std::move(fake));
        return raw;
    }
    std::vector<std::string> log;
    TempDir folder;

private:
    CSettingsDialogs m_previous;
};

TEST_F(OrvaAppCmdsTest, FileOpenStartsInTheLastJobFolderAndLeavesTheCurrentFolder) {
    WriteUser("[User]\nPrintEnvironment=Proofer\n[Window]\nLastJobFolder=" + folder.path().string() + "\n");
    ASSERT_TRUE(Start());
    auto service = std::make_unique<CScriptedDialogService>();
    CScriptedDialogService* files = service.get();
    AfxSetDialogService(std::move(service));
    // The answers are used in order: the first File Open is cancelled, the second picks the
    // poster. Both must start in the last job folder, and just the second may open a job.
    files->CancelFile();
    files->AnswerFile({CString(folder.file("poster.qvj").c_str())});
    app->recordOpens = true;
    const QString before = QDir::currentPath();
    RunCommand(*app, ID_FILE_OPEN);
    RunCommand(*app, ID_FILE_OPEN);
    ASSERT_EQ(files->Requests().size(), 2u);
    for (const auto& request : files->Requests())
        EXPECT_TRUE(std::filesystem::equivalent(request.file.initialDir.str(), folder.path()));
    EXPECT_EQ(QDir::currentPath(), before);
    EXPECT_EQ(app->opened, (std::vector<std::string>{folder.file("poster.qvj")}));
}

TEST_F(OrvaAppCmdsTest, PrintSetupRecomputesTheLimitsEvenWhenCancelled) {
    ASSERT_TRUE(Start());
    bool ok = false;
    // The current services are copied and one function is replaced, so the others keep working.
    COrvaAppServices services = GetOrvaAppServices();
    services.choosePrintEnv = [&](const CString& current, CString& name) {
        EXPECT_EQ(current, "Proofer");
        name = "Missing";
        return BOOL(ok);
    };
    SetOrvaAppServices(services);
    // Changed after the start, so the new limit can reach the default sheet size only if the
    // command works it out again. In this first run the chooser returns FALSE, and the name it
    // filled in must be ignored.
    device->state.maxSize = {2000, 0};
    const size_t before = messages.AskedCount();
    RunCommand(*app, ID_FILE_PRINT_SETUP);
    EXPECT_EQ(CJobDoc::GetDefaultSheetSize(), CSize(2000, 0));
    EXPECT_EQ(messages.AskedCount(), before);
    // A choice that cannot be used is named once; the previous environment stays.
    ok = true;
    messages.AcknowledgeOkBoxes(true);
    // The name is now known to the device, but choosing it fails, which leads to the message and
    // leaves Proofer current.
    device->drivers["Missing"] = CFakeDriver{999, 0, 0, {}};
    RunCommand(*app, ID_FILE_PRINT_SETUP);
    ASSERT_FALSE(messages.Asked().empty());
    EXPECT_EQ(messages.Asked().back().stringId, unsigned(IDS_PRINT_ENV_FAILED));
    EXPECT_EQ(device->current, "Proofer");
}

TEST_F(OrvaAppCmdsTest, TheOptionsSheetNotifiesEveryWindowAfterCancelAndOk) {
    ASSERT_TRUE(Start());
    UseFakeDevice();
    CShellListener listener;
    BOOL answer = FALSE;
    COptionsValues shown;
    CSettingsDialogs dialogs;
    // The values are changed in both runs and only the answer differs, so the first run shows that
    // changes of a cancelled sheet are thrown away.
    dialogs.runOptionsSheet = [&](COptionsValues& values, CWnd*) {
        shown = values;
        values.display.showRulers = 0;
        return answer;
    };
    SetSettingsDialogs(dialogs);
    const std::string userIni = ReadWholeFile(GetUserIniPath().str());
    RunCommand(*app, ID_OPTIONS);
    // The sheet's values are filled from the running program before it opens.
    EXPECT_EQ(shown.cutting.printEnvironment, "Proofer");
    EXPECT_EQ(ReadWholeFile(GetUserIniPath().str()), userIni) << "a cancelled sheet writes nothing";
    // The notification is sent after Cancel too, so the second run brings the list to two.
    EXPECT_EQ(listener.heard, (std::vector<int>{SHELL_NOTIFY_OPTIONS}));
    answer = TRUE;
    RunCommand(*app, ID_OPTIONS);
    EXPECT_EQ(UserEntry("Window", "ShowRulers"), "0");
    EXPECT_EQ(listener.heard, (std::vector<int>{SHELL_NOTIFY_OPTIONS, SHELL_NOTIFY_OPTIONS}));
}

// The same ids are asked about twice in one running program, so registering a dialog must take
// effect without a restart. The density command does not depend on a registered dialog and is
// enabled from the beginning.
TEST_F(OrvaAppCmdsTest, CommandsWaitForTheirDialogs) {
    ASSERT_TRUE(Start());
    UseFakeDevice();
    const UINT ids[] = {ID_FILE_PRINT_SETUP, ID_COLOR_GRIDS, ID_PROFILE_SETTINGS, ID_OPTIONS, ID_COLOR_BOOK, ID_APP_ABOUT};
    for (UINT id : ids) EXPECT_FALSE(Enabled(*app, id)) << id;
    EXPECT_TRUE(Enabled(*app, ID_DENSITY));
    CSettingsDialogs dialogs;
    // Returning 0 reports failure, which the last part of the test uses.
    dialogs.printColorGrids = [](CPrintDeviceHandle*, CImpLibMgr*, CWnd*) { return 0; };
    dialogs.runProfileSheet = [](CProfileSheetValues&, CWnd*) { return FALSE; };
    dialogs.runOptionsSheet = [](COptionsValues&, CWnd*) { return FALSE; };
    dialogs.runColorBook = [](CColorBookValues&) { return FALSE; };
    dialogs.runAbout = [](CWnd*) {};
    SetSettingsDialogs(dialogs);
    COrvaAppServices services = GetOrvaAppServices();
    services.choosePrintEnv = [](const CString&, CString&) { return FALSE; };
    SetOrvaAppServices(services);
    for (UINT id : ids) EXPECT_TRUE(Enabled(*app, id)) << id;
    // Colour grids that fail say so.
    const size_t before = messages.AskedCount();
    RunCommand(*app, ID_COLOR_GRIDS);
    ASSERT_EQ(messages.AskedCount(), before + 1);
    EXPECT_EQ(messages.Asked().back().stringId, 16399u);
}

TEST_F(OrvaAppCmdsTest, TheProfilerStartsBesideTheProgramWithHuel7AsFallback) {
    ASSERT_TRUE(Start());
    for (const char* program : {"huel7", "spectro"}) {
        const std::string path = folder.file(program);
        // Each fake program is a script that creates a marker named after itself, which shows
        // which of the two was started.
        std::ofstream(path) << "#!/bin/sh\ntouch '" << path << ".ran'\n";
        std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    }
    const char* old = std::getenv("CALDERINE_BIN_DIR");
    // Copied at once, since a later setenv may invalidate the text that getenv returned.
    const std::string previous = old ? old : "";
    setenv("CALDERINE_BIN_DIR", folder.path().c_str(), 1);
    const struct {
        const char* setting;
        const char* ran;
    } cases[] = {{"spectro", "spectro"}, {"missing", "huel7"}, {"", "huel7"}};
    // A program that exists in the folder is used; a name that is not there and an empty setting
    // both lead to huel7.
    for (const auto& c : cases) {
        IniFile.PutString(IniHuelExe, c.setting);
        RunCommand(*app, ID_START_PROFILER);
        const std::string marker = folder.file(c.ran) + ".ran";
        // The program runs in its own process, so the marker may appear late. The wait is at most
        // 500 * 10 ms, about five seconds, and ends as soon as the file is there.
        for (int i = 0; i < 500 && !std::filesystem::exists(marker); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_TRUE(std::filesystem::exists(marker)) << c.setting;
        // Two cases in a row expect huel7, so a marker left behind would let the second pass
        // without a start.
        std::filesystem::remove(marker);
    }
    // An environment variable that was unset before is removed again and not left behind as an
    // empty one.
    if (previous.empty()) unsetenv("CALDERINE_BIN_DIR");
    else setenv("CALDERINE_BIN_DIR", previous.c_str(), 1);
}

// The range runs from 200 down to 100 and the grey page is off. One message is expected, and the
// number of open documents must be the same before and after.
TEST_F(OrvaAppCmdsTest, AReversedHueRangeIsReportedAndBuildsNothing) {
    ASSERT_TRUE(Start());
    UseFakeDevice();
    const size_t asked = messages.AskedCount();
    CList<CDocument*> before;
    app->GetOpenDocuments(before);
    CColorBookValues values;
    values.grayPage = FALSE;
    values.hueChoice = 1;
    values.firstHue = 200;
    values.lastHue = 100;
    app->BuildColorBookJob(values);
    ASSERT_EQ(messages.AskedCount(), asked + 1);
    EXPECT_EQ(messages.Asked().back().stringId, unsigned(IDS_HUE_RANGE_REVERSED));
    CList<CDocument*> after;
    app->GetOpenDocuments(after);
    EXPECT_EQ(after.GetCount(), before.GetCount());
}
