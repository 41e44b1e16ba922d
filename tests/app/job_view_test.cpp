// The job view in a program with a main frame, driven by the fake clock and input: clicks, held
// moves, Ctrl copies, drops into a second job window, Escape, key scrolling, the deferred repaint
// and the status panes during a resize; and the item drawing and queries on their own.
#include "app/child_frame.h"
#include "app/item_draw.h"
#include "app/job_view.h"
#include "app/snapshot.h"
#include "app/view_scaler.h"
#include "colormgmt/app_settings.h"
#include "colormgmt/unit_table.h"
#include "engine/attr_bitim.h"
#include "platform/base/ini_entries.h"
#include "platform/base/ini_file.h"
#include "platform/image/imp_lib_mgr.h"
#include "platform/image/import_registry.h"
#include "platform/ui/cursors.h"
#include "platform/ui/dc.h"
#include "platform/ui/doc_template.h"
#include "platform/ui/input_service.h"
#include "platform/ui/mdi_child_wnd.h"
#include "platform/ui/mdi_frame_wnd.h"
#include "platform/ui/menu.h"
#include "platform/ui/metrics_service.h"
#include "platform/ui/modal_script.h"
#include "platform/ui/timer_service.h"
#include "platform/ui/win_app.h"
#include "resources/qvui7/job_view_ids.h"
#include "tests/app/job_fixtures.h"
#include "tests/support/bmp_file.h"
#include "tests/support/qt/pump_events.h"

#include <QApplication>
#include <QImage>
#include <QPointer>

#include <algorithm>

namespace {

// Counts its paints for the repaint test. The runtime class is needed because the document
// template creates the view from RUNTIME_CLASS and not through a constructor call in the test.
class CCountingJobView : public CJobView {
    DECLARE_DYNCREATE(CCountingJobView)
public:
    void OnDraw(CDC* dc) override {
        ++draws;
        CJobView::OnDraw(dc);
    }
    int draws = 0;
};
IMPLEMENT_DYNCREATE(CCountingJobView, CJobView)

class CViewTestFrame : public CMDIFrameWnd {
    DECLARE_DYNCREATE(CViewTestFrame)
};
IMPLEMENT_DYNCREATE(CViewTestFrame, CMDIFrameWnd)

class CViewTestApp : public CWinApp {
public:
    CViewTestApp() : CWinApp("Layout Test") {}
};

void Pump() { PumpEvents(); }

// Each coordinate is cut to 16 bits, so the -30 used for drags out of the window travels as 0xFFE2
// and comes back right only if the receiver reads it as signed.
LPARAM At(CPoint p) { return MAKELPARAM(p.x, p.y); }

}  // namespace

// Jobs of one sheet of 400 x 1200 pixels at 300 dpi: one view pixel per layout pixel at the finest
// zoom, narrower than the window (so centred) and taller (so it scrolls).
class JobViewTest : public JobDocTest {
protected:
    void SetUp() override {
        JobDocTest::SetUp();
        // Set before any document exists, because the defaults apply to jobs created afterwards.
        // The numbers in the tests below depend on this sheet size.
        CJobDoc::SetNewJobDefaults(CSize(400, 1200), 300.0);
        static const bool added = AfxGetResourceChain().AddFile(CALDERINE_JOB_FRAME_BUNDLE);
        ASSERT_TRUE(added);
        IniFile.SetFileName(home.dir().file("Orva.ini").c_str());
        AfxSetMetrics(std::make_unique<CFixedMetricsService>());
        auto clock = std::make_unique<CFakeTimerService>();
        // Plain pointers to the fakes are kept before ownership moves to the service slots. The
        // fakes go in before the app and its windows are created, so no window starts out on the
        // real clock, metrics or input.
        timers = clock.get();
        AfxSetTimerService(std::move(clock));
        auto input = std::make_unique<CFakeInputService>();
        keys = input.get();
        AfxSetInputService(std::move(input));
        AfxInstallMessageHooks();
        app = std::make_unique<CViewTestApp>();
        app->InitApplication();
        jobs = new CMultiDocTemplate(200, RUNTIME_CLASS(CJobDoc), RUNTIME_CLASS(CChildFrame),
                                     RUNTIME_CLASS(CCountingJobView));
        app->AddDocTemplate(jobs);
        frame = new CViewTestFrame;
        ASSERT_TRUE(frame->LoadFrame(201));
        app->m_pMainWnd = frame;
        frame->GetSafeHwnd()->resize(1200, 800);
        frame->ShowWindow(SW_SHOW);
        Pump();
    }
    void TearDown() override {
        // The unit table belongs to the program's settings and outlives this test, so
        // UsePixelUnits must be undone. A saved unit of -1 means it was not called and there is
        // nothing to restore.
        if (CUnitTable* units = GetAppSettings().GetUnitTable(); units && m_savedUnit >= 0) {
            units->SetResolution(m_savedResolution);
            units->SetCurrentUnit(m_savedUnit);
        }
        // The list is copied first because destroying a window changes the set of top-level
        // widgets. QPointer turns null when its widget is deleted, so a window that went away
        // along with another one is skipped and not touched again.
        std::vector<QPointer<QWidget>> tops;
        for (QWidget* w : QApplication::topLevelWidgets()) tops.emplace_back(w);
        for (const QPointer<QWidget>& w : tops)
            if (CWnd* wnd = w ? CWnd::FromHandlePermanent(w) : nullptr; wnd && wnd->IsFrameWnd()) wnd->DestroyWindow();
        // Work posted by the destroyed windows is finished while the app and the fake services are
        // still there. Only then are they taken down.
        Pump();
        app.reset();
        AfxSetInputService(nullptr);
        AfxSetTimerService(nullptr);
        AfxSetMetrics(nullptr);
        IniFile.SetFileName(nullptr);
        JobDocTest::TearDown();
    }

