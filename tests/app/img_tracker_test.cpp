/*
 * Checks the image tracker at two levels. Hit testing and drag arithmetic run through static
 * functions on plain rectangles, with no window; the fixture tests then drive a tracker over a
 * view window and compare its pixels. Modes 0 to 3 are the top-left, top-right, bottom-left and
 * bottom-right corners and 4 is the body, both as a hit result and as the mode a drag starts with.
 * Handles and outlines are drawn by inversion, so the window tests depend on the exact order of
 * draw, start, track, show, hide and end: one toggle too many leaves marks behind.
 */
#include "app/img_tracker.h"

#include "platform/ui/cursors.h"
#include "platform/ui/input_service.h"
#include "platform/ui/wnd.h"
#include "platform/ui/wnd_host.h"
#include "resources/qvui7/job_view_ids.h"
#include "tests/support/program_bundle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace {

TEST(ImgTracker, HitTestReachesFivePixelsOutAndHandlesWinOverTheBody) {
    const CRect r(100, 100, 200, 150);
    struct Case {
        CPoint point;
        int hit;
    };
    // Each handle is a 7 pixel square, 5 pixels outside its corner and 2 inside. For corner (100,
    // 100) it spans 95 to 101 on both axes, so 101 still hits handle 0 and 102 is already body.
    // Between the handles the frame has no reach: (150, 97) lies outside and misses.
    const Case cases[] = {
        {{95, 95}, 0},    {{94, 95}, -1},  {{101, 101}, 0}, {{102, 102}, 4},  {{204, 95}, 1},
        {{205, 100}, -1}, {{95, 154}, 2},  {{204, 154}, 3}, {{150, 97}, -1},  {{150, 149}, 4},
        {{150, 152}, -1}, {{197, 147}, 4}, {{198, 148}, 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CImgTracker::HitTestDevice(r, c.point), c.hit) << c.point.x << "," << c.point.y;
    // An empty rectangle has no handles either, although the point lies within their usual reach.
    EXPECT_EQ(CImgTracker::HitTestDevice(CRect(), CPoint(0, 0)), -1);
    EXPECT_EQ(CImgTracker::HandleRect(r, 3), CRect(198, 148, 205, 155));
}

// One pure drag step. The pointer less grab gives the dragged corner, or the top-left corner in
// mode 4. A zero in maximum leaves that direction unlimited, and ratio is height divided by width,
// with 0 for none.
struct TrackCase {
    const char* what;
    int mode;
    CPoint grab;
    CRect bounds;
    CSize maximum;
    double ratio;
    bool keepAspect;
    CPoint to;
    CRect result;
};

TEST(ImgTracker, TrackClampsToBoundsMaximumAndAspect) {
    const CRect m(100, 100, 200, 150);
    const CRect page(0, 0, 1000, 1000);
    // The corner opposite the dragged one stays fixed, and a side never shrinks below 1 pixel.
    // With a ratio, the side that is too long is cut: for ratio 0.5 and a pointer at (300, 300)
    // the width is 200, so the height falls from 200 to 100 and the bottom lands on 200. For ratio
    // 2 and (300, 200) the height of 100 allows a width of only 50. A move keeps the size and
    // ignores the ratio; it stops at the bounds, so a right bound of 300 holds the left edge at
    // 200.
    const TrackCase cases[] = {
        {"shrink right past left", 3, {}, page, {}, 0, false, {50, 40}, {100, 100, 101, 101}},
        {"shrink left past right", 0, {}, page, {}, 0, false, {300, 300}, {199, 149, 200, 150}},
        {"shrink to 1 keeps 1", 3, {}, page, {}, 0.5, true, {50, 40}, {100, 100, 101, 101}},
        {"grow to the bounds", 3, {}, page, {}, 0, false, {2000, 2000}, {100, 100, 1000, 1000}},
        {"grow left to the bounds", 0, {}, page, {}, 0, false, {-50, -50}, {0, 0, 200, 150}},
        {"maximum width", 3, {}, page, {500, 0}, 0, false, {900, 150}, {100, 100, 600, 150}},
        {"bounds end first", 3, {}, {0, 0, 400, 1000}, {500, 0}, 0, false, {900, 150}, {100, 100, 400, 150}},
        {"maximum to the left", 0, {}, page, {150, 60}, 0, false, {0, 0}, {50, 90, 200, 150}},
        {"grab offset", 3, {-10, 5}, page, {}, 0, false, {300, 300}, {100, 100, 310, 295}},
        {"free without aspect", 3, {}, page, {}, 0.5, false, {300, 300}, {100, 100, 300, 300}},
        {"aspect cuts the height", 3, {}, page, {}, 0.5, true, {300, 300}, {100, 100, 300, 200}},
        {"aspect from the top", 0, {}, page, {}, 0.5, true, {0, 0}, {0, 50, 200, 150}},
        {"aspect cuts the width", 3, {}, page, {}, 2, true, {300, 200}, {100, 100, 150, 200}},
        {"aspect from the left", 2, {}, page, {}, 2, true, {0, 200}, {150, 100, 200, 200}},
        {"aspect from the top right", 1, {}, page, {}, 2, true, {300, 50}, {100, 50, 150, 150}},
        {"move", 4, {10, 10}, page, {}, 0.5, true, {310, 410}, {300, 400, 400, 450}},
        {"move stops left and runs down", 4, {10, 10}, {0, 0, 1000, 32767}, {}, 0, false, {-50, 500}, {0, 490, 100, 540}},
        {"move stops right and bottom", 4, {10, 10}, {0, 0, 300, 300}, {}, 0, false, {500, 500}, {200, 250, 300, 300}},
    };
    for (const TrackCase& c : cases) {
        CImgTracker::Drag drag;
        drag.mode = c.mode;
        drag.grab = c.grab;
        drag.bounds = c.bounds;
        drag.maximum = c.maximum;
        drag.ratio = c.ratio;
        EXPECT_EQ(CImgTracker::TrackRect(m, drag, c.to, c.keepAspect), c.result) << c.what;
    }
}

TEST(ImgTracker, ARatioThatIsNotAPositiveNumberKeepsNoAspect) {
    ASSERT_TRUE(AddProgramBundle("qvui7"));
    CImgTracker tracker;
    // Infinity and NaN stand beside zero and negatives because a test for greater than zero alone
    // would let infinity through.
    for (double ratio : {0.0, -1.0, std::numeric_limits<double>::infinity(), std::nan("")}) {
        tracker.SetRects(CRect(10, 10, 0, 0), CRect(0, 0, 20, 20), ratio);
        EXPECT_EQ(tracker.GetRatio(), 0.0);
        EXPECT_EQ(tracker.GetRect(), CRect(0, 0, 10, 10));   // normalised
    }
    tracker.SetRects(CRect(0, 0, 10, 10), CRect(), 1.5);
    EXPECT_EQ(tracker.GetRatio(), 1.5);
    // Emptying the rectangle drops the ratio as well, so the 1.5 cannot carry over to the next
    // image.
    tracker.SetRectEmpty();
    EXPECT_TRUE(tracker.GetRect().IsRectEmpty());
    EXPECT_EQ(tracker.GetRatio(), 0.0);
}

// The outlines are patterns: some pixels of an edge change, not every one.
bool ColumnDiffers(const QImage& a, const QImage& b, int x, int top, int bottom) {
    // One changed pixel is enough, and bottom is exclusive. A false result therefore means that
    // every row in the range is equal.
    for (int y = top; y < bottom; ++y)
        if (a.pixel(x, y) != b.pixel(x, y)) return true;
    return false;
}

// A plain window as the view, with the fake input service for capture and key states.
class TrackerWindow : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(AddProgramBundle("qvui7"));
        // The raw pointer is taken before ownership moves into the toolkit; it is the tests' only
        // way to script keys and cursor and to read the capture.
        auto service = std::make_unique<CFakeInputService>();
        input = service.get();
        AfxSetInputService(std::move(service));
        ASSERT_TRUE(view.CreateEx(0, nullptr, "view", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 200), nullptr, 0));
        ASSERT_TRUE(other.CreateEx(0, nullptr, "other", WS_POPUP | WS_VISIBLE, CRect(0, 0, 50, 50), nullptr, 0));
        // Paints the view now, so that the first snapshot shows a finished window and later
        // differences come from the tracker alone.
        view.UpdateWindow();
        // The inner rectangle is 100 by 50, which agrees with the ratio 0.5, and the outer one
        // lies 10 pixels further out on each side.
        tracker.SetRects(CRect(50, 40, 150, 90), CRect(40, 30, 160, 100), 0.5);
    }
    void TearDown() override {
        view.DestroyWindow();
        other.DestroyWindow();
        // The service goes last, after both windows are destroyed; input must not be used from
        // here on.
        AfxSetInputService(nullptr);
    }
    // copy() makes a deep copy, so later drawing into the window cannot alter a snapshot already
    // taken.
    QImage Pixels() const { return static_cast<const CWndHost*>(view.GetSafeHwnd())->Backing().copy(); }
    void DrawHandles() {
        // Draws straight into the client area, outside any paint message, so each call toggles the
        // handles once.
        CClientDC dc(&view);
        tracker.DrawHandles(&dc);
    }

    CFakeInputService* input = nullptr;
    CWnd view, other;
    CImgTracker tracker;
};

