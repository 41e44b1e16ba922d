// Frames and their bars: status panes by id and width with their update handlers and messages,
// tool bars from the bundle with idle updates and drop-down buttons, the bars' saved state, the
// MDI frame's menus and titles, bars the system draws itself along the edges, form views, and
// files dropped on a frame.
#include "tests/platform/ui/frame_fixture.h"

#include "platform/ui/control_bar.h"
#include "platform/ui/cursors.h"
#include "platform/ui/recent_file_list.h"
#include "platform/ui/form_view.h"
#include "platform/ui/status_bar.h"
#include "platform/ui/tool_bar.h"
#include "platform/ui/wnd_host.h"

#include <QDropEvent>
#include <QMdiArea>
#include <QMimeData>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>

namespace {

// A main frame with the bars of the job program's frame.
class CBarFrame : public CMDIFrameWnd {
    DECLARE_DYNCREATE(CBarFrame)
public:
    // Builds the bars as part of creating the frame. A -1 from a failed step makes the creation
    // fail, which MakeBarFrame sees as a failed LoadFrame and answers with null.
    int OnCreate(LPCREATESTRUCT lpcs) override {
        if (CMDIFrameWnd::OnCreate(lpcs) == -1) return -1;
        if (!toolBar.CreateEx(this, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_TOOLTIPS | CBRS_FLYBY) ||
            !toolBar.LoadToolBar(201))
            return -1;
        static const UINT indicators[] = {ID_SEPARATOR, 32791, 32792, 32793, 32812};
        if (!statusBar.Create(this)) return -1;
        // The panes must exist before SetPaneInfo can address them by index, so the identifiers go
        // in first.
        statusBar.SetIndicators(indicators, 5);
        // Pane 0 stretches over what the fixed panes leave. They take 120 + 80 + 80 + 35 = 315
        // pixels plus borders, so a frame 800 pixels wide leaves well over the 300 the pane test
        // asks for.
        statusBar.SetPaneInfo(0, 0, SBPS_STRETCH | SBPS_NOBORDERS, 0);
        statusBar.SetPaneInfo(1, 32791, SBPS_NORMAL, 120);
        statusBar.SetPaneInfo(2, 32792, SBPS_NORMAL, 80);
        statusBar.SetPaneInfo(3, 32793, SBPS_NORMAL, 80);
        statusBar.SetPaneInfo(4, 32812, SBPS_NORMAL, 35);
        // The frame has to accept docked bars, and the bar has to allow docking, before
        // DockControlBar joins the two.
        EnableDocking(CBRS_ALIGN_ANY);
        toolBar.EnableDocking(CBRS_ALIGN_ANY);
        DockControlBar(&toolBar);
        return 0;
    }
    CToolBar toolBar;
    CStatusBar statusBar;
};
IMPLEMENT_DYNCREATE(CBarFrame, CMDIFrameWnd)

// A bar drawn by the system itself, as thick as it says.
class CTestRuler : public CControlBar {
public:
    explicit CTestRuler(bool horizontal) : m_horizontal(horizontal) {}
    // Only the thickness is a real measure, 20 for a horizontal bar and 18 for a vertical one. The
    // 32767 along the other axis asks for all the length there is, which the layout cuts down to
    // the room left.
    CSize CalcFixedLayout(BOOL, BOOL) override { return m_horizontal ? CSize(32767, 20) : CSize(18, 32767); }
    // The ruler has no buttons or panes, so the idle update has nothing to do.
    void OnUpdateCmdUI(CFrameWnd*, BOOL) override {}
    void DoPaint(CDC* pDC) override {
        CRect r;
        GetClientRect(&r);
        pDC->FillSolidRect(&r, RGB(224, 224, 224));
        ++paints;
    }
    int paints = 0;

private:
    bool m_horizontal;
};

// A form on template 300 whose "Refresh" button is handled.
class CTestForm : public CFormView {
    DECLARE_DYNCREATE(CTestForm)
public:
    CTestForm() : CFormView(300) {
        MapCommand(33024, BN_CLICKED, [] { Trail().push_back("refresh"); });
        // The flag is read anew at each update, so a test can flip it and run another update to
        // see the button follow.
        MapUpdateCommandUI(33024, [this](CCmdUI* ui) { ui->Enable(refreshEnabled); });
    }
    bool refreshEnabled = true;
};
IMPLEMENT_DYNCREATE(CTestForm, CFormView)

CBarFrame* MakeBarFrame(CTestApp& app, CMultiDocTemplate*& jobs) {
    // Takes the same steps as FrameTest::MakeMdiFrame with the frame that carries the bars. The
    // template is handed back through the reference, so the fixture's own pointer is set.
    jobs = new CMultiDocTemplate(200, RUNTIME_CLASS(CTestDoc), RUNTIME_CLASS(CTestChild), RUNTIME_CLASS(CTestView));
    app.AddDocTemplate(jobs);
    auto* frame = new CBarFrame;
    if (!frame->LoadFrame(201)) return nullptr;
    app.m_pMainWnd = frame;
    frame->GetSafeHwnd()->resize(800, 600);
    frame->ShowWindow(SW_SHOW);
    return frame;
}

std::vector<CString> BarTitles(CFrameWnd* frame) {
    std::vector<CString> titles;
    // Reads the menu attached to the frame at the moment of the call, so the result changes when
    // an active child brings its own menu.
    for (const CMenuItemRecord& item : AfxMenuItems(frame->GetMenu()->GetSafeHmenu())) titles.push_back(item.text);
    return titles;
}

}  // namespace

