// The modeless dialog, sheet and tool window bases offscreen, with fixed metrics: the owner is disabled
// while they are open and enabled on every way out, a failed Create deletes the object, OK and Cancel
// reach the command as codes 1 and 2 only after the dialog let go of the command's data, the tool window
// sizes itself from a screen area and reports its keys, and the shell notification reaches every window.
#include "dialogs/modeless_dlg.h"
#include "dialogs/modeless_sheet.h"
#include "dialogs/shell_notify.h"
#include "dialogs/tool_wnd.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "engine/placed_img.h"
#include "platform/ui/menu.h"
#include "platform/ui/metrics_service.h"
#include "platform/ui/property_page.h"
#include "resources/qvui7/shell_dialog_ids.h"
#include "tests/engine/memory_img.h"
#include "tests/support/geometry_print.h"
#include "tests/support/program_bundle.h"

namespace {

constexpr UINT kNotifyId = 110;
constexpr DWORD kToolStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_VISIBLE;

// The command side: records every notification and what the dialog still pointed at then.
class Recorder : public CCmdTarget {
public:
    BOOL OnCmdMsg(UINT nID, int nCode, void*, AFX_CMDHANDLERINFO*) override {
        // The call is recorded before onNotify runs. TRUE tells the sender that the command was
        // handled.
        calls.emplace_back(nID, nCode);
        if (onNotify) onNotify();
        return TRUE;
    }
    std::vector<std::pair<UINT, int>> calls;
    std::function<void()> onNotify;
};

// Counts the living dialogs and sheets. They delete themselves, so a test cannot ask the pointer
// afterwards and reads this number instead.
int g_alive = 0;

// A tool dialog that works on the command's data and shows it in a tool window.
class TileDlg : public CModelessDlg {
public:
    TileDlg(int* data, CPlacedImg* item) : m_data(data), m_tool(item, FALSE, FALSE) { ++g_alive; }
    ~TileDlg() override { --g_alive; }
    // Lets go of the data without deleting it, since it belongs to the command. The tool window's
    // item has to be released too, or the window could still draw from an image that the command
    // has freed.
    void ReleaseCommandData() override {
        m_data = nullptr;
        m_tool.ReleaseItem();
    }
    int* m_data;
    CToolWnd m_tool;
};

class CountedSheet : public CModelessSheet {
public:
    CountedSheet() : CModelessSheet(0, 0) { ++g_alive; }
    ~CountedSheet() override { --g_alive; }
};

class ModelessTest : public ::testing::Test {
protected:
    void SetUp() override {
        CString error;
        ASSERT_TRUE(AddProgramBundle("qvui7", &error)) << error.c_str();
        // Fixed metrics replace those of the machine, so the pixel positions expected below hold
        // everywhere. They are set before the owner is created.
        AfxSetMetrics(std::make_unique<CFixedMetricsService>());
        ASSERT_TRUE(owner.CreateEx(0, nullptr, "owner", WS_POPUP | WS_VISIBLE, CRect(300, 100, 1200, 800), nullptr, 0));
        g_alive = 0;
    }
    void TearDown() override {
        // The objects delete themselves from the event queue, so pending deletions get their turn
        // while the owner still exists.
        QCoreApplication::processEvents();
        owner.DestroyWindow();
        AfxSetMetrics(nullptr);
    }
    static void Click(CWnd& w, int id) { qobject_cast<QAbstractButton*>(w.GetDlgItemWidget(id))->click(); }
    static void Key(CWnd& w, int key) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        // sendEvent delivers at once, so a notification caused by the key is already recorded when
        // this returns.
        QApplication::sendEvent(w.GetSafeHwnd(), &press);
    }

    CWnd owner;
    Recorder command;
};

TEST_F(ModelessTest, OkAndCancelNotifyAfterTheDialogLetGoAndTheDialogDeletesItself) {
    for (int button : {IDOK, IDCANCEL}) {
        auto* data = new int(5);
        // The dialog must come from new, because it deletes itself after it has closed. The test
        // does not delete it.
        auto* dlg = new TileDlg(data, nullptr);
        dlg->SetNotify(kNotifyId, &command);
        ASSERT_TRUE(dlg->Create(IDD_ITEM_CHOICE, &owner));
        EXPECT_FALSE(owner.IsWindowEnabled());
        EXPECT_TRUE(dlg->GetSafeHwnd()->isEnabled());
        // The command deletes its data when it hears the answer.
        command.onNotify = [&] {
            EXPECT_TRUE(owner.IsWindowEnabled());
            EXPECT_EQ(dlg->m_data, nullptr);
            EXPECT_FALSE(dlg->IsWindowVisible());
            delete data;
        };
        Click(*dlg, button);
        ASSERT_EQ(command.calls.size(), 1u);
        EXPECT_EQ(command.calls[0], std::make_pair(kNotifyId, button));
        EXPECT_TRUE(owner.IsWindowEnabled());
        // The click is handled by the dialog's own code, so the object may not vanish during it.
        // It is deleted when the queue runs next.
        EXPECT_EQ(g_alive, 1);
        QCoreApplication::processEvents();
        EXPECT_EQ(g_alive, 0);
        command.calls.clear();
    }
}

