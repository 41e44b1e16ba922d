// Job windows in a main frame: the rulers' places and visibility, the records they get from the
// view, their markers, the cascade of new windows and files dropped on a window.
#include "app/child_frame.h"

#include "app/job_shell.h"
#include "app/ruler_records.h"
#include "app/ruler_scale.h"
#include "platform/base/ini_entries.h"
#include "platform/base/ini_file.h"
#include "platform/ui/cmd_ui.h"
#include "platform/ui/dc.h"
#include "platform/ui/doc_template.h"
#include "platform/ui/document.h"
#include "platform/ui/drop_files.h"
#include "platform/ui/mdi_frame_wnd.h"
#include "platform/ui/metrics_service.h"
#include "platform/ui/view.h"
#include "platform/ui/win_app.h"
#include "platform/ui/wnd_host.h"
#include "tests/support/program_bundle.h"
#include "tests/support/qt/pump_events.h"
#include "tests/support/temp_dir.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

#include <cstring>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Real job windows are opened in a small application, fed with ruler records and window messages,
// and judged by their geometry, state and painted pixels. The fixture builds the application, its
// document template and the main frame, and NewJob adds a window through the template. Records are
// sent by way of the view and carry screen positions, which the rulers turn into their own client
// pixels. Posted events have to be pumped before a new or changed window is examined.
class CRulerTestDoc : public CDocument {
    DECLARE_DYNCREATE(CRulerTestDoc)
};
// The document template creates its objects from their runtime classes, which is why even these
// empty classes need the macros.
IMPLEMENT_DYNCREATE(CRulerTestDoc, CDocument)

class CRulerTestView : public CView {
    DECLARE_DYNCREATE(CRulerTestView)
public:
    void OnDraw(CDC*) override {}
};
IMPLEMENT_DYNCREATE(CRulerTestView, CView)

class CRulerTestFrame : public CMDIFrameWnd {
    DECLARE_DYNCREATE(CRulerTestFrame)
};
IMPLEMENT_DYNCREATE(CRulerTestFrame, CMDIFrameWnd)

class CRulerTestApp : public CWinApp {
public:
    CRulerTestApp() : CWinApp("Frame Test") {}
    // Records the name and opens nothing. Null is the answer of a failed open, so a dropped job
    // file adds no window to the test.
    CDocument* OpenDocumentFile(const char* name) override {
        opened.emplace_back(name);
        return nullptr;
    }
    std::vector<std::string> opened;
};

// Images are the files ending in ".tif".
class CTestShell : public IJobShell {
public:
    bool IsImageFile(const char* path) override { return CString(path).Right(4) == ".tif"; }
    // Reports success without touching the job, and keeps the job pointer so that a test can tell
    // which window's job was meant.
    BOOL InsertImageFile(CDocument* job, const char* path) override {
        inserted.emplace_back(job, path);
        return TRUE;
    }
    std::vector<std::pair<CDocument*, std::string>> inserted;
};

class CCheckUI : public CCmdUI {
public:
    explicit CCheckUI(UINT id) { m_nID = id; }
    void SetCheck(int check) override { checked = check; }
    // Stays at -1 until SetCheck is called, which sets an update that never came apart from an
    // unchecked 0.
    int checked = -1;
};

void Pump() { PumpEvents(); }

class ChildFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Static, because the resource chain outlives a single test: the bundle is added once, and
        // later tests check the remembered result.
        static const bool added = AfxGetResourceChain().AddFile(CALDERINE_CHILD_FRAME_BUNDLE);
        ASSERT_TRUE(added);
        ASSERT_TRUE(AddProgramBundle("qvui7"));
        // Set before any window exists. The fixed dialog frame size is what makes the cascade
        // positions predictable.
        AfxSetMetrics(std::make_unique<CFixedMetricsService>());
        // Points the shared settings at a temporary directory, so that a test changes no real
        // settings.
        IniFile.SetFileName(home.dir().file("Orva.ini").c_str());
        AfxInstallMessageHooks();
        app = std::make_unique<CRulerTestApp>();
        app->InitApplication();
        jobs = new CMultiDocTemplate(210, RUNTIME_CLASS(CRulerTestDoc), RUNTIME_CLASS(CChildFrame),
                                     RUNTIME_CLASS(CRulerTestView));
        app->AddDocTemplate(jobs);
        frame = new CRulerTestFrame;
        ASSERT_TRUE(frame->LoadFrame(211));
        app->m_pMainWnd = frame;
        frame->GetSafeHwnd()->resize(800, 600);
        frame->ShowWindow(SW_SHOW);
        Pump();
        // The counter is shared by all child frames. Without the reset the first window's place
        // would depend on the tests run before.
        CChildFrame::CascadeCounter() = 0;
        AfxSetJobShell(&shell);
    }
    void TearDown() override {
        // The shell is a member of the fixture, so the global pointer to it has to go before the
        // fixture does.
        AfxSetJobShell(nullptr);
        // Destroying one window can delete others in this list. A QPointer then turns null and the
        // loop passes over it, where a plain pointer would dangle.
        std::vector<QPointer<QWidget>> tops;
        for (QWidget* w : QApplication::topLevelWidgets()) tops.emplace_back(w);
        for (const QPointer<QWidget>& w : tops)
            if (CWnd* wnd = w ? CWnd::FromHandlePermanent(w) : nullptr; wnd && wnd->IsFrameWnd()) wnd->DestroyWindow();
        // Lets pending window events run while the application object still exists.
        Pump();
        app.reset();
        AfxSetMetrics(nullptr);
        IniFile.SetFileName(nullptr);
    }
    // Returns the active window after the events have run, or null if that is not a child frame,
    // so callers check it before use.
    CChildFrame* NewJob() {
        app->OnFileNew();
        Pump();
        return dynamic_cast<CChildFrame*>(frame->MDIGetActive());
    }
    // A deep copy: later painting must not alter an image that a test has kept for comparison.
    static QImage Pixels(CWnd& wnd) { return static_cast<const CWndHost*>(wnd.GetSafeHwnd())->Backing().copy(); }
    static CPoint Screen(CWnd& wnd, int x, int y) {
        CPoint p(x, y);
        wnd.ClientToScreen(&p);
        return p;
    }
    // The view's extent on the screen from its client pixel 10 to 410 both ways, 0..100 units.
    static void FeedRulers(CChildFrame* child) {
        // Both records are needed for a scale: the boundary gives the length in pixels, the range
        // the units shown along it.
        CView* view = child->GetActiveView();
        _RLBOUNDARY boundary;
        boundary.flags = RL_HORZ | RL_VERT;
        boundary.hFrom = Screen(*view, 10, 10).x;
        boundary.hTo = Screen(*view, 410, 410).x;
        boundary.vFrom = Screen(*view, 10, 10).y;
        boundary.vTo = Screen(*view, 410, 410).y;
        RulerSetBoundary(view, boundary);
        _RLRANGE range;
        range.flags = RL_HORZ | RL_VERT;
        // 100 units over the 400 pixels of the boundary give the 0.25 units per pixel that the
        // tests expect.
        range.hTo = range.vTo = 100;
        range.SetUnit("mm");
        RulerSetRange(view, range);
    }
    // Takes a screen position, not one in the view. With show 0 the same record removes the
    // markers.
    static void Marker(CChildFrame* child, CPoint screen, int show = 1) {
        _RLMARKER marker;
        marker.flags = RL_HORZ | RL_VERT;
        marker.hValue = screen.x;
        marker.vValue = screen.y;
        marker.hShow = marker.vShow = show;
        RulerSetMarker(child->GetActiveView(), marker);
    }

    ScopedConfigHome home;
    std::unique_ptr<CRulerTestApp> app;
    CMultiDocTemplate* jobs = nullptr;
    CRulerTestFrame* frame = nullptr;
    CTestShell shell;
};

