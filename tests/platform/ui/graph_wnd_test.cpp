// The curve graph: editing the active curve in place (drag, add on its line, remove by double click
// or by dragging out), the ends keeping their x, the notifications to the parent, and the drawing of
// the curves in their colours.
#include "platform/ui/graph_wnd.h"

#include "platform/base/w_splin_parms.h"
#include "platform/ui/dialog.h"
#include "tests/platform/ui/ui_fixture.h"

#include <QApplication>
#include <QImage>
#include <QTest>

#include <vector>

namespace {

// Drives the graph control in a real dialog with synthetic mouse events, then reads the curves
// back to see what was edited. The dialog owns both the control and the curve array handed to it,
// so edits show up directly in dlg.curves, while its command handlers count changes and record
// pointer places. The fixture creates and shows the dialog with curve 0 active before each test.
// At turns graph places, whose y runs upwards, into client pixels, so it depends on the fixed
// graph size checked in SetUp.
constexpr int kGraphId = 1003;
// The graph is sized to 101 x 51 pixels: places run 0..100 and 0..50.
constexpr int kWidth = 101, kHeight = 51;

class CGraphDlg : public CDialog {
public:
    CGraphDlg() : CDialog(169) {
        MapCommand(kGraphId, GRAPHN_POINTER, [this] {
            // The handler takes no position with the notification, so it asks the graph for the
            // current place.
            int x, y;
            graph.GetCurrentPoint(x, y);
            pointer.emplace_back(x, y);
        });
        MapCommand(kGraphId, GRAPHN_CHANGED, [this] { ++changes; });
    }
    BOOL OnInitDialog() override {
        graph.SubclassDlgItem(kGraphId, this);
        graph.MoveWindow(5, 5, kWidth, kHeight);
        // Maps the range 0..255 onto the last place of each axis, so 255 becomes 100 across and 50
        // up. A straight curve then runs from (0, 0) to (100, 50), the starting state the tests
        // count on.
        for (CWSplinParms& c : curves) c.Scale(255, 255, kWidth - 1, kHeight - 1);
        // Two curves are handed over, and the last argument makes curve 0 the active one.
        graph.SetSplins(curves, colours, 2, 0);
        return CDialog::OnInitDialog();
    }
    CGraphWnd graph;
    CWSplinParms curves[2];
    // A COLORREF keeps red in its lowest byte, so 0x0000FF is red and 0xFF0000 is blue.
    const COLORREF colours[2] = {0x0000FF, 0xFF0000};
    std::vector<std::pair<int, int>> pointer;
    int changes = 0;
};

std::vector<std::pair<int, int>> Points(const CWSplinParms& curve) {
    std::vector<std::pair<int, int>> points;
    for (int i = 0; i < curve.GetCount(); ++i) {
        int x, y;
        curve.GetPoint(i, &x, &y);
        points.emplace_back(x, y);
    }
    return points;
}

class GraphWndTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        ASSERT_TRUE(dlg.Create(169)) << dlg.GetCreateError().c_str();
        dlg.ShowWindow(SW_SHOWNORMAL);
        QApplication::processEvents();
        widget = dlg.graph.GetSafeHwnd();
        // One pixel more or less would shift the places used in the tests, so a wrong size stops
        // the test here.
        ASSERT_EQ(dlg.graph.GetGraphWidth(), kWidth);
        ASSERT_EQ(dlg.graph.GetGraphHeight(), kHeight);
    }
    void TearDown() override {
        dlg.DestroyWindow();
        UiTest::TearDown();
    }
    // Client pixels of a graph place.
    QPoint At(int x, int y) const {
        const CPoint p = dlg.graph.GraphToClient(x, y);
        return QPoint(p.x, p.y);
    }
    void Drag(QPoint from, QPoint to) {
        QTest::mousePress(widget, Qt::LeftButton, Qt::NoModifier, from);
        QTest::mouseMove(widget, to);
        QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, to);
    }

    CGraphDlg dlg;
    QWidget* widget = nullptr;
};

TEST_F(GraphWndTest, AClickOnTheActiveLineAddsAPointThatTheDragMovesAndTheEndsKeepTheirX) {
    using P = std::vector<std::pair<int, int>>;
    // On the straight line from (0, 0) to (100, 50): (40, 20).
    Drag(At(40, 20), At(30, 35));
    // The press at (40, 20) is on the line because 40 * 50 / 100 = 20. The point added there then
    // follows the mouse to (30, 35).
    EXPECT_EQ(Points(dlg.curves[0]), (P{{0, 0}, {30, 35}, {100, 50}}));
    EXPECT_GE(dlg.changes, 2) << "the new point and its move";
    EXPECT_EQ(Points(dlg.curves[1]), (P{{0, 0}, {100, 50}})) << "only the active curve is edited";

    // The first point moves up and down only.
    const int before = dlg.changes;
    Drag(At(0, 0), At(20, 10));
    // The drag went to (20, 10), but an end point takes over only the y, which gives (0, 10).
    EXPECT_EQ(Points(dlg.curves[0]), (P{{0, 10}, {30, 35}, {100, 50}}));
    EXPECT_GT(dlg.changes, before);

    // Away from the line and from every point nothing happens.
    const int unchanged = dlg.changes;
    // A straight line from (30, 35) to (100, 50) is near y = 46 at x = 80, so a press at y = 5 is
    // far from it.
    Drag(At(80, 5), At(85, 10));
    EXPECT_EQ(Points(dlg.curves[0]), (P{{0, 10}, {30, 35}, {100, 50}}));
    EXPECT_EQ(dlg.changes, unchanged);
}

