// CProfilerApp: the profiler program's application object. It starts as the one running copy, finds
// the settings files, makes the profiler settings and the user settings, loads the language bundle
// (a data bundle, never code), makes the profile folders of a fresh configuration, reads the recent
// files and makes the main frame with its start window. A file named on the command line is not
// opened: it only switches the splash off; the flag "NoProfile" makes wizards save no profile.
// On exit it releases everything in a fixed order, whatever start-up got to.
#pragma once

#include "platform/base/cstring.h"
#include "platform/ui/command_line_info.h"
#include "platform/ui/program_instance.h"
#include "platform/ui/win_app.h"

#include <memory>

class CProfilerSettings;
class CResFile;
class CUserSettingsMgr;

class CProfilerApp : public CWinApp {
    DECLARE_DYNAMIC(CProfilerApp)
public:
    static constexpr const char* kInstanceName = "Huel6AppWindow";
    static constexpr UINT kIconId = 128;
    static constexpr UINT kMainFrameId = 128;
    static constexpr const char* kBundleMissingText = "Could not load language library.\nCheck installation.";
    static constexpr const char* kRecentSection = "Recent File List Huel";

    CProfilerApp();
    ~CProfilerApp() override;

    BOOL InitInstance() override;
    int ExitInstance() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    // A file of the recent-file list: the main frame runs its kind's wizard over it.
    CDocument* OpenDocumentFile(const char* lpszFileName) override;

    void OnAppAbout();

    int GetNoProfile() const { return m_noProfile; }
    void SetNoProfile(int noProfile) { m_noProfile = noProfile; }
    CProfilerSettings* GetSettings() const { return m_settings.get(); }
    CUserSettingsMgr* GetUserSettings() const { return m_userSettings.get(); }
    BOOL HasLanguageBundle() const { return m_languageBundle != nullptr; }

    // Another name for the single-instance lock (tests run beside a real copy).
    void SetInstanceName(const char* name) { m_program.SetWindowName(name); }
    // How long the splash shows alone before the main window comes up (tests start without it).
    static constexpr unsigned long kSplashPauseMs = 1000;
    void SetSplashPause(unsigned long ms) { m_splashPauseMs = ms; }

    // The seven profile folders, and the base itself, when the base is the configuration's own
    // "Profiles"; another base is left as it is. FALSE when a folder cannot be made.
    static BOOL CreateDefaultProfileFolders(const CString& base);

private:
    BOOL InitIniFiles();
    BOOL LoadLanguageLibrary();
    void LoadRecentFiles();
    BOOL CreateMainFrame();
    CString ExeBaseName() const;

    CProgramInstance m_program{kInstanceName, kIconId};
    std::unique_ptr<CProfilerSettings> m_settings;
    std::unique_ptr<CUserSettingsMgr> m_userSettings;
    std::shared_ptr<const CResFile> m_languageBundle;
    CString m_userIniPath;
    CString m_title;
    CString m_languageName;
    int m_noProfile = 0;
    unsigned long m_splashPauseMs = kSplashPauseMs;
    bool m_started = false;
};

// The command line of the profiler: "/NoProfile" or "-noprofile" (any case) sets the flag.
class CProfilerCmdLineInfo : public CCommandLineInfo {
public:
    explicit CProfilerCmdLineInfo(CProfilerApp* app) : m_app(app) {}
    void ParseParam(const char* pszParam, BOOL bFlag, BOOL bLast) override;

private:
    CProfilerApp* m_app;
};

// The application object, when it is a CProfilerApp.
CProfilerApp* GetProfilerApp();
