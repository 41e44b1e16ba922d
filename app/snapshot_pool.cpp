/*
 * A least-recently-used cache made of a list in order of use and an index from key to list
 * position. Find moves a hit to the front, Put adds there, and Trim drops from the back until
 * m_bytes fits m_limit. The list, the index and m_bytes must change together, so each public
 * method does its work under m_mutex, while Remove and Trim rely on the caller holding it.
 */
#include "app/snapshot_pool.h"

#include <QImage>

CSnapshotPool& CSnapshotPool::Instance() {
    static CSnapshotPool pool;
    return pool;
}

bool CSnapshotPool::Find(const std::string& key, std::shared_ptr<const QImage>* picture) {
    std::lock_guard lock(m_mutex);
    auto found = m_index.find(key);
    if (found == m_index.end()) return false;
    // Splicing relinks the node without copying it, so the iterator stored in m_index stays valid.
    m_entries.splice(m_entries.begin(), m_entries, found->second);
    *picture = found->second->picture;
    return true;
}

void CSnapshotPool::Put(const std::string& key, const std::string& path, std::shared_ptr<const QImage> picture) {
    std::lock_guard lock(m_mutex);
    // The old entry goes before the size check, so a replacement that is too large leaves the key
    // unpooled instead of showing the old picture.
    if (auto found = m_index.find(key); found != m_index.end()) Remove(found->second);
    const std::size_t bytes = kSnapshotEntryOverhead + (picture ? std::size_t(picture->sizeInBytes()) : 0);
    if (bytes > m_limit) return;
    m_entries.push_front(CEntry{key, path, std::move(picture), bytes});
    m_index[key] = m_entries.begin();
    m_bytes += bytes;
    Trim();
}

void CSnapshotPool::Unload(const std::string& path) {
    std::lock_guard lock(m_mutex);
    for (auto entry = m_entries.begin(); entry != m_entries.end();) {
        // Taken first, because Remove invalidates entry.
        auto next = std::next(entry);
        if (entry->path == path) Remove(entry);
        entry = next;
    }
}

void CSnapshotPool::SetLimit(std::size_t bytes) {
    std::lock_guard lock(m_mutex);
    m_limit = bytes;
    Trim();
}

void CSnapshotPool::Clear() {
    std::lock_guard lock(m_mutex);
    m_entries.clear();
    m_index.clear();
    m_bytes = 0;
}

std::size_t CSnapshotPool::GetBytes() const {
    std::lock_guard lock(m_mutex);
    return m_bytes;
}

std::size_t CSnapshotPool::GetCount() const {
    std::lock_guard lock(m_mutex);
    return m_entries.size();
}

// The index is erased before the list node, since the key is read from the node.
void CSnapshotPool::Remove(std::list<CEntry>::iterator entry) {
    m_bytes -= entry->bytes;
    m_index.erase(entry->key);
    m_entries.erase(entry);
}

void CSnapshotPool::Trim() {
    while (m_bytes > m_limit && !m_entries.empty()) Remove(std::prev(m_entries.end()));
}
