// The tiles dialog beside its split window, offscreen with fixed metrics: clicks toggle tiles, lines
// are dragged and cancelled, typed sizes and unit changes divide the working grid, and the command
// makes one undoable step of OK and leaves the job alone on Cancel.
#include "app/tile_cmd.h"
#include "app/tile_dlg.h"
#include "colormgmt/unit_table.h"
#include "engine/tile_group.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/cursors.h"
#include "platform/ui/input_service.h"
#include "platform/ui/dc.h"
#include "platform/ui/metrics_service.h"
#include "platform/ui/wnd_host.h"
#include "resources/qvui7/tiles_ids.h"
#include "tests/app/job_fixtures.h"
#include "tests/support/qt/screenshot.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QDir>
#include <QPainter>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <cstdlib>
#include <set>

namespace {

constexpr COLORREF kGrey = 0x808080;

// Stands in for the job view's item drawing: the image is plain grey.
void DrawGrey(CPlacedImg*, CDC* dc, const CRect& rect, int, DWORD) { dc->FillSolidRect(&rect, kGrey); }

CString Text(CWnd& w, int id) {
    CString s;
    w.GetDlgItemText(id, s);
    return s;
}

QImage Pixels(CWnd& w) { return static_cast<const CWndHost*>(w.GetSafeHwnd())->Backing().copy(); }

// Pixels of a client rectangle, in device pixels of a backing image that may be finer.
std::set<QRgb> Colours(const QImage& image, const CRect& r) {
    std::set<QRgb> colours;
    const int k = int(image.devicePixelRatio());
    for (int y = r.top * k; y < r.bottom * k; ++y)
        for (int x = r.left * k; x < r.right * k; ++x) colours.insert(image.pixel(x, y) & 0xFFFFFF);
    return colours;
}

class TilesTest : public JobDocTest {
protected:
    void SetUp() override {
        JobDocTest::SetUp();
        AfxSetMetrics(std::make_unique<CFixedMetricsService>());
        ASSERT_TRUE(owner.CreateEx(0, nullptr, "owner", WS_POPUP | WS_VISIBLE, CRect(300, 100, 1200, 800), nullptr, 0));
        mm = units.AddUnit("mm", "mm", 25.4, 1);
        inch = units.AddUnit("in", "inch", 1.0, 2);
        units.SetResolution(100);
        units.SetCurrentUnit(inch);
        SetToolItemDrawer(DrawGrey);
    }
    void TearDown() override {
        QCoreApplication::processEvents();
        SetToolItemDrawer(nullptr);
        owner.DestroyWindow();
        AfxSetMetrics(nullptr);
        JobDocTest::TearDown();
    }

