// Look-up, building and trimming of the shared colour links.
#include "colormgmt/color_link_cache.h"

#include <sys/stat.h>

CColorLinkCache::CColorLinkCache(LinkFactory factory) : m_factory(factory) {}

CColorLinkCache::~CColorLinkCache() = default;

CColorLinkCache& CColorLinkCache::Instance() {
    static CColorLinkCache cache;
    return cache;
}

std::vector<CColorLinkCache::FileStamp> CColorLinkCache::StampsOf(const CColorLinkKey& key) {
    std::vector<FileStamp> stamps(key.items.size());
    for (std::size_t i = 0; i < key.items.size(); ++i) {
        struct stat st;
        if (::stat(key.items[i].path.c_str(), &st) == 0) {
            stamps[i].size = std::int64_t(st.st_size);
            stamps[i].mtimeNs = std::int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
        }
    }
    return stamps;
}

// Paths compare exactly: on this system two names that differ in case are two files.
bool CColorLinkCache::Matches(const Entry& entry, const CColorLinkKey& key, const std::vector<FileStamp>& stamps) {
    const CColorLinkKey& k = entry.key;
    if (k.items.size() != key.items.size() || k.inFormat != key.inFormat || k.inChannels != key.inChannels ||
        k.outFormat != key.outFormat || k.outChannels != key.outChannels)
        return false;
    for (std::size_t i = 0; i < k.items.size(); ++i)
        if (k.items[i].role != key.items[i].role || k.items[i].path != key.items[i].path ||
            !(entry.stamps[i] == stamps[i]))
            return false;
    return true;
}

std::unique_ptr<CMdlColorLink> CColorLinkCache::Build(const CColorLinkKey& key) const {
    std::unique_ptr<CMdlColorLink> link = m_factory();
    if (!link)
        return nullptr;
    for (const CColorLinkItem& item : key.items)
        if (!link->AddProfile(item.path.c_str(), item.role))
            return nullptr;
    if (!link->Prepare(key.inFormat, key.inChannels, key.outFormat, key.outChannels, 0))
        return nullptr;
    return link;
}

CMdlColorLink* CColorLinkCache::FindOrCreate(const CColorLinkKey& key) {
    const std::vector<FileStamp> stamps = StampsOf(key);
    for (auto& entry : m_entries) {
        if (Matches(*entry, key, stamps)) {
            ++entry->useCount;
            return entry->link.get();
        }
    }
    auto entry = std::make_unique<Entry>();
    entry->link = Build(key);
    if (!entry->link)
        return nullptr;
    entry->key = key;
    entry->stamps = stamps;
    Trim();
    entry->useCount = 1;
    CMdlColorLink* link = entry->link.get();
    m_entries.insert(m_entries.begin(), std::move(entry));
    return link;
}

// While more than kKeep entries are cached, the one with the lowest use count (the newest of equals) goes,
// as long as nobody uses it: a link a transform holds is never deleted, so the cache may grow beyond
// kKeep while many links are in use at once.
void CColorLinkCache::Trim() {
    while (m_entries.size() > kKeep) {
        std::size_t lowest = 0;
        for (std::size_t i = 1; i < m_entries.size(); ++i)
            if (m_entries[i]->useCount < m_entries[lowest]->useCount)
                lowest = i;
        if (m_entries[lowest]->useCount != 0)
            return;
        m_entries.erase(m_entries.begin() + std::ptrdiff_t(lowest));
    }
}

void CColorLinkCache::Release(CMdlColorLink* link) {
    if (link == nullptr)
        return;
    for (auto& entry : m_entries) {
        if (entry->link.get() == link) {
            if (entry->useCount > 0)
                --entry->useCount;
            return;
        }
    }
}