class Frames : public FrameTest {};

TEST_F(Frames, StatusPanesHaveTheirIdsWidthsAndUpdateHandlers) {
    CBarFrame* frame = MakeBarFrame(*app, jobs);
    ASSERT_NE(frame, nullptr);
    CStatusBar& bar = frame->statusBar;
    EXPECT_EQ(bar.GetCount(), 5);
    // The index counts from the separator at 0, so 32792, the third identifier, is at 2.
    EXPECT_EQ(bar.CommandToIndex(32792), 2);
    UINT id, style;
    int width;
    bar.GetPaneInfo(1, id, style, width);
    EXPECT_EQ(id, 32791u);
    EXPECT_EQ(width, 120);
    // Runs the posted messages first; the pane text checked below depends on them.
    Pump();
    CRect r1, r4, r0;
    bar.GetItemRect(1, &r1);
    bar.GetItemRect(4, &r4);
    bar.GetItemRect(0, &r0);
    // The width given to SetPaneInfo leaves out the border, so pane 1 measures 120 plus
    // kPaneBorder on screen.
    EXPECT_EQ(r1.Width(), 120 + CStatusBar::kPaneBorder);
    EXPECT_EQ(r4.Width(), 35 + CStatusBar::kPaneBorder);
    EXPECT_GT(r0.Width(), 300);
    EXPECT_EQ(bar.GetPaneText(0), "Ready");   // the frame's first message, once posted ones ran

    // A new document brings an active view, and the update handlers mapped on that view are the
    // ones the frame's panes find.
    app->OnFileNew();
    CView* view = frame->GetActiveFrame()->GetActiveView();
    view->MapUpdateCommandUI(32791, [](CCmdUI* ui) {
        ui->Enable(TRUE);
        ui->SetText("poster.tif [1]");
    });
    view->MapUpdateCommandUI(32792, [](CCmdUI* ui) { ui->Enable(FALSE); });
    // Set before the idle run, to show that disabling the pane does not erase its text.
    bar.SetPaneText(2, "(1, 2)");
    AfxRunIdle();
    EXPECT_EQ(bar.GetPaneText(1), "poster.tif [1]");
    EXPECT_TRUE(bar.GetPaneStyle(2) & SBPS_DISABLED);
    EXPECT_EQ(bar.GetPaneText(2), "(1, 2)");   // kept, only not shown

    // Prompts of menu items while they are hovered, the idle message when the menu closes.
    frame->SendMessage(WM_MENUSELECT, MAKEWPARAM(32774, 0), 0);
    EXPECT_EQ(bar.GetPaneText(0), "Scale the current image");
    // Flags of 0xFFFF together with a null menu handle are how Windows reports that the menu has
    // closed.
    frame->SendMessage(WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
    EXPECT_EQ(bar.GetPaneText(0), "Ready");
}

TEST_F(Frames, ToolBarButtonsAreUpdatedAtIdleAndSendCommandsOrDropDowns) {
    CBarFrame* frame = MakeBarFrame(*app, jobs);
    CToolBar& bar = frame->toolBar;
    // The count takes in the separator, so the indexes run from 0 to 4 with the separator at 2.
    ASSERT_EQ(bar.GetCount(), 5);
    EXPECT_EQ(bar.GetItemID(2), ID_SEPARATOR);
    EXPECT_EQ(bar.CommandToIndex(32781), 4);
    EXPECT_EQ(bar.GetButtonWidget(1)->toolTip(), "Open");

    app->OnFileNew();
    CView* view = frame->GetActiveFrame()->GetActiveView();
    view->MapUpdateCommandUI(32774, [](CCmdUI* ui) { ui->SetCheck(1); });
    // The empty handler matters: a button whose command nobody handles is greyed at idle, as
    // button 0 shows below. With it, button 3 stays enabled and shows only the check mark.
    view->MapCommand(32774, CN_COMMAND, [] {});
    view->MapCommand(ID_FILE_OPEN, CN_COMMAND, [&] {
        // A command sent by a control has that control's window handle in lParam, while one from a
        // menu has zero there, so the handler can tell the two apart.
        const MSG* msg = CWnd::GetCurrentMessage();
        Trail().push_back(msg->lParam == LPARAM(bar.GetSafeHwnd()) ? "open from the bar" : "open");
    });
    AfxRunIdle();
    EXPECT_TRUE(bar.GetButtonStyle(3) & TBBS_CHECKED);
    EXPECT_FALSE(bar.GetButtonStyle(3) & TBBS_DISABLED);
    EXPECT_TRUE(bar.GetButtonStyle(0) & TBBS_DISABLED);   // File New has no handler here
    EXPECT_TRUE(bar.GetButtonStyle(4) & TBBS_DISABLED);

    bar.GetButtonWidget(1)->click();
    EXPECT_EQ(Trail(), (std::vector<std::string>{"open from the bar"}));

    // With arrows drawn, the arrow of a drop-down button asks the frame for its menu.
    bar.GetToolBarCtrl().SetExtendedStyle(TBSTYLE_EX_DRAWDDARROWS);
    // The drop-down bit is added to the current style so that the button's other bits stay.
    bar.SetButtonStyle(1, bar.GetButtonStyle(1) | TBSTYLE_DROPDOWN);
    CRect asked;
    frame->MapNotify(AFX_IDW_TOOLBAR, TBN_DROPDOWN, [&](NMHDR* header, LRESULT* result) {
        auto* nm = reinterpret_cast<NMTOOLBAR*>(header);
        Trail().push_back("drop-down " + std::to_string(nm->iItem));
        // The rectangle arrives in the tool bar's client coordinates. It is kept as it came for
        // the comparison with GetItemRect, while a copy is turned into screen coordinates for the
        // popup menu.
        asked = nm->rcButton;
        CRect screen = nm->rcButton;
        bar.ClientToScreen(&screen);
        CMenu menu;
        menu.LoadMenu(202);
        TPMPARAMS params;
        params.rcExclude = screen;
        // The scripted service records this request, so the test can later read the menu's corner
        // and the rectangle it must not cover.
        menu.GetSubMenu(0)->TrackPopupMenuEx(TPM_LEFTALIGN | TPM_VERTICAL, screen.left, screen.bottom, frame, &params);
        *result = TBDDRET_DEFAULT;
    });
    // Drops the entry of the plain click above, so that the log holds just the two clicks that
    // follow.
    Trail().clear();
    QToolButton* button = bar.GetButtonWidget(1);
    // Pending layout is done first, because the click positions are computed from the button's
    // current size.
    Pump();
    // Three pixels from the right edge lies on the arrow and four from the left on the button's
    // face. The first click therefore asks for the menu and the second sends the command; 57601 is
    // the value of ID_FILE_OPEN.
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(button->width() - 3, button->height() / 2));
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(4, button->height() / 2));
    EXPECT_EQ(Trail(), (std::vector<std::string>{"drop-down 57601", "open from the bar"}));
    CRect item;
    bar.GetItemRect(1, &item);
    EXPECT_EQ(asked, item);
    ASSERT_EQ(popups->Requests().size(), 1u);
    CRect screen = item;
    bar.ClientToScreen(&screen);
    EXPECT_EQ(popups->Requests()[0].point, CPoint(screen.left, screen.bottom));
    EXPECT_EQ(popups->Requests()[0].exclude, screen);
}

