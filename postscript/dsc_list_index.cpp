// Hash sets over the DSC string and resource lists.
#include "postscript/dsc_list_index.h"

#include <cmath>
#include <cstring>

// Keeps a hash set beside each list, found by the list's address, so a duplicate shows without a
// walk through the list. Contains calls Sync, which first takes in what was appended since the
// last call; AddUnique appends to the list alone. Items already taken in must therefore not be
// changed in place.
std::string DscResourceKey(const CDscResource& resource) {
    if (std::isnan(resource.m_version)) return std::string();
    const double version = resource.m_version == 0 ? 0.0 : resource.m_version;  // -0 equals 0
    char bytes[sizeof version + sizeof resource.m_revision];
    std::memcpy(bytes, &version, sizeof version);
    std::memcpy(bytes + sizeof version, &resource.m_revision, sizeof resource.m_revision);
    return std::string(bytes, sizeof bytes) + resource.m_name.str();
}

CDscListIndex::Keys& CDscListIndex::Sync(const CDscStringList& list) {
    Keys& k = m_lists[&list];
    if (k.count > list.size()) k = Keys{};
    // Starts at the first item not yet taken in, so repeated calls do not hash the whole list
    // again.
    for (; k.count < list.size(); ++k.count) k.keys.insert(list[k.count].str());
    return k;
}

CDscListIndex::Keys& CDscListIndex::Sync(const CDscResourceList& list) {
    Keys& k = m_lists[&list];
    if (k.count > list.size()) k = Keys{};
    for (; k.count < list.size(); ++k.count) {
        std::string key = DscResourceKey(list[k.count]);
        // A resource with a NaN version is counted but not stored, so it is never found and
        // AddUnique appends it each time.
        if (!key.empty()) k.keys.insert(std::move(key));
    }
    return k;
}

bool CDscListIndex::Contains(const CDscStringList& list, const CString& text) {
    return Sync(list).keys.count(text.str()) != 0;
}

bool CDscListIndex::Contains(const CDscResourceList& list, const CDscResource& resource) {
    const std::string key = DscResourceKey(resource);
    return !key.empty() && Sync(list).keys.count(key) != 0;
}

void CDscListIndex::AddUnique(CDscStringList& list, const CString& text) {
    if (text.IsEmpty() || Contains(list, text)) return;
    list.push_back(text);
}

void CDscListIndex::AddUnique(CDscResourceList& list, const CDscResource& resource) {
    if (resource.m_name.IsEmpty() || Contains(list, resource)) return;
    list.push_back(resource);
}