    // Creates a job through File New and returns the view of the child window that became active,
    // or null if none did, so callers assert on it. Each call opens a further window. The window
    // is made wider than the 400 pixel sheet and lower than its 1200 pixels, as the centring and
    // scrolling tests need.
    CCountingJobView* NewView() {
        app->OnFileNew();
        Pump();
        CMDIChildWnd* child = frame->MDIGetActive();
        if (!child) return nullptr;
        child->MoveWindow(0, 0, 540, 440);
        Pump();
        auto* view = dynamic_cast<CCountingJobView*>(child->GetActiveView());
        // Back to the finest zoom, whatever the window's first size made of it.
        while (view && view->GetScaler().GetDivisor() > 1) view->OnZoomIn();
        return view;
    }
    static CJobDoc& DocOf(CJobView* view) { return *view->GetDocument(); }
    // Puts the image on the first sheet through the document, which leaves no undo entry; the
    // tests that count undo steps rely on that. The pump lets posted updates and paints finish
    // before the test goes on. The returned pointer is not the caller's to delete.
    static CPlacedImg* Add(CJobView* view, int x, int y, int cx, int cy, const char* name = "img") {
        CPlacedImg* item = NewPlaced(x, y, cx, cy, name);
        DocOf(view).AddItems(CSelection(item, 0));
        Pump();
        return item;
    }
    static int ItemCount(CJobView* view) {
        CJobLayout& layout = DocOf(view).GetLayout();
        int count = 0;
        for (int i = 0; i < layout.GetSheetCount(); ++i) count += int(layout.GetSheet(i)->GetCount());
        return count;
    }
    // The device pixel of a view point.
    static CPoint Dev(CJobView* view, CPoint p) {
        CClientDC dc(view);
        view->OnPrepareDC(&dc);
        dc.LPtoDP(&p);
        return p;
    }
    // These three send and do not post, so the view has handled the message when they return. The
    // release carries no button flag, since the button is already up by then.
    void Press(CJobView* view, CPoint device) { view->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(device)); }
    void MoveTo(CJobView* view, CPoint device) { view->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, At(device)); }
    void Release(CJobView* view, CPoint device) { view->SendMessage(WM_LBUTTONUP, 0, At(device)); }
    // Lengths shown in pixels of 300 dpi without decimals, when the program's unit table is there
    // (without one they are layout pixels anyway).
    void UsePixelUnits() {
        if (CUnitTable* units = GetAppSettings().GetUnitTable()) {
            // The old values are saved before they are changed. A second call in one test would
            // save the pixel unit as the one to restore.
            m_savedResolution = units->GetResolution();
            m_savedUnit = units->GetCurrentUnit();
            units->SetResolution(300);
            units->SetCurrentUnit(units->AddUnit("tpx", "px", 300, 0));
        }
    }
    // Searches the recorded shapes, not the one now in force: it shows that a cursor was set at
    // some point, and a shape recorded in an earlier case of the same test counts as well.
    bool CursorWas(unsigned id) const {
        const auto& shapes = keys->Cursors();
        return std::find(shapes.begin(), shapes.end(), AfxLoadResCursor(id)) != shapes.end();
    }

    std::unique_ptr<CViewTestApp> app;
    CMultiDocTemplate* jobs = nullptr;
    CViewTestFrame* frame = nullptr;
    CFakeTimerService* timers = nullptr;
    CFakeInputService* keys = nullptr;

private:
    double m_savedResolution = 0;
    int m_savedUnit = -1;
};

