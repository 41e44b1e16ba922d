/*
 * Keeps placed images in an order the caller chooses and answers questions by walking the list
 * from its head. Only pointers are stored, so taking an element out or clearing the list deletes
 * no image. Copy and InsertSorted add elements through the virtual insertions, so an override in a
 * derived list sees these too.
 */
#include "engine/placed_img_list.h"

#include <algorithm>

POSITION CPlacedImgList::InsertBefore(POSITION pos, CPlacedImg* item) { return m_list.InsertBefore(pos, item); }

POSITION CPlacedImgList::InsertAfter(POSITION pos, CPlacedImg* item) { return m_list.InsertAfter(pos, item); }

POSITION CPlacedImgList::AddHead(CPlacedImg* item) { return m_list.AddHead(item); }

POSITION CPlacedImgList::AddTail(CPlacedImg* item) { return m_list.AddTail(item); }

CPlacedImg* CPlacedImgList::RemoveAt(POSITION pos) {
    CPlacedImg* item = m_list.GetAt(pos);
    m_list.RemoveAt(pos);
    return item;
}

void CPlacedImgList::RemoveAll() { m_list.RemoveAll(); }

void CPlacedImgList::Copy(const CPlacedImgList& other) {
    // RemoveAll comes first below and would empty the source of a self-copy.
    if (&other == this)
        return;
    RemoveAll();
    for (CPlacedImg* item : other)
        AddTail(item);
}

// With a strict key, an item equal to existing elements lands behind them, so ties keep their
// insertion order.
POSITION CPlacedImgList::InsertSorted(CPlacedImg* item, PlacedImgKey key) {
    if (IsEmpty())
        return AddTail(item);
    for (POSITION pos = GetHeadPosition(); pos;) {
        // GetNext moves pos past the element it returns, so the insertion point is saved first.
        const POSITION at = pos;
        if (key(*item, *GetNext(pos)))
            return InsertBefore(at, item);
    }
    return InsertAfter(GetTailPosition(), item);
}

// Compares handles without reading through target, so a position of another list may be asked
// about.
bool CPlacedImgList::Contains(POSITION target) const {
    for (POSITION pos = GetHeadPosition(); pos; GetNext(pos))
        if (pos == target)
            return true;
    return false;
}

int CPlacedImgList::IndexOf(POSITION target) const {
    int index = 0;
    for (POSITION pos = GetHeadPosition(); pos; GetNext(pos), ++index)
        if (pos == target)
            return index;
    return GetCount() - 1;
}

POSITION CPlacedImgList::PositionAt(int index) const {
    if (index < 0 || index >= GetCount())
        return GetTailPosition();
    return m_list.FindIndex(index);
}

CPlacedImg* CPlacedImgList::FindAt(int32_t x, int32_t y) const {
    for (CPlacedImg* item : *this) {
        const CRect& r = item->GetImageRect();
        // Where two images share an edge, the one nearer the head wins.
        if (x >= r.left && x <= r.right && y >= r.top && y <= r.bottom)
            return item;
    }
    return nullptr;
}

int32_t CPlacedImgList::GetMaxBottom() const {
    int32_t bottom = 0;
    for (const CPlacedImg* item : *this)
        bottom = std::max(bottom, item->GetOuter().bottom);
    return bottom;
}

int32_t CPlacedImgList::GetMaxRight() const {
    int32_t right = 0;
    for (const CPlacedImg* item : *this)
        right = std::max(right, item->GetImageRect().right);
    return right;
}

int CPlacedImgList::IsClear(const CRect& rect) const {
    for (const CPlacedImg* item : *this)
        if (!CLayoutRect::IsDisjoint(item->GetImageRect(), rect))
            return 0;
    return 1;
}