TEST_F(ModelessTest, AFailedCreateEnablesTheOwnerAndDeletesTheObject) {
    auto* dlg = new TileDlg(nullptr, nullptr);
    dlg->SetNotify(kNotifyId, &command);
    // No dialog template has this id, so Create fails. The pointer must not be used after that,
    // because the object is on its way to being deleted.
    EXPECT_FALSE(dlg->Create(9999, &owner));
    EXPECT_TRUE(owner.IsWindowEnabled());
    // A sheet without pages cannot be made either; it follows the same rule.
    auto* sheet = new CountedSheet;
    EXPECT_FALSE(sheet->Create(&owner));
    EXPECT_TRUE(owner.IsWindowEnabled());
    QCoreApplication::processEvents();
    EXPECT_EQ(g_alive, 0);
    // A failed Create is reported by its return value alone; the notify target hears nothing.
    EXPECT_TRUE(command.calls.empty());
}

TEST_F(ModelessTest, TheSheetDisablesItsOwnerAndReportsOkAndClosing) {
    for (int code : {IDOK, IDCANCEL}) {
        // The page is on the stack while the sheet deletes itself. The events processed at the end
        // of the round remove the sheet before the page goes out of scope.
        CPropertyPage page(IDD_ITEM_CHOICE);
        auto* sheet = new CountedSheet;
        sheet->AddPage(&page);
        sheet->SetNotify(111, &command);
        ASSERT_TRUE(sheet->Create(&owner));
        EXPECT_FALSE(owner.IsWindowEnabled());
        if (code == IDOK) {
            Click(*sheet, IDOK);
        } else {
            // Closing the window is Cancel.
            QCloseEvent close;
            QApplication::sendEvent(sheet->GetSafeHwnd(), &close);
        }
        ASSERT_EQ(command.calls.size(), 1u);
        EXPECT_EQ(command.calls[0], std::make_pair(UINT(111), code));
        EXPECT_TRUE(owner.IsWindowEnabled());
        QCoreApplication::processEvents();
        EXPECT_EQ(g_alive, 0);
        command.calls.clear();
    }
}

class ToolWndTest : public ModelessTest {
protected:
    // The image carries no pixel bytes, since the tests look at its size. Its 4:1 shape makes the
    // expected numbers easy to follow.
    CPlacedImg poster{std::make_unique<MemoryImg>(4000, 1000, 1, std::vector<BYTE>()), nullptr};
};

TEST_F(ToolWndTest, ItsFirstSizeComesFromTheScreenArea) {
    CToolWnd tool(&poster, FALSE, FALSE);
    // The 20 is the wanted area in square inches. The owner stands where the geometry table has
    // it, so the client area is the 852 x 213 worked out there.
    ASSERT_TRUE(tool.Create(&owner, kToolStyle, 20, 0));
    QCoreApplication::processEvents();
    CRect client;
    tool.GetClientRect(&client);
    EXPECT_EQ(client.Size(), CSize(852, 213));
    EXPECT_EQ(tool.GetDisplaySize(), CSize(852, 213));
    // Left of the owner, three captions below its top; the frame goes around the client area.
    CRect ownerRect;
    owner.GetWindowRect(&ownerRect);
    EXPECT_EQ(tool.GetSafeHwnd()->geometry().topLeft(), QPoint(8, ownerRect.top + 3 * 23));
    // The display is 852 wide for 4000 image pixels, so 2000 lies at 2000 * 852 / 4000 = 426. The
    // next line goes back the same way: 426 gives 2000 and the height of 213 gives 1000.
    EXPECT_EQ(tool.ImageToClientX(2000), 426);
    EXPECT_EQ(tool.ClientToImage(CRect(0, 0, 426, 213)), CRect(0, 0, 2000, 1000));
    // A client height of 0 shows nothing.
    tool.SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(300, 0));
    EXPECT_EQ(tool.GetDisplaySize(), CSize(0, 0));
    tool.DestroyWindow();
}

TEST_F(ToolWndTest, KeysAndClosingGoToTheNotifyTarget) {
    CToolWnd tool(&poster, FALSE, FALSE);
    tool.SetNotify(kNotifyId, &command);
    ASSERT_TRUE(tool.Create(&owner, kToolStyle, 20, 0));
    Key(tool, Qt::Key_Escape);
    Key(tool, Qt::Key_Return);
    QCloseEvent close;
    QApplication::sendEvent(tool.GetSafeHwnd(), &close);
    // Closing is only a request: the tool window reports code 2 and stays. Whoever receives the
    // code has to destroy it, as the test does at the end.
    EXPECT_TRUE(tool.IsWindow());
    const std::vector<std::pair<UINT, int>> want = {{kNotifyId, 2}, {kNotifyId, 1}, {kNotifyId, 2}};
    EXPECT_EQ(command.calls, want);
    tool.DestroyWindow();
}

