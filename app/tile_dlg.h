// CTileDlg: the modeless tiles dialog of the tiles command. Beside the tile split window it shows
// the tile sizes (automatic = the largest a sheet takes, or typed), the overlaps, their units, the
// turn of every second column and the tile counts. Input is checked and applied to the working grid
// as it is typed; OK is enabled only while both axes are valid and a tile is left to print.
#pragma once

#include "app/tile_split_wnd.h"
#include "dialogs/modeless_dlg.h"

class CTileGrid;
class CUnitTable;

class CTileDlg : public CModelessDlg {
public:
    enum Field { TILE_WIDTH = 0, TILE_HEIGHT = 1, COLUMN_OVERLAP = 2, ROW_OVERLAP = 3 };

    // maxSize: the largest tile a sheet takes (height 0: unlimited). None of the pointers is owned.
    CTileDlg(CPlacedImg* item, CTileGrid* grid, CSize maxSize, const CUnitTable* units);

    // The split window first, then the dialog beside it. FALSE, with the object deleted, when either
    // cannot be made.
    BOOL Create(CWnd* owner);

    // Checks the column input; with apply, divides the columns by it.
    BOOL ApplyColumns(BOOL apply);
    BOOL ApplyRows(BOOL apply);
    void UpdateControls();

    CTileSplitWnd& GetSplitWnd() { return m_split; }
    CTileGrid* GetGrid() const { return m_grid; }
    BOOL IsOkEnabled() const;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnDestroy() override;

protected:
    void ReleaseCommandData() override;

private:
    static int EditId(int field) { return 1031 + field; }
    static int UnitId(int field) { return 1071 + field; }
    // The edit's number in pixels when the operator typed one, else fallback.
    int ReadField(int field, int fallback) const;
    void ShowField(int field, int pixels);
    int StoredValue(int field) const;
    BOOL ApplyAxis(bool rows, BOOL apply);
    void OnColumnsChanged();
    void OnRowsChanged();
    void OnAutoClicked(bool rows, bool automatic);
    void OnUnitChanged(int field);
    void OnAlternate();
    void OnIncludeAll(bool include);
    void OnSplitToggled();
    // A change of the grid, framed by the split window's messages.
    void BeginGridChange();
    void EndGridChange();
    void ShowCounts();
    void EnableOk();

    int m_updating = 0;
    CPlacedImg* m_item;
    CTileGrid* m_grid;
    int m_maxWidth;
    int m_maxHeight;
    int m_columnOverlap = 0;
    int m_rowOverlap = 0;
    int m_tileWidth = 0;
    int m_tileHeight = 0;
    BOOL m_columnsValid = TRUE;
    BOOL m_rowsValid = TRUE;
    BOOL m_tilesPrinted = TRUE;
    CTileSplitWnd m_split;
    const CUnitTable* m_units;
    int m_fieldUnits[4] = {0, 0, 0, 0};
};
