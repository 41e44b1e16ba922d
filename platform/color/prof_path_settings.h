// CProfPathSettings: the settings base that qvui7 and huel7 share: the colour-profile folders below one
// base folder, the current monitor, input RGB and input CMYK profiles, the instrument settings, the user
// resource bundle and the monitor colour link. The profiler's own settings (CProfilerSettings) and
// qvui7's colour settings (CAppSettings) derive from it.
//
// A monitor profile that gives no link is reported once for its path: later calls of
// GetMonitorColorLink do not try the same path again, and SetMonitorProfile or LoadMonitorColorLink try
// afresh. The user resource bundle is a data bundle (.res), never code; it is searched after the
// process resource chain.
#pragma once

#include <memory>

#include "platform/base/cstring.h"
#include "platform/color/common_settings_base.h"

class CResFile;
struct _INIENTRY;

// The folders below the profile base folder.
inline constexpr const char* PROFILE_FOLDER_DOC = "Doc";
inline constexpr const char* PROFILE_FOLDER_PRINTER = "Printer";
inline constexpr const char* PROFILE_FOLDER_MONITOR = "Monitor";
inline constexpr const char* PROFILE_FOLDER_INPUT_RGB = "InputRgb";
inline constexpr const char* PROFILE_FOLDER_INPUT_CMYK = "InputCmyk";
inline constexpr const char* PROFILE_FOLDER_PS_RENDER = "PsRender";
inline constexpr const char* PROFILE_FOLDER_DENSITY = "Density";
// In the order CreateProfileFolders makes them.
inline constexpr const char* PROFILE_FOLDERS[] = {
    PROFILE_FOLDER_DOC,       PROFILE_FOLDER_PRINTER,   PROFILE_FOLDER_MONITOR, PROFILE_FOLDER_INPUT_RGB,
    PROFILE_FOLDER_INPUT_CMYK, PROFILE_FOLDER_PS_RENDER, PROFILE_FOLDER_DENSITY,
};

class CProfPathSettings : public CCommonSettingsBase {
public:
    // quiet non-zero: no message boxes from this object.
    explicit CProfPathSettings(int quiet = 0);
    ~CProfPathSettings() override;
    CProfPathSettings(const CProfPathSettings&) = delete;
    CProfPathSettings& operator=(const CProfPathSettings&) = delete;

    // CCommonSettingsBase
    CIniFile* GetIniFile() override;
    CUserSettingsMgr* GetUserSettings() override { return m_userSettings; }
    std::unique_ptr<BYTE[]> LoadResourceCopy(unsigned id, unsigned type, size_t* size) override;
    std::unique_ptr<BYTE[]> LoadResourceData(const CResId& name, const CResId& type, size_t* size) override;
    CMdlColorLink* GetMonitorColorLink() override;
    const CString& GetColorimeterPort() override { return m_colorimeterPort; }
    int GetColorimeterId() override { return m_colorimeterId; }
    int GetColorimeterNoBeep() override { return m_colorimeterNoBeep; }
    int GetGretagConsistency() override { return m_gretagConsistency; }
    const CString& GetInputRgbProfilePath() override { return m_inputRgbPath; }
    CString GetInputRgbFolder() override;

    // Reads the entries: profile folders and names, instrument settings.
    virtual void LoadSettings();

    // Sets the file of the global main settings file.
    void SetIniFileName(const char* path);
    // Not owned.
    void SetUserSettings(CUserSettingsMgr* settings) { m_userSettings = settings; }
    // LoadSettings, the monitor link, then the user resource bundle named by IniUdefRes.
    void LoadAll();

    CString GetBasePath() const { return m_basePath; }
    // Stores and writes the base folder. Profile paths and the monitor link keep the old folder until
    // their profiles are set again.
    void SetBasePath(const char* path);
    CString GetDocFolder() const;
    CString GetPrinterFolder() const;
    CString GetMonitorFolder() const;
    CString GetInputCmykFolder() const;
    CString GetPsRenderFolder() const;
    CString GetDensityFolder() const;

    const CString& GetMonitorProfileName() const { return m_monitorName; }
    const CString& GetMonitorProfilePath() const { return m_monitorPath; }
    const CString& GetInputRgbProfileName() const { return m_inputRgbName; }
    const CString& GetInputCmykProfileName() const { return m_inputCmykName; }
    const CString& GetInputCmykProfilePath() const { return m_inputCmykPath; }

    // Each keeps the file part of the path as the profile's name, rebuilds the full path in the
    // profile's folder and writes the name. SetMonitorProfile then makes the monitor link again.
    void SetMonitorProfile(const char* path);
    void SetInputRgbProfile(const char* path);
    // An empty name means no input CMYK profile.
    void SetInputCmykProfile(const char* path);
    // The same for this run only: the stored entry keeps the operator's profile.
    void SwitchInputCmykProfile(const char* path);

    void SetColorimeterPort(const char* port);
    void SetColorimeterId(int id);
    void SetColorimeterNoBeep(int noBeep);

    // Makes the monitor link from the monitor folder and name; FALSE (and no link) when the profile
    // gives none.
    BOOL LoadMonitorColorLink();
    // Drops the link, e.g. while the monitor profile file is rewritten.
    void ReleaseMonitorColorLink();

    // Whether a user resource bundle is loaded.
    bool HasUserBundle() const { return m_udefRes != nullptr; }

    // Creates the seven profile folders below base (not base itself); 1 when all exist afterwards, 0 at
    // the first one that cannot be made (the ones made so far remain).
    static int CreateProfileFolders(const char* base);

protected:
    int IsQuiet() const { return m_quiet; }
    // The user settings, or the main settings file while none are set.
    CIniFile& UserIni();
    // A folder below the current base folder.
    CString ProfileFolder(const char* name) const;

private:
    // Keeps the name and path of a profile in folder from a path or name, and writes the name.
    void StoreProfileName(const char* path, const CString& folder, const _INIENTRY& entry, CString& name,
                          CString& fullPath);
    void LoadUserBundle();
    void Report(unsigned stringId);

    CUserSettingsMgr* m_userSettings = nullptr;  // not owned
    CString m_udefResName;
    std::shared_ptr<const CResFile> m_udefRes;
    CString m_colorimeterPort;
    int m_colorimeterNoBeep = 0;
    int m_colorimeterId = 0;
    int m_gretagConsistency = 3;
    CString m_basePath;
    CString m_monitorName;
    CString m_monitorPath;
    std::unique_ptr<CMdlColorLink> m_monitorLink;
    CString m_inputRgbName;
    CString m_inputRgbPath;
    CString m_inputCmykName;
    CString m_inputCmykPath;
    int m_quiet;
    // The monitor profile path whose link failed and was reported; not tried again by the getter.
    CString m_failedMonitorPath;
    bool m_monitorFailed = false;
};
