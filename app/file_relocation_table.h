// CFileRelocationTable: the image files the operator accepted in place of stored ones while the program
// runs, most recent first, so that the same question is not asked twice. An entry is found by the
// stored stamp's size, modification time and name (ignoring case).
#pragma once

#include "platform/base/file.h"

#include <list>

class CFileRelocationTable {
public:
    struct Entry {
        CFileStatus oldStatus;
        CFileStatus newStatus;
    };
    static constexpr int kDefaultLimit = 20;

    explicit CFileRelocationTable(int limit = kDefaultLimit) : m_limit(limit) {}

    // The entry goes to the head; beyond the limit (when above 0) the tail entry goes.
    void Add(const CFileStatus& oldStatus, const CFileStatus& newStatus);
    // The first entry from the head whose old stamp matches; null when none does.
    const Entry* Find(const CFileStatus& status) const;
    void RemoveTail();
    void RemoveAll() { m_entries.clear(); }
    int GetCount() const { return static_cast<int>(m_entries.size()); }

private:
    int m_limit;
    std::list<Entry> m_entries;
};

// The one table of the process.
CFileRelocationTable& GetFileRelocationTable();