TEST_F(JobViewTest, ANarrowJobIsCentredAndAWideOneZoomsOutUntilItFits) {
    CJobView* view = NewView();
    ASSERT_NE(view, nullptr);
    CRect client;
    view->GetClientRect(&client);
    EXPECT_EQ(Dev(view, CPoint(0, 0)).x, (client.Width() - 400) / 2);

    // Each step halves the job until it fits the client: 400 fits 400 at once, 399 needs one step
    // to 200, and 101 needs two because 200 is still too wide. For 100000 in 1 the count stops at
    // 7, although 100000 / 128 is still 781. A size of zero or less gives no steps.
    struct Case {
        int client, doc, steps;
    } cases[] = {{500, 400, 0}, {400, 400, 0}, {399, 400, 1}, {100, 400, 2}, {101, 400, 2}, {1, 100000, 7},
                 {0, 400, 0}, {400, 0, 0}, {-5, 400, 0}};
    for (const Case& c : cases) EXPECT_EQ(CJobView::InitialZoomSteps(c.client, c.doc), c.steps) << c.client << "/" << c.doc;
}

TEST_F(JobViewTest, AClickReleasedWithin200msOnlySelects) {
    CJobView* view = NewView();
    ASSERT_NE(view, nullptr);
    CPlacedImg* a = Add(view, 50, 50, 100, 80, "a");
    Add(view, 200, 50, 100, 80, "b");
    // The point lies inside image a, which covers 50 to 150 across and 50 to 130 down. The press
    // alone selects it, although b was added later.
    Press(view, Dev(view, CPoint(100, 90)));
    EXPECT_EQ(DocOf(view).GetCurrentItem(), a);
    EXPECT_TRUE(timers->IsRunning(view->GetSafeHwnd(), CJobView::TIMER_MOVE));
    // One millisecond short of the move timer, so the mouse movement that follows must not start a
    // drag.
    timers->Advance(199);
    MoveTo(view, Dev(view, CPoint(130, 110)));
    Release(view, Dev(view, CPoint(130, 110)));
    // Well past the 200 ms, to show that the release stopped the timer and that no drag starts
    // afterwards.
    timers->Advance(1000);
    EXPECT_FALSE(view->GetTracker().IsDragging());
    EXPECT_EQ(a->GetImageRect().TopLeft(), CPoint(50, 50));
    EXPECT_EQ(DocOf(view).GetUndoManager().GetUndoCount(), 0);
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
}

TEST_F(JobViewTest, WithoutATimerOrWithTheCaptureHeldElsewhereNoMoveStarts) {
    CJobView* view = NewView();
    ASSERT_NE(view, nullptr);
    CPlacedImg* a = Add(view, 50, 50, 100, 80, "a");
    // Capacity equal to the timers already running makes the next request fail, which is how the
    // view comes to report that no timer is left.
    timers->SetCapacity(timers->Count());
    Press(view, Dev(view, CPoint(100, 90)));
    ASSERT_EQ(recorder.AskedCount(), 1u);
    EXPECT_EQ(recorder.Asked()[0].text, "Too many clocks or timers!");
    EXPECT_EQ(recorder.Asked()[0].type & MB_ICONMASK, unsigned(MB_ICONINFORMATION));
    timers->Advance(200);
    EXPECT_FALSE(view->GetTracker().IsDragging());
    Release(view, Dev(view, CPoint(100, 90)));

    // The capture held by another window: the timer fires, but no drag, cursor or status follows.
    timers->SetCapacity(size_t(-1));
    keys->SetCapture(frame->GetSafeHwnd());
    Press(view, Dev(view, CPoint(100, 90)));
    timers->Advance(200);
    EXPECT_FALSE(view->GetTracker().IsDragging());
    EXPECT_FALSE(CursorWas(IDCUR_MOVE_IN_VIEW));
    keys->ReleaseCapture();
    Release(view, Dev(view, CPoint(100, 90)));
    EXPECT_EQ(a->GetImageRect().TopLeft(), CPoint(50, 50));
}

TEST_F(JobViewTest, HoldingAndMovingMovesTheImageOnceAndWithCtrlDuplicatesIt) {
    struct Case {
        bool ctrl;
        int items;
        unsigned cursor;
    } cases[] = {{false, 2, IDCUR_MOVE_IN_VIEW}, {true, 3, IDCUR_COPY_IN_VIEW}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ctrl ? "ctrl" : "plain");
        CJobView* view = NewView();
        ASSERT_NE(view, nullptr);
        CPlacedImg* a = Add(view, 50, 50, 100, 80, "a");
        Add(view, 250, 50, 100, 80, "b");
        Press(view, Dev(view, CPoint(100, 90)));
        // Exactly 200 ms is enough: the drag begins when the timer fires, before the mouse has
        // moved at all.
        timers->Advance(200);
        EXPECT_TRUE(view->GetTracker().IsDragging());
        EXPECT_EQ(CWnd::GetCapture(), view);
        EXPECT_TRUE(CursorWas(IDCUR_MOVE_IN_VIEW));
        // Ctrl goes down only after the drag has begun, so both cases start with the move cursor.
        // The copy cursor then has to come from the key state seen during the movement.
        keys->SetKeyDown(VK_CONTROL, c.ctrl);
        MoveTo(view, Dev(view, CPoint(160, 140)));
        // Two movements but one undo step below: movement only shifts the tracker, and the command
        // is made at the release.
        MoveTo(view, Dev(view, CPoint(230, 190)));
        EXPECT_TRUE(CursorWas(c.cursor));
        Release(view, Dev(view, CPoint(230, 190)));
        keys->SetKeyDown(VK_CONTROL, false);
        Pump();

        EXPECT_EQ(ItemCount(view), c.items);
        EXPECT_EQ(DocOf(view).GetUndoManager().GetUndoCount(), 1);
        // After a copy the duplicate is the current item, while a plain move changes the original.
        CPlacedImg* moved = c.ctrl ? DocOf(view).GetCurrentItem() : a;
        ASSERT_NE(moved, nullptr);
        // From (100, 90) to (230, 190) is 130 right and 100 down, so the corner goes from (50, 50)
        // to (180, 150) and the 100 x 80 size is unchanged.
        EXPECT_EQ(moved->GetImageRect(), CRect(180, 150, 280, 230));
        if (c.ctrl) {
            EXPECT_EQ(a->GetImageRect().TopLeft(), CPoint(50, 50));
        }
        EXPECT_TRUE(DocOf(view).GetUndoManager().Undo());
        EXPECT_EQ(ItemCount(view), 2);
        EXPECT_EQ(a->GetImageRect().TopLeft(), CPoint(50, 50));
        DocOf(view).SetModifiedFlag(FALSE);
    }
}

