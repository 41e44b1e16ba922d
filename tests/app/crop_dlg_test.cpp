// The crop command, its dialog and tracker window, offscreen with fixed metrics: the fitted crop as a
// table, rubber bands, moves, resizes and their cancelling in the window with the fields they rewrite,
// a wanted printed size, the inverted drawing, and the command's one undoable step and its Cancel.
#include "app/crop_cmd.h"
#include "app/crop_dlg.h"
#include "app/fit_crop.h"
#include "colormgmt/unit_table.h"
#include "platform/ui/cursors.h"
#include "platform/ui/dc.h"
#include "platform/ui/input_service.h"
#include "platform/ui/metrics_service.h"
#include "platform/ui/wnd_host.h"
#include "resources/qvui7/crop_ids.h"
#include "resources/qvui7/job_view_ids.h"
#include "tests/app/job_fixtures.h"
#include "tests/support/qt/screenshot.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPainter>
#include <QTest>
#include <QThread>

#include <cmath>
#include <cstdlib>

namespace {

// FitCrop divides the wanted output size by the scale to get source pixels, then centres that
// crop. In the first row 2835 / 1 leaves 4000 - 2835 = 1165 pixels, half of which is cut down from
// 582.5 to 582, so the crop runs from 582 to 3417.
TEST(FitCrop, CentresWhatPrintsAtTheWantedSize) {
    struct Case {
        const char* what;
        CSize source;
        double sx, sy;
        bool turned;
        CSize wanted;
        // The rounding row asks for 10 x 11 at scale 3: 3.33 becomes 3 and 3.67 becomes 4 source
        // pixels, each centred from 48. With a quarter turn the wanted width is divided by sy and
        // the height by sx: 400 / 2 = 200 and 400 / 0.5 = 800.
        CRect crop;
    } cases[] = {
        {"10 x 10 cm at 720 ppi, 1:1", {4000, 3000}, 1, 1, false, {2835, 2835}, {582, 82, 3417, 2917}},
        {"twice the scale, half the pixels", {4000, 3000}, 2, 2, false, {2000, 1000}, {1500, 1250, 2500, 1750}},
        {"rounded to the nearest pixel", {100, 100}, 3, 3, false, {10, 11}, {48, 48, 51, 52}},
        {"larger than the source: all of it that way", {1000, 800}, 1, 1, false, {1500, 400}, {0, 200, 1000, 600}},
        {"unequal scales", {1000, 1000}, 2, 0.5, false, {400, 400}, {400, 100, 600, 900}},
        {"a quarter turn exchanges the scales", {1000, 1000}, 0.5, 2, true, {400, 400}, {400, 100, 600, 900}},
        {"no width: no crop", {1000, 800}, 1, 1, false, {0, 400}, {}},
        {"a negative size: no crop", {1000, 800}, 1, 1, false, {-50, 400}, {}},
    };
    for (const Case& c : cases) {
        // Filled with odd values beforehand, so the rows expecting an empty crop prove that
        // FitCrop wrote it. A width of zero or less is a valid request for no crop and still
        // returns true.
        CRect crop(1, 2, 3, 4);
        EXPECT_TRUE(FitCrop(c.source, c.sx, c.sy, c.turned, c.wanted, &crop)) << c.what;
        EXPECT_EQ(crop, c.crop) << c.what;
    }
    // Without a scale there is nothing to fit: the crop stays as it was.
    for (double scale : {0.0, -1.0, std::nan("")}) {
        // Zero, negative and NaN are tried on either axis. NaN needs its own case because every
        // ordering comparison with it is false, so a plain test for scale <= 0 would let it
        // through.
        CRect crop(1, 2, 3, 4);
        EXPECT_FALSE(FitCrop({1000, 800}, scale, 1, false, {100, 100}, &crop));
        EXPECT_FALSE(FitCrop({1000, 800}, 1, scale, true, {100, 100}, &crop));
        EXPECT_EQ(crop, CRect(1, 2, 3, 4));
    }
}

// Hit codes 0 to 3 are the corners, 4 to 7 the top, right, bottom and left handles, 8 the inside
// and -1 a miss. The handles lie outside the rectangle: x = 95 still hits for a left edge at 100,
// x = 94 does not.
TEST(CropTracker, EightHandlesTheMiddleAndTheEdgesTheyDrag) {
    const CRect r(100, 100, 200, 150);
    struct Case {
        CPoint point;
        int hit;
    } cases[] = {
        {{95, 95}, 0},  {{204, 95}, 1},  {{95, 154}, 2},   {{204, 154}, 3}, {{150, 96}, 4}, {{204, 125}, 5},
        {{150, 154}, 6}, {{96, 125}, 7}, {{150, 125}, 8}, {{120, 102}, 8}, {{120, 97}, -1}, {{94, 125}, -1},
    };
    // The point (120, 97) lies just above the top edge but between two handles, so it misses: the
    // edge itself cannot be grabbed there.
    for (const Case& c : cases)
        EXPECT_EQ(CCropTracker::HitTestRect(r, c.point), c.hit) << c.point.x << "," << c.point.y;
    // An empty crop has nothing to grab, not even at its own corner, so a press there can start a
    // new band.
    EXPECT_EQ(CCropTracker::HitTestRect(CRect(), CPoint(0, 0)), -1);

    // A side handle moves its edge only; a band follows the mouse to either side, inside the bounds.
    CDragTracker::Drag drag;
    // The mouse may leave the picture during a drag; these bounds are what keeps the resulting
    // rectangle inside it.
    drag.bounds = CRect(0, 0, 300, 300);
    drag.edges = CCropTracker::HitEdges(5);
    // Handle 5 takes x = 250 for the right edge and ignores the mouse's y of 10.
    EXPECT_EQ(CDragTracker::TrackRect(r, drag, CPoint(250, 10), false), CRect(100, 100, 250, 150));
    drag.edges = CCropTracker::HitEdges(4);
    // Dragged far below the bottom edge, the top edge stops at 149, one pixel short of 150, so a
    // resize can neither empty nor flip the crop.
    EXPECT_EQ(CDragTracker::TrackRect(r, drag, CPoint(0, 400), false), CRect(100, 149, 200, 150));
    drag.edges = CDragTracker::EDGES_BAND;
    // A band may run backwards: its right edge of 10 is left of its left edge of 50, and the
    // rectangle comes back unsorted. The y of 400 is held to the bound of 300.
    EXPECT_EQ(CDragTracker::TrackRect(CRect(50, 60, 50, 60), drag, CPoint(10, 400), false), CRect(50, 60, 10, 300));
    EXPECT_EQ(CCropTracker::HitEdges(-1), 0u);
}

// An image with a source size, its own scales and rotation, and an output size it takes.
class ScaledImg : public CountedImg {
public:
    // The rotation is set on the image itself, while the scales are fixed numbers, so a test can
    // choose unequal ones and a turn independently.
    ScaledImg(CSize source, double sx, double sy, int rotation) : CountedImg(source, "photo"), m_sx(sx), m_sy(sy) {
        m_name = "photo";
        SetRotation(rotation);
    }
    // The copy constructor carries the scales and a size already set into the clone, so a command
    // that works on a copy sees the same image.
    std::unique_ptr<CAbstImg> Clone() const override { return std::make_unique<ScaledImg>(*this); }
    double GetScaleX() const override { return m_sx; }
    double GetScaleY() const override { return m_sy; }
    // Until a size is set, the output size is the cropped source times the scales, cut to whole
    // pixels: a 4000 x 3000 source at 0.5 and 2 gives 2000 x 6000. The rotation is not applied
    // here.
    void GetSize(CSize* out) const override {
        // A nonzero width marks a size given through SetSize, which then wins over the computed
        // one.
        if (m_size.cx) {
            *out = m_size;
            return;
        }
        CSize c;
        GetCroppedSize(&c);
        *out = CSize(int(c.cx * m_sx), int(c.cy * m_sy));
    }
    // The base gets the call first, with keepAspect; the size is then kept exactly as passed, so a
    // test can read back what the command asked for.
    void SetSize(int cx, int cy, int keepAspect) override {
        CAbstImg::SetSize(cx, cy, keepAspect);
        m_size = CSize(cx, cy);
    }

private:
    double m_sx, m_sy;
    CSize m_size;
};

constexpr COLORREF kGrey = 0x808080;

// One flat colour over the whole rectangle makes every pixel of the frame, handles or a band stand
// out, and lets a test count pixels left over after the inverted drawing is undone.
void DrawGrey(CPlacedImg*, CDC* dc, const CRect& rect, int, DWORD) { dc->FillSolidRect(&rect, kGrey); }

CString Text(CWnd& w, int id) {
    CString s;
    w.GetDlgItemText(id, s);
    return s;
}

// The deep copy keeps the picture as it is now; later painting in the window does not change it,
// so two states can be compared.
QImage Pixels(CWnd& w) { return static_cast<const CWndHost*>(w.GetSafeHwnd())->Backing().copy(); }

// Shared ground for the dialog and command tests: an owner window, a unit table in centimetres at
// 720 pixels per inch, and a flat grey picture. The expected crops in the tests depend on these
// numbers.
class CropTest : public JobDocTest {
protected:
    void SetUp() override {
        JobDocTest::SetUp();
        // Sheets that take the whole photograph: no poster.
        CJobDoc::SetNewJobDefaults(CSize(5000, 5000), 720.0);
        // Fixed metrics keep window sizes, and with them the client coordinates used by the drags,
        // independent of the machine's desktop.
        AfxSetMetrics(std::make_unique<CFixedMetricsService>());
        ASSERT_TRUE(owner.CreateEx(0, nullptr, "owner", WS_POPUP | WS_VISIBLE, CRect(300, 100, 1200, 800), nullptr, 0));
        // 2.54 units make an inch, so at a resolution of 720 a typed 10 becomes 10 / 2.54 * 720 =
        // 2834.6, rounded to 2835 pixels.
        cm = units.AddUnit("cm", "cm", 2.54, 2);
        units.SetResolution(720);
        units.SetCurrentUnit(cm);
        SetToolItemDrawer(DrawGrey);
    }
    void TearDown() override {
        // Pending events run first, while the owner, the drawer and the metrics they may use are
        // still in place; the base fixture goes last.
        QCoreApplication::processEvents();
        SetToolItemDrawer(nullptr);
        owner.DestroyWindow();
        AfxSetMetrics(nullptr);
        JobDocTest::TearDown();
    }

