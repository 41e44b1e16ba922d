// CWinApp: the application object. One exists per program (AfxGetApp); AfxWinMain runs it:
// InitInstance, the message loop (Run) with idle processing (OnIdle: the update handlers of the
// bars run there), ExitInstance. Every input message of the window thread passes its
// PreTranslateMessage first (the application-wide input filter, then the windows from the one the
// message is for up to the main window: accelerators live there). It holds the document templates,
// opens documents (File New, File Open, the recent-file list, files given on the command line),
// and keeps its profile: the settings file behind GetProfileString and WriteProfileString, where
// the recent-file list and the bars' state are stored.
#pragma once

#include "platform/base/cstring.h"
#include "platform/base/list.h"
#include "platform/ui/cmd_target.h"
#include "platform/ui/win_messages.h"

#include <memory>
#include <vector>

class CCmdUI;
class CCommandLineInfo;
class CDocTemplate;
class CDocument;
class CRecentFileList;
class CWnd;
class QCursor;
class QIcon;
typedef QCursor* HCURSOR;

class CWinApp : public CCmdTarget {
    DECLARE_DYNAMIC(CWinApp)
public:
    explicit CWinApp(const char* lpszAppName = nullptr);
    ~CWinApp() override;

    virtual BOOL InitApplication();
    virtual BOOL InitInstance();
    virtual int ExitInstance();
    // The message loop until the main window goes (or PostQuitMessage); then ExitInstance.
    virtual int Run();
    // TRUE while there is more idle work: lCount 0 updates the bars of every frame.
    virtual BOOL OnIdle(LONG lCount);
    virtual BOOL PreTranslateMessage(MSG* pMsg);

    void AddDocTemplate(CDocTemplate* pTemplate);
    POSITION GetFirstDocTemplatePosition() const { return m_templateList.GetHeadPosition(); }
    CDocTemplate* GetNextDocTemplate(POSITION& pos) const { return m_templateList.GetNext(pos); }
    // Opens (or, when open already, activates) the document of the path with the template that
    // matches it best; null when it cannot be opened (the user has been told why).
    virtual CDocument* OpenDocumentFile(const char* lpszFileName);
    virtual void AddToRecentFileList(const char* lpszPathName);
    virtual BOOL SaveAllModified();
    void CloseAllDocuments(BOOL bEndSession);
    int GetOpenDocumentCount() const;

    void ParseCommandLine(CCommandLineInfo& rCmdInfo);
    BOOL ProcessShellCommand(CCommandLineInfo& rCmdInfo);
    // Documents may be opened by other programs through the command channel.
    void EnableShellOpen() { m_bShellOpen = TRUE; }
    BOOL IsShellOpenEnabled() const { return m_bShellOpen; }
    // The shell's own commands from another program: [open("file")] opens the file, [print("file")]
    // prints it directly (a document opened for it is closed again); FALSE for any other text.
    virtual BOOL OnDDECommand(const char* lpszCommand);

    // The standard recent-file list (section "Recent File List", entries "File1" ...).
    void LoadStdProfileSettings(UINT nMaxMRU = 4);
    void SaveStdProfileSettings();
    CString GetProfileString(const char* lpszSection, const char* lpszEntry, const char* lpszDefault = nullptr);
    // A null value removes the entry; a null entry removes the section.
    BOOL WriteProfileString(const char* lpszSection, const char* lpszEntry, const char* lpszValue);
    UINT GetProfileInt(const char* lpszSection, const char* lpszEntry, int nDefault);
    BOOL WriteProfileInt(const char* lpszSection, const char* lpszEntry, int nValue);

    HCURSOR LoadCursor(UINT nIDResource) const;
    HCURSOR LoadStandardCursor(unsigned idc) const;
    QIcon* LoadIcon(UINT nIDResource) const;

    // The file dialog of File Open and Save As, with the filters of the templates (all of them,
    // or pTemplate's) and "All Files".
    BOOL DoPromptFileName(CString& fileName, UINT nIDSTitle, DWORD lFlags, BOOL bOpenFileDialog, CDocTemplate* pTemplate);

    // Command handlers the programs map to their commands.
    void OnFileNew();
    void OnFileOpen();
    BOOL OnOpenRecentFile(UINT nID);
    void OnUpdateRecentFileMenu(CCmdUI* pCmdUI);
    void OnAppExit();

    // Destroys what the framework made of Qt for the application: the main window with its frames
    // and views, the documents, and the templates with their shared menus. AfxWinMain calls it
    // before its Qt application goes, and the Qt application's end calls it when the program made
    // the Qt application itself; the destructor calls it too.
    void ReleaseWindowObjects();

    CWnd* m_pMainWnd = nullptr;
    int m_nCmdShow = SW_SHOWNORMAL;
    // Point at strings the program keeps (or at the application's own copies).
    const char* m_pszAppName = nullptr;
    const char* m_pszProfileName = nullptr;
    const char* m_pszHelpFilePath = nullptr;
    const char* m_pszExeName = nullptr;
    CRecentFileList* m_pRecentFileList = nullptr;
    // The command line without the program name.
    std::vector<CString> m_args;
    CCommandLineInfo* m_pCmdInfo = nullptr;

protected:
    CString m_appName, m_profileName, m_exeName;
    CList<CDocTemplate*> m_templateList;
    std::vector<std::unique_ptr<CDocTemplate>> m_templates;
    std::unique_ptr<CRecentFileList> m_recentFiles;
    BOOL m_bShellOpen = FALSE;
    int m_nExitCode = 0;
    int m_nSavedCmdShow = SW_SHOWNORMAL;
};

CWinApp* AfxGetApp();
CWnd* AfxGetMainWnd();
// True once PostQuitMessage asked the message loop to end (until the loop ends).
BOOL AfxIsQuitPending();
const char* AfxGetAppName();

// Runs the application: makes the Qt application when there is none, sets the "C" number locale,
// installs the input filter and the idle processing, and runs InitInstance, Run and ExitInstance.
int AfxWinMain(int argc, char** argv);
// Installs the application-wide input filter and idle processing (AfxWinMain does it; tests may).
void AfxInstallMessageHooks();
// Runs the idle processing once, as when the message queue has become empty.
void AfxRunIdle();
