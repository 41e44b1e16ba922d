#include "postscript/font_map_file.h"

#include <cstring>
#include <vector>

IMPLEMENT_DYNAMIC(CFontMapFile, CObject)

namespace {

bool IsBlank(char ch) { return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n' || ch == '\f'; }

const char* SkipBlanks(const char* p) {
    while (IsBlank(*p)) ++p;
    return p;
}

// One line "/Name (file) ;" or "/Name /Alias ;"; false for anything else. The alias needs a blank
// before the semicolon ("/Alias;" is one token and leaves the line without its semicolon).
bool ParseLine(const char* line, std::string& name, CFontMapFile::Entry& entry) {
    const char* p = SkipBlanks(line);
    if (*p != '/') return false;
    const char* start = ++p;
    while (*p && !IsBlank(*p) && *p != '(' && *p != '/') ++p;
    if (p == start) return false;
    name.assign(start, p);
    p = SkipBlanks(p);
    if (*p == '(') {
        const char* close = std::strchr(p + 1, ')');
        if (!close) return false;
        entry = {std::string(p + 1, close), false};
        p = close + 1;
    } else if (*p == '/') {
        start = p;
        while (*p && !IsBlank(*p)) ++p;
        if (p - start < 2) return false;
        entry = {std::string(start, p), true};
    } else {
        return false;
    }
    return *SkipBlanks(p) == ';';
}

}  // namespace

void CFontMapFile::Read(std::FILE* file, int lineBufferSize) {
    m_entries.clear();
    if (!file || lineBufferSize < 2) return;
    std::vector<char> line(static_cast<std::size_t>(lineBufferSize));
    std::string name;
    Entry entry;
    while (std::fgets(line.data(), lineBufferSize, file)) {
        // An entry without a value is never written, so it is not taken either: the built map and
        // the map read back from the cache agree.
        if (ParseLine(line.data(), name, entry) && !entry.value.empty()) m_entries[name] = entry;
    }
}

bool CFontMapFile::Write(std::FILE* file) const {
    if (!file) return false;
    for (const auto& [name, entry] : m_entries) {
        if (entry.value.empty()) continue;
        const std::string line =
            "/" + name + (entry.alias ? " " + entry.value + " ;\n" : " (" + entry.value + ") ;\n");
        if (std::fputs(line.c_str(), file) == EOF) return false;
    }
    return std::fflush(file) == 0 && !std::ferror(file);
}

const CFontMapFile::Entry* CFontMapFile::Find(const CString& name) const {
    const auto it = m_entries.find(name.str());
    return it == m_entries.end() ? nullptr : &it->second;
}

bool CFontMapFile::IsValidName(const CString& name) {
    if (name.IsEmpty()) return false;
    for (const char ch : name.str()) {
        if (static_cast<unsigned char>(ch) <= ' ' || ch == 0x7f || ch == '(' || ch == ')' || ch == '/') return false;
    }
    return true;
}

void CFontMapFile::Merge(const CFontMapFile& other) {
    for (const auto& [name, entry] : other.m_entries) m_entries[name] = entry;
}
