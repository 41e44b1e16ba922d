/*
 * Shows a grid of selectable cells and reports selection and focus to the parent. Cells are
 * numbered down the columns, so cell / m_rows is the column and cell % m_rows the row; SelectCell,
 * GetCellRect and CellFromPoint must agree on this. Clicks, arrow keys and GCM_SELECTCELL all end
 * in SelectCell, which checks the range, repaints and notifies with the cell index as the code.
 * GetLayout works out the geometry afresh from the client area, for drawing and hit testing alike.
 */
#include "platform/ui/grid_ctl.h"

#include "platform/base/res_chain.h"
#include "platform/base/res_format.h"
#include "platform/ui/control_widgets.h"
#include "platform/ui/dc.h"
#include "platform/ui/dialog_builder.h"
#include "platform/ui/gdi_objects.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/sys_colors.h"
#include "platform/ui/wnd_host.h"

CGridCtl::CGridCtl(int rows, int columns, UINT labels, UINT nameFormat)
    : m_rows(rows), m_columns(columns), m_labels(labels), m_nameFormat(nameFormat) {
    // The product is taken in 64 bits so that large arguments cannot overflow past the limit. A
    // refused size becomes a 0 by 0 grid, which GetLayout, OnPaint and OnKeyDown detect by m_rows
    // == 0.
    if (rows < 1 || columns < 1 || (long long)rows * columns >= GRIDCTL_MAX_CELLS) m_rows = m_columns = 0;
    RegisterClass();
}

void CGridCtl::RegisterClass() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    RegisterControlClass(GRIDCTL_CLASS, [](const CDlgItemTemplate& item, QWidget* parent) {
        return static_cast<QWidget*>(new CWndHost(parent, item.style, CS_DBLCLKS, COLOR_WINDOW + 1));
    });
}

BOOL CGridCtl::SubclassDlgItem(UINT id, CWnd* parent) {
    if (!CWnd::SubclassDlgItem(id, parent)) return FALSE;
    // The row travels in the low word and the column in the high word; the sender gets
    // SelectCell's result.
    MapMessage(GCM_SELECTCELL, [this](WPARAM, LPARAM lParam) -> LRESULT {
        return SelectCell(int(LOWORD(lParam)), int(HIWORD(lParam)), TRUE);
    });
    Invalidate();
    return TRUE;
}

BOOL CGridCtl::SelectCell(int row, int column, BOOL notify) {
    if (row < 0 || row >= m_rows || column < 0 || column >= m_columns) return FALSE;
    // With 3 rows, row 1 of column 2 is cell 2 * 3 + 1 = 7.
    const int cell = column * m_rows + row;
    if (cell != m_current && IsWindow()) {
        if (m_current >= 0) {
            CRect old = GetCellRect(m_current);
            InvalidateRect(&old);
        }
        CRect now = GetCellRect(cell);
        InvalidateRect(&now);
    }
    m_current = cell;
    // Selecting the current cell again skips the repaint above but still notifies.
    if (notify) Notify(UINT(cell));
    return TRUE;
}

void CGridCtl::Notify(UINT code) {
    if (QWidget* w = GetSafeHwnd()) NotifyParent(w, int(code));
}

CGridCtl::Layout CGridCtl::GetLayout() const {
    CRect client;
    GetClientRect(&client);
    const int edge = m_labels == GRIDCTL_LABELS_ROWS_LETTERED ? 1 : 0;
    Layout layout{0, 0, 0, 0};
    // Without this return an empty grid with no label edge would divide by 0.
    if (m_rows == 0) return layout;
    // Whole-pixel division leaves a remainder unused at the right and bottom: 200 pixels for 8
    // columns and a label edge give 200 / 9 = 22 each, and the last 2 belong to no cell.
    layout.cellWidth = client.Width() / (m_columns + edge);
    layout.cellHeight = client.Height() / (m_rows + edge);
    layout.left = edge * layout.cellWidth;
    layout.top = edge * layout.cellHeight;
    return layout;
}

CRect CGridCtl::GetCellRect(int cell) const {
    if (cell < 0 || cell >= GetCellCount()) return CRect();
    const Layout l = GetLayout();
    const int row = cell % m_rows, column = cell / m_rows;
    const int x = l.left + column * l.cellWidth, y = l.top + row * l.cellHeight;
    return CRect(x, y, x + l.cellWidth, y + l.cellHeight);
}

int CGridCtl::CellFromPoint(CPoint point) const {
    const Layout l = GetLayout();
    // Points before the cells must be refused before dividing: -5 / 22 rounds to 0 and would count
    // as the first column.
    if (l.cellWidth <= 0 || l.cellHeight <= 0 || point.x < l.left || point.y < l.top) return -1;
    const int column = (point.x - l.left) / l.cellWidth, row = (point.y - l.top) / l.cellHeight;
    if (row >= m_rows || column >= m_columns) return -1;
    return column * m_rows + row;
}

