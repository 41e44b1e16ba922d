// CGridCtl: a grid of rows × columns cells laid out like a printed test chart, one of which is
// selected. Cells are numbered column by column: cell = column × rows + row. A click or an arrow
// key selects a cell and tells the parent by WM_COMMAND with the control id in the low word and
// the cell number in the high word; GCN_SETFOCUS and GCN_KILLFOCUS, which are no cell numbers, tell
// it of the focus. The control is a template item of class GRIDCTL_CLASS, subclassed by the object.
#pragma once

#include "platform/ui/wnd.h"

// Template class name of the control.
inline constexpr const char* GRIDCTL_CLASS = "CalderineGrid";

// lParam = row | column << 16: selects that cell (and notifies the parent as a click does); the
// result is FALSE, and nothing changes, for a cell outside the grid.
inline constexpr UINT GCM_SELECTCELL = WM_USER + 200;

// Notification codes that are no cell number (a grid has fewer than GRIDCTL_MAX_CELLS cells).
inline constexpr int GRIDCTL_MAX_CELLS = 0xFF00;
inline constexpr UINT GCN_SETFOCUS = 0xFF01;
inline constexpr UINT GCN_KILLFOCUS = 0xFF02;

// Edge labels (the labels argument).
enum : UINT {
    GRIDCTL_LABELS_NONE = 0,
    GRIDCTL_LABELS_ROWS_LETTERED = 1,  // rows A, B, … down the left, columns 1, 2, … along the top
};

class CGridCtl : public CWnd {
public:
    // A grid of no cells when rows or columns are below 1 or there are GRIDCTL_MAX_CELLS or more.
    // nameFormat is the string id of a cell's name, "%1" its row and "%2" its column label (as the
    // tool tip of the cell under the mouse); without that string the name is "%1%2".
    CGridCtl(int rows, int columns, UINT labels, UINT nameFormat);

    // Makes the template's class known to the dialog builder; each call after the first does nothing.
    static void RegisterClass();

    BOOL SubclassDlgItem(UINT id, CWnd* parent);

    int GetRows() const { return m_rows; }
    int GetColumns() const { return m_columns; }
    int GetCellCount() const { return m_rows * m_columns; }
    // The selected cell, -1 when none.
    int GetCurSel() const { return m_current; }
    // FALSE outside the grid; with notify the parent hears of the new cell.
    BOOL SelectCell(int row, int column, BOOL notify);
    // The cell at a client point, -1 when the point is on no cell.
    int CellFromPoint(CPoint point) const;
    CRect GetCellRect(int cell) const;
    CString GetCellName(int cell) const;

    void OnPaint() override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnSetFocus(CWnd* pOldWnd) override;
    void OnKillFocus(CWnd* pNewWnd) override;

private:
    struct Layout {
        int cellWidth, cellHeight, left, top;
    };
    Layout GetLayout() const;
    CString RowLabel(int row) const;
    CString ColumnLabel(int column) const;
    void Notify(UINT code);

    int m_rows;
    int m_columns;
    UINT m_labels;
    UINT m_nameFormat;
    int m_current = -1;
    bool m_focused = false;
};
