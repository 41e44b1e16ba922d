// Procset resources and their matching.
#include "postscript/dsc_resource.h"

#include <algorithm>
#include <charconv>

#include "postscript/dsc_token.h"

// Reads, prints and compares procset resources, each a name with a version and a revision.
// FindBest ranks the items of a list by MatchLevel, while Find wants name, version and revision
// all equal; both answer a pointer into the list, which may dangle once the list changes.
bool ContainsString(const CDscStringList& list, const CString& text) {
    return std::find(list.begin(), list.end(), text) != list.end();
}

const char* CDscResource::Parse(const char* text) {
    CString token;
    const char* p = ReadPsToken(text, token);
    if (!token.IsEmpty()) m_name = token;
    p = ReadPsToken(p, token);
    // ScanDouble writes only on success, so an unreadable version also keeps the old value, as
    // does an unreadable revision below.
    if (!token.IsEmpty()) ScanDouble(token, m_version);
    p = ReadPsToken(p, token);
    if (!token.IsEmpty()) ScanInt(token, m_revision);
    return p;
}

CString CDscResource::GetText() const {
    char version[64];
    auto r = std::to_chars(version, version + sizeof version, m_version, std::chars_format::general, 6);
    return m_name + " " + CString(version, int(r.ptr - version)) + FormatString(" %d", m_revision);
}

int CDscResource::MatchLevel(const CDscResource& wanted) const {
    if (m_name != wanted.m_name) return 0;
    if (m_version < wanted.m_version) return 1;
    if (m_version > wanted.m_version) return 2;
    uint32_t mine = uint32_t(m_revision), theirs = uint32_t(wanted.m_revision);
    if (mine < theirs) return 3;
    if (mine > theirs) return 4;
    return 5;
}

const CDscResource* CDscResourceList::Find(const CDscResource& resource) const {
    for (const CDscResource& item : *this)
        if (item.IsEqual(resource)) return &item;
    return nullptr;
}

const CDscResource* CDscResourceList::FindBest(const CDscResource& wanted) const {
    const CDscResource* best = nullptr;
    int bestLevel = 0;
    for (const CDscResource& item : *this) {
        int level = item.MatchLevel(wanted);
        // Strictly greater keeps the earliest of equal matches. Wanted version 1 revision 2: an
        // item with revision 0 gives level 3, a later one with revision 5 gives 4 and replaces it.
        if (level > bestLevel) {
            best = &item;
            bestLevel = level;
        }
    }
    return best;
}
