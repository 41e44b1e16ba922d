/*
 * Keeps the list in a fixed array where position is rank, and maps slot 0 to settings entry 1.
 */
#include "app/recent_images.h"

#include "platform/base/ini_entries.h"
#include "platform/base/ini_file.h"

void CRecentImages::Load(const CIniFile& settings) {
    for (int i = 0; i < kCount; ++i) m_paths[size_t(i)] = settings.GetIndexedEntry(IniRecentImage, i + 1);
}

void CRecentImages::Save(CIniFile& settings) const {
    for (int i = 0; i < kCount && !m_paths[size_t(i)].IsEmpty(); ++i)
        settings.PutIndexedEntry(IniRecentImage, i + 1, m_paths[size_t(i)].c_str());
}

void CRecentImages::Add(const CString& path) {
    // found is the slot that gets overwritten; starting at the last one covers a new path and a
    // match in that slot. From a, b, c, d, adding c gives c, a, b, d and adding e gives e, a, b,
    // c.
    int found = kCount - 1;
    for (int i = 0; i < kCount - 1; ++i)
        if (m_paths[size_t(i)] == path) {
            found = i;
            break;
        }
    for (int i = found; i > 0; --i) m_paths[size_t(i)] = m_paths[size_t(i - 1)];
    m_paths[0] = path;
}

void CRecentImages::Clear() {
    for (CString& path : m_paths) path.Empty();
}

int CRecentImages::GetCount() const {
    int count = 0;
    while (count < kCount && !m_paths[size_t(count)].IsEmpty()) ++count;
    return count;
}