CString CGridCtl::RowLabel(int row) const {
    // A .. Z, then AA, AB, …
    CString label;
    // Letters come out last first, and there is no zero digit: row 27 starts as 28, gives B, goes
    // on with 27 / 26 = 1, gives A, and ends as AB.
    for (int r = row + 1; r > 0; r = (r - 1) / 26) label = CString(char('A' + (r - 1) % 26)) + label;
    return label;
}

CString CGridCtl::ColumnLabel(int column) const { return FormatString("%d", column + 1); }

CString CGridCtl::GetCellName(int cell) const {
    if (cell < 0 || cell >= GetCellCount()) return CString();
    CString format;
    // Without a usable format string the name is the two labels joined, such as B3 for row 1,
    // column 2.
    if (!AfxLoadString(m_nameFormat, format) || format.IsEmpty()) format = "%1%2";
    return AfxFormatStrings(format, {RowLabel(cell % m_rows), ColumnLabel(cell / m_rows)});
}

void CGridCtl::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, GetSysColor(COLOR_WINDOW));
    if (m_rows == 0) return;
    const Layout l = GetLayout();
    if (l.cellWidth <= 0 || l.cellHeight <= 0) return;
    const int right = l.left + m_columns * l.cellWidth, bottom = l.top + m_rows * l.cellHeight;
    if (m_current >= 0) {
        CRect cell = GetCellRect(m_current);
        dc.FillSolidRect(&cell, GetSysColor(COLOR_HIGHLIGHT));
    }
    CPen pen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
    CPen* oldPen = dc.SelectObject(&pen);
    for (int c = 0; c <= m_columns; ++c) {
        dc.MoveTo(l.left + c * l.cellWidth, l.top);
        dc.LineTo(l.left + c * l.cellWidth, bottom + 1);
    }
    for (int r = 0; r <= m_rows; ++r) {
        dc.MoveTo(l.left, l.top + r * l.cellHeight);
        dc.LineTo(right + 1, l.top + r * l.cellHeight);
    }
    dc.SelectObject(oldPen);
    if (m_labels == GRIDCTL_LABELS_ROWS_LETTERED) {
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextColor(GetSysColor(COLOR_WINDOWTEXT));
        for (int r = 0; r < m_rows; ++r) {
            CRect box(0, l.top + r * l.cellHeight, l.left, l.top + (r + 1) * l.cellHeight);
            dc.DrawText(RowLabel(r), &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        }
        for (int c = 0; c < m_columns; ++c) {
            CRect box(l.left + c * l.cellWidth, 0, l.left + (c + 1) * l.cellWidth, l.top);
            dc.DrawText(ColumnLabel(c), &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        }
    }
    if (m_focused && m_current >= 0) {
        CRect cell = GetCellRect(m_current);
        cell.DeflateRect(2, 2);
        dc.DrawFocusRect(&cell);
    }
}

void CGridCtl::OnLButtonDown(UINT, CPoint point) {
    SetFocus();
    const int cell = CellFromPoint(point);
    if (cell >= 0) SelectCell(cell % m_rows, cell / m_rows, TRUE);
}

void CGridCtl::OnMouseMove(UINT, CPoint point) {
    // Off the cells CellFromPoint gives -1 and GetCellName an empty string, which clears the
    // tooltip of the last cell.
    if (QWidget* w = GetSafeHwnd()) w->setToolTip(ToQString(GetCellName(CellFromPoint(point))));
}

void CGridCtl::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
    if (m_rows == 0) {
        CWnd::OnKeyDown(nChar, nRepCnt, nFlags);
        return;
    }
    // With nothing selected the step starts from row 0, column 0, so a first VK_RIGHT selects
    // column 1.
    int row = m_current >= 0 ? m_current % m_rows : 0, column = m_current >= 0 ? m_current / m_rows : 0;
    switch (nChar) {
    case VK_LEFT: --column; break;
    case VK_RIGHT: ++column; break;
    case VK_UP: --row; break;
    case VK_DOWN: ++row; break;
    default: CWnd::OnKeyDown(nChar, nRepCnt, nFlags); return;
    }
    // A step over an edge is refused by SelectCell: the selection stays, does not wrap and sends
    // nothing.
    SelectCell(row, column, TRUE);
}

void CGridCtl::OnSetFocus(CWnd*) {
    m_focused = true;
    Invalidate();
    Notify(GCN_SETFOCUS);
}

void CGridCtl::OnKillFocus(CWnd*) {
    m_focused = false;
    Invalidate();
    Notify(GCN_KILLFOCUS);
}
