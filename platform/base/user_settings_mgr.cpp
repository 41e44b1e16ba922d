/*
 * Asks the user file first and the main file, when there is one, second; an existing user section
 * hides the main file's key names, yet its missing values still fall back singly.
 */
#include "platform/base/user_settings_mgr.h"

bool CUserSettingsMgr::Lookup(const char* section, const char* key, std::string& value) const {
    if (CIniFile::Lookup(section, key, value)) return true;
    if (!m_main) return false;
    std::optional<std::string> found = m_main->Read().Get(section ? section : "", key ? key : "");
    if (!found) return false;
    value = *found;
    return true;
}

std::vector<CString> CUserSettingsMgr::SectionKeys(const char* section) const {
    if (!m_main || CIniFile::HasSection(section)) return CIniFile::SectionKeys(section);
    return m_main->SectionKeys(section);
}