TEST_F(Frames, TheBarsStateIsSavedAndRestored) {
    CBarFrame* frame = MakeBarFrame(*app, jobs);
    EXPECT_TRUE(frame->toolBar.IsVisible());
    // The command toggles the bar, so sending it once to a visible tool bar hides it.
    frame->SendMessage(WM_COMMAND, ID_VIEW_TOOLBAR);
    EXPECT_FALSE(frame->toolBar.IsVisible());
    CMenu* view = frame->GetMenu()->GetSubMenu(1);
    // Check marks are brought up to date when a popup is about to open, so this step has to come
    // before the items are read. Item 0 follows the hidden tool bar and item 1 the visible status
    // bar.
    AfxInitMenuPopup(view->GetSafeHmenu());
    EXPECT_FALSE(AfxMenuItems(view->GetSafeHmenu())[0].checked);
    EXPECT_TRUE(AfxMenuItems(view->GetSafeHmenu())[1].checked);
    // The state is taken from the live bars, so it is saved before the frame is destroyed.
    frame->SaveBarState("DockState");
    frame->DestroyWindow();
    Pump();

    CBarFrame* next = MakeBarFrame(*app, jobs);
    // A new frame starts with its tool bar shown, which proves that the hidden state seen next
    // comes from LoadBarState.
    ASSERT_TRUE(next->toolBar.IsVisible());
    next->LoadBarState("DockState");
    EXPECT_FALSE(next->toolBar.IsVisible());
    EXPECT_TRUE(next->statusBar.IsVisible());
}