TEST_F(ChildFrameTest, TheTopRulerSpansTheCornerAndTheLeftOneSitsBelowIt) {
    CChildFrame* child = NewJob();
    ASSERT_NE(child, nullptr);
    CRuler& top = child->GetHorizontalRuler();
    CRuler& left = child->GetVerticalRuler();
    EXPECT_EQ(top.GetDlgCtrlID(), 59632);
    EXPECT_EQ(left.GetDlgCtrlID(), 59633);
    // The mask keeps only the second byte of the style, where the two orientations differ.
    EXPECT_EQ(top.GetBarStyle() & 0xFF00, CRuler::kHorizontalStyle);
    EXPECT_EQ(left.GetBarStyle() & 0xFF00, CRuler::kVerticalStyle);

    // Thickness from the label font's own metrics, whatever font stands in for the named one.
    CClientDC dc(&top);
    // Builds the label font from its description, so that the expected thickness follows the
    // metrics of the font really found. The negative height asks for a character height of 9,
    // without the internal leading.
    LOGFONT lf;
    lf.lfHeight = -9;
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfPitchAndFamily = FF_SWISS;
    std::strcpy(lf.lfFaceName, "Small Fonts");
    CFont font;
    font.CreateFontIndirect(&lf);
    dc.SelectObject(&font);
    TEXTMETRIC tm;
    dc.GetTextMetrics(&tm);
    // The two rulers differ in the first argument: the mean of average and widest character for
    // the top one, the ascent for the left one.
    EXPECT_EQ(top.GetThickness(), RulerThickness((tm.tmAveCharWidth + tm.tmMaxCharWidth) / 2, tm.tmAscent, tm.tmInternalLeading));
    EXPECT_EQ(left.GetThickness(), RulerThickness(tm.tmAscent, tm.tmAscent, tm.tmInternalLeading));

    CRect rTop, rLeft, rView;
    top.GetWindowRect(&rTop);
    left.GetWindowRect(&rLeft);
    child->GetActiveView()->GetWindowRect(&rView);
    // As wide as the whole client area, so the corner belongs to the top ruler. The left ruler
    // starts at its lower edge and the view takes what remains.
    EXPECT_EQ(rTop.Width(), child->GetChildParentWidget()->width());
    EXPECT_EQ(rTop.Height(), top.GetThickness());
    EXPECT_EQ(rLeft.top, rTop.bottom);
    EXPECT_EQ(rLeft.Width(), left.GetThickness());
    EXPECT_EQ(rView.left, rLeft.right);
    EXPECT_EQ(rView.top, rTop.bottom);
}

TEST_F(ChildFrameTest, RulersFollowTheSettingAndTheToggle) {
    // Has to be stored before the window is made, since a new frame takes the rulers' visibility
    // from it.
    IniFile.PutInt(IniQvShowRulers, 0);
    CChildFrame* child = NewJob();
    ASSERT_NE(child, nullptr);
    EXPECT_FALSE(child->GetHorizontalRuler().IsVisible());
    EXPECT_FALSE(child->GetVerticalRuler().IsVisible());

    // Changing the setting alone shows nothing. The frame reads it again only when the message
    // below arrives with the value 3.
    IniFile.PutInt(IniQvShowRulers, 1);
    child->SendMessage(0x1400, 1);   // a snapshot changed: not for the rulers
    EXPECT_FALSE(child->GetHorizontalRuler().IsVisible());
    child->SendMessage(0x1400, 3);   // options changed
    EXPECT_TRUE(child->GetHorizontalRuler().IsVisible());
    EXPECT_TRUE(child->GetVerticalRuler().IsVisible());

    child->SendMessage(WM_COMMAND, CChildFrame::ID_VIEW_RULERS);
    Pump();
    EXPECT_FALSE(child->GetHorizontalRuler().IsVisible());
    EXPECT_FALSE(child->GetVerticalRuler().IsVisible());
    EXPECT_EQ(IniFile.GetInt(IniQvShowRulers), 1);   // the toggle is not stored
    // Asked once after each toggle, so the check mark has to follow the rulers' present state and
    // not the stored setting, which is 1 throughout.
    CCheckUI ui(CChildFrame::ID_VIEW_RULERS);
    ui.DoUpdate(child, FALSE);
    EXPECT_EQ(ui.checked, 0);
    child->SendMessage(WM_COMMAND, CChildFrame::ID_VIEW_RULERS);
    Pump();
    EXPECT_TRUE(child->GetHorizontalRuler().IsVisible());
    ui.DoUpdate(child, FALSE);
    EXPECT_EQ(ui.checked, 1);
}

