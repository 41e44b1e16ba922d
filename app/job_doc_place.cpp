// Placing new and moved items on the sheets of a job.
#include "app/job_doc.h"

#include "engine/tile_grid.h"
#include "engine/tile_group.h"

namespace {

// The extents are distances outward from each side: an image rectangle of 0, 0, 100, 50 with 5 on
// each side gives -5, -5, 105, 55.
CRect OuterWithMarks(const CPlacedImg& item) {
    const CRect extent = item.GetSupplementExtent();
    const CRect& r = item.GetImageRect();
    return CRect(r.left - extent.left, r.top - extent.top, r.right + extent.right, r.bottom + extent.bottom);
}

}  // namespace

// Takes over the item and places it whole or, when a grid is given or the item is too large for a
// sheet, as tiles. The result is TRUE even when no room was found; the placed selection, also
// copied to out, is then empty.
BOOL CJobDoc::InsertItem(CPlacedImg* item, std::unique_ptr<CTileGrid> grid, CSelection* out, int hint) {
    LoadPrintMarks(*m_layout);
    const CPrintMarks& marks = m_layout->GetMarks();
    // The fit test and the supplements work with the margins of the print marks. The margins
    // between items replace them only afterwards, so this order matters.
    item->SetMargins(CSize(marks.marginX, marks.marginY));
    CSelection placed;
    if (!grid) {
        if (FitsSheet(*item)) {
            item->CreateSupplements(marks, nullptr);
            item->SetMargins(GetItemMargins());
            int sheet = m_currentSheet;
            // A new insertion goes straight to the first free sheet. With other hints the current
            // sheet is tried first, and the layout searches only if that fails.
            if (hint == HINT_INSERTED || !TryPlaceOnSheet(item, sheet, FALSE)) sheet = PlaceOnFirstFreeSheet(item);
            // An item that finds no room stays pending in the layout, which owns it.
            if (m_layout->PlaceImage(item, m_layout->GetSheet(sheet), 0)) placed.Add(item, sheet);
        } else {
            grid = MakeDefaultTileGrid(*item);
        }
    }
    // The grid may come from the caller or from the branch above, so both kinds of tiling end
    // here. The layout takes over the item and the grid.
    if (grid) {
        CTileGroup* group = m_layout->PlaceTiles(std::unique_ptr<CPlacedImg>(item), std::move(grid), GetItemMargins());
        if (group) CollectTileGroup(group, placed, nullptr);
    }
    SelectFirstOf(placed);
    UpdateAllViews(nullptr, hint, &placed);
    SetModifiedFlag(TRUE);
    if (out) *out = placed;
    return TRUE;
}

BOOL CJobDoc::PlaceItem(CPlacedImg* item, CSelection* out) {
    LoadPrintMarks(*m_layout);
    const CPrintMarks& marks = m_layout->GetMarks();
    item->SetMargins(CSize(marks.marginX, marks.marginY));
    // Unlike InsertItem this does not tile. An item too large for a sheet is turned down before it
    // reaches the layout, so it is still the caller's.
    if (!FitsSheet(*item)) return FALSE;
    item->CreateSupplements(marks, nullptr);
    item->SetMargins(GetItemMargins());
    const int sheet = PlaceOnFirstFreeSheet(item);
    CSelection placed;
    if (m_layout->PlaceImage(item, m_layout->GetSheet(sheet), 0)) placed.Add(item, sheet);
    SelectFirstOf(placed);
    UpdateAllViews(nullptr, HINT_ADDED, &placed);
    SetModifiedFlag(TRUE);
    if (out) *out = placed;
    return TRUE;
}

// Shifts the item so that it lies on the sheet with its marks, then accepts that place or looks
// for another. The shift stays even when the answer is FALSE.
BOOL CJobDoc::TryPlaceOnSheet(CPlacedImg* item, int sheetIndex, BOOL bestFitOnly) {
    if (sheetIndex < 0 || sheetIndex >= m_layout->GetSheetCount()) return FALSE;
    CSheet* sheet = m_layout->GetSheet(sheetIndex);
    CRect outer = OuterWithMarks(*item);
    int32_t dx = outer.left < 0 ? -outer.left : 0;
    int32_t dy = outer.top < 0 ? -outer.top : 0;
    // On a sheet 1000 wide, an outer rectangle from -5 to 105 moves by 5, and one from 950 to 1050
    // by -50. If it is wider than the sheet the far edge wins: -5 to 1100 moves by -100. A width
    // of 0 sets no limit.
    if (sheet->GetWidth() > 0 && outer.right + dx > sheet->GetWidth()) dx -= outer.right + dx - sheet->GetWidth();
    if (sheet->GetHeight() > 0 && outer.bottom + dy > sheet->GetHeight()) dy -= outer.bottom + dy - sheet->GetHeight();
    item->Offset(dx, dy);
    // The marks must lie within what the sheet accepts, but only the image rectangle itself has to
    // be free.
    if (!bestFitOnly && sheet->CanPlace(OuterWithMarks(*item)) && sheet->IsAreaFree(item->GetImageRect())) return TRUE;
    return sheet->PlaceBestFit(item);
}

int CJobDoc::PlaceOnFirstFreeSheet(CPlacedImg* item) {
    const int before = m_layout->GetSheetCount();
    const int sheet = m_layout->PlaceOnFirstFreeSheet(item);
    // The layout may add a sheet to make room. Views are told only when the count has grown.
    if (m_layout->GetSheetCount() > before) UpdateAllViews(nullptr, HINT_SHEETS);
    return sheet;
}

BOOL CJobDoc::FitRectOnSheet(CRect* rect, int sheetIndex, BOOL withoutCurrent) {
    if (sheetIndex < 0 || sheetIndex >= m_layout->GetSheetCount()) return FALSE;
    CSheet* sheet = m_layout->GetSheet(sheetIndex);
    if (!withoutCurrent || sheetIndex != m_currentSheet || !GetCurrentItem()) return sheet->FitRect(rect);
    // The current item is taken out so that it does not block its own new place. It must go back
    // in whatever the result, and m_currentItem is set anew because its old position ended with
    // the removal.
    CPlacedImg* current = sheet->RemoveAt(m_currentItem);
    const BOOL fitted = sheet->FitRect(rect);
    m_currentItem = sheet->InsertSorted(current, CPlacedImg::BeforeByOuter);
    return fitted;
}

BOOL CJobDoc::FitsSheet(const CPlacedImg& item) const {
    return item.FitsInto(CSize(m_layout->GetSheetWidth(), m_layout->GetSheetHeight()));
}

CSize CJobDoc::GetMaxTileSize(const CPlacedImg& item) const {
    const CSize margins = GetItemMargins();
    return m_layout->GetMaxTileSize(item, &margins);
}

std::unique_ptr<CTileGrid> CJobDoc::MakeDefaultTileGrid(const CPlacedImg& item) const {
    // The largest tile depends on the margins between items, so a change of those settings alters
    // the default grid.
    const CSize tile = GetMaxTileSize(item);
    const CRect& r = item.GetImageRect();
    return std::make_unique<CTileGrid>(r.Width(), r.Height(), tile.cx, tile.cy);
}
