// Commands by id: the route through view, document, frame and application, update handlers on
// menus (enable, text, auto-disable, the recent-file items), accelerators, posted and sent
// commands, and tracked pop-up menus.
#include "tests/platform/ui/frame_fixture.h"

#include "platform/ui/recent_file_list.h"
#include "resources/common/framework_ids.h"

#include <QDir>
#include <QMenu>
#include <QTest>

namespace {

constexpr UINT kProbe = 5000;

// A frame whose OnCmdMsg sees every command before the normal route (as a web-link helper does).
class CInterceptFrame : public CFrameWnd {
    DECLARE_DYNCREATE(CInterceptFrame)
public:
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override {
        // Counts real commands only. The route is also walked for update handlers, with another
        // code, and to ask whether a handler exists, with pHandlerInfo set; those passes would put
        // extra entries in the trail.
        if (nID == kProbe && nCode == CN_COMMAND && !pHandlerInfo) Trail().push_back("interceptor");
        return CFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
    }
};
IMPLEMENT_DYNCREATE(CInterceptFrame, CFrameWnd)

// Records the target and lets the command go on (an extended handler answering FALSE).
void Pass(CCmdTarget* target, const char* name) {
    // The range holds the single id kProbe. The name is kept as a bare pointer, so callers must
    // pass text that outlives the handler, as the literals here do.
    target->MapCommandEx(kProbe, kProbe, [name](UINT) {
        Trail().push_back(name);
        return FALSE;
    });
}

// In an MDI frame the active frame is the child, otherwise the frame itself. The result is null
// when the active view is of another class.
CTestView* ActiveView(CFrameWnd* frame) { return dynamic_cast<CTestView*>(frame->GetActiveFrame()->GetActiveView()); }

}  // namespace

class CommandRouting : public FrameTest {};

TEST_F(CommandRouting, ReachesViewDocumentFrameAndApplicationInOrder) {
    // The intercepting frame class goes in through the template, so the frame that OnFileNew
    // creates already has the override.
    app->AddDocTemplate(new CSingleDocTemplate(202, RUNTIME_CLASS(CTestDoc), RUNTIME_CLASS(CInterceptFrame),
                                               RUNTIME_CLASS(CTestView)));
    app->OnFileNew();
    auto* frame = dynamic_cast<CFrameWnd*>(app->m_pMainWnd);
    ASSERT_NE(frame, nullptr);
    CView* view = frame->GetActiveView();
    ASSERT_NE(view, nullptr);
    Pass(view, "view");
    Pass(view->GetDocument(), "document");
    Pass(frame, "frame");
    Pass(app.get(), "application");

    // The high word of wParam and lParam are both zero, the form of a command chosen from a menu.
    frame->SendMessage(WM_COMMAND, kProbe);
    EXPECT_EQ(Trail(), (std::vector<std::string>{"interceptor", "view", "document", "frame", "application"}));

    // The first handler that takes the command ends the route.
    Trail().clear();
    // The document now has a passing handler and a taking one for the same id. The trail shows the
    // taking one alone, and neither frame nor application after it.
    view->GetDocument()->MapCommand(kProbe, CN_COMMAND, [] { Trail().push_back("document takes it"); });
    frame->SendMessage(WM_COMMAND, kProbe);
    EXPECT_EQ(Trail(), (std::vector<std::string>{"interceptor", "view", "document takes it"}));
}

TEST_F(CommandRouting, MdiCommandsGoToTheActiveChildBeforeTheMainFrame) {
    CTestMainFrame* frame = MakeMdiFrame();
    ASSERT_NE(frame, nullptr);
    app->OnFileNew();
    app->OnFileNew();
    CMDIChildWnd* second = frame->MDIGetActive();
    ASSERT_NE(second, nullptr);
    CView* view = second->GetActiveView();
    ASSERT_NE(view, nullptr);
    // The newest document's child is the active one, so the handlers below sit on the second job.
    EXPECT_EQ(view->GetDocument()->GetTitle(), "Job2");
    Pass(view, "view of Job2");
    Pass(second, "child frame");
    frame->MapCommand(kProbe, CN_COMMAND, [] { Trail().push_back("main frame"); });

    frame->SendMessage(WM_COMMAND, kProbe);
    EXPECT_EQ(Trail(), (std::vector<std::string>{"view of Job2", "child frame", "main frame"}));
}

