// CResFile: one compiled resource bundle (.res, as the resource compiler writes it) held in memory,
// with its entries found by type and name. The whole file is checked when it is loaded.
#pragma once

#include "platform/base/cstring.h"
#include "platform/base/res_id.h"
#include "platform/base/res_reader.h"

#include <cstdint>
#include <string>
#include <vector>

struct CResEntry {
    CResId type;
    CResId name;
    uint16_t language = 0;
    uint16_t memoryFlags = 0;
    size_t offset = 0;  // of the data in the file
    size_t size = 0;
};

class CResFile {
public:
    // Reads and checks a .res file; false with a message in error when it cannot be used.
    bool LoadFile(const std::string& path, CString* error = nullptr);
    bool LoadBytes(std::string bytes, CString* error = nullptr);

    // The first entry of that type and name; with a language, one of that language is preferred.
    const CResEntry* Find(const CResId& type, const CResId& name, int language = -1) const;
    ResBytes Data(const CResEntry& entry) const;
    const std::vector<CResEntry>& Entries() const { return m_entries; }
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
    std::string m_bytes;
    std::vector<CResEntry> m_entries;
};