    // The new item is handed to the document on sheet 0, and the tests do not delete it. They keep
    // the pointer to compare it with what the job holds later.
    CPlacedImg* Photo(double sx = 1, double sy = 1, int rotation = 0) {
        auto* item = new CPlacedImg(std::make_unique<ScaledImg>(CSize(4000, 3000), sx, sy, rotation), nullptr);
        Doc().AddItems(CSelection(item, 0));
        return item;
    }
    // Events are processed and the tracker window is painted before returning, so a test can read
    // pixels and map coordinates at once. Tests end the dialog with a button or Esc rather than
    // deleting it.
    CCropDlg* Open(CPlacedImg* item) {
        auto* dlg = new CCropDlg(item, &units);
        EXPECT_TRUE(dlg->Create(&owner));
        QCoreApplication::processEvents();
        dlg->GetTrackerWnd().UpdateWindow();
        return dlg;
    }
    static QWidget* Window(CCropDlg* dlg) { return dlg->GetTrackerWnd().GetSafeHwnd(); }
    static CRect OnScreen(CCropDlg* dlg, const CRect& source) { return dlg->GetTrackerWnd().ImageToClient(source); }
    // Both points are client pixels of the tracker window, not source pixels. The press decides
    // what is dragged: a handle, the crop as a whole or a new band.
    static void Drag(CCropDlg* dlg, CPoint from, CPoint to) {
        QTest::mousePress(Window(dlg), Qt::LeftButton, Qt::NoModifier, QPoint(from.x, from.y));
        QTest::mouseMove(Window(dlg), QPoint(to.x, to.y));
        QTest::mouseRelease(Window(dlg), Qt::LeftButton, Qt::NoModifier, QPoint(to.x, to.y));
    }
    // Selecting everything first makes the typed text replace the old. An empty text sends no keys
    // and so leaves the field as it was; a test that wants an empty field must clear it itself.
    static void Type(CWnd& w, int id, const char* text) {
        auto* edit = qobject_cast<QLineEdit*>(w.GetDlgItemWidget(id));
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
    // Closing may be finished by posted events, so they run here before a test looks at the owner
    // or the job.
    static void Click(CWnd& w, int id) {
        qobject_cast<QAbstractButton*>(w.GetDlgItemWidget(id))->click();
        QCoreApplication::processEvents();
    }
    // The order matters because tests index into the result: 0 is the left edge, 2 the width, and
    // 4 and 5 the wanted size, which is in the current unit while the first four are source
    // pixels.
    static std::vector<CString> Fields(CCropDlg* dlg) {
        std::vector<CString> out;
        for (int id : {IDC_CROP_LEFT, IDC_CROP_TOP, IDC_CROP_WIDTH, IDC_CROP_HEIGHT, IDC_CROP_TARGET_WIDTH,
                       IDC_CROP_TARGET_HEIGHT})
            out.push_back(Text(*dlg, id));
        return out;
    }
    static CString Num(int v) { return FormatString("%d", v); }

    CWnd owner;
    CUnitTable units;
    int cm = 0;
};

TEST_F(CropTest, ABandDrawsTheCropAZeroWidthBandRemovesIt) {
    CCropDlg* dlg = Open(Photo());
    CCropTrackerWnd& wnd = dlg->GetTrackerWnd();
    CRect crop;
    // A photograph without a crop opens with none, and all six fields are empty rather than zero.
    EXPECT_FALSE(dlg->GetCrop(&crop));
    EXPECT_EQ(Fields(dlg), std::vector<CString>(6));
    EXPECT_EQ(Text(*dlg, IDC_CROP_WIDTH_UNIT), "cm");
    // The dialog stands beside the window.
    CRect wndRect, dlgRect;
    wnd.GetWindowRect(&wndRect);
    dlg->GetWindowRect(&dlgRect);
    // IntersectRect returns false when the two rectangles share no area.
    EXPECT_FALSE(CRect().IntersectRect(wndRect, dlgRect));
    // The dialog blocks its owner although Create has already returned.
    EXPECT_FALSE(owner.IsWindowEnabled());

    // Drawn from bottom right to top left: the crop is the rectangle between, in source pixels.
    Drag(dlg, {200, 150}, {40, 30});
    ASSERT_TRUE(dlg->GetCrop(&crop));
    // The window's own mapping gives the expected crop, so the test holds at whatever scale the
    // picture is displayed.
    const CRect expected = wnd.ClientToImage(CRect(40, 30, 200, 150));
    EXPECT_EQ(crop, expected);
    EXPECT_EQ(Fields(dlg), (std::vector<CString>{Num(expected.left), Num(expected.top), Num(expected.Width()),
                                                 Num(expected.Height()), "", ""}));

    // A band straight down has no width: no crop, no fields.
    Drag(dlg, {300, 40}, {300, 120});
    EXPECT_FALSE(dlg->GetCrop(&crop));
    EXPECT_EQ(Fields(dlg), std::vector<CString>(6));
    Click(*dlg, IDCANCEL);
}

TEST_F(CropTest, AMoveRewritesTheOriginAResizeAlsoEmptiesTheWantedSize) {
    CPlacedImg* item = Photo();
    const CRect start(800, 600, 2400, 1800);
    item->SetCrop(1, &start);
    CCropDlg* dlg = Open(item);
    // 2400 - 800 = 1600: the width field counts source pixels, not centimetres.
    ASSERT_EQ(Fields(dlg)[2], "1600");
    // A wanted size of 5 x 5 cm fits a centred crop of 1417 pixels and stays through a move.
    Type(*dlg, IDC_CROP_TARGET_WIDTH, "5");
    Type(*dlg, IDC_CROP_TARGET_HEIGHT, "5");
    CRect crop;
    ASSERT_TRUE(dlg->GetCrop(&crop));
    // 5 / 2.54 * 720 = 1417.3, so 1417 pixels; the left edge is (4000 - 1417) / 2 = 1291.5, cut to
    // 1291. The fitted crop is centred on the photograph and ignores where the earlier one stood.
    EXPECT_EQ(crop, CRect(1291, 791, 2708, 2208));
    const CRect before = crop;
    const CPoint middle = OnScreen(dlg, crop).CenterPoint();
    // The middle belongs to no handle, so this drag moves the whole crop. How many source pixels
    // 30 window pixels cover depends on the display scale, hence only the direction is checked
    // below.
    Drag(dlg, middle, middle + CSize(-30, 20));
    ASSERT_TRUE(dlg->GetCrop(&crop));
    EXPECT_EQ(crop.Size(), before.Size());
    EXPECT_LT(crop.left, before.left);
    EXPECT_GT(crop.top, before.top);
    std::vector<CString> fields = Fields(dlg);
    EXPECT_EQ(fields, (std::vector<CString>{Num(crop.left), Num(crop.top), "1417", "1417", "5", "5"}));
    CSize size;
    BOOL keepAspect = FALSE;
    // The wanted size comes back in output pixels. Both scales are equal here, so the aspect ratio
    // is kept; the last command test has the other case.
    EXPECT_TRUE(dlg->GetSize(&size, &keepAspect));
    EXPECT_EQ(size, CSize(1417, 1417));
    EXPECT_TRUE(keepAspect);

    // The bottom-right handle: a new size, and the wanted size is gone.
    const CPoint corner = OnScreen(dlg, crop).BottomRight() - CSize(1, 1);
    Drag(dlg, corner, corner + CSize(15, 10));
    ASSERT_TRUE(dlg->GetCrop(&crop));
    // The opposite corner must stay where the move left it; these fields were read before the
    // resize.
    EXPECT_EQ(crop.TopLeft(), CPoint(std::atoi(fields[0].c_str()), std::atoi(fields[1].c_str())));
    EXPECT_GT(crop.Width(), 1417);
    EXPECT_EQ(Fields(dlg), (std::vector<CString>{fields[0], fields[1], Num(crop.Width()), Num(crop.Height()), "", ""}));
    // With the wanted size emptied there is no output size to hand on, though the crop itself
    // stays.
    EXPECT_FALSE(dlg->GetSize(&size, &keepAspect));
    Click(*dlg, IDCANCEL);
}

TEST_F(CropTest, EscAndTheRightButtonCancelADragAndLeaveEveryPixel) {
    CPlacedImg* item = Photo();
    const CRect start(800, 600, 2400, 1800);
    item->SetCrop(1, &start);
    CCropDlg* dlg = Open(item);
    CCropTrackerWnd& wnd = dlg->GetTrackerWnd();
    const QImage before = Pixels(wnd);
    const CPoint middle = OnScreen(dlg, start).CenterPoint();
    struct Case {
        const char* what;
        CPoint press;
        // The press at (5, 5) is away from the crop and starts a new band, so cancelling has to
        // bring back a crop that the band was about to replace.
        bool esc;
    } cases[] = {{"a move, Esc", middle, true}, {"a band, the right button", {5, 5}, false}};
    for (const Case& c : cases) {
        QTest::mousePress(Window(dlg), Qt::LeftButton, Qt::NoModifier, QPoint(c.press.x, c.press.y));
        QTest::mouseMove(Window(dlg), QPoint(c.press.x + 40, c.press.y + 30));
        // The drag must be running and visible before it is cancelled; otherwise the checks below
        // would pass without any cancelling.
        EXPECT_TRUE(wnd.IsTracking()) << c.what;
        EXPECT_NE(Pixels(wnd), before) << c.what;
        if (c.esc) QTest::keyClick(Window(dlg), Qt::Key_Escape);
        else QTest::mousePress(Window(dlg), Qt::RightButton, Qt::NoModifier, QPoint(c.press.x + 40, c.press.y + 30));
        EXPECT_FALSE(wnd.IsTracking()) << c.what;
        // The left button still comes up after the cancel, and this release must not take the
        // abandoned rectangle as the crop.
        QTest::mouseRelease(Window(dlg), Qt::LeftButton, Qt::NoModifier, QPoint(c.press.x + 40, c.press.y + 30));
        wnd.UpdateWindow();
        CRect crop;
        EXPECT_TRUE(dlg->GetCrop(&crop)) << c.what;
        EXPECT_EQ(crop, start) << c.what;
        EXPECT_TRUE(Pixels(wnd) == before) << c.what;
        EXPECT_EQ(Fields(dlg)[0], "800") << c.what;
    }
    // The crop's frame and handles are inverted: drawn once more, they are gone.
    {
        // The DC lives in a block of its own so that it is released before the pixels are read.
        CClientDC dc(&wnd);
        wnd.GetTracker().Draw(&dc);
    }
    const QImage bare = Pixels(wnd);
    const CRect frame = OnScreen(dlg, start);
    int changed = 0, notGrey = 0;
    for (int y = 0; y < wnd.GetDisplaySize().cy; ++y)
        for (int x = 0; x < wnd.GetDisplaySize().cx; ++x) {
            // The mask drops the alpha byte that QImage::pixel returns above the three colours.
            if ((bare.pixel(x, y) & 0xFFFFFF) != 0x808080u) ++notGrey;
            if (bare.pixel(x, y) != before.pixel(x, y)) ++changed;
        }
    EXPECT_EQ(notGrey, 0);
    // The frame's pattern leaves some of its pixels; the handles invert every one of theirs.
    EXPECT_NE(before.pixel(frame.left - 4, frame.top - 4), bare.pixel(frame.left - 4, frame.top - 4));
    EXPECT_NE(before.pixel(frame.CenterPoint().x, frame.bottom + 3), bare.pixel(frame.CenterPoint().x, frame.bottom + 3));
    EXPECT_GT(changed, 200);
    // Esc without a drag cancels the dialog.
    QTest::keyClick(Window(dlg), Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_TRUE(owner.IsWindowEnabled());
}

TEST_F(CropTest, OverTheCropTheCursorShowsWhatADragWouldDo) {
    CPlacedImg* item = Photo();
    const CRect start(800, 600, 2400, 1800);
    item->SetCrop(1, &start);
    CCropDlg* dlg = Open(item);
    CCropTrackerWnd& wnd = dlg->GetTrackerWnd();
    const CRect r = OnScreen(dlg, start);
    const CPoint centre = r.CenterPoint();
    struct Case {
        CPoint at;
        HCURSOR want;
    } cases[] = {
        {{r.left - 3, r.top - 3}, AfxLoadResCursor(IDCUR_RESIZE_NWSE)},
        {{r.right + 3, r.top - 3}, AfxLoadResCursor(IDCUR_RESIZE_NESW)},
        {{r.right + 2, centre.y}, AfxLoadStandardCursor(IDC_SIZEWE)},
        {{centre.x, r.bottom + 2}, AfxLoadStandardCursor(IDC_SIZENS)},
        {centre, AfxLoadStandardCursor(IDC_SIZEALL)},
    };
    // The cross is none of the wanted cursors, so a window that leaves the cursor alone fails each
    // case.
    HCURSOR marker = AfxLoadStandardCursor(IDC_CROSS);
    for (const Case& c : cases) {
        ASSERT_NE(c.want, nullptr);
        SetCursor(marker);
        CPoint screen = c.at;
        wnd.ClientToScreen(&screen);
        // WM_SETCURSOR carries a hit code and a mouse message but no position, so the cursor
        // itself has to stand at the point before the message is sent.
        SetCursorPos(screen.x, screen.y);
        wnd.SendMessage(WM_SETCURSOR, WPARAM(wnd.GetSafeHwnd()), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
        EXPECT_EQ(GetCursor(), c.want) << c.at.x << "," << c.at.y;
    }
    // Away from the crop the window's own arrow.
    SetCursor(marker);
    CPoint screen(5, 5);
    wnd.ClientToScreen(&screen);
    SetCursorPos(screen.x, screen.y);
    wnd.SendMessage(WM_SETCURSOR, WPARAM(wnd.GetSafeHwnd()), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    for (const Case& c : cases) EXPECT_NE(GetCursor(), c.want);
    Click(*dlg, IDCANCEL);
}

TEST_F(CropTest, ATypedSizeThatIsNoSizeLeavesTheCrop) {
    CCropDlg* dlg = Open(Photo());
    Type(*dlg, IDC_CROP_TARGET_WIDTH, "10");
    Type(*dlg, IDC_CROP_TARGET_HEIGHT, "10");
    CRect crop;
    ASSERT_TRUE(dlg->GetCrop(&crop));
    // 10 cm is 2835 pixels at scale 1, the same crop as the first row of the FitCrop table.
    EXPECT_EQ(crop, CRect(582, 82, 3417, 2917));
    for (const char* text : {"x", "", "-3", "0"}) {
        auto* edit = qobject_cast<QLineEdit*>(dlg->GetDlgItemWidget(IDC_CROP_TARGET_HEIGHT));
        // Clearing directly covers the empty text too, for which Type would leave the old 10 in
        // place.
        edit->clear();
        QTest::keyClicks(edit, text);
        ASSERT_TRUE(dlg->GetCrop(&crop)) << text;
        // FitCrop answers a width of zero with an empty crop, but a height typed as 0 here keeps
        // the last good one. For "-3" the crop also has to survive the lone minus sign.
        EXPECT_EQ(crop, CRect(582, 82, 3417, 2917)) << text;
        CSize size;
        BOOL keep = FALSE;
        EXPECT_FALSE(dlg->GetSize(&size, &keep)) << text;
    }
    Click(*dlg, IDCANCEL);
}

class CropCmdTest : public CropTest {};

TEST_F(CropCmdTest, OkIsOneUndoableStepAndCancelLeavesTheJob) {
    CPlacedImg* item = Photo();
    const std::vector<CPlacedImg*> before = Items();
    // Cancel runs first, so the undo count of 1 after OK also shows that the cancelled command
    // left no step behind.
    for (int button : {IDCANCEL, IDOK}) {
        auto* command = new CCropCmd(&Doc(), &owner, &units);
        // Execute returns while the dialog is still open; the command finishes later, when a
        // button is clicked.
        command->Execute();
        CCropDlg* dlg = command->GetDialog();
        ASSERT_NE(dlg, nullptr);
        EXPECT_FALSE(owner.IsWindowEnabled());
        Drag(dlg, {40, 30}, {200, 150});
        Click(*dlg, button);
        EXPECT_TRUE(owner.IsWindowEnabled());
        if (button == IDCANCEL) {
            EXPECT_EQ(Items(), before);
            CRect crop;
            EXPECT_FALSE(item->GetImage()->GetCrop(&crop));
            continue;
        }
        EXPECT_TRUE(command->IsDone());
        EXPECT_EQ(Doc().GetUndoManager().GetUndoCount(), 1);
        const std::vector<CPlacedImg*> after = Items();
        ASSERT_EQ(after.size(), 1u);
        // The job holds another item with the cropped image, and the original is never altered.
        // That is why Undo can put back the same pointer, still without a crop.
        EXPECT_NE(after[0], item);
        CRect crop;
        EXPECT_TRUE(after[0]->GetImage()->GetCrop(&crop));
        EXPECT_GT(crop.Width(), 0);
        EXPECT_LT(crop.Width(), 4000);
        Doc().GetUndoManager().Undo();
        EXPECT_EQ(Items(), before);
        EXPECT_FALSE(item->GetImage()->GetCrop(&crop));
    }
}

TEST_F(CropCmdTest, AWantedSizeOfATurnedImageWithUnequalScalesIsExchangedAndFree) {
    // Turned a quarter: its output width runs along the source's height.
    Photo(0.5, 2, 90);
    auto* command = new CCropCmd(&Doc(), &owner, &units);
    command->Execute();
    CCropDlg* dlg = command->GetDialog();
    ASSERT_NE(dlg, nullptr);
    // 1 x 2 inches in the source's orientation: 720 x 1440 output pixels.
    Type(*dlg, IDC_CROP_TARGET_WIDTH, "2.54");
    Type(*dlg, IDC_CROP_TARGET_HEIGHT, "5.08");
    CRect crop;
    ASSERT_TRUE(dlg->GetCrop(&crop));
    // Source x runs at the output's vertical scale 2, source y at 0.5.
    EXPECT_EQ(crop.Size(), CSize(360, 2880));
    Click(*dlg, IDOK);
    const std::vector<CPlacedImg*> after = Items();
    ASSERT_EQ(after.size(), 1u);
    CSize size;
    after[0]->GetImage()->GetSize(&size);
    // The typed 720 x 1440 is in the source's orientation; the image takes it exchanged, since its
    // output is turned a quarter.
    EXPECT_EQ(size, CSize(1440, 720));
    // The 360 x 2880 crop is 1 to 8 but its output 1 to 2, so keeping the aspect ratio would
    // change one of the sides.
    EXPECT_EQ(after[0]->GetImage()->GetKeepAspect(), 0);
}

}  // namespace

namespace {

// A photograph in bands of colour, for looking at.
void DrawBands(CPlacedImg*, CDC* dc, const CRect& rect, int, DWORD) {
    for (int y = rect.top; y < rect.bottom; y += 6) {
        // t grows from 0 at the top towards 255 at the bottom. In a rectangle 600 high, the band
        // at 300 has t = 127 and the colour (167, 192, 153).
        const int t = (y - rect.top) * 255 / std::max(1, rect.Height());
        // The last band is cut at the bottom edge when the height is no multiple of 6.
        const CRect band(rect.left, y, rect.right, std::min(y + 6, int(rect.bottom)));
        dc->FillSolidRect(&band, RGB(230 - t / 2, 150 + t / 3, 90 + t / 2));
    }
}

// The screenshot for reviewers: the crop window with a crop beside its dialog, run on an X server of
// its own (test app_crop_screenshot).
TEST_F(CropTest, DISABLED_ScreenshotOfTheCropWindow) {
    const char* folder = std::getenv("CALDERINE_SCREENSHOT_DIR");
    ASSERT_NE(folder, nullptr);
    SetToolItemDrawer(DrawBands);
    CPlacedImg* item = Photo();
    const CRect start(700, 500, 3100, 2300);
    item->SetCrop(1, &start);
    CCropDlg* dlg = Open(item);
    SettleWindows();
    ASSERT_TRUE(SaveWindowsShot({Window(dlg), dlg->GetSafeHwnd()}, folder, "crop_window.png"));
    Click(*dlg, IDCANCEL);
}

}  // namespace