TEST_F(ChildFrameTest, RecordsReachTheRulersInTheirClientPixels) {
    CChildFrame* child = NewJob();
    ASSERT_NE(child, nullptr);
    CRuler& top = child->GetHorizontalRuler();
    CRuler& left = child->GetVerticalRuler();
    FeedRulers(child);
    // The view's pixel 10 is not the ruler's pixel 10, because the ruler also covers the corner to
    // the left. The point therefore goes through screen coordinates.
    CPoint topLeft = Screen(*child->GetActiveView(), 10, 10);
    top.ScreenToClient(&topLeft);
    EXPECT_EQ(top.GetBoundaryStart(), topLeft.x);
    EXPECT_EQ(top.GetBoundaryEnd(), topLeft.x + 400);
    EXPECT_DOUBLE_EQ(top.GetScale(), 0.25);
    EXPECT_DOUBLE_EQ(left.GetScale(), 0.25);
    EXPECT_EQ(top.GetWindowText(), "mm");

    // Painted: the light grey tick area with dark ticks in it.
    top.UpdateWindow();
    const QImage image = Pixels(top);
    // A row near the lower edge, where the ticks stand. One dark pixel anywhere between the
    // boundaries is enough.
    const int y = top.GetThickness() - 4;
    bool tick = false;
    for (int x = top.GetBoundaryStart(); x < top.GetBoundaryEnd(); ++x)
        tick = tick || qGray(image.pixel(x, y)) < 100;
    EXPECT_TRUE(tick);
    // The mask drops the alpha byte, so only the colour is compared.
    EXPECT_EQ(image.pixel(top.GetBoundaryStart() + 20, 3) & 0xFFFFFF, 0xE0E0E0u);   // between labels

    // A boundary that ends at its start: no scale, and the markers are ignored.
    _RLBOUNDARY none;
    // Only the horizontal flag is set, so this record is meant for the top ruler alone. With a
    // length of 0 there is nothing to divide the range by, and the scale becomes 0.
    none.flags = RL_HORZ;
    none.hFrom = none.hTo = 100;
    RulerSetBoundary(child->GetActiveView(), none);
    EXPECT_EQ(top.GetScale(), 0);
    Marker(child, Screen(*child->GetActiveView(), 50, 50));
    // -1 stands for no marker.
    EXPECT_EQ(top.GetMarker(), -1);
}

