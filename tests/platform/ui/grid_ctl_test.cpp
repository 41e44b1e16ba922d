// The grid control (selection by message, click and arrow keys, its notifications, cell names) and
// the colour button.
#include "platform/ui/color_button.h"
#include "platform/ui/dialog.h"
#include "platform/ui/grid_ctl.h"
#include "platform/ui/sys_colors.h"
#include "tests/platform/ui/ui_fixture.h"

#include <QApplication>
#include <QImage>
#include <QTest>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// Exercises a grid of three rows and four columns in a dialog, by message, key and mouse, and a
// colour button beside it. Cells are numbered down the columns, so a cell is column * 3 + row, and
// the grid tells its parent the selected cell in the notification code itself. The dialog logs
// those codes in OnCommand, and the tests compare the log with GetCurSel. The fixture registers
// the grid's window class before a test creates its dialog.
constexpr int kGridId = 1400;

class CGridDlg : public CDialog {
public:
    explicit CGridDlg(UINT labels) : CDialog(160), grid(3, 4, labels, 1410) {}
    BOOL OnInitDialog() override {
        grid.SubclassDlgItem(kGridId, this);
        patch.SubclassDlgItem(1401, this);
        return CDialog::OnInitDialog();
    }
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
        // Only the grid's codes are logged, so commands from the colour button do not disturb the
        // comparisons.
        if (LOWORD(wParam) == kGridId) codes.push_back(HIWORD(wParam));
        return CDialog::OnCommand(wParam, lParam);
    }
    CGridCtl grid;
    CColorButton patch;
    std::vector<UINT> codes;
};

class GridCtlTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        CGridCtl::RegisterClass();
    }
};

LRESULT Select(CGridCtl& grid, int row, int column) {
    // The row goes into the low word and the column into the high word; the shift binds tighter
    // than the or. Row 1, column 2 becomes 0x20001.
    return grid.SendMessage(GCM_SELECTCELL, 0, LPARAM(row | column << 16));
}

TEST_F(GridCtlTest, SelectionMessageTakesRowAndColumnAndNotifiesTheCell) {
    CGridDlg dlg(GRIDCTL_LABELS_NONE);
    ASSERT_TRUE(dlg.Create(160)) << dlg.GetCreateError().c_str();
    // No cell is selected at first, and -1 stands for that.
    EXPECT_EQ(dlg.grid.GetCurSel(), -1);
    struct Case {
        // The expected cell is column * 3 + row, for example 2 * 3 + 1 = 7 for row 1, column 2.
        int row, column, cell;
    } cases[] = {{0, 0, 0}, {2, 0, 2}, {0, 1, 3}, {1, 2, 7}, {2, 3, 11}};
    for (const Case& c : cases) {
        dlg.codes.clear();
        EXPECT_TRUE(Select(dlg.grid, c.row, c.column));
        EXPECT_EQ(dlg.grid.GetCurSel(), c.cell);
        EXPECT_EQ(dlg.codes, std::vector<UINT>{UINT(c.cell)}) << c.row << "," << c.column;
    }
    // Outside the grid nothing changes and nothing is told.
    dlg.codes.clear();
    // Row 3 and column 4 are the first ones outside. Row and column must be checked separately,
    // since (3, 0) would otherwise compute to cell 3, which belongs to (0, 1).
    for (auto [row, column] : {std::pair{3, 0}, std::pair{0, 4}, std::pair{0xFFFF, 0xFFFF}})
        EXPECT_FALSE(Select(dlg.grid, row, column));
    EXPECT_EQ(dlg.grid.GetCurSel(), 11);
    EXPECT_TRUE(dlg.codes.empty());
    // The selected cell is drawn highlighted, the others in the window colour.
    dlg.grid.UpdateWindow();
    const QImage image = dlg.grid.GetSafeHwnd()->grab().toImage();
    auto colourAt = [&](int cell) {
        const CPoint p = dlg.grid.GetCellRect(cell).CenterPoint();
        const QColor c = image.pixelColor(p.x, p.y);
        // Brings the pixel into the COLORREF form that GetSysColor returns.
        return RGB(unsigned(c.red()), unsigned(c.green()), unsigned(c.blue()));
    };
    EXPECT_EQ(colourAt(11), GetSysColor(COLOR_HIGHLIGHT));
    EXPECT_EQ(colourAt(0), GetSysColor(COLOR_WINDOW));

    // Arrow keys move by one cell and stop at the edge.
    dlg.grid.SendMessage(WM_KEYDOWN, VK_LEFT, 0);
    dlg.grid.SendMessage(WM_KEYDOWN, VK_UP, 0);
    dlg.grid.SendMessage(WM_KEYDOWN, VK_DOWN, 0);
    dlg.grid.SendMessage(WM_KEYDOWN, VK_DOWN, 0);
    // From cell 11, left goes back one column to 8, up goes to 7 and down returns to 8. The second
    // down is already at the bottom row and sends nothing, so four keys give three codes.
    EXPECT_EQ(dlg.codes, (std::vector<UINT>{8, 7, 8}));
    dlg.DestroyWindow();
}