TEST_F(JobViewTest, ADragOutOfTheWindowCopiesIntoAnotherJobAndWithoutCtrlTakesItAway) {
    // The last two numbers are the images left in the source and those found in the target. A move
    // gives 0 and 1, a copy 1 and 1, and a release over the source's own window outside the view
    // changes neither.
    struct Case {
        const char* what;
        bool ontoOther;
        bool ctrl;
        unsigned cursor;
        int left, copied;
    } cases[] = {
        {"moves", true, false, IDCUR_MOVE_TO_JOB, 0, 1},
        {"copies", true, true, IDCUR_COPY_TO_JOB, 1, 1},
        {"own window", false, false, IDCUR_NO_DROP, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CJobView* target = NewView();
        CJobView* source = NewView();
        ASSERT_TRUE(target && source);
        Add(source, 50, 50, 100, 80, "a");
        QWidget* under = c.ontoOther ? target->GetSafeHwnd() : source->GetSafeHwnd();
        // The fake answers which widget lies under the mouse, so the windows need not really be
        // arranged on the screen. The hook holds a widget of this round and is removed before the
        // next one.
        keys->SetWindowAt([under](CPoint) { return under; });
        Press(source, Dev(source, CPoint(100, 90)));
        timers->Advance(200);
        keys->SetKeyDown(VK_CONTROL, c.ctrl);
        // Negative client coordinates lie outside the source view, which turns the drag from a
        // move within the job into a drop elsewhere.
        MoveTo(source, CPoint(-30, -30));
        EXPECT_TRUE(CursorWas(c.cursor));
        Release(source, CPoint(-30, -30));
        keys->SetKeyDown(VK_CONTROL, false);
        keys->SetWindowAt(nullptr);
        Pump();
        EXPECT_FALSE(source->GetTracker().IsDragging());
        EXPECT_EQ(ItemCount(source), c.left);
        EXPECT_EQ(ItemCount(target), c.copied);
        DocOf(source).SetModifiedFlag(FALSE);
        DocOf(target).SetModifiedFlag(FALSE);
    }
}

TEST_F(JobViewTest, EscapeCancelsADragAndTheReleaseMakesNoCommand) {
    CJobView* view = NewView();
    ASSERT_NE(view, nullptr);
    CPlacedImg* a = Add(view, 50, 50, 100, 80, "a");
    Press(view, Dev(view, CPoint(100, 90)));
    timers->Advance(200);
    MoveTo(view, Dev(view, CPoint(160, 140)));
    // Escape ends the drag and gives back the capture at once. The button is still down, so its
    // release arrives with no drag in progress and must neither move the image nor add an undo
    // step.
    view->SendMessage(WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_FALSE(view->GetTracker().IsDragging());
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
    Release(view, Dev(view, CPoint(160, 140)));
    EXPECT_EQ(a->GetImageRect().TopLeft(), CPoint(50, 50));
    EXPECT_EQ(DocOf(view).GetUndoManager().GetUndoCount(), 0);
    // The tracker is back on the image's own rectangle, not left where the mouse had dragged it.
    EXPECT_EQ(view->GetTracker().GetRect(), CRect(50, 50, 150, 130));
}

TEST_F(JobViewTest, KeysScrollByLinesPagesAndToTheEnds) {
    CJobView* view = NewView();
    ASSERT_NE(view, nullptr);
    int mode = 0;
    CSize total, page, line;
    view->GetDeviceScrollSizes(mode, total, page, line);
    CRect client;
    view->GetClientRect(&client);
    const int bottom = total.cy - client.Height();
    // The window must leave room for a line and a page together. Otherwise the second step would
    // be cut off at the bottom and the expected positions would not hold.
    ASSERT_GT(bottom, page.cy + line.cy);
    // The steps build on each other: each y is the position after all keys so far. Down and Next
    // reach line + page, Up then leaves one page, and Prior goes back to 0. The right arrow
    // changes nothing because the job is narrower than the window.
    struct Step {
        UINT key;
        int y;
    } steps[] = {{VK_DOWN, line.cy}, {VK_NEXT, line.cy + page.cy}, {VK_UP, page.cy}, {VK_PRIOR, 0},
                 {VK_END, bottom},   {VK_UP, bottom - line.cy},    {VK_HOME, 0},       {VK_RIGHT, 0}};
    for (const Step& s : steps) {
        view->SendMessage(WM_KEYDOWN, s.key, 0);
        EXPECT_EQ(view->GetScrollPosition(), CPoint(0, s.y)) << "key " << s.key;
    }
}

TEST_F(JobViewTest, NotificationsInABurstGiveOneRepaintAndOnlyForTheShownPictureKind) {
    // Code 1 repaints only while pictures of kind 0 are shown and code 2 only for kind 1. With
    // kind 2 neither does.
    struct Case {
        int show;
        WPARAM code;
        bool repaints;
    } cases[] = {{0, 1, true}, {0, 2, false}, {1, 2, true}, {1, 1, false}, {2, 1, false}, {2, 2, false}};
    CCountingJobView* view = NewView();
    ASSERT_NE(view, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "show " << c.show << " code " << c.code);
        IniFile.PutInt(IniQvShowImages, c.show);
        // Paints still outstanding from the previous case are flushed before the count is taken as
        // the base.
        Pump();
        const int before = view->draws;
        for (int i = 0; i < 3; ++i) {
            view->SendMessage(CJobView::WM_SHELL_NOTIFY, c.code, 0);
            // Each notification starts the wait again. A wait counted from the first one would end
            // at 3000 ms, just as this loop finishes, and the check after the loop would catch
            // that paint.
            timers->Advance(1000);
            Pump();
        }
        EXPECT_EQ(view->draws, before);
        // The last notification is already 1000 ms old, so this makes 2999 ms. The single
        // millisecond below completes the 3000 ms wait and gives one paint for all three
        // notifications.
        timers->Advance(1999);
        Pump();
        EXPECT_EQ(view->draws, before);
        timers->Advance(1);
        Pump();
        EXPECT_EQ(view->draws, before + (c.repaints ? 1 : 0));
    }
}

TEST_F(JobViewTest, DuringAResizeByTheBottomRightHandleThePositionStaysAndTheSizeFollows) {
    UsePixelUnits();
    CJobView* view = NewView();
    ASSERT_NE(view, nullptr);
    Add(view, 50, 50, 100, 80, "a");
    // Without a maximum from the sheet the drag is bounded by the sheet.
    Press(view, Dev(view, CPoint(151, 131)));
    ASSERT_TRUE(view->GetTracker().IsDragging());
    EXPECT_EQ(view->GetDragKind(), 3);
    keys->SetKeyDown(VK_SHIFT, true);
    MoveTo(view, Dev(view, CPoint(171, 151)));
    EXPECT_EQ(UpdateOf(*view, 32792).text, "(50, 50)");
    // The mouse went 20 pixels each way from (151, 131), so 100 x 80 becomes 120 x 100. The status
    // text follows during the drag, before any command exists.
    EXPECT_EQ(UpdateOf(*view, 32793).text, "120 x 100");
    // Far beyond the job's right edge: the point stays on the job's last pixel.
    MoveTo(view, Dev(view, CPoint(900, 151)));
    // The x of 900 is held at 399, the last of 400 pixels. That is 248 beyond the start at 151, so
    // the width is 100 + 248 = 348.
    EXPECT_EQ(UpdateOf(*view, 32793).text, "348 x 100");
    keys->SetKeyDown(VK_SHIFT, false);
    view->SendMessage(WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_EQ(UpdateOf(*view, 32793).text, "100 x 80");
}

TEST_F(JobViewTest, TheRulersSpanTheJobAndTheMarkerFollowsTheMouse) {
    UsePixelUnits();
    CJobView* view = NewView();
    ASSERT_NE(view, nullptr);
    auto* child = dynamic_cast<CChildFrame*>(view->GetParentFrame());
    ASSERT_NE(child, nullptr);
    CRuler& top = child->GetHorizontalRuler();
    EXPECT_EQ(top.GetBoundaryEnd() - top.GetBoundaryStart(), 400);
    view->OnZoomOut();
    EXPECT_EQ(top.GetBoundaryEnd() - top.GetBoundaryStart(), 200);
    // Computed after the zoom, because the same view point now falls on another device pixel.
    CPoint screen = Dev(view, CPoint(100, 90));
    view->SendMessage(WM_MOUSEMOVE, 0, At(screen));
    // The ruler is a window of its own, so the point goes through screen coordinates to be
    // compared with the marker in the ruler's client coordinates.
    view->ClientToScreen(&screen);
    top.ScreenToClient(&screen);
    EXPECT_EQ(top.GetMarker(), screen.x);
}

TEST_F(JobViewTest, AResizeReleasedMakesTheScaleCommandWithTheLayoutRectangle) {
    struct Made {
        CRect rect;
        // Neither TRUE nor FALSE, so a factory that was never called cannot pass for one that got
        // FALSE.
        BOOL keepAspect = -1;
    } made;
    // The stub only records its arguments and returns no command, so the release changes nothing
    // in the job. It refers to a local variable and therefore has to be removed before the test
    // ends.
    CJobView::SetScaleCmdFactory([&made](CJobDoc&, const CRect& rect, BOOL keep) -> CUndoCmd* {
        made = {rect, keep};
        return nullptr;
    });
    CJobView* view = NewView();
    ASSERT_NE(view, nullptr);
    DocOf(view).GetLayout().AddSheet();
    DocOf(view).AddItems(CSelection(NewPlaced(50, 50, 100, 80, "a"), 1));
    Pump();
    // The top-left handle of an image on the second sheet: dragged far up (the view scrolls up on
    // the way), it stops at the top of its own sheet.
    Press(view, Dev(view, CPoint(49, 1249)));
    ASSERT_EQ(view->GetDragKind(), 0);
    keys->SetKeyDown(VK_SHIFT, true);
    const CPoint above(Dev(view, CPoint(30, 0)).x, -200);
    MoveTo(view, above);
    EXPECT_EQ(view->GetScrollPosition(), CPoint(0, 0));
    Release(view, above);
    keys->SetKeyDown(VK_SHIFT, false);
    CJobView::SetScaleCmdFactory(nullptr);
    // The mouse moved from x = 49 to 30, so the left edge goes from 50 to 31. The top stops at 0
    // of the second sheet, and the opposite corner (150, 130) stays fixed. The rectangle is in
    // sheet coordinates, without the 1200 above it.
    EXPECT_EQ(made.rect, CRect(31, 0, 150, 130));
    EXPECT_EQ(made.keepAspect, FALSE);
}

TEST_F(JobViewTest, EditCommandsFollowTheSelectionAndZoomBeepsAtItsLimits) {
    CJobView* view = NewView();
    ASSERT_NE(view, nullptr);
    for (UINT id : {32774u, 32779u, 32780u, 32781u, 32782u, 32814u}) EXPECT_FALSE(UpdateOf(*view, id).enabled) << id;
    EXPECT_FALSE(UpdateOf(*view, 32791).enabled);
    Add(view, 50, 50, 100, 80, "a");
    EXPECT_TRUE(UpdateOf(*view, 32780).enabled);
    EXPECT_TRUE(UpdateOf(*view, 32781).enabled);
    EXPECT_FALSE(UpdateOf(*view, 32782).enabled);
    // Not registered: disabled.
    EXPECT_FALSE(UpdateOf(*view, 32775).enabled);

    // The view starts at the finest zoom, so zooming in further can only beep.
    view->SendMessage(WM_COMMAND, 32785, 0);
    EXPECT_EQ(keys->Beeps().size(), 1u);
    // Each step doubles the divisor, so six of them lead from 1 to 64, the coarsest zoom; the
    // seventh, below, beeps.
    for (int i = 0; i < 6; ++i) view->SendMessage(WM_COMMAND, 32786, 0);
    EXPECT_EQ(view->GetScaler().GetDivisor(), 64);
    // The image's edges divided by 64 with the fraction dropped: 50 gives 0, while 150 and 130
    // give 2.
    EXPECT_EQ(view->GetTracker().GetRect(), CRect(0, 0, 2, 2));
    view->SendMessage(WM_COMMAND, 32786, 0);
    EXPECT_EQ(keys->Beeps().size(), 2u);
    view->SendMessage(WM_COMMAND, 32781, 0);
    Pump();
    EXPECT_EQ(ItemCount(view), 0);
    DocOf(view).SetModifiedFlag(FALSE);
}

TEST_F(JobViewTest, DuplicateFromTheMenuAsksForACountAndByAcceleratorOrControlCopiesOnce) {
    CJobView* view = NewView();
    ASSERT_NE(view, nullptr);
    Add(view, 50, 50, 100, 80, "a");
    bool asked = false;
    // Queued before the command is sent, because the dialog is modal and SendMessage returns only
    // once it has closed. The script cancels it, so the count stays at one.
    AfxQueueModalScript([&asked](CWnd& w) {
        asked = true;
        w.OnCommand(MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    });
    view->SendMessage(WM_COMMAND, 32780, 0);
    EXPECT_TRUE(asked);
    EXPECT_EQ(ItemCount(view), 1);
    // By the Windows convention a high word of 1 marks an accelerator, and a window handle in
    // lParam marks a control. With both zero, as above, the command came from a menu.
    view->SendMessage(WM_COMMAND, MAKEWPARAM(32780, 1), 0);
    EXPECT_EQ(ItemCount(view), 2);
    view->SendMessage(WM_COMMAND, 32780, LPARAM(frame->GetSafeHwnd()));
    EXPECT_EQ(ItemCount(view), 3);
    DocOf(view).SetModifiedFlag(FALSE);
}

TEST_F(JobViewTest, TheRightButtonOpensTheImageMenuOverTheCurrentImageElseTheViewMenu) {
    auto service = std::make_unique<CScriptedPopupMenuService>();
    CScriptedPopupMenuService* menus = service.get();
    AfxSetPopupMenuService(std::move(service));
    CJobView* view = NewView();
    ASSERT_NE(view, nullptr);
    Add(view, 50, 50, 100, 80, "a");
    // The scripted service opens no real menu. It records the request and answers with this
    // command, the delete, as if the user had picked it.
    menus->Choose(32781);
    view->SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, At(Dev(view, CPoint(100, 90))));
    view->SendMessage(WM_RBUTTONUP, 0, At(Dev(view, CPoint(100, 90))));
    // Lets the chosen command arrive before the second click, which then finds the job without its
    // image.
    Pump();
    view->SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, At(Dev(view, CPoint(300, 600))));
    view->SendMessage(WM_RBUTTONUP, 0, At(Dev(view, CPoint(300, 600))));
    Pump();
    // Copied out because clearing the service on the next line ends the life of the fake and its
    // list.
    const std::vector<CPopupMenuRequest> shown = menus->Requests();
    AfxSetPopupMenuService(nullptr);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].items.front().id, 32774u);
    EXPECT_EQ(shown[0].owner, frame->GetSafeHwnd());
    EXPECT_EQ(shown[1].items.front().id, 32785u);
    // The chosen command came back through the main window to the view.
    EXPECT_EQ(ItemCount(view), 0);
    DocOf(view).SetModifiedFlag(FALSE);
}

