// CColorLinkCache: the process-wide cache of colour links, newest first. Links are expensive to build,
// so every colour transform with the same profiles and formats shares one. An entry is keyed on the
// profiles' exact paths and roles, the file size and modification time of each profile (a profile
// rewritten under the same name gets a new link), and the formats and channel counts.
#pragma once

#include "platform/base/cstring.h"
#include "platform/color/mdl_color_link.h"

#include <cstdint>
#include <memory>
#include <vector>

struct CColorLinkItem {
    CString path;
    int role = 0;
};

struct CColorLinkKey {
    std::vector<CColorLinkItem> items;  // added to the link in this order
    int inFormat = 0;
    int inChannels = 0;
    int outFormat = 0;
    int outChannels = 0;
};

class CColorLinkCache {
public:
    using LinkFactory = std::unique_ptr<CMdlColorLink> (*)();
    // Unused entries beyond this many are dropped before a new one goes in.
    static constexpr std::size_t kKeep = 5;

    explicit CColorLinkCache(LinkFactory factory = &CreateMdlColorLink);
    ~CColorLinkCache();
    CColorLinkCache(const CColorLinkCache&) = delete;
    CColorLinkCache& operator=(const CColorLinkCache&) = delete;

    // The process-wide cache (window thread only; no lock).
    static CColorLinkCache& Instance();

    // A prepared link for the key, shared and counted; null when the profiles or the preparation fail.
    // Every successful call is paired with one Release of the link.
    CMdlColorLink* FindOrCreate(const CColorLinkKey& key);
    void Release(CMdlColorLink* link);

    // Entries newest first, for inspection.
    std::size_t GetCount() const { return m_entries.size(); }
    const CColorLinkKey& GetKey(std::size_t index) const { return m_entries[index]->key; }
    int GetUseCount(std::size_t index) const { return m_entries[index]->useCount; }

private:
    // Identifies one version of a profile file: a file rewritten in place or replaced differs.
    struct FileStamp {
        std::int64_t size = -1;
        std::int64_t mtimeNs = 0;
        bool operator==(const FileStamp&) const = default;
    };
    struct Entry {
        CColorLinkKey key;
        std::vector<FileStamp> stamps;  // one per key item
        std::unique_ptr<CMdlColorLink> link;
        int useCount = 0;
    };

    static std::vector<FileStamp> StampsOf(const CColorLinkKey& key);
    static bool Matches(const Entry& entry, const CColorLinkKey& key, const std::vector<FileStamp>& stamps);
    std::unique_ptr<CMdlColorLink> Build(const CColorLinkKey& key) const;
    void Trim();

    LinkFactory m_factory;
    std::vector<std::unique_ptr<Entry>> m_entries;  // newest first
};
