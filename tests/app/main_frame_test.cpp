// The layout program's main frame: its stored placement, its bars and panes, the bar and drop-down
// menus, the colour-book switch and dropped files.
#include "app/main_frame.h"
#include "platform/ui/drop_files.h"
#include "platform/ui/menu.h"
#include "platform/ui/metrics_service.h"
#include "resources/qvui7/main_frame_ids.h"
#include "tests/app/orva_fixture.h"

#include <QMainWindow>
#include <QMenu>
#include <QToolButton>

namespace {

// Drives the main frame of a started program through messages and notifications, on a fixed screen
// size and with popup menus that are recorded. A test that needs settings writes them before
// Start(), because the frame is built during the start; then it reaches the window through
// Frame(). Results are read from the frame's windows, from the requests kept by popups, from the
// paths the program recorded, or from the user settings once Close() has run. SetUp installs both
// services before a test body can start the program, and TearDown takes them away last.
bool HasCommand(const std::vector<CMenuItemRecord>& items, UINT id) {
    for (const CMenuItemRecord& item : items)
        if (item.id == id) return true;
    return false;
}

// Looks through the popups of a menu bar. An item without a popup gives a null submenu and is
// passed over, so a command placed directly on the bar does not count as found.
bool MenuHas(CMenu& menu, UINT id) {
    for (UINT i = 0; i < menu.GetMenuItemCount(); ++i)
        if (CMenu* popup = menu.GetSubMenu(int(i)); popup && HasCommand(AfxMenuItems(popup->GetSafeHmenu()), id))
            return true;
    return false;
}

}  // namespace

class MainFrameTest : public OrvaAppTest {
protected:
    void SetUp() override {
        OrvaAppTest::SetUp();
        auto metrics = std::make_unique<CFixedMetricsService>();
        // The stored placements are checked against this area. A window of 800 by 600 stored at
        // 3000, 2000 is pushed back to 1280 - 800 = 480 and 984 - 600 = 384.
        metrics->workArea = CRect(0, 0, 1280, 984);
        AfxSetMetrics(std::move(metrics));
        auto popups = std::make_unique<CScriptedPopupMenuService>();
        // The plain pointer is taken before the move, because the local owner is empty afterwards.
        this->popups = popups.get();
        AfxSetPopupMenuService(std::move(popups));
    }
    // The base goes first, so that whatever it still closes finds the metrics and the popup
    // service in place.
    void TearDown() override {
        OrvaAppTest::TearDown();
        AfxSetPopupMenuService(nullptr);
        AfxSetMetrics(nullptr);
    }
    // Null before a program exists and again after Close(), when m_pMainWnd has been cleared.
    CMainFrame* Frame() const { return app ? dynamic_cast<CMainFrame*>(app->m_pMainWnd) : nullptr; }
    // Needs a started program, as the frame is used without a test for null. The events are pumped
    // so that work posted during the close is done before the caller looks at the results.
    void Close() {
        Frame()->SendMessage(WM_CLOSE);
        PumpEvents();
    }

    // Not owned: the installed service belongs to the framework until TearDown replaces it.
    CScriptedPopupMenuService* popups = nullptr;
};