TEST_F(ToolWndTest, OnlyASnapshotChangeRepaintsAndTheBroadcastReachesEveryWindow) {
    CToolWnd tool(&poster, FALSE, FALSE);
    ASSERT_TRUE(tool.Create(&owner, kToolStyle, 20, 0));
    std::vector<std::pair<WPARAM, CString>> heard;
    CWnd child;
    ASSERT_TRUE(child.CreateEx(0, nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), &owner, 1));
    child.MapMessage(WM_SHELL_NOTIFY, [&](WPARAM code, LPARAM text) {
        // The message carries a bare pointer to the text, so the text is copied into a CString to
        // be compared after the broadcast.
        heard.emplace_back(code, reinterpret_cast<const char*>(text));
        return LRESULT(0);
    });
    for (int code : {SHELL_NOTIFY_THUMBNAIL, SHELL_NOTIFY_OPTIONS, SHELL_NOTIFY_SNAPSHOT}) {
        // The window is painted up to date before each broadcast, so an update rectangle found
        // afterwards was caused by that code.
        tool.UpdateWindow();
        ASSERT_FALSE(tool.GetUpdateRect(nullptr));
        BroadcastToThreadWindows(code, "/jobs/a.tif");
        EXPECT_EQ(tool.GetUpdateRect(nullptr), code == SHELL_NOTIFY_SNAPSHOT) << code;
    }
    // The child belongs to the owner and is no top-level window, yet it hears all three codes with
    // the path, in the order they were sent.
    const std::vector<std::pair<WPARAM, CString>> want = {{2, "/jobs/a.tif"}, {3, "/jobs/a.tif"}, {1, "/jobs/a.tif"}};
    EXPECT_EQ(heard, want);
    tool.DestroyWindow();
    child.DestroyWindow();
}

TEST_F(ToolWndTest, HelpGoesOnToTheNotifyWindowOnly) {
    CToolWnd tool(&poster, FALSE, FALSE);
    ASSERT_TRUE(tool.Create(&owner, kToolStyle, 20, 0));
    // A command that is no window gets no help request.
    tool.SetNotify(kNotifyId, &command);
    EXPECT_EQ(tool.SendMessage(WM_COMMANDHELP, 0, 42), 0);
    LPARAM asked = 0;
    // The comma stores the message's value and then returns 1, so the result shows that the
    // owner's answer is passed back through the tool window.
    owner.MapMessage(WM_COMMANDHELP, [&](WPARAM, LPARAM l) { return asked = l, LRESULT(1); });
    tool.SetNotify(kNotifyId, &owner);
    EXPECT_EQ(tool.SendMessage(WM_COMMANDHELP, 0, 42), 1);
    EXPECT_EQ(asked, 42);
    tool.DestroyWindow();
}

// An image whose source and output sizes differ, turned by a quarter.
class TurnedImg : public MemoryImg {
public:
    // The source is 400 x 100 and the output 80 x 20, so a result tells by its numbers which size
    // was used and by their order whether the sides were swapped.
    explicit TurnedImg(int rotation) : MemoryImg(400, 100, 1, {}), m_rotation(rotation) {}
    void GetSize(CSize* out) const override { *out = CSize(80, 20); }
    int GetRotation() const override { return m_rotation; }

private:
    int m_rotation;
};

TEST(ToolImageSize, SourceOrOutputSizeInEitherOrientation) {
    struct Case {
        int rotation, flags;
        CSize want;
    } cases[] = {
        {0, 0, {80, 20}}, {0, 2, {400, 100}}, {0, 4, {80, 20}}, {0, 6, {400, 100}},
        {90, 0, {80, 20}}, {90, 4, {20, 80}}, {90, 2, {100, 400}}, {90, 6, {400, 100}},
        {270, 4, {20, 80}}, {180, 2, {400, 100}},
    };
    for (const Case& c : cases) {
        TurnedImg image(c.rotation);
        EXPECT_EQ(ToolImageSize(&image, c.flags), c.want) << c.rotation << " flags " << c.flags;
    }
    EXPECT_EQ(ToolImageSize(nullptr, 0), CSize(0, 0));
}

TEST_F(ToolWndTest, TheSystemMenuKeepsMoveSizeAndClose) {
    CMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    menu.AppendMenu(MF_STRING, SC_RESTORE, "Restore");
    menu.AppendMenu(MF_STRING, SC_MOVE, "Move");
    menu.AppendMenu(MF_STRING, SC_SIZE, "Size");
    menu.AppendMenu(MF_STRING, SC_MINIMIZE, "Minimize");
    menu.AppendMenu(MF_STRING, SC_MAXIMIZE, "Maximize");
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_STRING, SC_CLOSE, "Close");
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_STRING, SC_TASKLIST, "Switch to...");
    CToolWnd tool(&poster, FALSE, FALSE);
    tool.TrimSystemMenu(&menu);
    std::vector<UINT> ids;
    for (UINT i = 0; i < menu.GetMenuItemCount(); ++i) ids.push_back(menu.GetMenuItemID(int(i)));
    // The 0 is a separator. The one before Close stays, while the one after it goes along with the
    // task list entry, so the menu does not end in a line.
    EXPECT_EQ(ids, (std::vector<UINT>{SC_MOVE, SC_SIZE, 0, SC_CLOSE}));
}

}  // namespace
