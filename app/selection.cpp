/*
 * Keeps the pairs in one array that is filled from the front, with m_count of its m_capacity
 * places in use. Add and InsertFirst first call GrowWhenFull, so there is a free place when they
 * write.
 */
#include "app/selection.h"

#include <algorithm>

CSelection::CSelection(CPlacedImg* item, int sheet) : m_pairs(new Pair[1]), m_count(1), m_capacity(1) {
    m_pairs[0] = {item, sheet};
}

CSelection::CSelection(const CSelection& other) : CObject() {
    if (other.m_count == 0) return;
    m_pairs.reset(new Pair[size_t(other.m_count)]);
    std::copy_n(other.m_pairs.get(), other.m_count, m_pairs.get());
    m_count = m_capacity = other.m_count;
}

CSelection& CSelection::operator=(const CSelection& other) {
    if (this == &other) return *this;
    // An array that is large enough is kept, so the capacity can stay above the count.
    if (m_capacity < other.m_count) {
        m_pairs.reset(new Pair[size_t(other.m_count)]);
        m_capacity = other.m_count;
    }
    if (other.m_count > 0) std::copy_n(other.m_pairs.get(), other.m_count, m_pairs.get());
    m_count = other.m_count;
    return *this;
}

void CSelection::GrowWhenFull() {
    if (m_count < m_capacity) return;
    // A full list of 1 gets room for 1 + 5 = 6 pairs.
    std::unique_ptr<Pair[]> grown(new Pair[size_t(m_capacity + kGrowBy)]());
    if (m_count > 0) std::copy_n(m_pairs.get(), m_count, grown.get());
    m_pairs = std::move(grown);
    m_capacity += kGrowBy;
}

void CSelection::Add(CPlacedImg* item, int sheet) {
    GrowWhenFull();
    m_pairs[m_count++] = {item, sheet};
}

void CSelection::InsertFirst(CPlacedImg* item, int sheet) {
    GrowWhenFull();
    // Copied from the back because the ranges overlap; a forward copy would overwrite pairs not
    // yet moved.
    std::copy_backward(m_pairs.get(), m_pairs.get() + m_count, m_pairs.get() + m_count + 1);
    m_pairs[0] = {item, sheet};
    ++m_count;
}

void CSelection::RemoveAll() {
    m_pairs.reset();
    m_count = m_capacity = 0;
}