TEST_F(CommandRouting, SentCommandsRunAtOncePostedOnesLaterDisabledOnesNotFromMenus) {
    CTestMainFrame* frame = MakeMdiFrame();
    app->OnFileNew();
    CDocument* doc = frame->GetActiveFrame()->GetActiveDocument();
    ASSERT_NE(doc, nullptr);
    bool enabled = true;
    // The flag is captured by reference, so clearing it later changes the answer of this same
    // handler.
    doc->MapUpdateCommandUI(kProbe, [&](CCmdUI* ui) { ui->Enable(enabled); });
    doc->MapCommand(kProbe, CN_COMMAND, [] {
        const MSG* msg = CWnd::GetCurrentMessage();
        Trail().push_back(FormatString("code %u lParam %d", HIWORD(msg->wParam), msg->lParam != 0).str());
    });

    frame->PostMessage(WM_COMMAND, kProbe);
    // Posting only queues the message; the handler has not run until Pump delivers it.
    EXPECT_TRUE(Trail().empty());
    Pump();
    EXPECT_EQ(Trail(), (std::vector<std::string>{"code 0 lParam 0"}));

    // A disabled command from a menu or an accelerator is not run; a control's still is.
    Trail().clear();
    enabled = false;
    // A high word of 1 marks an accelerator. The update handler is asked first and its answer
    // stops the command.
    frame->SendMessage(WM_COMMAND, MAKEWPARAM(kProbe, 1));
    EXPECT_TRUE(Trail().empty());
    // A non-zero lParam names a control as the sender, so the disabled state is not consulted and
    // the handler runs.
    frame->SendMessage(WM_COMMAND, kProbe, LPARAM(frame->GetSafeHwnd()));
    EXPECT_EQ(Trail(), (std::vector<std::string>{"code 0 lParam 1"}));
}

TEST_F(CommandRouting, UpdateHandlersDisableAndRenameMenuItemsBeforeTheMenuOpens) {
    CTestMainFrame* frame = MakeMdiFrame();
    app->OnFileNew();
    CFrameWnd* child = frame->GetActiveFrame();
    CView* view = child->GetActiveView();
    CDocument* doc = view->GetDocument();
    int initMenus = 0;
    // Counts how often the frame is told that a menu opens; one popup must give one message.
    frame->MapMessage(WM_INITMENU, [&](WPARAM, LPARAM) {
        ++initMenus;
        return LRESULT(0);
    });
    doc->MapUpdateCommandUI(ID_EDIT_UNDO, [](CCmdUI* ui) {
        ui->Enable(FALSE);
        ui->SetText("&Undo Scale\tCtrl+Z");
    });
    // An empty handler is enough: its presence alone makes the item enabled.
    view->MapCommand(32774, CN_COMMAND, [] {});
    doc->MapUpdateCommandUI(32781, [](CCmdUI* ui) { ui->SetCheck(1); });

    // The bar shows the job menu while a job is active.
    CMenu* bar = frame->GetMenu();
    ASSERT_NE(bar, nullptr);
    CMenu* edit = bar->GetSubMenu(1);
    ASSERT_NE(edit, nullptr);
    // Opening the menu is what triggers the update handlers, so the items are read while it is
    // still up.
    edit->GetSafeHmenu()->popup(QPoint(20, 20));
    std::vector<CMenuItemRecord> items = AfxMenuItems(edit->GetSafeHmenu());
    edit->GetSafeHmenu()->hide();

    ASSERT_EQ(items.size(), 5u);
    EXPECT_EQ(items[0].text, "&Undo Scale\tCtrl+Z");
    EXPECT_FALSE(items[0].enabled);
    EXPECT_TRUE(items[2].enabled);    // 32774 has a handler
    // 32781: checked by its update handler, which left the enabling alone: no command handler
    // then means disabled.
    EXPECT_TRUE(items[3].checked);
    EXPECT_FALSE(items[3].enabled);
    EXPECT_FALSE(items[4].enabled);   // 32799: no handler at all
    EXPECT_EQ(initMenus, 1);
}

