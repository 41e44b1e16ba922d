// The small records of the DSC side: procset resources with their list, media entries, string
// lists and the feature map.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "platform/base/cstring.h"

using CDscStringList = std::vector<CString>;
// "BeginFeature:" keys ("*PageSize") and values ("A4"); keys compare case-sensitively.
using CDscFeatureMap = std::map<CString, CString>;

// True when the list holds exactly this text.
bool ContainsString(const CDscStringList& list, const CString& text);

class CDscResource {
public:
    CDscResource() = default;
    CDscResource(const CString& name, double version, int32_t revision)
        : m_name(name), m_version(version), m_revision(revision) {}

    // Name, version and revision as three tokens; an empty token leaves its field unchanged.
    // Returns the position behind the third token.
    const char* Parse(const char* text);
    // "name version revision", the version as "%g" in the C locale.
    CString GetText() const;
    bool IsEqual(const CDscResource& other) const {
        return m_name == other.m_name && m_version == other.m_version && m_revision == other.m_revision;
    }
    // How well this resource serves a wanted one: 0 other name; 1 lower version; 2 higher version;
    // equal versions: 3 lower revision, 4 higher, 5 equal (revisions compared unsigned).
    int MatchLevel(const CDscResource& wanted) const;

    CString m_name;
    double m_version = 0;
    int32_t m_revision = 0;
    CString m_file;  // installed procset file; empty in scanned documents
};

class CDscResourceList : public std::vector<CDscResource> {
public:
    const CDscResource* Find(const CDscResource& resource) const;
    // The first item with the highest match level above 0, or null.
    const CDscResource* FindBest(const CDscResource& wanted) const;
    void Copy(const CDscResourceList& other) { if (this != &other) *this = other; }
    void RemoveAll() { clear(); }
};

// One entry of "DocumentMedia:".
struct CDscMedia {
    CString m_name;
    double m_width = 0;
    double m_height = 0;
    double m_weight = 0;
    CString m_color;
    CString m_type;
};

using CDscMediaList = std::vector<CDscMedia>;
