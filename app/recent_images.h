// CRecentImages: the four image files inserted last, newest first, kept in the user settings as the
// indexed entries 1 to 4 of IniRecentImage. An empty slot ends the list.
#pragma once

#include "platform/base/cstring.h"

#include <array>

class CIniFile;

class CRecentImages {
public:
    static constexpr int kCount = 4;

    void Load(const CIniFile& settings);
    // Writes the slots up to the first empty one.
    void Save(CIniFile& settings) const;
    // The path becomes slot 1; a path already among the first three moves up, else the oldest goes.
    void Add(const CString& path);
    void Clear();

    const CString& Get(int index) const { return m_paths[size_t(index)]; }
    int GetCount() const;

private:
    std::array<CString, kCount> m_paths;
};
