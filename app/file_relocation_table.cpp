/*
 * Remembers replaced files in a bounded list, newest at the head.
 */
#include "app/file_relocation_table.h"

void CFileRelocationTable::Add(const CFileStatus& oldStatus, const CFileStatus& newStatus) {
    m_entries.push_front({oldStatus, newStatus});
    // With a limit of 20, the 21st entry pushes out the oldest.
    if (m_limit > 0 && GetCount() > m_limit) m_entries.pop_back();
}

const CFileRelocationTable::Entry* CFileRelocationTable::Find(const CFileStatus& status) const {
    // Searching from the head lets a newer entry hide an older one with the same old stamp.
    for (const Entry& entry : m_entries)
        if (entry.oldStatus.m_size == status.m_size && entry.oldStatus.m_mtime == status.m_mtime &&
            entry.oldStatus.m_szFullName.CompareNoCase(status.m_szFullName.c_str()) == 0)
            return &entry;
    return nullptr;
}

void CFileRelocationTable::RemoveTail() {
    if (!m_entries.empty()) m_entries.pop_back();
}

CFileRelocationTable& GetFileRelocationTable() {
    static CFileRelocationTable table;
    return table;
}