TEST_F(Frames, TheMdiFrameShowsTheActiveChildsMenuAndTitle) {
    CTestMainFrame* frame = MakeMdiFrame();
    EXPECT_EQ(BarTitles(frame), (std::vector<CString>{"&File", "&View"}));
    EXPECT_EQ(frame->GetWindowText(), "Frame Test");
    app->OnFileNew();
    // Each new document's child becomes the active one, so the frame is asked right after each
    // OnFileNew.
    CFrameWnd* first = frame->GetActiveFrame();
    app->OnFileNew();
    CFrameWnd* second = frame->GetActiveFrame();
    EXPECT_EQ(BarTitles(frame), (std::vector<CString>{"&File", "&Edit", "&Window"}));
    EXPECT_EQ(frame->GetWindowText(), "Job2 - Frame Test");
    EXPECT_EQ(second->GetWindowText(), "Job2");

    std::vector<std::string> activations;
    // Both children write to one list, which shows the order between them and not just that each
    // was told.
    for (CFrameWnd* f : {first, second})
        f->MapMessage(WM_NCACTIVATE, [&activations, f, first](WPARAM w, LPARAM) {
            activations.push_back(std::string(f == first ? "Job1 " : "Job2 ") + (w ? "on" : "off"));
            // TRUE lets the change of activation go ahead.
            return LRESULT(TRUE);
        });
    frame->MDIActivate(first);
    // The child losing activation is told before the one gaining it.
    EXPECT_EQ(activations, (std::vector<std::string>{"Job2 off", "Job1 on"}));
    EXPECT_EQ(frame->GetWindowText(), "Job1 - Frame Test");

    first->SendMessage(WM_CLOSE);
    second->SendMessage(WM_CLOSE);
    Pump();
    // With no child left, the frame falls back to its own menu and to a title without a document
    // name.
    EXPECT_EQ(frame->MDIGetActive(), nullptr);
    EXPECT_EQ(BarTitles(frame), (std::vector<CString>{"&File", "&View"}));
    EXPECT_EQ(frame->GetWindowText(), "Frame Test");
}

TEST_F(Frames, BarsTheSystemDrawsLineTheEdgesInTheOrderMade) {
    CTestMainFrame* frame = MakeMdiFrame();
    app->OnFileNew();
    CFrameWnd* child = frame->GetActiveFrame();
    CTestRuler top(true), left(false);
    // This bar is made first and so takes the full width. The second one gets only the height that
    // remains, so its top meets this one's bottom.
    ASSERT_TRUE(top.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | 0x2A00, CRect(), child, 59632));
    ASSERT_TRUE(left.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | 0x1600, CRect(), child, 59633));
    child->RecalcLayout();
    CRect rTop, rLeft, rView;
    // This rectangle is in the parent widget's own coordinates, so only its width and height are
    // compared. Positions are compared between window rectangles, which share one origin.
    QRect area = child->GetChildParentWidget()->rect();
    top.GetWindowRect(&rTop);
    left.GetWindowRect(&rLeft);
    child->GetActiveView()->GetWindowRect(&rView);
    EXPECT_EQ(rTop.Width(), area.width());
    EXPECT_EQ(rTop.Height(), 20);
    EXPECT_EQ(rLeft.top, rTop.bottom);
    EXPECT_EQ(rLeft.Width(), 18);
    EXPECT_EQ(rView.left, rLeft.right);
    EXPECT_EQ(rView.top, rTop.bottom);
    // Paints at once, so the counter can be read without running the event loop.
    top.UpdateWindow();
    EXPECT_GT(top.paints, 0);

    // The last argument asks for no delay, so the layout is renewed within the call and the view
    // can be measured straight away.
    child->ShowControlBar(&top, FALSE, FALSE);
    child->ShowControlBar(&left, FALSE, FALSE);
    child->GetActiveView()->GetWindowRect(&rView);
    EXPECT_EQ(rView.Width(), area.width());
    EXPECT_EQ(rView.Height(), area.height());
    // The rulers are local objects, so their windows are destroyed before the objects go out of
    // scope and while the child frame still exists.
    top.DestroyWindow();
    left.DestroyWindow();
}

