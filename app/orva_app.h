// COrvaApp: the layout program's application object. It starts as the one running copy, finds the
// settings files, makes the user settings and the current print environment, loads the language and
// OEM bundles, sets up colour settings, cutter, printer driver and the long-lived services (importer
// registry, snapshot pool, units, font index, job size limits), registers the job template, makes the
// main frame and handles the command line. On exit it waits for snapshot work and releases everything
// in a fixed order, whatever start-up got to. It owns the recent images, the switch to another print
// environment and the adaptation of open jobs to a new device resolution.
#pragma once

#include "app/app_device.h"
#include "app/recent_images.h"
#include "platform/base/device_env.h"
#include "platform/base/list.h"
#include "platform/ui/program_instance.h"
#include "platform/ui/win_app.h"

#include <atomic>
#include <memory>
#include <vector>

class CCmdUI;
class CCommandChannel;
class CCutDevice;
class CFontIndex;
class CJobPrintRec;
class IAppCmdDevice;
struct CColorBookValues;
class CJobImportMgr;
class CResFile;
class IAlbumClient;

class COrvaApp : public CWinApp {
    DECLARE_DYNAMIC(COrvaApp)
public:
    static constexpr const char* kInstanceName = "QvUi7AppWindow";
    static constexpr UINT kMainFrameIconId = 11;
    // The fixed text of a missing language or OEM bundle.
    static constexpr const char* kBundleMissingText = "Could not load language library.\nCheck installation!";

    COrvaApp();
    // With a device of the caller's (tests).
    explicit COrvaApp(std::unique_ptr<IAppDevice> device);
    ~COrvaApp() override;

    BOOL InitInstance() override;
    int ExitInstance() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    CDocument* OpenDocumentFile(const char* lpszFileName) override;
    // An execute string of another program: shows the main window and runs its bracketed commands in
    // turn until one fails; the last result (TRUE for a string without commands).
    BOOL OnDDECommand(const char* lpszCommand) override;
    BOOL IsUserInControl() const { return m_userControl; }

    BOOL CheckSingleInstance();
    BOOL RegisterWindowClass();
    void UnregisterWindowClass();
    BOOL InitIniFiles();
    BOOL LoadResourceLibraries();
    void InitHelpFile();
    BOOL InitApp();
    BOOL ValidatePrintDriver();
    BOOL OpenSnapshotPool();
    void InitUnits();
    void InitJobSizeLimits();
    BOOL SwitchPrintEnv(const char* name);
    void ApplyResolution(double dpi);
    // Every open document of every template, each added at the head.
    void GetOpenDocuments(CList<CDocument*>& documents) const;

    void LoadRecentImages();
    void SaveRecentImages();
    void AddRecentImage(const char* path);
    const CRecentImages& GetRecentImages() const { return m_recentImages; }

    CCutDevice* GetCutDevice() const;
    IAppDevice& GetDevice() const { return *m_device; }
    CPrintUSM* GetUserSettings() const { return m_userSettings.get(); }
    CPrintEnv* GetPrintEnv() const { return m_printEnv.get(); }
    CJobImportMgr* GetImportManager() const { return m_importManager.get(); }
    CFontIndex* GetFontIndex() const { return m_fontIndex.get(); }
    BOOL IsCutterPresent() const { return m_cutterPresent; }

    // Set by File Open while it runs: a job opened then stores its folder.
    void SetFileOpenRunning(BOOL running) { m_fileOpenRunning = running; }
    // The snapshot jobs count themselves here and stop early once a stop is asked for.
    std::atomic<int>& RunningSnapshotThreads() { return m_snapshotThreads; }
    bool IsSnapshotStopRequested() const { return m_snapshotStop.load(); }
    // Has the album program refresh the out-of-date pictures of the file or files, in the background
    // (orva_app_snapshots.cpp).
    void StartSnapshotUpdate(const CString& path);
    void StartSnapshotUpdate(const std::vector<CString>& paths);
    // The album changed the picture of path (kind 0 snapshot, 1 thumbnail): drops the cached one and
    // tells every window of the window thread.
    static void OnSnapshotChanged(const CString& path, int kind);

    // The shell print ("-p job"): opens the job, prints it at once without a window and closes it.
    // 1 printed, -1 aborted, 0 failed; the program's exit code is 0 only for 1.
    int PrintShellJob(const char* path);

    // The application's commands (orva_app_cmds.cpp); a command whose dialog is not registered is
    // disabled.
    void OnFileOpen();
    void OnUpdateRecentImages(CCmdUI* pCmdUI);
    void OnFilePrintSetup();
    void OnColorGrids();
    void OnDensity();
    void OnProfileSettings();
    void OnOptions();
    void OnStartAlbum();
    void OnStartProfiler();
    void OnAppAbout();
    void OnColorBook();
    void BuildColorBookJob(const CColorBookValues& values);
    // The print settings stored with a job become the device's; FALSE when the record is another
    // printer's (nothing changed) or there is no device.
    BOOL ApplyPrintRecord(const CJobPrintRec& record);
    // What the commands change on the device; null without a device.
    IAppCmdDevice* GetCmdDevice();
    // Tests: a device of their own for the commands.
    void SetCmdDevice(std::unique_ptr<IAppCmdDevice> device);

    // Another name for the single-instance lock (tests run beside a real copy).
    void SetInstanceName(const char* name) { m_program.SetWindowName(name); }

private:
    void MapAppCommands();
    void MapAppUpdates();
    // A bundle named by a setting, always taken from the program's bundle folder.
    bool AddBundle(const CString& name, std::shared_ptr<const CResFile>& out);
    void RemoveBundles();
    void ApplyClassIcon();
    BOOL RegisterJobTemplate();
    BOOL CreateMainFrame();
    CString ExeBaseName() const;

    std::shared_ptr<const CResFile> m_languageBundle;
    std::shared_ptr<const CResFile> m_oemBundle;
    std::unique_ptr<IAlbumClient> m_albumClient;
    std::unique_ptr<IAppDevice> m_device;
    std::unique_ptr<CJobImportMgr> m_importManager;
    CRecentImages m_recentImages;
    CString m_userIniPath;
    CString m_helpFilePath;
    BOOL m_fileOpenRunning = FALSE;
    BOOL m_cutterPresent = FALSE;
    std::atomic<int> m_snapshotThreads{0};
    std::atomic<bool> m_snapshotStop{false};
    std::unique_ptr<CFontIndex> m_fontIndex;
    CProgramInstance m_program{kInstanceName, kMainFrameIconId};
    std::unique_ptr<CPrintUSM> m_userSettings;
    std::unique_ptr<CPrintEnv> m_printEnv;
    bool m_snapshotPoolOpen = false;
    bool m_started = false;
    int m_shellPrintResult = -2;   // -2: no shell print
    std::unique_ptr<IAppCmdDevice> m_cmdDevice;
    BOOL m_userControl = FALSE;
    std::unique_ptr<CCommandChannel> m_commandChannel;
};

// The application object, when it is a COrvaApp.
COrvaApp* GetOrvaApp();