TEST_F(CommandRouting, RecentFilesFillTheFileMenuAndOpenWhenChosen) {
    CTestMainFrame* frame = MakeMdiFrame();
    app->LoadStdProfileSettings(4);
    std::string a = home.dir().file("a.qvj"), b = home.dir().file("b.qvj");
    {
        CTestDoc doc;
        // The document lives on the stack, so the framework must not delete it.
        doc.m_bAutoDelete = FALSE;
        doc.text = "saved a";
        // Only a.qvj is written. b.qvj stays absent on purpose, for the failing open further down.
        ASSERT_TRUE(doc.OnSaveDocument(a.c_str()));
    }
    app->AddToRecentFileList(b.c_str());
    // The file added last comes first in the list, so a.qvj takes number 1 and b.qvj number 2.
    app->AddToRecentFileList(a.c_str());
    QString oldDir = QDir::currentPath();
    // Files in the current directory are shown by name alone, so the directory is switched while
    // the menu text is made. It is put back before the assertions, which could leave the test
    // early.
    QDir::setCurrent(QString::fromStdString(home.dir().path().string()));

    CMenu* file = frame->GetMenu()->GetSubMenu(0);
    // Runs the update pass without showing the menu.
    AfxInitMenuPopup(file->GetSafeHmenu());
    std::vector<CMenuItemRecord> items = AfxMenuItems(file->GetSafeHmenu());
    QDir::setCurrent(oldDir);
    ASSERT_EQ(items.size(), 7u);
    EXPECT_EQ(items[3].text, "&1 a.qvj");
    EXPECT_EQ(items[3].id, ID_FILE_MRU_FILE1);
    EXPECT_EQ(items[4].text, "&2 b.qvj");
    EXPECT_TRUE(items[4].enabled);

    // The first opens; the second does not exist and leaves the list with the reason shown.
    frame->SendMessage(WM_COMMAND, ID_FILE_MRU_FILE1);
    CDocument* opened = frame->GetActiveFrame()->GetActiveDocument();
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(dynamic_cast<CTestDoc*>(opened)->text, "saved a");
    // Opening a.qvj, already the first entry, leaves the order as it was, so the second id still
    // means b.qvj.
    frame->SendMessage(WM_COMMAND, ID_FILE_MRU_FILE1 + 1);
    ASSERT_FALSE(Boxes().empty());
    EXPECT_EQ(Boxes().back().stringId, unsigned(AFX_IDP_FAILED_INVALID_PATH));
    EXPECT_EQ((*app->m_pRecentFileList)[0], CString(a));
    // The failed entry is removed, not just reported: the list holds a.qvj and then an empty slot.
    EXPECT_TRUE((*app->m_pRecentFileList)[1].IsEmpty());
}

TEST_F(CommandRouting, AcceleratorsOfTheActiveChildSendCommandsWithCodeOne) {
    CTestMainFrame* frame = MakeMdiFrame();
    app->OnFileNew();
    CTestView* view = ActiveView(frame);
    ASSERT_NE(view, nullptr);
    view->GetDocument()->MapCommand(ID_EDIT_UNDO, CN_COMMAND, [] {
        // The code is taken from the message being handled, where 1 tells an accelerator from a
        // menu choice, which has 0.
        Trail().push_back(FormatString("undo, code %u", HIWORD(CWnd::GetCurrentMessage()->wParam)).str());
    });
    QTest::keyClick(view->GetSafeHwnd(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Trail(), (std::vector<std::string>{"undo, code 1"}));
    // The main frame's own table serves when the child's has nothing for the key.
    app->MapCommand(ID_FILE_OPEN, CN_COMMAND, [] { Trail().push_back("open"); });
    QTest::keyClick(view->GetSafeHwnd(), Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(Trail(), (std::vector<std::string>{"undo, code 1", "open"}));
}

TEST_F(CommandRouting, TrackedMenusAreUpdatedAndPostTheChosenCommand) {
    CTestMainFrame* frame = MakeMdiFrame();
    app->OnFileNew();
    CTestView* view = ActiveView(frame);
    view->MapCommand(32774, CN_COMMAND, [] { Trail().push_back("scale"); });
    view->MapUpdateCommandUI(32781, [](CCmdUI* ui) { ui->Enable(FALSE); });
    CMenu menu;
    ASSERT_TRUE(menu.LoadMenu(202));
    // Choices are queued and each tracked menu takes the next one, so the order of these lines
    // must match the calls below.
    popups->Choose(32781);   // disabled: nothing is chosen
    popups->Choose(32774);
    // The call succeeds although the choice was a disabled item; no command is posted for it.
    EXPECT_TRUE(menu.GetSubMenu(0)->TrackPopupMenu(TPM_RIGHTBUTTON, 100, 120, frame));
    // With TPM_RETURNCMD the id comes back as the result and is not posted, which the empty trail
    // after Pump confirms.
    EXPECT_EQ(menu.GetSubMenu(0)->TrackPopupMenu(TPM_RETURNCMD, 100, 120, frame), 32774);
    menu.GetSubMenu(0)->TrackPopupMenu(TPM_RIGHTBUTTON, 100, 120, frame);   // nothing queued: dismissed
    Pump();
    EXPECT_TRUE(Trail().empty());

    popups->Choose(32774);
    menu.GetSubMenu(0)->TrackPopupMenu(TPM_RIGHTBUTTON, 100, 120, frame);
    // The choice is posted, not sent, so the handler waits for the next Pump.
    EXPECT_TRUE(Trail().empty());
    Pump();
    EXPECT_EQ(Trail(), (std::vector<std::string>{"scale"}));
    // All four calls are recorded, including the dismissed one and the one whose choice was
    // disabled.
    ASSERT_EQ(popups->Requests().size(), 4u);
    const CPopupMenuRequest& request = popups->Requests().front();
    EXPECT_EQ(request.point, CPoint(100, 120));
    ASSERT_EQ(request.items.size(), 2u);
    EXPECT_TRUE(request.items[0].enabled);
    EXPECT_FALSE(request.items[1].enabled);
}