    // A dialog over a grid of 2 x 2 tiles of at most 1200 x 600 on a poster of 2000 x 1000.
    CTileDlg* Open() {
        auto* dlg = new CTileDlg(poster.get(), &grid, CSize(1200, 600), &units);
        EXPECT_TRUE(dlg->Create(&owner));
        QCoreApplication::processEvents();
        dlg->GetSplitWnd().UpdateWindow();
        return dlg;
    }
    static QWidget* Split(CTileDlg* dlg) { return dlg->GetSplitWnd().GetSafeHwnd(); }
    static int LineX(CTileDlg* dlg, int line) {
        return dlg->GetSplitWnd().Map(0).ToClient(dlg->GetGrid()->Columns().GetLine(line).m_position);
    }
    static CRect TileRect(CTileDlg* dlg, int index) {
        const CTile& t = *dlg->GetGrid()->GetTile(index);
        return dlg->GetSplitWnd().ImageToClient(CRect(t.left, t.top, t.right, t.bottom));
    }
    static void Click(CWnd& w, int id) { qobject_cast<QAbstractButton*>(w.GetDlgItemWidget(id))->click(); }
    static void Type(CWnd& w, int id, const char* text) {
        auto* edit = qobject_cast<QLineEdit*>(w.GetDlgItemWidget(id));
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
    // As the operator chooses: the selection, then its notification.
    static void ChooseUnit(CWnd& w, int id, int unit) {
        auto* combo = qobject_cast<QComboBox*>(w.GetDlgItemWidget(id));
        combo->setCurrentIndex(unit);
        emit combo->activated(unit);
    }
    static bool OkEnabled(CTileDlg* dlg) { return dlg->IsOkEnabled(); }
    static void Close(CTileDlg* dlg) {
        Click(*dlg, IDCANCEL);
        QCoreApplication::processEvents();
    }

    CWnd owner;
    CUnitTable units;
    int mm = 0, inch = 0;
    std::unique_ptr<CPlacedImg> poster{NewPlaced(0, 0, 2000, 1000, "poster")};
    CTileGrid grid{2000, 1000, 1200, 600};
};

TEST_F(TilesTest, AClickTogglesATileAndExcludingEveryTileDisablesOk) {
    CTileDlg* dlg = Open();
    // The dialog stands below the split window, right-aligned with it.
    CRect splitRect, dlgRect;
    dlg->GetSplitWnd().GetWindowRect(&splitRect);
    dlg->GetWindowRect(&dlgRect);
    EXPECT_TRUE(dlg->IsWindowVisible());
    EXPECT_NEAR(dlgRect.right, splitRect.right, 3);  // frames are the window system's
    EXPECT_GE(dlgRect.top, splitRect.bottom);
    EXPECT_EQ(Text(*dlg, IDC_TILE_COUNT), "4");
    EXPECT_EQ(Text(*dlg, IDC_TILE_WIDTH), "12.00");
    EXPECT_TRUE(dlg->IsDlgButtonChecked(IDC_TILE_WIDTH_AUTO));
    const int line = LineX(dlg, 1);
    const int y = TileRect(dlg, 0).CenterPoint().y;
    // Three pixels from the line the tile left of it toggles.
    QTest::mouseClick(Split(dlg), Qt::LeftButton, Qt::NoModifier, QPoint(line - 3, y));
    EXPECT_TRUE(grid.GetTile(0)->IsExcluded());
    EXPECT_EQ(dlg->GetSplitWnd().GetDragAxis(), -1);
    EXPECT_EQ(Text(*dlg, IDC_TILES_PRINTED), "3");
    EXPECT_TRUE(OkEnabled(dlg));
    QTest::mouseClick(Split(dlg), Qt::LeftButton, Qt::NoModifier, QPoint(line - 3, y));
    EXPECT_FALSE(grid.GetTile(0)->IsExcluded());

    Click(*dlg, IDC_EXCLUDE_ALL_TILES);
    EXPECT_EQ(grid.CountExcluded(), 4);
    EXPECT_EQ(Text(*dlg, IDC_TILES_PRINTED), "0");
    EXPECT_FALSE(OkEnabled(dlg));
    // Enter in the split window does not get round the disabled OK.
    QTest::keyClick(Split(dlg), Qt::Key_Return);
    EXPECT_TRUE(dlg->IsWindow());
    QTest::mouseClick(Split(dlg), Qt::LeftButton, Qt::NoModifier, QPoint(line + 10, y));
    EXPECT_TRUE(OkEnabled(dlg));
    Click(*dlg, IDC_INCLUDE_ALL_TILES);
    EXPECT_EQ(grid.CountExcluded(), 0);
    Close(dlg);
}

TEST_F(TilesTest, OverALineTheCursorShowsItsAxis) {
    CTileDlg* dlg = Open();
    CTileSplitWnd& split = dlg->GetSplitWnd();
    const int column = LineX(dlg, 1);
    const int row = split.Map(1).ToClient(grid.Rows().GetLine(1).m_position);
    HCURSOR columnCursor = AfxLoadResCursor(IDCUR_COLUMN_LINE), rowCursor = AfxLoadResCursor(IDCUR_ROW_LINE);
    ASSERT_NE(columnCursor, nullptr);
    ASSERT_NE(rowCursor, nullptr);
    struct Case {
        CPoint at;
        HCURSOR want;
    } cases[] = {{{column + 2, 10}, columnCursor}, {{10, row - 2}, rowCursor}, {{column - 3, row + 3}, nullptr}};
    for (const Case& c : cases) {
        SetCursor(nullptr);
        CPoint screen = c.at;
        split.ClientToScreen(&screen);
        SetCursorPos(screen.x, screen.y);
        split.SendMessage(WM_SETCURSOR, WPARAM(split.GetSafeHwnd()), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
        if (c.want) EXPECT_EQ(GetCursor(), c.want) << c.at.x << "," << c.at.y;
        else EXPECT_TRUE(GetCursor() != columnCursor && GetCursor() != rowCursor);
    }
    Close(dlg);
}

TEST_F(TilesTest, EscAndTheRightButtonCancelADragAndLeaveEveryPixel) {
    CTileDlg* dlg = Open();
    CTileSplitWnd& split = dlg->GetSplitWnd();
    const int line = LineX(dlg, 1);
    const int y = TileRect(dlg, 0).CenterPoint().y;
    const QImage before = Pixels(split);
    for (bool esc : {true, false}) {
        // Two pixels from the line grabs it; the dragged lines are drawn over the window.
        QTest::mousePress(Split(dlg), Qt::LeftButton, Qt::NoModifier, QPoint(line + 2, y));
        ASSERT_EQ(split.GetDragAxis(), 0);
        EXPECT_NE(Pixels(split), before);
        QTest::mouseMove(Split(dlg), QPoint(line - 40, y));
        EXPECT_LT(split.GetDragLines().GetLine(1).m_position, 1200);
        // Only the moved lines are drawn again: nothing waits for a paint.
        EXPECT_FALSE(split.GetUpdateRect(nullptr));
        if (esc) QTest::keyClick(Split(dlg), Qt::Key_Escape);
        else QTest::mousePress(Split(dlg), Qt::RightButton, Qt::NoModifier, QPoint(line - 40, y));
        EXPECT_EQ(split.GetDragAxis(), -1);
        EXPECT_EQ(grid.Columns().GetLine(1).m_position, 1200);
        EXPECT_TRUE(Pixels(split) == before) << (esc ? "Esc" : "right button");
        QTest::mouseRelease(Split(dlg), esc ? Qt::LeftButton : Qt::RightButton, Qt::NoModifier, QPoint(line - 40, y));
        if (!esc) QTest::mouseRelease(Split(dlg), Qt::LeftButton, Qt::NoModifier, QPoint(line - 40, y));
        EXPECT_EQ(grid.Columns().GetLine(1).m_position, 1200);
    }
    // Esc without a drag cancels the dialog.
    QTest::keyClick(Split(dlg), Qt::Key_Escape);
    QCoreApplication::processEvents();
}

TEST_F(TilesTest, AMovedLineKeepsTheExcludedTilesANewColumnCountIncludesThemAgain) {
    CTileDlg* dlg = Open();
    const int line = LineX(dlg, 1);
    const int y = TileRect(dlg, 0).CenterPoint().y;
    QTest::mouseClick(Split(dlg), Qt::LeftButton, Qt::NoModifier, QPoint(line - 20, y));
    ASSERT_TRUE(grid.GetTile(0)->IsExcluded());
    QTest::mousePress(Split(dlg), Qt::LeftButton, Qt::NoModifier, QPoint(line, y));
    QTest::mouseMove(Split(dlg), QPoint(line - 30, y));
    QTest::mouseRelease(Split(dlg), Qt::LeftButton, Qt::NoModifier, QPoint(line - 30, y));
    EXPECT_LT(grid.Columns().GetLine(1).m_position, 1200);
    EXPECT_EQ(grid.GetTile(0)->right, grid.Columns().GetLine(0).m_size);
    EXPECT_TRUE(grid.GetTile(0)->IsExcluded());

    // Four inches a column: five columns, all included.
    Click(*dlg, IDC_TILE_WIDTH_MANUAL);
    Type(*dlg, IDC_TILE_WIDTH, "4");
    EXPECT_EQ(grid.Columns().GetCount(), 5);
    EXPECT_EQ(grid.Columns().GetLine(1).m_position, 400);
    EXPECT_EQ(grid.CountExcluded(), 0);
    EXPECT_EQ(Text(*dlg, IDC_TILE_COUNT), "10");
    EXPECT_TRUE(OkEnabled(dlg));
    Close(dlg);
}

TEST_F(TilesTest, RefusedInputDisablesOkAndLeavesTheGridUnitChangesRewriteOrReread) {
    CTileDlg* dlg = Open();
    Click(*dlg, IDC_TILE_WIDTH_MANUAL);
    Type(*dlg, IDC_TILE_WIDTH, "4");
    ASSERT_EQ(grid.Columns().GetCount(), 5);
    // An overlap of half the tile is refused, one pixel less is taken.
    Type(*dlg, IDC_COLUMN_OVERLAP, "2");
    EXPECT_FALSE(OkEnabled(dlg));
    EXPECT_EQ(grid.Columns().GetOverlap(), 0);
    EXPECT_EQ(grid.Columns().GetCount(), 5);
    Type(*dlg, IDC_COLUMN_OVERLAP, "1.99");
    EXPECT_TRUE(OkEnabled(dlg));
    EXPECT_EQ(grid.Columns().GetOverlap(), 199);

    // The untouched height is written again in the new unit.
    ChooseUnit(*dlg, IDC_TILE_HEIGHT_UNIT, mm);
    EXPECT_EQ(Text(*dlg, IDC_TILE_HEIGHT), "152.4");
    // The typed width keeps its text and is read in millimetres: 4 mm gives far more than 50 columns.
    ChooseUnit(*dlg, IDC_TILE_WIDTH_UNIT, mm);
    EXPECT_EQ(Text(*dlg, IDC_TILE_WIDTH), "4");
    EXPECT_FALSE(OkEnabled(dlg));
    EXPECT_EQ(grid.Columns().GetCount(), 9);
    Close(dlg);
}

TEST_F(TilesTest, AnExcludedTileShowsThePatternOverTheImage) {
    CTileDlg* dlg = Open();
    CTileSplitWnd& split = dlg->GetSplitWnd();
    const CRect tile = TileRect(dlg, 3);
    QTest::mouseClick(Split(dlg), Qt::LeftButton, Qt::NoModifier, QPoint(tile.CenterPoint().x, tile.CenterPoint().y));
    split.UpdateWindow();
    const QImage image = Pixels(split);
    // Inside the tiles, away from the lines: the plain image, and the image lightened by the pattern.
    // (The corners: the marks sit in the middle.)
    const CRect inner(tile.left + 6, tile.top + 6, tile.left + tile.Width() / 3, tile.top + tile.Height() / 3);
    CRect plain = TileRect(dlg, 0);
    plain.DeflateRect(6, 6);
    EXPECT_EQ(Colours(image, plain), std::set<QRgb>({0x808080}));
    EXPECT_EQ(Colours(image, inner), std::set<QRgb>({0x808080, 0xFFFFFF}));
    // The mark of an excluded tile (9 x 9, framed in black) sits in the middle of the tile.
    const CPoint mark = PlaceTileMarks(tile, CSize(9, 9), true, false).excluded;
    ASSERT_EQ(mark, CPoint(tile.left + tile.Width() / 2 - 4, tile.top + (tile.Height() - 9) / 2));
    EXPECT_EQ(Colours(image, CRect(mark.x, mark.y, mark.x + 1, mark.y + 1)), std::set<QRgb>({0}));
    EXPECT_EQ(Colours(image, CRect(mark.x + 8, mark.y + 8, mark.x + 9, mark.y + 9)), std::set<QRgb>({0}));
    EXPECT_EQ(Colours(image, CRect(mark.x - 1, mark.y, mark.x, mark.y + 9)).count(0), 0u);
    Close(dlg);
}

TEST_F(TilesTest, ANegativeOverlapShowsTheHatchOverTheGap) {
    CTileDlg* dlg = Open();
    CTileSplitWnd& split = dlg->GetSplitWnd();
    // An inch of gap (the unit table rounds -100 up to -99): the second column starts at 1299 pixels.
    Type(*dlg, IDC_COLUMN_OVERLAP, "-1");
    ASSERT_EQ(grid.Columns().GetOverlap(), -99);
    ASSERT_EQ(grid.Columns().GetLine(1).m_position, 1299);
    split.UpdateWindow();
    const QImage image = Pixels(split);
    const CAxisMap x = split.Map(0), y = split.Map(1);
    const int rowLine = y.ToClient(grid.Rows().GetLine(1).m_position);
    const CRect gap(x.ToClient(1200) + 1, 4, x.ToClient(1299), rowLine - 4);
    ASSERT_GT(gap.Width(), 8);
    // The hatch lines leave the image, the rest of the band is inverted; being diagonal, they cross
    // every row of it (the line patterns are stripes).
    for (int row : {gap.top, gap.top + 1, gap.top + 5})
        EXPECT_EQ(Colours(image, CRect(gap.left, row, gap.right, row + 1)), std::set<QRgb>({0x808080, 0x7F7F7F})) << row;
    EXPECT_EQ(Colours(image, CRect(4, 4, gap.left - 4, rowLine - 4)), std::set<QRgb>({0x808080}));
    Close(dlg);
}

class TileCmdTest : public TilesTest {
protected:
    std::vector<CPlacedImg*> Poster() {
        CSelection tiles;
        Doc().InsertItem(NewPlaced(0, 0, 2500, 500, "poster"), nullptr, &tiles, CJobDoc::HINT_INSERTED);
        std::vector<CPlacedImg*> out;
        for (int i = 0; i < tiles.GetCount(); ++i) out.push_back(tiles[i].item);
        return out;
    }
};

TEST_F(TileCmdTest, OkIsOneUndoableStepAndCancelLeavesTheJob) {
    const std::vector<CPlacedImg*> before = Poster();
    ASSERT_GT(before.size(), 1u);
    for (int button : {IDCANCEL, IDOK}) {
        auto* command = new CTileCmd(&Doc(), &owner, &units);
        command->Execute();
        CTileDlg* dlg = command->GetDialog();
        ASSERT_NE(dlg, nullptr);
        EXPECT_FALSE(owner.IsWindowEnabled());
        // Exclude the first tile, then answer.
        const CTile& t = *command->GetGrid()->GetTile(0);
        const CRect r = dlg->GetSplitWnd().ImageToClient(CRect(t.left, t.top, t.right, t.bottom));
        QTest::mouseClick(Split(dlg), Qt::LeftButton, Qt::NoModifier, QPoint(r.CenterPoint().x, r.CenterPoint().y));
        Click(*dlg, button);
        // The dialog object goes later; by now neither it nor its split window holds the grid.
        EXPECT_EQ(dlg->GetGrid(), nullptr);
        EXPECT_EQ(dlg->GetSplitWnd().GetGrid(), nullptr);
        QCoreApplication::processEvents();
        EXPECT_TRUE(owner.IsWindowEnabled());
        if (button == IDCANCEL) {
            EXPECT_EQ(Doc().GetPendingCommand(), command);
            EXPECT_EQ(command->GetGrid(), nullptr);
            EXPECT_EQ(Items(), before);
            continue;
        }
        EXPECT_TRUE(command->IsDone());
        EXPECT_EQ(Doc().GetUndoManager().GetUndoCount(), 1);
        const std::vector<CPlacedImg*> after = Items();
        ASSERT_FALSE(after.empty());
        EXPECT_NE(after, before);
        EXPECT_EQ(after.front()->GetTileGroup()->GetGrid()->CountExcluded(), 1);
        Doc().GetUndoManager().Undo();
        EXPECT_EQ(Items(), before);
    }
}

TEST_F(TileCmdTest, AGridOfOneTileCommitsTheImageUntiled) {
    Put(0, 0, 0, 400, 300, "small");
    auto* command = new CTileCmd(&Doc(), &owner, &units);
    command->Execute();
    ASSERT_NE(command->GetDialog(), nullptr);
    EXPECT_EQ(command->GetGrid()->GetTileCount(), 1);
    Click(*command->GetDialog(), IDOK);
    QCoreApplication::processEvents();
    const std::vector<CPlacedImg*> after = Items();
    ASSERT_EQ(after.size(), 1u);
    EXPECT_FALSE(after[0]->IsTile());
    EXPECT_EQ(after[0]->GetImageSize(), CSize(400, 300));
}

}  // namespace

namespace {

// A poster in bands of colour, for looking at.
void DrawBands(CPlacedImg*, CDC* dc, const CRect& rect, int, DWORD) {
    for (int x = rect.left; x < rect.right; x += 8) {
        const int t = (x - rect.left) * 255 / std::max(1, rect.Width());
        const CRect band(x, rect.top, std::min(x + 8, int(rect.right)), rect.bottom);
        dc->FillSolidRect(&band, RGB(60 + t * 3 / 5, 120, 220 - t * 3 / 5));
    }
}

// The screenshot for reviewers: the tiles dialog beside its split window over a poster of two
// sheets' width with two tiles excluded, run on an X server of its own (test app_tiles_screenshot).
TEST_F(TilesTest, DISABLED_ScreenshotBesideTheSplitWindow) {
    const char* folder = std::getenv("CALDERINE_SCREENSHOT_DIR");
    ASSERT_NE(folder, nullptr);
    SetToolItemDrawer(DrawBands);
    CTileDlg* dlg = Open();
    for (int tile : {1, 2}) {
        const CRect r = TileRect(dlg, tile);
        QTest::mouseClick(Split(dlg), Qt::LeftButton, Qt::NoModifier, QPoint(r.CenterPoint().x, r.CenterPoint().y));
    }
    SettleWindows();
    ASSERT_TRUE(SaveWindowsShot({Split(dlg), dlg->GetSafeHwnd()}, folder, "tiles_dialog.png"));
    Close(dlg);
}

}  // namespace