TEST_F(TrackerWindow, HandlesAndOutlinesInvertSoThatTwiceIsGone) {
    const QImage clean = Pixels();
    DrawHandles();
    const QImage handles = Pixels();
    EXPECT_NE(handles, clean);
    EXPECT_NE(handles.pixel(46, 36), clean.pixel(46, 36));   // 4 pixels out of the top-left corner
    EXPECT_EQ(handles.pixel(100, 65), clean.pixel(100, 65));
    DrawHandles();
    EXPECT_EQ(Pixels(), clean);

    // The handles must be on screen before a drag starts: StartDrag inverts them away, and without
    // this call it would draw them instead.
    DrawHandles();
    ASSERT_TRUE(tracker.StartDrag(4, &view, 60, 50, CRect(0, 0, 300, 32767), 0, 0));
    EXPECT_EQ(input->GetCapture(), view.GetSafeHwnd());
    const QImage outline = Pixels();
    EXPECT_TRUE(ColumnDiffers(outline, clean, 50, 41, 89));   // the image rectangle's left edge
    EXPECT_TRUE(ColumnDiffers(outline, clean, 40, 31, 99));   // the outer one's
    // Column 45 lies between the two outlines at 40 and 50, and rows 31 to 98 leave out the outer
    // one's top and bottom edges. The top-left handle covered this column too, so equality also
    // shows that it is gone.
    EXPECT_FALSE(ColumnDiffers(outline, clean, 45, 31, 99));
    EXPECT_EQ(outline.pixel(46, 36), clean.pixel(46, 36));    // the handles went
    // Track takes the old outline off and only moves the rectangle, which lets the caller scroll
    // or repaint before ShowOutline.
    tracker.Track(80, 60);
    EXPECT_EQ(Pixels(), clean);                               // off until the caller shows it
    tracker.ShowOutline();
    tracker.HideOutline();
    tracker.HideOutline();                                    // hidden already: nothing
    EXPECT_EQ(Pixels(), clean);
    tracker.ShowOutline();
    EXPECT_NE(Pixels(), clean);
    // Cancelling removes the outline, puts the handles back, frees the capture and restores the
    // rectangle from before the drag.
    tracker.CancelDrag();
    EXPECT_EQ(Pixels(), handles);
    EXPECT_EQ(input->GetCapture(), nullptr);
    EXPECT_EQ(tracker.GetRect(), CRect(50, 40, 150, 90));
}

