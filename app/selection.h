// CSelection: a list of (placed image, sheet index) pairs: the document's selection, a command's old and
// new items, the hint object of view updates. It never owns the placed images it names.
#pragma once

#include "platform/base/runtime_class.h"

#include <memory>

class CPlacedImg;

class CSelection : public CObject {
public:
    struct Pair {
        CPlacedImg* item = nullptr;
        int sheet = 0;
    };

    CSelection() = default;
    CSelection(CPlacedImg* item, int sheet);
    CSelection(const CSelection& other);
    CSelection& operator=(const CSelection& other);
    ~CSelection() override { RemoveAll(); }

    void Add(CPlacedImg* item, int sheet);
    void InsertFirst(CPlacedImg* item, int sheet);
    void RemoveAll();

    int GetCount() const { return m_count; }
    int GetCapacity() const { return m_capacity; }
    bool IsEmpty() const { return m_count == 0; }
    Pair& operator[](int i) { return m_pairs[i]; }
    const Pair& operator[](int i) const { return m_pairs[i]; }

private:
    static constexpr int kGrowBy = 5;
    void GrowWhenFull();

    std::unique_ptr<Pair[]> m_pairs;
    int m_count = 0;
    int m_capacity = 0;
};