// The item queries and drawing without a window.
TEST_F(JobDocTest, ItemSizesAndCaptionsFollowRotationAndTileNumber) {
    // A quarter turn swaps width and height, so 200 x 100 at 90 degrees is 100 x 200. Flag 4 asks
    // for the size without the rotation, and flag 2 makes no difference here.
    struct Case {
        int rotation, flags;
        CSize size;
    } cases[] = {
        {0, 0, {200, 100}},   {0, 2, {200, 100}},   {0, 4, {200, 100}},   {0, 6, {200, 100}},
        {90, 0, {100, 200}},  {90, 4, {200, 100}},  {90, 2, {100, 200}},  {90, 6, {200, 100}},
        {180, 0, {200, 100}}, {180, 2, {200, 100}}, {270, 0, {100, 200}}, {270, 2, {100, 200}},
    };
    for (const Case& c : cases) {
        CPlacedImg* item = NewPlaced(0, 0, 200, 100);
        item->SetRotation(c.rotation);
        EXPECT_EQ(GetItemSize(item, c.flags), c.size) << c.rotation << " flags " << c.flags;
        delete item;
    }

    class CNamedImg : public CountedImg {
    public:
        // The name differs from the source "src", so the checks below can tell that the caption
        // uses the image's name while the source name is left alone.
        CNamedImg() : CountedImg(CSize(10, 10), "src") { m_name = "Poster"; }
    };
    CPlacedImg plain(std::make_unique<CNamedImg>(), nullptr);
    CString caption;
    GetItemCaption(&plain, caption, TRUE);
    EXPECT_EQ(caption, "Poster");
    EXPECT_EQ(GetItemSourceName(&plain), "src");
    EXPECT_FALSE(IsItemTile(&plain));
}