// Each case is a whole life of the program: settings written, start, check, close, exit. The
// stored text is left, top, right, bottom and the maximised flag, so 10 20 810 620 is an 800 by
// 600 window; a missing flag counts as 0 and is written out as 0.
TEST_F(MainFrameTest, OpensWhereItWasClosedAndStoresItsPlacement) {
    struct Case {
        const char* stored;
        bool maximised;
        QRect normal;        // where the restored window stands
        const char* after;   // stored again on close
    } cases[] = {
        {"10 20 810 620 1", true, QRect(10, 20, 800, 600), "10 20 810 620 1"},
        {"10 20 810 620", false, QRect(10, 20, 800, 600), "10 20 810 620 0"},
        {"10 20 810 620 0", false, QRect(10, 20, 800, 600), "10 20 810 620 0"},
        // Off the screen it comes back onto it.
        {"3000 2000 3800 2600 0", false, QRect(480, 384, 800, 600), "480 384 1280 984 0"},
        // An empty rectangle leaves the default size.
        {"50 60 50 60 0", false, QRect(), ""},
    };
    for (const Case& c : cases) {
        WriteUser(std::string("[User]\nPrintEnvironment=Proofer\n[Window]\nPlacement=") + c.stored + "\n");
        ASSERT_TRUE(Start()) << c.stored;
        CMainFrame* frame = Frame();
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->WasCreatedMaximised(), c.maximised) << c.stored;
        EXPECT_EQ(frame->GetMainWindow()->isMaximized(), c.maximised) << c.stored;
        QMainWindow* window = frame->GetMainWindow();
        // The geometry of a maximised window is the area it fills; the restored rectangle has to
        // be asked for separately.
        const QRect normal = window->isMaximized() ? window->normalGeometry() : window->geometry();
        // An invalid rectangle in the table marks the default size, which is only required to be
        // reasonably large.
        if (c.normal.isValid()) {
            EXPECT_EQ(normal, c.normal) << c.stored;
        } else {
            EXPECT_GT(normal.width(), 100) << c.stored;
            EXPECT_GT(normal.height(), 100) << c.stored;
        }
        Close();
        EXPECT_EQ(app->m_pMainWnd, nullptr);
        if (*c.after) {
            EXPECT_EQ(UserEntry("Window", "Placement"), c.after);
        }
        EXPECT_FALSE(UserEntry("DockState", "Layout").empty());
        // The old program is ended, destroyed and its events drained before the next one is
        // constructed, so that two never exist together. The new device needs the Proofer driver
        // again because the settings of the next case name it.
        Exit();
        app.reset();
        PumpEvents();
        auto fake = std::make_unique<CFakeAppDevice>();
        fake->drivers["Proofer"] = CFakeDriver{};
        app = std::make_unique<CTestOrvaApp>(std::move(fake));
    }
}

TEST_F(MainFrameTest, FlatBarsGiveDropDownMenusUnderTheirButtons) {
    // The switch is set before the start, so the bar is already created with its drop-down
    // buttons.
    WriteMain("[Program]\nLanguageLibrary=qvui7.dll\nFlatBars=1\n");
    ASSERT_TRUE(Start());
    CMainFrame* frame = Frame();
    ASSERT_TRUE(frame->UsesFlatBar());
    CToolBar& bar = frame->GetToolBar();
    for (UINT id : {UINT(ID_FILE_OPEN), UINT(ID_INSERT_IMAGES)})
        EXPECT_TRUE(bar.GetButtonStyle(bar.CommandToIndex(id)) & TBSTYLE_DROPDOWN) << id;
    EXPECT_FALSE(bar.GetButtonStyle(bar.CommandToIndex(ID_FILE_NEW)) & TBSTYLE_DROPDOWN);

    // The arrow of File Open shows menu 19 below the button, the button left uncovered.
    const int index = bar.CommandToIndex(ID_FILE_OPEN);
    // The notification is built by hand as the toolbar would send it: iItem carries the command
    // id, while the rectangle is looked up by button index.
    NMTOOLBAR notice;
    notice.hdr.idFrom = AFX_IDW_TOOLBAR;
    notice.hdr.code = TBN_DROPDOWN;
    notice.iItem = int(ID_FILE_OPEN);
    bar.GetItemRect(index, &notice.rcButton);
    LRESULT result = 0;
    frame->OnNotify(WPARAM(AFX_IDW_TOOLBAR), LPARAM(&notice), &result);
    ASSERT_EQ(popups->Requests().size(), 1u);
    // The notification holds client coordinates and the menu request holds screen coordinates, so
    // the rectangle is converted before comparing. The menu starts at the button's lower left
    // corner.
    CRect screen = notice.rcButton;
    bar.ClientToScreen(&screen);
    EXPECT_EQ(popups->Requests()[0].point, CPoint(screen.left, screen.bottom));
    EXPECT_EQ(popups->Requests()[0].exclude, screen);
    EXPECT_TRUE(HasCommand(popups->Requests()[0].items, ID_FILE_OPEN));
}

