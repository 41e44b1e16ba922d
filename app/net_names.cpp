/*
 * Turns stored image names that begin with a share or drive prefix into local ones. The prefix is
 * cut from the name, looked up in a settings section and replaced by the folder found there.
 * Comparison ignores slash direction and letter case, and a set remembers which unmapped prefixes
 * were already flagged.
 */
#include "app/net_names.h"

#include "colormgmt/app_settings.h"
#include "platform/base/ini_entries.h"
#include "platform/base/ini_file.h"
#include "platform/base/paths.h"
#include "platform/base/user_settings_mgr.h"

#include <cctype>

CNet TheNet;

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// The prefix with "/" for "\" and in lower case, for comparing.
std::string Canonical(const CString& prefix) {
    std::string text = prefix.c_str();
    for (char& c : text) c = c == '\\' ? '/' : char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

CString CNet::GetRemotePrefix(const char* name) {
    const std::string text = name ? name : "";
    if (text.size() >= 2 && std::isalpha(static_cast<unsigned char>(text[0])) && text[1] == ':')
        return CString(text.substr(0, 2));
    if (text.size() < 3 || !IsSeparator(text[0]) || !IsSeparator(text[1]) || IsSeparator(text[2])) return CString();
    // "\\server\share": the server and the share must both be there.
    size_t at = 2;
    while (at < text.size() && !IsSeparator(text[at])) ++at;
    // "//srv" and "//srv/" end here without a prefix, while "//srv/vol/a.tif" goes on and yields
    // "//srv/vol".
    if (at + 1 >= text.size() || IsSeparator(text[at + 1])) return CString();
    ++at;
    while (at < text.size() && !IsSeparator(text[at])) ++at;
    return CString(text.substr(0, at));
}

CString CNet::LookupFolder(const CString& prefix) const {
    const CIniFile* settings = m_settings;
    if (!settings) settings = GetAppSettings().GetUserSettings();
    if (!settings) settings = &IniFile;
    const std::string wanted = Canonical(prefix);
    // Keys are compared one by one because their spelling may differ from the name's. When two
    // keys are equal in canonical form, the first listed wins.
    for (const CString& key : settings->SectionKeys(Sec_NetworkNames))
        if (Canonical(key) == wanted) return settings->GetString(Sec_NetworkNames, key.c_str(), "");
    return CString();
}

BOOL CNet::RemoteToLocalName(CString& name) {
    m_state = FALSE;
    const CString prefix = GetRemotePrefix(name.c_str());
    if (prefix.IsEmpty()) return FALSE;
    const CString folder = LookupFolder(prefix);
    if (folder.IsEmpty()) {
        // insert gives true only for a prefix not yet in the set, so a second miss of the same
        // share leaves the flag down.
        m_state = m_flagged.insert(Canonical(prefix)).second;
        return FALSE;
    }
    CString rest = name.Mid(prefix.GetLength());
    while (!rest.IsEmpty() && IsSeparator(rest[0])) rest = rest.Mid(1);
    name = BuildFileName(folder.c_str(), rest.c_str());
    return TRUE;
}

void CNet::Reset() {
    m_state = FALSE;
    m_flagged.clear();
}