TEST_F(TrackerWindow, EndDragReportsAChangeOnlyWhenTheRectangleMoved) {
    DrawHandles();
    const QImage handles = Pixels();
    ASSERT_TRUE(tracker.StartDrag(3, &view, 150, 90, CRect(0, 0, 300, 200), 0, 0));
    CRect rect;
    BOOL keepAspect = FALSE;
    // Released where it was pressed: the result is FALSE, yet both output values are filled and
    // the handles return.
    EXPECT_FALSE(tracker.EndDrag(150, 90, &rect, &keepAspect));
    EXPECT_EQ(rect, CRect(50, 40, 150, 90));
    EXPECT_TRUE(keepAspect);
    EXPECT_EQ(Pixels(), handles);
    EXPECT_FALSE(tracker.IsDragging());

    ASSERT_TRUE(tracker.StartDrag(3, &view, 150, 90, CRect(0, 0, 300, 200), 0, 0));
    input->SetKeyDown(VK_SHIFT, true);   // free: the ratio does not hold
    // Shift frees the sides. With the ratio held, the height of 60 would allow a width of 120 and
    // the right edge would stop at 170, not 250.
    EXPECT_TRUE(tracker.EndDrag(250, 100, &rect, &keepAspect));
    EXPECT_EQ(rect, CRect(50, 40, 250, 100));
    EXPECT_FALSE(keepAspect);
    // The outer rectangle follows with its margins of 10 unchanged.
    EXPECT_EQ(tracker.GetOuterRect(), CRect(40, 30, 260, 110));
    EXPECT_EQ(input->GetCapture(), nullptr);
}

