/*
 * Reads the dither methods of one settings section into two parallel vectors, names and values,
 * and cuts a value into its comma fields only when asked.
 */
#include "output/dither_list.h"

#include <cstring>
#include <string>

#include "platform/base/ini_file.h"

namespace {

// Fields count from 0 and are not trimmed: of "a,b,c" field 1 is "b" and field 3 is empty.
std::string Field(const CString& value, int field) {
    std::string text = value.str();
    size_t start = 0;
    for (int i = 0; i < field; ++i) {
        size_t comma = text.find(',', start);
        if (comma == std::string::npos) return std::string();
        start = comma + 1;
    }
    size_t end = text.find(',', start);
    return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

}  // namespace

CDitherList::CDitherList(const char* section, const CIniFile* ini) {
    const CIniFile& file = ini ? *ini : IniFile;
    // Without a section name the list stays empty, and both getters return an empty string even
    // for the index 0 that IndexOf gives.
    if (!section || !*section) return;
    m_names = file.SectionKeys(section);
    for (const CString& name : m_names) m_values.push_back(file.GetString(section, name.c_str(), ""));
}

CString CDitherList::GetLibrary(int index) const {
    if (index < 0 || index >= GetCount()) return CString();
    return CString(Field(m_values[index], 0));
}

CString CDitherList::GetParameters(int index) const {
    if (index < 0 || index >= GetCount()) return CString();
    return CString(Field(m_values[index], 1));
}

int CDitherList::IndexOf(const char* name) const {
    if (!name) return 0;
    for (int i = 0; i < GetCount(); ++i)
        if (std::strcmp(m_names[i].c_str(), name) == 0) return i;
    return 0;
}