TEST_F(GraphWndTest, InnerPointsAreRemovedByADoubleClickOrByDraggingThemOutTheEndsStay) {
    using P = std::vector<std::pair<int, int>>;
    // These points go straight into the curve that the graph refers to, without passing through
    // the control's mouse editing.
    dlg.curves[0].InsertPoint(25, 30);
    dlg.curves[0].InsertPoint(60, 20);
    QTest::mouseDClick(widget, Qt::LeftButton, Qt::NoModifier, At(25, 30));
    EXPECT_EQ(Points(dlg.curves[0]), (P{{0, 0}, {60, 20}, {100, 50}}));
    const int afterClick = dlg.changes;
    EXPECT_GE(afterClick, 1);

    QTest::mousePress(widget, Qt::LeftButton, Qt::NoModifier, At(60, 20));
    // The offset is in client pixels, where y grows downwards. Place 20 lies 20 pixels above the
    // bottom place, so 40 pixels down ends 20 pixels below it.
    QTest::mouseMove(widget, At(60, 20) + QPoint(0, 40));
    QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, At(60, 20) + QPoint(0, 40));
    EXPECT_EQ(Points(dlg.curves[0]), (P{{0, 0}, {100, 50}}));
    EXPECT_GT(dlg.changes, afterClick);

    // The ends: neither a double click nor a drag out takes them.
    QTest::mouseDClick(widget, Qt::LeftButton, Qt::NoModifier, At(100, 50));
    // Both directions lead out of the graph, and the end stays at (0, 0) instead of being removed.
    Drag(At(0, 0), At(0, 0) + QPoint(-30, 30));
    EXPECT_EQ(Points(dlg.curves[0]), (P{{0, 0}, {100, 50}}));
}

TEST_F(GraphWndTest, MovesOverTheGraphTellThePlaceWithYUpAndSwitchingTheActiveCurveEditsThatOne) {
    QTest::mouseMove(widget, At(10, 40));
    QTest::mouseMove(widget, At(100, 0));
    ASSERT_EQ(dlg.pointer.size(), 2u);
    EXPECT_EQ(dlg.pointer[0], std::make_pair(10, 40));
    EXPECT_EQ(dlg.pointer[1], std::make_pair(100, 0));
    EXPECT_EQ(dlg.changes, 0) << "a move without a button changes nothing";

    // The same curves are handed over again with index 1 active, so the drag must leave curve 0
    // with its two points.
    dlg.graph.SetSplins(dlg.curves, dlg.colours, 2, 1);
    Drag(At(50, 25), At(50, 45));
    EXPECT_EQ(dlg.curves[0].GetCount(), 2);
    EXPECT_EQ(dlg.curves[1].GetCount(), 3);
    // The new point sits at x = 50, so the curve passes exactly through the y it was dragged to.
    EXPECT_DOUBLE_EQ(dlg.curves[1].Evaluate(50), 45.0);
}

TEST_F(GraphWndTest, CurvesAreDrawnInTheirColoursWithTheActiveOnesPointsOnTop) {
    dlg.curves[1].SetPoint(1, 100, 0);  // the inactive curve falls: (0, 0) to (100, 0)
    // The curve was changed behind the control's back, so a repaint is requested and then carried
    // out at once, before the picture is taken.
    dlg.graph.Invalidate();
    dlg.graph.UpdateWindow();
    const QImage image = widget->grab().toImage();
    auto colour = [&](int x, int y) {
        const QPoint p = At(x, y);
        return image.pixelColor(p.x(), p.y());
    };
    // The active curve passes here because 60 * 50 / 100 = 30. The last sample, (60, 45), is off
    // both curves and shows the background.
    EXPECT_EQ(colour(60, 30), QColor(255, 0, 0)) << "the active curve in red";
    EXPECT_EQ(colour(60, 0), QColor(0, 0, 255)) << "the other curve in blue";
    EXPECT_EQ(colour(100, 50), QColor(255, 0, 0)) << "the active curve's end point";
    EXPECT_EQ(colour(60, 45), QColor(Qt::white));
}

}  // namespace
