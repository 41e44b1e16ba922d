// CArray: the framework's growable array over std::vector, with int indexes as callers use them.
// CPtrArray and CObArray hold pointers they do not own. An index outside the array stops the program
// instead of touching memory that is not the array's.
#pragma once

#include "platform/base/cstring.h"

#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

class CObject;

template <class T>
class CArray {
public:
    CArray() = default;
    virtual ~CArray() = default;
    CArray(const CArray&) = default;
    CArray(CArray&&) noexcept = default;
    CArray& operator=(const CArray&) = default;
    CArray& operator=(CArray&&) noexcept = default;

    int GetSize() const { return int(m_items.size()); }
    int GetCount() const { return int(m_items.size()); }
    int GetUpperBound() const { return int(m_items.size()) - 1; }
    bool IsEmpty() const { return m_items.empty(); }
    // New elements are value-initialised (null for pointers); the growth step is accepted and ignored.
    void SetSize(int newSize, int /*growBy*/ = -1) { m_items.resize(newSize > 0 ? size_t(newSize) : 0); }

    const T& GetAt(int index) const { return m_items[Checked(index)]; }
    T& ElementAt(int index) { return m_items[Checked(index)]; }
    void SetAt(int index, const T& value) { m_items[Checked(index)] = value; }
    // Grows the array up to index when needed.
    void SetAtGrow(int index, const T& value) {
        if (index < 0) Fail(index);
        if (size_t(index) >= m_items.size()) m_items.resize(size_t(index) + 1);
        m_items[size_t(index)] = value;
    }
    T& operator[](int index) { return m_items[Checked(index)]; }
    const T& operator[](int index) const { return m_items[Checked(index)]; }
    T* GetData() { return m_items.data(); }
    const T* GetData() const { return m_items.data(); }

    int Add(const T& value) {
        m_items.push_back(value);
        return GetUpperBound();
    }
    int Append(const CArray& other) {
        int first = GetSize();
        std::vector<T> copy(other.m_items);  // also right when other is this array
        m_items.insert(m_items.end(), copy.begin(), copy.end());
        return first;
    }
    // Inserts count copies at index; an index past the end grows the array first, as the framework does.
    void InsertAt(int index, const T& value, int count = 1) {
        if (index < 0 || count < 0) Fail(index);
        if (size_t(index) > m_items.size()) m_items.resize(size_t(index));
        m_items.insert(m_items.begin() + index, size_t(count), value);
    }
    void RemoveAt(int index, int count = 1) {
        if (index < 0 || count < 0 || size_t(index) + size_t(count) > m_items.size()) Fail(index);
        m_items.erase(m_items.begin() + index, m_items.begin() + index + count);
    }
    void RemoveAll() { m_items.clear(); }

    auto begin() { return m_items.begin(); }
    auto end() { return m_items.end(); }
    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

private:
    size_t Checked(int index) const {
        if (index < 0 || size_t(index) >= m_items.size()) Fail(index);
        return size_t(index);
    }
    [[noreturn]] static void Fail(int index) {
        std::fprintf(stderr, "CArray: index %d outside the array\n", index);
        std::abort();
    }

    std::vector<T> m_items;
};

using CStringArray = CArray<CString>;
using CPtrArray = CArray<void*>;
using CObArray = CArray<CObject*>;
