/*
 * Runs the tiles dialog over a grid that the command owns and the split window shows too. A typed
 * value goes through ReadField and CheckTileAxis, and if accepted DivideTileAxis changes the grid
 * between BeginGridChange and EndGridChange. The result sets one validity flag per axis, and
 * together with the number of tiles left to print these decide on OK. m_updating silences the
 * change handlers while the code itself fills the edits. After ReleaseCommandData the grid pointer
 * is null and the handlers leave the grid alone.
 */
#include "app/tile_dlg.h"

#include "app/tile_axis_check.h"
#include "colormgmt/unit_table.h"
#include "dialogs/number_fields.h"
#include "engine/tile_grid.h"
#include "platform/base/mfx_string.h"
#include "platform/ui/button.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/data_exchange.h"
#include "resources/qvui7/tiles_ids.h"

#include <algorithm>
#include <cstdint>

namespace {

constexpr DWORD kSplitStyle = WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME;
constexpr int kSplitArea = 20;  // square inches of screen

// Keeps a huge typed number from wrapping when it is narrowed: 3000000000 becomes 2147483647, one
// more than kUnlimitedTileSize.
int ClampToInt(int64_t v) { return int(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

}  // namespace

CTileDlg::CTileDlg(CPlacedImg* item, CTileGrid* grid, CSize maxSize, const CUnitTable* units)
    : m_item(item), m_grid(grid), m_maxWidth(maxSize.cx), m_maxHeight(maxSize.cy), m_split(item, grid),
      m_units(units) {
    m_columnOverlap = grid->Columns().GetOverlap();
    m_rowOverlap = grid->Rows().GetOverlap();
    m_tileWidth = grid->Columns().GetTileSize();
    m_tileHeight = grid->Rows().GetTileSize();
    // All four fields start in the table's current unit; afterwards each one follows its own combo
    // box.
    std::fill(std::begin(m_fieldUnits), std::end(m_fieldUnits), units->GetCurrentUnit());

    for (int id : {IDC_TILE_WIDTH, IDC_COLUMN_OVERLAP}) MapCommand(UINT(id), EN_CHANGE, [this] { OnColumnsChanged(); });
    for (int id : {IDC_TILE_HEIGHT, IDC_ROW_OVERLAP}) MapCommand(UINT(id), EN_CHANGE, [this] { OnRowsChanged(); });
    MapCommand(IDC_TILE_WIDTH_AUTO, BN_CLICKED, [this] { OnAutoClicked(false, true); });
    MapCommand(IDC_TILE_WIDTH_MANUAL, BN_CLICKED, [this] { OnAutoClicked(false, false); });
    MapCommand(IDC_TILE_HEIGHT_AUTO, BN_CLICKED, [this] { OnAutoClicked(true, true); });
    MapCommand(IDC_TILE_HEIGHT_MANUAL, BN_CLICKED, [this] { OnAutoClicked(true, false); });
    // The loop relies on the Field values being consecutive, 0 to 3, which UnitId turns into 1071
    // to 1074. The field is captured by value because the loop variable is gone when the handler
    // runs.
    for (int field = TILE_WIDTH; field <= ROW_OVERLAP; ++field)
        MapCommand(UINT(UnitId(field)), CBN_SELCHANGE, [this, field] { OnUnitChanged(field); });
    MapCommand(IDC_TILE_ALTERNATE, BN_CLICKED, [this] { OnAlternate(); });
    MapCommand(IDC_INCLUDE_ALL_TILES, BN_CLICKED, [this] { OnIncludeAll(true); });
    MapCommand(IDC_EXCLUDE_ALL_TILES, BN_CLICKED, [this] { OnIncludeAll(false); });
    MapCommand(IDD_TILES, CTileSplitWnd::NOTIFY_TILE_TOGGLED, [this] { OnSplitToggled(); });
    // Enter in the split window is OK only while the dialog's OK button is.
    MapCommand(IDD_TILES, IDOK, [this] {
        if (IsOkEnabled()) OnOK();
    });
    MapCommand(IDD_TILES, IDCANCEL, [this] { OnCancel(); });
}

BOOL CTileDlg::Create(CWnd* owner) {
    if (!m_split.Create(owner, kSplitStyle, kSplitArea, WS_EX_TOOLWINDOW)) {
        // No dialog window exists yet whose end could lead to the deletion, so the object deletes
        // itself here.
        delete this;
        return FALSE;
    }
    if (!CModelessDlg::Create(IDD_TILES, owner)) {
        // The object goes later; its split window must not paint the grid the command now deletes.
        m_split.ReleaseGrid();
        m_split.DestroyWindow();
        return FALSE;
    }
    m_split.SetNotify(IDD_TILES, this);
    m_split.EnableWindow(TRUE);
    // The template is not visible: the framework would place a visible one after OnInitDialog has
    // put it beside the split window.
    ShowWindow(SW_SHOW);
    return TRUE;
}

BOOL CTileDlg::OnInitDialog() {
    CModelessDlg::OnInitDialog();
    CRect rect;
    // Needs the split window's position, which is why Create makes that window first.
    PlaceBeside(&rect, &m_split);
    MoveWindow(rect);
    for (int field = TILE_WIDTH; field <= ROW_OVERLAP; ++field)
        FillUnitCombo(GetDlgItemAs<CComboBox>(UnitId(field)), *m_units, m_fieldUnits[field]);
    return TRUE;
}

void CTileDlg::DoDataExchange(CDataExchange* pDX) {
    // Values are applied as they are typed: only loading does anything.
    if (!pDX->m_bSaveAndValidate && m_grid) UpdateControls();
}

void CTileDlg::OnDestroy() {
    CModelessDlg::OnDestroy();
    // The split window was created for the owner and not as a child of this dialog, so it has to
    // be destroyed explicitly.
    m_split.DestroyWindow();
}

// Cuts the ties to the command's data before the command disposes of it. The split window lets go
// as well, since it holds its own pointers to the same item and grid.
void CTileDlg::ReleaseCommandData() {
    m_split.ReleaseGrid();
    m_grid = nullptr;
    m_item = nullptr;
}

BOOL CTileDlg::IsOkEnabled() const {
    const CWnd* ok = GetDlgItem(IDOK);
    return ok && ok->IsWindowEnabled();
}

// These are the values the dialog opened with. Applying input does not update them, so they remain
// the fallback for edits the operator has not touched.
int CTileDlg::StoredValue(int field) const {
    switch (field) {
    case TILE_WIDTH: return m_tileWidth;
    case TILE_HEIGHT: return m_tileHeight;
    case COLUMN_OVERLAP: return m_columnOverlap;
    default: return m_rowOverlap;
    }
}

void CTileDlg::ShowField(int field, int pixels) {
    const int unit = m_fieldUnits[field];
    const CUnitRecord* record = m_units->GetUnit(unit);
    SetWindowNumber(GetDlgItem(EditId(field)), m_units->PixelsToUnits(pixels, unit), record ? record->decimals : 0);
}

// An untouched edit yields the fallback because its text may be rounded: if 1000 pixels at 300 per
// inch show as 3.33, reading that back would give 999. Empty or unreadable text also yields the
// fallback, so it counts as unchanged and not as invalid.
int CTileDlg::ReadField(int field, int fallback) const {
    const auto* edit = GetDlgItemAs<CEdit>(EditId(field));
    if (!edit || !edit->GetModify()) return fallback;
    CString text;
    GetDlgItemText(EditId(field), text);
    double value = 0;
    if (text.IsEmpty() || CMfxString::Scan(text.c_str(), value) != 1) return fallback;
    return ClampToInt(m_units->UnitsToPixels(value, m_fieldUnits[field]));
}

void CTileDlg::UpdateControls() {
    // Filling the edits raises their change notifications, which would otherwise divide the grid
    // again from half-filled fields. A counter lets such sections nest.
    ++m_updating;
    ShowCounts();
    // Automatic is not stored anywhere; it is inferred from the size. A width typed exactly as
    // large as the maximum therefore shows as automatic when the dialog is opened again.
    const bool manualWidth = m_tileWidth != m_maxWidth;
    GetDlgItem(IDC_TILE_WIDTH)->EnableWindow(manualWidth);
    GetDlgItem(IDC_TILE_WIDTH_UNIT)->EnableWindow(manualWidth);
    ShowField(TILE_WIDTH, m_tileWidth);
    CheckRadioButton(IDC_TILE_WIDTH_AUTO, IDC_TILE_WIDTH_MANUAL, manualWidth ? IDC_TILE_WIDTH_MANUAL : IDC_TILE_WIDTH_AUTO);
    const bool manualHeight = m_tileHeight != m_maxHeight;
    GetDlgItem(IDC_TILE_HEIGHT)->EnableWindow(manualHeight);
    GetDlgItem(IDC_TILE_HEIGHT_UNIT)->EnableWindow(manualHeight);
    ShowField(TILE_HEIGHT, m_tileHeight);
    CheckRadioButton(IDC_TILE_HEIGHT_AUTO, IDC_TILE_HEIGHT_MANUAL, manualHeight ? IDC_TILE_HEIGHT_MANUAL : IDC_TILE_HEIGHT_AUTO);
    ShowField(COLUMN_OVERLAP, m_columnOverlap);
    ShowField(ROW_OVERLAP, m_rowOverlap);
    CheckDlgButton(IDC_TILE_ALTERNATE, m_grid->GetAlternate() ? 1 : 0);
    --m_updating;
}

BOOL CTileDlg::ApplyColumns(BOOL apply) { return ApplyAxis(false, apply); }
BOOL CTileDlg::ApplyRows(BOOL apply) { return ApplyAxis(true, apply); }

// Reads one axis from the controls, checks it and, if asked, divides the grid. Refused input
// returns FALSE before anything is changed, so the grid keeps its last valid division while the
// operator goes on typing.
BOOL CTileDlg::ApplyAxis(bool rows, BOOL apply) {
    if (!m_grid) return FALSE;
    const int overlap = ReadField(rows ? ROW_OVERLAP : COLUMN_OVERLAP, rows ? m_rowOverlap : m_columnOverlap);
    // A maximum height of 0 means unlimited and is replaced by a very large number, since
    // CheckTileAxis would refuse every size against 0.
    const int maxSize = rows ? (m_maxHeight == 0 ? kUnlimitedTileSize : m_maxHeight) : m_maxWidth;
    const bool automatic = IsDlgButtonChecked(rows ? IDC_TILE_HEIGHT_AUTO : IDC_TILE_WIDTH_AUTO);
    const int size = automatic ? maxSize : ReadField(rows ? TILE_HEIGHT : TILE_WIDTH, rows ? m_tileHeight : m_tileWidth);
    const int checked = CheckTileAxis(rows ? m_grid->Rows() : m_grid->Columns(), size, overlap, maxSize);
    if (checked == 0) return FALSE;
    if (apply) {
        BeginGridChange();
        DivideTileAxis(*m_grid, rows, checked, overlap);
        ShowCounts();
        EndGridChange();
    }
    return TRUE;
}

void CTileDlg::OnColumnsChanged() {
    if (m_updating || !m_grid) return;
    // Each axis keeps its own flag, so correcting the columns does not enable OK while the row
    // input is still refused.
    m_columnsValid = ApplyColumns(TRUE);
    // Counted again because a new division may build the tiles anew and drop their excluded marks.
    m_tilesPrinted = m_grid->GetTileCount() - m_grid->CountExcluded() > 0;
    EnableOk();
}

void CTileDlg::OnRowsChanged() {
    if (m_updating || !m_grid) return;
    m_rowsValid = ApplyRows(TRUE);
    m_tilesPrinted = m_grid->GetTileCount() - m_grid->CountExcluded() > 0;
    EnableOk();
}

// The radio button already has its new state, which ApplyAxis reads; the size then comes from the
// maximum or from the edit. The edit's text is left alone, so a typed size is used again on
// returning to manual.
void CTileDlg::OnAutoClicked(bool rows, bool automatic) {
    GetDlgItem(rows ? IDC_TILE_HEIGHT : IDC_TILE_WIDTH)->EnableWindow(!automatic);
    GetDlgItem(rows ? IDC_TILE_HEIGHT_UNIT : IDC_TILE_WIDTH_UNIT)->EnableWindow(!automatic);
    if (rows) OnRowsChanged();
    else OnColumnsChanged();
}

void CTileDlg::OnUnitChanged(int field) {
    // The combo position is used directly as the unit index, so the list has to keep the unit
    // table's order. Negative means that nothing is selected.
    const int unit = GetDlgItemAs<CComboBox>(UnitId(field))->GetCurSel();
    if (unit < 0) return;
    ++m_updating;
    // Asked before ShowField can replace the text. An untouched field keeps its pixels and is only
    // shown in the new unit. A typed number stays and changes its meaning, so 10 inches becomes 10
    // centimetres and the axis must be applied again.
    const bool modified = GetDlgItemAs<CEdit>(EditId(field))->GetModify();
    m_fieldUnits[field] = unit;
    if (!modified) ShowField(field, StoredValue(field));
    --m_updating;
    if (!modified) return;
    if (field == TILE_HEIGHT || field == ROW_OVERLAP) OnRowsChanged();
    else OnColumnsChanged();
}

void CTileDlg::OnAlternate() {
    if (!m_grid) return;
    BeginGridChange();
    m_grid->SetAlternate(IsDlgButtonChecked(IDC_TILE_ALTERNATE) ? 1 : 0);
    // UpdateTiles and not BuildTiles, because the latter would make the tiles anew with all of
    // them included.
    m_grid->UpdateTiles();
    EndGridChange();
}

void CTileDlg::OnIncludeAll(bool include) {
    if (!m_grid) return;
    BeginGridChange();
    if (include) m_grid->IncludeAll();
    else m_grid->ExcludeAll();
    EndGridChange();
    ShowCounts();
    // No count is needed: an accepted division has at least one tile per axis, so including all
    // leaves something to print and excluding all leaves nothing.
    m_tilesPrinted = include;
    EnableOk();
}

// The split window has already changed the grid itself, so no framing messages are sent; only the
// counts and OK follow.
void CTileDlg::OnSplitToggled() {
    if (!m_grid) return;
    ShowCounts();
    m_tilesPrinted = m_grid->GetTileCount() - m_grid->CountExcluded() > 0;
    EnableOk();
}

// Sent and not posted, so the split window has handled the message before the grid changes. Each
// call needs its EndGridChange on the same path.
void CTileDlg::BeginGridChange() { m_split.SendMessage(CTileSplitWnd::WM_GRID_CHANGING); }
void CTileDlg::EndGridChange() { m_split.SendMessage(CTileSplitWnd::WM_GRID_CHANGED); }

// Does not test m_grid; callers must have done so.
void CTileDlg::ShowCounts() {
    SetDlgItemInt(IDC_TILE_COUNT, UINT(m_grid->GetTileCount()));
    SetDlgItemInt(IDC_TILES_PRINTED, UINT(m_grid->GetTileCount() - m_grid->CountExcluded()));
}

void CTileDlg::EnableOk() {
    if (CWnd* ok = GetDlgItem(IDOK)) ok->EnableWindow(m_columnsValid && m_rowsValid && m_tilesPrinted);
}