TEST_F(Frames, FormViewControlsReachTheViewAndFollowItsUpdateHandlers) {
    app->AddDocTemplate(new CSingleDocTemplate(202, RUNTIME_CLASS(CTestDoc), RUNTIME_CLASS(CFrameWnd),
                                               RUNTIME_CLASS(CTestForm)));
    // With a single-document template this call also creates the main frame, which is why the
    // frame is read from the application afterwards.
    app->OnFileNew();
    auto* frame = dynamic_cast<CFrameWnd*>(app->m_pMainWnd);
    ASSERT_NE(frame, nullptr);
    auto* form = dynamic_cast<CTestForm*>(frame->GetActiveView());
    ASSERT_NE(form, nullptr);
    auto* refresh = qobject_cast<QAbstractButton*>(form->GetDlgItemWidget(33024));
    ASSERT_NE(refresh, nullptr);
    EXPECT_NE(form->GetDlgItemWidget(1011), nullptr);
    refresh->click();
    EXPECT_EQ(Trail(), (std::vector<std::string>{"refresh"}));

    form->refreshEnabled = false;
    // TRUE also disables buttons that have no command handler. That greys 33025, while 33024 is
    // greyed by its own update handler.
    form->UpdateDialogControls(form, TRUE);
    EXPECT_FALSE(form->GetDlgItemWidget(33024)->isEnabled());
    EXPECT_FALSE(form->GetDlgItemWidget(33025)->isEnabled());   // no handler anywhere
    EXPECT_TRUE(form->GetDlgItemWidget(1011)->isEnabled());     // not a button
}

TEST_F(Frames, FilesDroppedOnTheFrameOpenInTheirOrder) {
    CTestMainFrame* frame = MakeMdiFrame();
    // The recent file list is set up here with four entries, enough for the three files dropped
    // below.
    app->LoadStdProfileSettings(4);
    QList<QUrl> urls;
    for (const char* name : {"one.qvj", "two.qvj", "three.qvj"}) {
        CTestDoc doc;
        // The document is a local object, so it must not delete itself when it is closed.
        doc.m_bAutoDelete = FALSE;
        doc.text = name;
        ASSERT_TRUE(doc.OnSaveDocument(home.dir().file(name).c_str()));
        urls.push_back(QUrl::fromLocalFile(QString::fromStdString(home.dir().file(name))));
    }
    // Dropping has to be switched on before the events below are sent.
    frame->DragAcceptFiles(TRUE);
    QMimeData mime;
    mime.setUrls(urls);
    QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    // Sent directly to the frame's widget, so the handlers have run by the time the call returns.
    // The enter event goes first, as in a real drag.
    QCoreApplication::sendEvent(frame->GetSafeHwnd(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(50, 50), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(frame->GetSafeHwnd(), &drop);
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_EQ(app->GetOpenDocumentCount(), 3);
    // The newest file stands first in the list. Opening one, two, three in turn therefore puts
    // three.qvj at 0 and one.qvj at 2.
    EXPECT_EQ((*app->m_pRecentFileList)[0], CString(home.dir().file("three.qvj")));
    EXPECT_EQ((*app->m_pRecentFileList)[2], CString(home.dir().file("one.qvj")));
    EXPECT_EQ(frame->GetActiveFrame()->GetActiveDocument()->GetTitle(), "three.qvj");
}

TEST_F(Frames, CursorsComeFromTheBundleWithTheirHotSpot) {
    HCURSOR cursor = app->LoadCursor(2102);
    ASSERT_NE(cursor, nullptr);
    EXPECT_EQ(cursor->hotSpot(), QPoint(3, 5));
    EXPECT_EQ(cursor->pixmap().size(), QSize(16, 16));
    // A second load gives the same handle as the first, and an identifier with no cursor in the
    // bundle gives null.
    EXPECT_EQ(app->LoadCursor(2102), cursor);
    EXPECT_EQ(app->LoadCursor(2199), nullptr);
    EXPECT_EQ(app->LoadStandardCursor(IDC_ARROW)->shape(), Qt::ArrowCursor);
}