TEST_F(ChildFrameTest, MarkersFollowTheMouseOnlyInTheActiveFrame) {
    CChildFrame* child = NewJob();
    ASSERT_NE(child, nullptr);
    ASSERT_TRUE(child->IsActive());
    CRuler& top = child->GetHorizontalRuler();
    CRuler& left = child->GetVerticalRuler();
    CView* view = child->GetActiveView();
    FeedRulers(child);
    // Both rulers are painted first, so that the image kept below shows them complete and without
    // a marker.
    top.UpdateWindow();
    left.UpdateWindow();
    const QImage clean = Pixels(top);

    Marker(child, Screen(*view, 50, 60));
    CPoint p = Screen(*view, 50, 60);
    top.ScreenToClient(&p);
    EXPECT_EQ(top.GetMarker(), p.x);
    EXPECT_NE(left.GetMarker(), -1);
    EXPECT_NE(Pixels(top), clean);
    Marker(child, Screen(*view, 50, 60));   // already there: nothing changes
    EXPECT_EQ(top.GetMarker(), p.x);
    // Moves the marker from 50 to 70. The first place must be restored too, or the last comparison
    // with the clean image would fail.
    Marker(child, Screen(*view, 70, 60));
    // A repaint draws the marker again at its place, so removing it afterwards still restores.
    top.Invalidate();
    top.UpdateWindow();
    const QImage repainted = Pixels(top);
    EXPECT_NE(repainted, clean);
    Marker(child, Screen(*view, 70, 60), 0);
    EXPECT_EQ(top.GetMarker(), -1);
    // Equal pixel for pixel: taking the marker away leaves no trace, even after the repaint in
    // between.
    EXPECT_EQ(Pixels(top), clean);

    // The mouse leaves the view for the frame's border or a ruler: both markers go.
    Marker(child, Screen(*view, 50, 60));
    // WPARAM names the window under the mouse. The view itself comes first and must leave the
    // markers alone; only the ruler after it removes them.
    child->SendMessage(WM_SETCURSOR, WPARAM(view->GetSafeHwnd()), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    EXPECT_NE(top.GetMarker(), -1);
    child->SendMessage(WM_SETCURSOR, WPARAM(top.GetSafeHwnd()), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    EXPECT_EQ(top.GetMarker(), -1);
    EXPECT_EQ(left.GetMarker(), -1);
    EXPECT_EQ(Pixels(top), clean);

    // Another window becomes active: this one's markers go and its records are ignored.
    Marker(child, Screen(*view, 50, 60));
    // Opening a second job makes it the active window, which is how the first one loses its
    // markers.
    CChildFrame* second = NewJob();
    ASSERT_NE(second, child);
    EXPECT_FALSE(child->IsActive());
    EXPECT_EQ(top.GetMarker(), -1);
    Marker(child, Screen(*view, 80, 60));
    EXPECT_EQ(top.GetMarker(), -1);
}

TEST_F(ChildFrameTest, NewWindowsCascadeByEightDialogFrames) {
    std::vector<QPoint> places;
    for (int i = 0; i < 3; ++i) {
        CChildFrame* child = NewJob();
        ASSERT_NE(child, nullptr);
        places.push_back(child->GetSubWindow()->geometry().topLeft());
    }
    const CSize frameSize(3, 3);   // the fixed metrics' dialog frame
    EXPECT_EQ(places[0], QPoint(frameSize.cx, frameSize.cy));
    // Each step is eight frames of 3 pixels, so 24: the windows start at 3, 27 and 51 both ways.
    EXPECT_EQ(places[1], QPoint(frameSize.cx + 24, frameSize.cy + 24));
    EXPECT_EQ(places[2], QPoint(frameSize.cx + 48, frameSize.cy + 48));
    EXPECT_EQ(CChildFrame::CascadeCounter(), 3);
}

TEST_F(ChildFrameTest, DroppedImagesGoIntoThisJobAndOtherFilesOpen) {
    CChildFrame* first = NewJob();
    // Opened only to take the activation away from the first window, which then has to regain it
    // through the drop.
    CChildFrame* second = NewJob();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    ASSERT_FALSE(first->IsActive());
    // 304 characters with the ending, longer than a classic path buffer of 260.
    const std::string longName = std::string(300, 'a') + ".tif";
    CDropFiles drop;
    drop.files = {"/jobs/poster.qvj", "/images/one.tif", "/images/" + longName, "/jobs/other.qvj"};
    // The message carries the address of a local object. That works because SendMessage returns
    // only after the drop has been handled; a posted message could arrive too late.
    first->SendMessage(WM_DROPFILES, WPARAM(&drop));
    Pump();
    // Job files open in the order of the drop, with the images between them left out.
    EXPECT_EQ(app->opened, (std::vector<std::string>{"/jobs/poster.qvj", "/jobs/other.qvj"}));
    ASSERT_EQ(shell.inserted.size(), 2u);
    // The images go to the window they were dropped on, although the other one was active at that
    // moment.
    EXPECT_EQ(shell.inserted[0].first, first->GetActiveDocument());
    EXPECT_EQ(shell.inserted[0].second, "/images/one.tif");
    EXPECT_EQ(shell.inserted[1].second, "/images/" + longName);   // whole, however long
    EXPECT_TRUE(first->IsActive());
}

}  // namespace
