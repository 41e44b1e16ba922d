// Print and cut environments: named groups of settings, each kept in a section of its own in the
// user settings file. An environment object is bound to its section, so it stays valid when the
// environment is renamed.
#pragma once

#include <memory>
#include <vector>

#include "platform/base/cstring.h"
#include "platform/base/ini_entry.h"
#include "platform/base/user_settings_mgr.h"
#include "platform/base/win_types.h"

class CDeviceEnv {
public:
    CDeviceEnv(CIniFile* settings, const char* section) : m_settings(settings), m_section(section) {}
    virtual ~CDeviceEnv() = default;

    CIniFile* GetSettings() const { return m_settings; }
    const CString& GetSectionName() const { return m_section; }

    CString GetString(const _SECTIONENTRY& entry) const;
    CString GetString(const char* key, const char* defaultValue) const;
    int GetInt(const _SECTIONENTRY& entry) const;
    BOOL PutString(const _SECTIONENTRY& entry, const char* text);
    BOOL PutInt(const _SECTIONENTRY& entry, int value);
    int GetIndexedInt(const _SECTIONENTRY& entry, int index) const;
    BOOL PutIndexedInt(const _SECTIONENTRY& entry, int index, int value);

protected:
    CIniFile* m_settings;  // not owned
    CString m_section;
};

class CCutEnv : public CDeviceEnv {
public:
    CCutEnv(CIniFile* settings, const char* section) : CDeviceEnv(settings, section) {}
};

class CPrintUSM;

class CPrintEnv : public CDeviceEnv {
public:
    // The environment of that name; a null or empty name means the current environment.
    CPrintEnv(CPrintUSM* settings, const char* name);

    const CString& GetName() const { return m_name; }
    CString GetDescription() const;
    BOOL PutDescription(const char* text);
    // The stored dither method and the method names listed in the main file's section named by the
    // environment's dither list entry.
    void GetDither(CString& method, std::vector<CString>& names) const;
    template <class StringList>
    void GetDither(CString& method, StringList& list) const {
        std::vector<CString> names;
        GetDither(method, names);
        list.RemoveAll();
        for (const CString& name : names) list.AddTail(name);
    }

private:
    CPrintUSM* m_usm;  // not owned
    CString m_name;
};

// QvUi7's user settings manager: the print environments, listed as the keys of
// Sec_PrintEnvironments (key = environment name, value = its section), and the current one.
class CPrintUSM : public CUserSettingsMgr {
public:
    CPrintUSM(const char* userIniPath, CIniFile* mainIni) : CUserSettingsMgr(userIniPath, mainIni) {}

    std::unique_ptr<CPrintEnv> CreatePrintEnv(const char* name);
    // Copies an environment, or starts one from a printer-driver entry of the main file's
    // IniJetdevLibs section. FALSE when the name is empty or taken or the template is unknown.
    BOOL AddPrintEnv(const char* newName, const char* templateName, const char* description);
    BOOL DelPrintEnv(const char* name);
    // Renames the entry and keeps its section; the current environment follows the rename.
    BOOL ChangePrintEnv(const char* oldName, const char* newName);
    CString GetActualDriver() const;

    // The section that holds the named environment's settings.
    CString SectionOf(const char* name) const;
};
