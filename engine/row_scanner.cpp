/*
 * Sweeps down a list sorted by top and keeps the elements at the current row, ordered by left.
 * Callers pass GetNextEventRow to AdvanceTo until the next event is -1. No event row may be
 * skipped, because entering and leaving both test for an exact row.
 */
#include "engine/row_scanner.h"

#include "engine/placed_img_list.h"

#include <algorithm>

namespace {

const CRect& OuterOf(const CPlacedImg& item) { return item.GetOuter(); }
const CRect& ImageOf(const CPlacedImg& item) { return item.GetImageRect(); }

}  // namespace

CRowScanner::CRowScanner(const CPlacedImgList& list, RectOf rectOf)
    : m_list(list), m_rectOf(rectOf), m_next(list.GetHeadPosition()) {
    m_nextActivation = m_next ? m_rectOf(*m_list.GetAt(m_next)).top : -1;
    m_nextEvent = m_nextActivation;
}

void CRowScanner::Activate(CPlacedImg* item) {
    const int32_t left = m_rectOf(*item).left;
    // The search stops at an equal left, so a newcomer goes before older elements with the same
    // left.
    const auto at = std::find_if(m_active.begin(), m_active.end(),
                                 [&](const CPlacedImg* a) { return m_rectOf(*a).left >= left; });
    m_active.insert(at, item);
}

const std::vector<CPlacedImg*>& CRowScanner::AdvanceTo(int32_t row) {
    m_row = row;
    // Leaving comes first, so elements that end at this row are gone before those that start here
    // enter.
    if (m_lowestBottom == m_nextEvent) {
        std::erase_if(m_active, [&](const CPlacedImg* a) { return m_rectOf(*a).bottom == row; });
    }
    if (m_nextActivation == m_nextEvent) {
        while (m_next && m_rectOf(*m_list.GetAt(m_next)).top == row) {
            POSITION pos = m_next;
            Activate(m_list.GetNext(pos));
            m_next = pos;
        }
        m_nextActivation = m_next ? m_rectOf(*m_list.GetAt(m_next)).top : -1;
    }
    m_lowestBottom = INT32_MAX;
    for (const CPlacedImg* a : m_active)
        m_lowestBottom = std::min(m_lowestBottom, m_rectOf(*a).bottom);
    // With nothing left to enter, m_nextActivation is -1 and would win the minimum, ending the
    // sweep while elements are still active.
    if (m_next)
        m_nextEvent = std::min(m_nextActivation, m_lowestBottom);
    else
        m_nextEvent = m_active.empty() ? -1 : m_lowestBottom;
    return m_active;
}

COuterRowScanner::COuterRowScanner(const CPlacedImgList& list) : CRowScanner(list, OuterOf) {}

CImageRowScanner::CImageRowScanner(const CPlacedImgList& list) : CRowScanner(list, ImageOf) {}
