// The diagram control: places in diagram units and pixels, dragging movable points (each new place
// told to the point, held within the axes), fixed points staying put, and the markers drawn.
#include "platform/ui/diagramm.h"

#include "platform/ui/dialog.h"
#include "platform/ui/gdi_objects.h"
#include "tests/platform/ui/ui_fixture.h"

#include <QApplication>
#include <QImage>
#include <QTest>

#include <cstdlib>
#include <utility>
#include <vector>

namespace {

constexpr int kDiagramId = 1420;

// The point keeps every place it is told, in order, so a test can look at the last one or see that
// there was none.
class CRecordingPoint : public CDiagPoint {
public:
    void OnMoved(int x, int y) override { moves.emplace_back(x, y); }
    std::vector<std::pair<int, int>> moves;
};

class CDiagramDlg : public CDialog {
public:
    CDiagramDlg() : CDialog(168) {}
    BOOL OnInitDialog() override {
        // The diagram is attached to the control the template has already created, before the
        // points are added.
        diagram.SubclassDlgItem(kDiagramId, this);
        // 5 x 5 pixels of 4 bytes, all zero, make the black marker that the drawing test looks
        // for.
        const std::vector<unsigned char> black(5 * 5 * 4, 0);
        marker.CreateBitmap(5, 5, 1, 32, black.data());
        movable.SetMovable(true);
        movable.SetBitmap(&marker);
        movable.SetPos(300, 400);
        // SetMovable is not called for this point, and that alone makes it the fixed one.
        fixed.SetPos(600, 300);
        fixed.SetBitmap(&marker);
        // The points and the marker are passed by address, so they are members of the dialog
        // rather than locals of this method.
        diagram.AddPoint(&movable);
        diagram.AddPoint(&fixed);
        diagram.AddLine(&movable, &fixed);
        return CDialog::OnInitDialog();
    }
    // The axes end at 800, the limit that the dragging test expects.
    CDiagramm diagram{800, 4, DIAGRAMM_CHROMATICITY};
    CBitmap marker;
    CRecordingPoint movable, fixed;
};

QPoint Q(CPoint p) { return QPoint(p.x, p.y); }

class DiagrammTest : public UiTest {};

TEST_F(DiagrammTest, DraggingAMovablePointTellsItsPlaceInDiagramUnits) {
    CDiagramDlg dlg;
    ASSERT_TRUE(dlg.Create(168)) << dlg.GetCreateError().c_str();
    dlg.ShowWindow(SW_SHOWNORMAL);
    // Pending show and resize events are handled first, so the plot rectangle is read at its final
    // size.
    QApplication::processEvents();
    CDiagramm& d = dlg.diagram;
    QWidget* widget = d.GetSafeHwnd();
    const CRect plot = d.GetPlotRect();
    ASSERT_GT(plot.Width(), 100);
    // Pixels and units agree at the corners and in between.
    EXPECT_EQ(d.DiagramToClient(0, 0), CPoint(plot.left, plot.bottom));
    EXPECT_EQ(d.DiagramToClient(800, 800), CPoint(plot.right, plot.top));
    // A pixel may stand for several units. With a plot 400 pixels wide it would be 2, and a place
    // taken to pixels and back could then be off by up to 3.
    const double unitsPerPixel = 800.0 / plot.Width();
    const CPoint target = d.DiagramToClient(636, 330);
    const CPoint back = d.ClientToDiagram(target);
    EXPECT_LE(std::abs(back.x - 636), int(unitsPerPixel) + 1);
    EXPECT_LE(std::abs(back.y - 330), int(unitsPerPixel) + 1);

    // The press lands 2 pixels right of and 1 above the centre, so a point must be caught near its
    // place and not just exactly on it.
    QTest::mousePress(widget, Qt::LeftButton, Qt::NoModifier, Q(d.DiagramToClient(300, 400)) + QPoint(2, -1));
    QTest::mouseMove(widget, Q(target));
    QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, Q(target));
    ASSERT_FALSE(dlg.movable.moves.empty());
    // The expected place is the target pixel turned back into units, not 636 and 330, which the
    // pixel grid may not hit. The small offset of the press is not carried along.
    EXPECT_EQ(dlg.movable.moves.back(), std::make_pair(back.x, back.y));
    EXPECT_EQ(dlg.movable.GetX(), back.x);
    EXPECT_EQ(dlg.movable.GetY(), back.y);

    // Past the plot the place is held at the axes' ends.
    dlg.movable.moves.clear();
    QTest::mousePress(widget, Qt::LeftButton, Qt::NoModifier, Q(target));
    QTest::mouseMove(widget, QPoint(plot.right + 40, plot.bottom + 40));
    QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, QPoint(plot.right + 40, plot.bottom + 40));
    ASSERT_FALSE(dlg.movable.moves.empty());
    // The pointer is beyond the right and lower edges. Since y counts upwards, that is the largest
    // x and the smallest y.
    EXPECT_EQ(dlg.movable.moves.back(), std::make_pair(800, 0));

    // A fixed point does not move, and a press away from every point drags nothing.
    const CPoint fixedAt = d.DiagramToClient(600, 300);
    QTest::mousePress(widget, Qt::LeftButton, Qt::NoModifier, Q(fixedAt));
    QTest::mouseMove(widget, Q(fixedAt) + QPoint(-30, -30));
    QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, Q(fixedAt) + QPoint(-30, -30));
    EXPECT_TRUE(dlg.fixed.moves.empty());
    EXPECT_EQ(dlg.fixed.GetX(), 600);
    // HitTest finds no point here although the fixed one stands at this place, so a press on it
    // cannot start a drag.
    EXPECT_EQ(d.HitTest(fixedAt), nullptr);
    dlg.DestroyWindow();
}

TEST_F(DiagrammTest, MarkersAreDrawnWherePointsStand) {
    CDiagramDlg dlg;
    ASSERT_TRUE(dlg.Create(168));
    dlg.diagram.UpdateWindow();
    QImage image = dlg.diagram.GetSafeHwnd()->grab().toImage();
    // The lambda refers to the image variable itself, so it reads the second picture once that has
    // been assigned.
    auto isBlack = [&](CPoint p) { return image.pixelColor(p.x, p.y) == QColor(0, 0, 0); };
    EXPECT_TRUE(isBlack(dlg.diagram.DiagramToClient(300, 400)));
    EXPECT_TRUE(isBlack(dlg.diagram.DiagramToClient(600, 300)));
    const CPoint empty = dlg.diagram.DiagramToClient(100, 700);
    // This spot must be empty before the point is moved there, or the last check would prove
    // nothing.
    EXPECT_EQ(image.pixelColor(empty.x + 3, empty.y + 3), QColor(Qt::white));
    dlg.movable.SetPos(100, 700);
    dlg.diagram.Invalidate();
    dlg.diagram.UpdateWindow();
    // The first picture is a snapshot, so a new one is needed after the repaint.
    image = dlg.diagram.GetSafeHwnd()->grab().toImage();
    EXPECT_TRUE(isBlack(empty));
    dlg.DestroyWindow();
}

}  // namespace
