// CDitherList: the dither methods of a print environment, the keys of one section of the main settings file
// in file order; each value is "library file,parameters".
#pragma once

#include <vector>

#include "platform/base/cstring.h"

class CIniFile;

class CDitherList {
public:
    // The section of that name in the settings file (the main settings file when null).
    explicit CDitherList(const char* section, const CIniFile* ini = nullptr);

    int GetCount() const { return static_cast<int>(m_names.size()); }
    const std::vector<CString>& GetNames() const { return m_names; }
    // The first comma field of the value; empty for an index out of range.
    CString GetLibrary(int index) const;
    // The second comma field, empty when the value has no comma.
    CString GetParameters(int index) const;
    // The index of the first name equal byte for byte, 0 when none is.
    int IndexOf(const char* name) const;

private:
    std::vector<CString> m_names;
    std::vector<CString> m_values;
};
