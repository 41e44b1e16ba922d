// CFontMapFile: a font map in the interpreter's Fontmap syntax, from font name (without the leading
// slash) to a font file or to an alias (another font name).
#pragma once

#include <cstdio>
#include <map>
#include <string>

#include "platform/base/cstring.h"
#include "platform/base/runtime_class.h"

class CFontMapFile : public CObject {
    DECLARE_DYNAMIC(CFontMapFile)

public:
    // A file path, or an alias written with its leading slash. Kept apart because a file path on
    // this system starts with a slash too.
    struct Entry {
        std::string value;
        bool alias = false;
        bool operator==(const Entry&) const = default;
    };

    // Replaces the map's content with the entries of a text file, read in lines of at most
    // lineBufferSize - 1 characters (a longer line is read as several lines).
    void Read(std::FILE* file, int lineBufferSize = 512);
    // Writes one line per entry with a value; false when the file reports an error.
    bool Write(std::FILE* file) const;

    void SetFile(const CString& name, const CString& path) { m_entries[name.str()] = {path.str(), false}; }
    // The alias with its leading slash ("/Helvetica").
    void SetAlias(const CString& name, const CString& alias) { m_entries[name.str()] = {alias.str(), true}; }
    bool Contains(const CString& name) const { return m_entries.count(name.str()) != 0; }
    const Entry* Find(const CString& name) const;
    int GetCount() const { return int(m_entries.size()); }
    void RemoveAll() { m_entries.clear(); }
    // Puts every entry of the other map into this one, replacing entries of the same name.
    void Merge(const CFontMapFile& other);

    const std::map<std::string, Entry>& Entries() const { return m_entries; }

    // Whether a name reads back as itself from a Fontmap line: not empty, no blank, control
    // character, parenthesis or slash.
    static bool IsValidName(const CString& name);

private:
    std::map<std::string, Entry> m_entries;
};