TEST_F(TrackerWindow, NoDragWhileAnotherWindowHoldsTheCapture) {
    // A capture held elsewhere is respected: StartDrag fails without taking it over and leaves no
    // half-started drag.
    input->SetCapture(other.GetSafeHwnd());
    EXPECT_FALSE(tracker.StartDrag(4, &view, 60, 50, CRect(0, 0, 300, 200), 0, 0));
    EXPECT_FALSE(tracker.IsDragging());
    EXPECT_EQ(input->GetCapture(), other.GetSafeHwnd());
    input->ReleaseCapture();
    EXPECT_EQ(tracker.HitTest(&view, CPoint(46, 36), TRUE), 0);
    EXPECT_EQ(tracker.HitTest(&view, CPoint(100, 60), TRUE), 4);
}

TEST_F(TrackerWindow, ResizeCursorsOverTheHandles) {
    CPoint corner(46, 36), other(152, 36), body(100, 60);
    // The hit points are client coordinates, while the cursor position is set in screen
    // coordinates.
    for (CPoint* p : {&corner, &other, &body}) view.ClientToScreen(p);
    input->SetCursorPos(corner);
    EXPECT_TRUE(tracker.SetCursor(&view, HTCLIENT));
    HCURSOR nwse = input->GetCursor();
    // Without this check two failed loads would compare equal as null. The comparison also needs
    // repeated loads to give the same handle.
    ASSERT_NE(AfxLoadResCursor(IDCUR_RESIZE_NWSE), nullptr);   // the bundle's own
    EXPECT_EQ(nwse, AfxLoadResCursor(IDCUR_RESIZE_NWSE));
    // The pointer is still over the handle, so the refusal comes from the hit code alone.
    EXPECT_FALSE(tracker.SetCursor(&view, HTCAPTION));
    input->SetCursorPos(other);
    EXPECT_TRUE(tracker.SetCursor(&view, HTCLIENT));
    EXPECT_EQ(input->GetCursor(), AfxLoadResCursor(IDCUR_RESIZE_NESW));
    input->SetCursorPos(body);
    // Over the body the tracker declines and leaves the cursor to its caller.
    EXPECT_FALSE(tracker.SetCursor(&view, HTCLIENT));
}

}  // namespace
