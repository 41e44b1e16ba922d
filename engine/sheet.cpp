/*
 * Keeps two things in step with the list of placed images: the tile groups' records of their
 * placements and the marker m_lowest. The four insertions go through Inserted and removals through
 * RemoveAt, so calling the base class versions directly would leave both stale. The placing
 * methods look for free room and move the given element, but do not insert it. Scaling, cut path
 * collection and extent measurement walk the elements in list order.
 */
#include "engine/sheet.h"

#include "engine/abst_img.h"
#include "engine/placed_img.h"
#include "engine/scale_length.h"
#include "engine/sheet_print_list.h"
#include "engine/tile_group.h"

#include <algorithm>

CSheet::CSheet(double resolution, int32_t width, int32_t height)
    : m_width(width), m_height(height), m_resolution(resolution) {}

CSheet::~CSheet() {
    // The list must be emptied here: once a base destructor runs, the RemoveAt override no longer
    // applies and the tile groups would keep their placements. Those groups must therefore still
    // exist at this point.
    DeleteAll();
    m_cutPath.reset();
}

POSITION CSheet::Inserted(POSITION pos, bool makeLowest) {
    CPlacedImg* item = GetAt(pos);
    if (CTileGroup* group = item->GetTileGroup())
        group->AddPlacement(this, pos);
    // AddHead and AddTail take the marker whatever the element's bottom is. The other insertions
    // take it only with a strictly greater bottom, so on a tie the earlier holder keeps it.
    if (makeLowest || !m_lowest || item->GetOuter().bottom > GetAt(m_lowest)->GetOuter().bottom)
        m_lowest = pos;
    return pos;
}

POSITION CSheet::InsertBefore(POSITION pos, CPlacedImg* item) {
    return Inserted(CPlacedImgList::InsertBefore(pos, item), false);
}

POSITION CSheet::InsertAfter(POSITION pos, CPlacedImg* item) {
    return Inserted(CPlacedImgList::InsertAfter(pos, item), false);
}

POSITION CSheet::AddHead(CPlacedImg* item) { return Inserted(CPlacedImgList::AddHead(item), true); }

POSITION CSheet::AddTail(CPlacedImg* item) { return Inserted(CPlacedImgList::AddTail(item), true); }

CPlacedImg* CSheet::RemoveAt(POSITION pos) {
    CPlacedImg* item = CPlacedImgList::RemoveAt(pos);
    if (CTileGroup* group = item->GetTileGroup())
        group->RemovePlacement(this, pos);
    // The element is already out of the list, so the new search cannot choose it again.
    if (pos == m_lowest)
        UpdateLowest();
    return item;
}

void CSheet::RemoveAll() { DeleteAll(); }

void CSheet::DeleteAll() {
    while (!IsEmpty())
        delete RemoveAt(GetHeadPosition());
    m_lowest = nullptr;
}

void CSheet::UpdateLowest() {
    m_lowest = nullptr;
    for (POSITION pos = GetHeadPosition(); pos; GetNext(pos))
        if (!m_lowest || GetAt(pos)->GetOuter().bottom > GetAt(m_lowest)->GetOuter().bottom)
            m_lowest = pos;
}

CLayoutRect CSheet::GetExtent() const {
    CLayoutRect extent = CLayoutRect::EmptyUnion();
    for (const CPlacedImg* item : *this)
        extent.Union(item->GetOuter());
    return extent;
}

int CSheet::CanPlace(const CRect& rect) const {
    // right and bottom are exclusive: a rectangle whose right equals the sheet width still fits.
    return rect.left >= 0 && rect.top >= 0 && (m_width == 0 || rect.right <= m_width) &&
           (m_height == 0 || rect.bottom <= m_height) && IsClear(rect);
}

int CSheet::IsAreaFree(const CRect& rect) const {
    for (const CPlacedImg* item : *this) {
        CRect area = item->GetImageRect();
        const CRect e = item->GetSupplementExtent();
        area.InflateRect(e.left, e.top, e.right, e.bottom);
        if (!CLayoutRect::IsDisjoint(area, rect))
            return 0;
    }
    return 1;
}