TEST_F(MainFrameTest, PlainBarsHaveNoDropDownsAndBothBarsOfferTheBarMenu) {
    WriteMain("[Program]\nLanguageLibrary=qvui7.dll\nFlatBars=0\n");
    ASSERT_TRUE(Start());
    CMainFrame* frame = Frame();
    EXPECT_FALSE(frame->UsesFlatBar());
    CToolBar& bar = frame->GetToolBar();
    for (int i = 0; i < bar.GetCount(); ++i) EXPECT_FALSE(bar.GetButtonStyle(i) & TBSTYLE_DROPDOWN) << i;

    // The message goes straight to PreTranslateMessage, where the frame sees it before the bar
    // would. The target window selects the bar, and pt is already in screen coordinates, so it is
    // expected back unchanged.
    for (CWnd* target : {static_cast<CWnd*>(&frame->GetToolBar()), static_cast<CWnd*>(&frame->GetStatusBar())}) {
        MSG msg;
        msg.hwnd = target->GetSafeHwnd();
        msg.message = WM_RBUTTONDOWN;
        msg.pt = CPoint(40, 50);
        frame->PreTranslateMessage(&msg);
    }
    ASSERT_EQ(popups->Requests().size(), 2u);
    for (const CPopupMenuRequest& request : popups->Requests()) {
        EXPECT_EQ(request.point, CPoint(40, 50));
        EXPECT_TRUE(HasCommand(request.items, ID_VIEW_STATUS_BAR));
    }
}

TEST_F(MainFrameTest, StatusPanesStayEmptyAndDisabled) {
    ASSERT_TRUE(Start());
    CStatusBar& status = Frame()->GetStatusBar();
    const UINT ids[] = {ID_SEPARATOR, ID_PANE_POSITION, ID_PANE_WIDTH, ID_PANE_HEIGHT, ID_PANE_ZOOM};
    const int widths[] = {0, 120, 80, 80, 35};
    // The pane states are brought up to date by the idle pass, so it has to run before they are
    // read.
    AfxRunIdle();
    for (int i = 0; i < 5; ++i) {
        UINT id = 0, style = 0;
        // Starts at -1 because 0 is the expected width of the first pane; an unset value must not
        // pass for it.
        int width = -1;
        status.GetPaneInfo(i, id, style, width);
        EXPECT_EQ(id, ids[i]) << i;
        EXPECT_EQ(width, widths[i]) << i;
        EXPECT_EQ((style & SBPS_STRETCH) != 0, i == 0) << i;
        EXPECT_EQ((style & SBPS_DISABLED) != 0, i > 0) << i;
    }
}

// The program is started in the first round alone. The second round changes the setting under the
// running frame, so the switch must take effect when a menu opens and not just at the start.
TEST_F(MainFrameTest, TheColourBookCommandGoesWhenSwitchedOff) {
    for (int colorBook : {1, 0}) {
        WriteMain("[Program]\nLanguageLibrary=qvui7.dll\nColorBook=" + std::to_string(colorBook) + "\n");
        if (!app || !app->m_pMainWnd) {
            ASSERT_TRUE(Start());
        }
        for (UINT menuId : {UINT(IDR_MAINFRAME), UINT(IDR_JOBTYPE)}) {
            // Loaded afresh for each check, so a command removed in one round cannot be missing in
            // another for that reason.
            CMenu menu;
            ASSERT_TRUE(menu.LoadMenu(menuId));
            Frame()->SendMessage(WM_INITMENU, WPARAM(menu.GetSafeHmenu()));
            EXPECT_EQ(MenuHas(menu, ID_COLOR_BOOK), colorBook != 0) << menuId;
        }
    }
}

TEST_F(MainFrameTest, DroppedFilesOpenInTheirOrderByFullPath) {
    ASSERT_TRUE(Start());
    app->recordOpens = true;
    // With folder and extension this makes 310 characters, beyond the classic path limit of 260,
    // so a name cut to such a buffer would show in the comparison.
    const std::string longName = "/jobs/" + std::string(300, 'x') + ".qvj";
    CDropFiles drop;
    drop.files = {"/jobs/b.qvj", longName.c_str(), "/jobs/a.qvj"};
    // SendMessage returns after the handler has run, so passing the address of a local is sound
    // here. The names are deliberately not in alphabetical order, which would reveal sorting.
    Frame()->SendMessage(WM_DROPFILES, WPARAM(&drop));
    EXPECT_EQ(app->opened, (std::vector<std::string>{"/jobs/b.qvj", longName, "/jobs/a.qvj"}));
}
