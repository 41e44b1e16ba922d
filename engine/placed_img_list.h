// CPlacedImgList: an ordered list of placed images that it does not own, with the framework's POSITION
// handles (a position stays valid until its element is removed, and positions of different lists never
// compare equal). The four insertions are virtual so that a sheet sees every one. The free-space search
// over the list's outer rectangles is in free_space.cpp.
#pragma once

#include "engine/layout_rect.h"
#include "engine/placed_img.h"
#include "platform/base/list.h"
#include "platform/base/runtime_class.h"

#include <vector>

class CPlacedImgList : public CObject {
public:
    CPlacedImgList() = default;
    ~CPlacedImgList() override = default;
    CPlacedImgList(const CPlacedImgList&) = delete;
    CPlacedImgList& operator=(const CPlacedImgList&) = delete;

    // A null position inserts at the head (InsertBefore) or the tail (InsertAfter).
    virtual POSITION InsertBefore(POSITION pos, CPlacedImg* item);
    virtual POSITION InsertAfter(POSITION pos, CPlacedImg* item);
    virtual POSITION AddHead(CPlacedImg* item);
    virtual POSITION AddTail(CPlacedImg* item);
    // Removes the element at pos and returns it.
    virtual CPlacedImg* RemoveAt(POSITION pos);
    virtual void RemoveAll();

    // Nothing when other is this list; else this list becomes other's elements, appended with AddTail.
    void Copy(const CPlacedImgList& other);
    // Before the first element that item goes before by key, else at the end.
    POSITION InsertSorted(CPlacedImg* item, PlacedImgKey key);
    // The index of pos; the last index when pos is not in this list; -1 for an empty list.
    int IndexOf(POSITION pos) const;
    // The position at index; the last position when the index is negative or beyond the end; null for an
    // empty list.
    POSITION PositionAt(int index) const;
    // The first element whose image rectangle holds the point, edges included.
    CPlacedImg* FindAt(int32_t x, int32_t y) const;
    // Largest outer bottom, at least 0.
    int32_t GetMaxBottom() const;
    // Largest image right edge, at least 0.
    int32_t GetMaxRight() const;
    // No element's image rectangle overlaps rect (touching edges do not overlap).
    int IsClear(const CRect& rect) const;

    // The maximal free rectangles of bounds around the elements' outer rectangles, appended to out in the
    // order they are closed. The list must be sorted by outer top.
    void FindFreeRects(const CRect& bounds, std::vector<CLayoutRect>* out) const;
    // Moves r into the free rectangle it reaches with the smallest move, snapped to its nearer edges.
    int FitBest(const CRect& bounds, CRect* r) const;
    // Moves r to the top-left corner of the highest, then leftmost free rectangle that holds it.
    int FitLowest(const CRect& bounds, CRect* r) const;

    int GetCount() const { return m_list.GetCount(); }
    bool IsEmpty() const { return m_list.IsEmpty(); }
    POSITION GetHeadPosition() const { return m_list.GetHeadPosition(); }
    POSITION GetTailPosition() const { return m_list.GetTailPosition(); }
    CPlacedImg* GetNext(POSITION& pos) const { return m_list.GetNext(pos); }
    CPlacedImg* GetPrev(POSITION& pos) const { return m_list.GetPrev(pos); }
    CPlacedImg* GetAt(POSITION pos) const { return m_list.GetAt(pos); }
    CPlacedImg* GetHead() const { return m_list.GetHead(); }
    CPlacedImg* GetTail() const { return m_list.GetTail(); }
    // The position of item, or null.
    POSITION Find(const CPlacedImg* item) const { return m_list.Find(const_cast<CPlacedImg*>(item)); }
    bool Contains(POSITION pos) const;
    auto begin() const { return m_list.begin(); }
    auto end() const { return m_list.end(); }

private:
    CList<CPlacedImg*> m_list;
};
