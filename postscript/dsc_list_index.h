// CDscListIndex: which items the DSC lists hold, so that "add unless it is there" costs constant time
// per item. The lists stay plain vectors in their order; the index follows lists that only grow (items
// appended by anyone are taken in on the next call) and starts over for a list that shrank.
#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "postscript/dsc_resource.h"

class CDscListIndex {
public:
    bool Contains(const CDscStringList& list, const CString& text);
    bool Contains(const CDscResourceList& list, const CDscResource& resource);
    // Appends the item unless it is empty or the list holds it already.
    void AddUnique(CDscStringList& list, const CString& text);
    void AddUnique(CDscResourceList& list, const CDscResource& resource);
    void Clear() { m_lists.clear(); }

private:
    struct Keys {
        size_t count = 0;  // items of the list taken in
        std::unordered_set<std::string> keys;
    };
    Keys& Sync(const CDscStringList& list);
    Keys& Sync(const CDscResourceList& list);

    std::unordered_map<const void*, Keys> m_lists;
};

// The key two resources share exactly when IsEqual holds; empty for one that equals nothing (NaN).
std::string DscResourceKey(const CDscResource& resource);