CRect CSheet::PlacementBounds() const {
    // An unlimited width is as wide as an unlimited height is high; a bound of 0 would fit nothing.
    return CRect(0, 0, m_width > 0 ? m_width : INT32_MAX, m_height > 0 ? m_height : INT32_MAX);
}

int CSheet::PlaceBestFit(CPlacedImg* placed) const {
    CRect r = placed->GetOuter();
    if (!FitBest(PlacementBounds(), &r))
        return 0;
    // Offset takes a distance, not a target: an outer corner at (10, 20) with free room found at
    // (100, 0) moves by (90, -20).
    placed->Offset(r.left - placed->GetOuter().left, r.top - placed->GetOuter().top);
    return 1;
}

int CSheet::FitRect(CRect* rect) const { return FitBest(PlacementBounds(), rect); }

int CSheet::PlaceLowest(CPlacedImg* placed) const {
    const CRect margins = placed->GetMargins();
    CSize m(margins.left, margins.top);
    const CSize image = placed->GetImageSize();
    // Splits what the image leaves evenly between both sides: a sheet width of 1000 and an image
    // width of 900 cut a margin of 80 to 50. The narrowed margins stay set even when no place is
    // found.
    if (m_width > 0 && (m_width - image.cx) / 2 < m.cx) {
        m.cx = (m_width - image.cx) / 2;
        placed->SetMargins(m);
    }
    if (m_height > 0 && (m_height - image.cy) / 2 < m.cy) {
        m.cy = (m_height - image.cy) / 2;
        placed->SetMargins(m);
    }
    // Read only now, so that the search uses the outer rectangle with the narrowed margins.
    CRect r = placed->GetOuter();
    if (!FitLowest(PlacementBounds(), &r))
        return 0;
    placed->Offset(r.left - placed->GetOuter().left, r.top - placed->GetOuter().top);
    return 1;
}

int CSheet::PlaceWithMarginFallback(CPlacedImg* placed, int32_t marginX, int32_t marginY) const {
    if (PlaceLowest(placed))
        return 1;
    placed->SetMargins(CSize(marginX, marginY));
    if (PlaceLowest(placed))
        return 1;
    // When this last try fails too, the element keeps its zero margins; the earlier ones are not
    // restored.
    placed->SetMargins(CSize(0, 0));
    return PlaceLowest(placed);
}

void CSheet::Scale(double f) {
    // A side of 0 stays 0, so an unlimited side stays unlimited. The resolution takes the same
    // factor, which keeps size divided by resolution constant apart from truncation.
    m_width = ScaleTrunc(m_width, f);
    m_height = ScaleTrunc(m_height, f);
    m_resolution *= f;
    for (CPlacedImg* item : *this)
        item->Scale(f);
}

void CSheet::CollectCutPaths(ISheetCutPath* path, double parameter) const {
    for (CPlacedImg* item : *this) {
        CRect crop;
        if (!item->IsTile() && item->GetImage() && !item->GetImage()->GetCrop(&crop))
            path->AddImagePath(item, parameter);
        if (path->IsEmpty())
            break;
    }
}

void CSheet::ResetCutPath() {
    if (!m_cutPath)
        return;
    m_cutPath->Reset();
    // The path object stays for reuse; only its content and the built flag are cleared.
    m_cutPathBuilt = 0;
}

void CSheet::GetUsedExtent(int32_t* width, int32_t* height) const {
    CSheetPrintList list;
    for (CPlacedImg* item : *this) {
        list.InsertSorted(item, CPlacedImg::BeforeByImage);
        if (item->GenerateSupplements())
            item->AddSupplementImages(list);
    }
    *width = list.GetMaxRight();
    *height = list.GetMaxBottom();
    // Supplements are generated just for this measurement, so they are freed only after the list
    // has given its maxima.
    for (CPlacedImg* item : *this)
        item->FreeSupplements();
}