TEST_F(JobDocTest, ColourModelNamesAndThePlaceholderHatchPerRotation) {
    const CRect r(10, 20, 110, 70);
    // The origin is the corner where the picture's top left ends up as it turns clockwise: top
    // left, top right, bottom right, bottom left. Flag 4 ignores the rotation, so 270 degrees then
    // gives the same result as 0.
    struct Case {
        int rotation, flags;
        CPoint origin;
        int style;
    } cases[] = {{0, 0, {10, 20}, HS_BDIAGONAL},    {90, 0, {110, 20}, HS_FDIAGONAL}, {180, 0, {110, 70}, HS_HORIZONTAL},
                 {270, 0, {10, 70}, HS_VERTICAL},   {270, 4, {10, 20}, HS_BDIAGONAL}};
    for (const Case& c : cases) {
        const CHatch h = PlaceholderHatch(r, c.rotation, c.flags);
        EXPECT_EQ(h.origin, c.origin) << c.rotation;
        EXPECT_EQ(h.style, c.style) << c.rotation;
    }
}

TEST_F(JobDocTest, DrawItemsHatchesEachImageByItsRotationAndSeparatesTheSheets) {
    // Two sheets of 120 x 100 stacked fill the 120 x 200 image exactly. An image at y = 10 on the
    // second sheet is therefore drawn from row 110.
    CJobDoc::SetNewJobDefaults(CSize(120, 100), 300.0);
    CPlacedImg* flat = Put(0, 10, 10, 40, 30, "flat");
    flat->SetRotation(180);
    CPlacedImg* upright = Put(1, 60, 10, 40, 30, "upright");
    upright->SetRotation(270);
    CViewScaler scaler(nullptr);
    Doc().SetupMapper(scaler);
    ASSERT_EQ(scaler.GetSheetPitch(), 100);

    QImage image(120, 200, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The device context is destroyed at the end of this block, so drawing into the image is
        // over before its pixels are read.
        CDC dc;
        dc.AttachImage(&image);
        Doc().DrawItems(&dc, scaler, 268);
    }
    const QRgb white = qRgb(255, 255, 255);
    auto inked = [&](int x0, int y0, int x1, int y1) {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (image.pixel(x, y) != white) return true;
        return false;
    };
    // Inside the 180 degree image every row is one colour, inside the 270 degree one every column.
    bool rowsUniform = true, columnsUniform = true;
    // The area stays two pixels inside the image's edges, so that an outline cannot disturb the
    // comparison.
    for (int y = 12; y < 38; ++y)
        for (int x = 12; x < 48; ++x) rowsUniform &= image.pixel(x, y) == image.pixel(12, y);
    for (int x = 62; x < 98; ++x)
        for (int y = 112; y < 138; ++y) columnsUniform &= image.pixel(x, y) == image.pixel(x, 112);
    EXPECT_TRUE(rowsUniform);
    EXPECT_TRUE(columnsUniform);
    // A blank area would also be uniform, so these two checks are needed to prove that a hatch was
    // drawn at all.
    EXPECT_TRUE(inked(12, 12, 48, 38));
    EXPECT_TRUE(inked(62, 112, 98, 138));
    // Nothing where there is no image, a separator under the first sheet only.
    EXPECT_FALSE(inked(60, 10, 120, 90));
    // Row 99 is the last row of the first sheet and carries the separator. Row 199 ends the last
    // sheet, which has none below it.
    EXPECT_TRUE(inked(0, 99, 120, 100));
    EXPECT_FALSE(inked(0, 199, 120, 200));
    EXPECT_FALSE(inked(0, 98, 8, 99));
}

