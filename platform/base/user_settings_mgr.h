// CUserSettingsMgr: the user-level settings file, used wherever a CIniFile is expected. A value
// missing from the user file is taken from the main file, and so are the key names of a section the
// user file does not have, so an installation can preset user entries and lists; puts, sections and
// deletions act on the user file only.
#pragma once

#include "platform/base/ini_file.h"

class CUserSettingsMgr : public CIniFile {
public:
    CUserSettingsMgr(const char* userIniPath, CIniFile* mainIni) : CIniFile(userIniPath), m_main(mainIni) {}
    ~CUserSettingsMgr() override = default;

    CIniFile* GetMainIni() const { return m_main; }

    std::vector<CString> SectionKeys(const char* section) const override;

protected:
    bool Lookup(const char* section, const char* key, std::string& value) const override;

private:
    CIniFile* m_main;  // not owned
};
