// The process's in-memory pool of snapshot pictures: keyed entries, least recently used first out
// once their bytes pass the limit. An entry may hold no picture, which remembers that none could be
// made. Safe on any thread.
#pragma once

#include "app/snapshot.h"

#include <cstddef>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

class QImage;

// What an entry costs besides its pixels, so that remembered failures count too.
constexpr std::size_t kSnapshotEntryOverhead = 256;

class CSnapshotPool {
public:
    static CSnapshotPool& Instance();

    // True when key is pooled; picture receives its picture (null for a remembered failure).
    bool Find(const std::string& key, std::shared_ptr<const QImage>* picture);
    // path: the image file the entry shows, for Unload. An entry larger than the limit is not kept.
    void Put(const std::string& key, const std::string& path, std::shared_ptr<const QImage> picture);
    // Drops every entry of path.
    void Unload(const std::string& path);
    void SetLimit(std::size_t bytes);
    void Clear();

    std::size_t GetBytes() const;
    std::size_t GetCount() const;

private:
    struct CEntry {
        std::string key;
        std::string path;
        std::shared_ptr<const QImage> picture;
        std::size_t bytes = 0;
    };
    void Remove(std::list<CEntry>::iterator entry);
    void Trim();

    mutable std::mutex m_mutex;
    std::list<CEntry> m_entries;  // most recently used first
    std::unordered_map<std::string, std::list<CEntry>::iterator> m_index;
    std::size_t m_bytes = 0;
    std::size_t m_limit = std::size_t(kDefaultPoolKilobytes) * 1024;
};
