// CNet and TheNet: stored image names written on other systems name network shares ("\\server\share\...")
// and drive letters ("C:\..."). The user settings' section NetworkNames maps such a prefix to a local
// folder; RemoteToLocalName puts that folder in the prefix's place.
#pragma once

#include "platform/base/cstring.h"
#include "platform/base/win_types.h"

#include <set>
#include <string>

class CIniFile;

class CNet {
public:
    // The table's settings file; null: the application's user settings.
    void SetSettings(CIniFile* settings) { m_settings = settings; }

    // TRUE with name turned into its local form. FALSE, name unchanged, when it has no share or drive
    // prefix, or when the prefix has no local folder; in that case the state flag is set, once per
    // prefix while the program runs.
    BOOL RemoteToLocalName(CString& name);
    BOOL GetState() const { return m_state; }
    // Forgets which unmapped prefixes were already flagged.
    void Reset();

    // The share or drive prefix of a name ("\\server\share" or "C:", separators as written); "" when
    // it has none.
    static CString GetRemotePrefix(const char* name);

private:
    CString LookupFolder(const CString& prefix) const;

    CIniFile* m_settings = nullptr;
    BOOL m_state = FALSE;
    std::set<std::string> m_flagged;
};

extern CNet TheNet;