TEST_F(JobViewTest, AnImageWithAPictureIsDrawnWhereItsPlaceholderWas) {
    CImpLibMgr registry(nullptr);
    // The registry is a local object, so the global pointer to it is cleared again before the test
    // returns.
    AfxSetImportRegistry(&registry);
    CSnapshot::OpenPool();
    const std::string path = home.dir().file("red.bmp");
    WriteBmp24(path, 60, 40, [](int, int) -> std::array<std::uint8_t, 3> { return {200, 20, 20}; });
    CImpLib* importer = nullptr;
    int type = 0;
    registry.FindImporter(path.c_str(), &importer, &type);
    ASSERT_NE(importer, nullptr);

    CJobView* view = NewView();
    ASSERT_NE(view, nullptr);
    auto* pictured = new CPlacedImg(std::make_unique<CAttrBitim>(importer, CString(path), nullptr), nullptr);
    pictured->Offset(20, 30);
    DocOf(view).AddItems(CSelection(pictured, 0));
    // The control image: same size and 180 pixels further right, but with no picture rows to draw,
    // so it must keep its placeholder in each case.
    Add(view, 200, 30, 60, 40, "no rows");
    const QRgb red = qRgb(200, 20, 20);
    // Snapshots, thumbnails, frames only.
    const struct Case {
        int show;
        bool picture;
    } cases[] = {{0, true}, {1, true}, {2, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "show " << c.show);
        IniFile.PutInt(IniQvShowImages, c.show);
        // The setting has changed, so the whole view is marked for painting and pumped before the
        // grab.
        view->Invalidate();
        Pump();
        const QImage shot = view->GetSafeHwnd()->grab().toImage();
        int redInside = 0, redBeside = 0;
        // The 60 x 40 picture at (20, 30) is sampled two pixels inside its edges. That leaves 56 x
        // 36 = 2016 pixels, which must all be exactly red when pictures are shown and none of them
        // when only frames are.
        for (int y = 32; y < 68; ++y)
            for (int x = 22; x < 78; ++x) {
                const CPoint a = Dev(view, CPoint(x, y)), b = Dev(view, CPoint(x + 180, y));
                redInside += shot.pixel(a.x, a.y) == red;
                redBeside += shot.pixel(b.x, b.y) == red;
            }
        EXPECT_EQ(redInside, c.picture ? 56 * 36 : 0);
        EXPECT_EQ(redBeside, 0) << "an image without rows keeps its placeholder";
    }
    AfxSetImportRegistry(nullptr);
    CSnapshot::ClosePool();
}