TEST_F(GridCtlTest, ClickSelectsTheCellUnderTheMouseAndFocusCodesAreNoCells) {
    CGridDlg dlg(GRIDCTL_LABELS_ROWS_LETTERED);
    ASSERT_TRUE(dlg.Create(160));
    dlg.ShowWindow(SW_SHOWNORMAL);
    QApplication::processEvents();
    QWidget* widget = dlg.grid.GetSafeHwnd();
    const CRect cell = dlg.grid.GetCellRect(5);  // row 2, column 1
    ASSERT_FALSE(cell.IsRectEmpty());
    EXPECT_EQ(dlg.grid.CellFromPoint(CPoint(2, 2)), -1);  // the label corner
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, QPoint(cell.CenterPoint().x, cell.CenterPoint().y));
    EXPECT_EQ(dlg.grid.GetCurSel(), 5);
    ASSERT_FALSE(dlg.codes.empty());
    EXPECT_EQ(dlg.codes.back(), 5u);
    // Codes that are not cells start at GRIDCTL_MAX_CELLS, so a parent can tell a focus change
    // from a selection by the value alone.
    for (UINT code : dlg.codes) EXPECT_TRUE(code == 5u || code >= UINT(GRIDCTL_MAX_CELLS)) << code;
    EXPECT_NE(std::find(dlg.codes.begin(), dlg.codes.end(), GCN_SETFOCUS), dlg.codes.end());
    // A click on the labels selects nothing.
    dlg.codes.clear();
    // Two pixels from the left edge is inside the row labels, at the height of the selected cell's
    // row.
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, QPoint(2, cell.CenterPoint().y));
    EXPECT_EQ(dlg.grid.GetCurSel(), 5);
    EXPECT_TRUE(dlg.codes.empty());
    dlg.DestroyWindow();
}

TEST_F(GridCtlTest, CellNamesAndGridsWithoutCells) {
    CGridCtl named(30, 4, GRIDCTL_LABELS_ROWS_LETTERED, 1410);
    EXPECT_EQ(named.GetCellName(0), "Cell A-1");
    // Cell 61 in a grid of 30 rows is row 1, column 2. The row gives the letter and the column,
    // counted from one, the number.
    EXPECT_EQ(named.GetCellName(2 * 30 + 1), "Cell B-3");
    // Rows 0 to 25 use A to Z, so row 26 is the first with two letters.
    EXPECT_EQ(named.GetCellName(26), "Cell AA-1");
    // 30 * 4 = 120 is one past the last cell and has an empty name.
    EXPECT_EQ(named.GetCellName(120), "");
    CGridCtl plain(3, 4, GRIDCTL_LABELS_NONE, 0);
    EXPECT_EQ(plain.GetCellName(4), "B2");
    // No rows, a negative number of columns and a grid of 255 * 256 = 65280 cells all end up with
    // no cells, and selecting in them fails.
    for (auto [rows, columns] : {std::pair{0, 4}, std::pair{4, -1}, std::pair{0xFF, 0x100}}) {
        CGridCtl empty(rows, columns, GRIDCTL_LABELS_NONE, 0);
        EXPECT_EQ(empty.GetCellCount(), 0) << rows << " x " << columns;
        EXPECT_FALSE(empty.SelectCell(0, 0, FALSE));
    }
}

TEST_F(GridCtlTest, ColorButtonShowsItsColour) {
    CGridDlg dlg(GRIDCTL_LABELS_NONE);
    ASSERT_TRUE(dlg.Create(160));
    EXPECT_EQ(dlg.patch.GetColor(), 0xFFFFFFu);
    dlg.patch.SetColor(0x3366CC);
    EXPECT_EQ(dlg.patch.GetColor(), 0x3366CCu);
    QWidget* widget = dlg.patch.GetSafeHwnd();
    const QImage image = widget->grab().toImage();
    // The lowest byte of a COLORREF is red, so 0x3366CC is red 0xCC, green 0x66 and blue 0x33, the
    // reverse of how it reads.
    EXPECT_EQ(image.pixelColor(image.width() / 2, image.height() / 2), QColor(0xCC, 0x66, 0x33));
    dlg.DestroyWindow();
}

}  // namespace
