/*
 * Runs the program from start to exit. InitInstance builds the parts in order of dependence:
 * settings files, user settings, resource bundles, services, job template, main frame and finally
 * the command line. A step that fails returns FALSE, so ExitInstance and the destructor have to
 * cope with members that were never made. Commands from other programs arrive as bracketed strings
 * and run against the same application object. ExitInstance waits for snapshot work before it
 * releases the services, and derives the exit code from how far the start got.
 */
#include "app/orva_app.h"

#include "app/app_cmd_device.h"
#include "app/app_services.h"
#include "app/command_channel.h"
#include "app/dde_command.h"
#include "app/job_doc.h"
#include "dialogs/error_reports.h"
#include "app/job_doc_services.h"
#include "app/job_size_limits.h"
#include "app/main_frame.h"
#include "app/snapshot.h"
#include "colormgmt/app_settings.h"
#include "colormgmt/unit_table.h"
#include "engine/img_suppl_note.h"
#include "engine/job_import_mgr.h"
#include "output/cutter_plugin.h"
#include "platform/base/config_folder.h"
#include "platform/base/ini_entries.h"
#include "platform/base/message_service.h"
#include "platform/base/paths.h"
#include "platform/base/res_chain.h"
#include "platform/base/res_file.h"
#include "platform/ui/command_line_info.h"
#include "platform/ui/doc_template.h"
#include "platform/ui/mdi_child_wnd.h"
#include "postscript/font_index.h"
#include "resources/common/color_settings_ids.h"

#include <QApplication>
#include <QIcon>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

IMPLEMENT_DYNAMIC(COrvaApp, CWinApp)

namespace {

// Resource ids of the main frame and the job template.
constexpr UINT kMainFrameId = 11;
constexpr UINT kJobTemplateId = 12;

}  // namespace

// Gives null when there is no application object or when it is of another class, so callers must
// check the result.
COrvaApp* GetOrvaApp() { return dynamic_cast<COrvaApp*>(AfxGetApp()); }

COrvaApp::COrvaApp() : COrvaApp(std::make_unique<CAppDeviceHandle>()) {}

COrvaApp::COrvaApp(std::unique_ptr<IAppDevice> device) : m_device(std::move(device)) { MapAppCommands(); }

COrvaApp::~COrvaApp() {
    // The base class holds raw pointers into these two strings. They are cleared here because the
    // strings are destroyed before the base destructor runs.
    if (!m_helpFilePath.IsEmpty()) m_pszHelpFilePath = nullptr;
    if (!m_userIniPath.IsEmpty()) m_pszProfileName = nullptr;
    m_recentImages.Clear();
    m_cmdDevice.reset();
    // The device reads its environment, which reads the user settings.
    m_device.reset();
    m_printEnv.reset();
    // The global settings are detached only if they still point to this object's user settings, so
    // a replacement set by someone else stays. This must precede the reset, which would leave a
    // dangling pointer.
    if (GetAppSettings().GetUserSettings() == m_userSettings.get()) GetAppSettings().SetUserSettings(nullptr);
    m_userSettings.reset();
}

CString COrvaApp::ExeBaseName() const { return m_pszExeName ? CString(m_pszExeName) : CString("qvui7"); }

BOOL COrvaApp::InitInstance() {
    if (!CheckSingleInstance()) return FALSE;
    if (!RegisterWindowClass()) return FALSE;

    const COrvaAppServices& services = GetOrvaAppServices();
    CCommandLineInfo info;
    // This parse serves only the splash decision. The command that is carried out comes from a
    // second parse, once the main frame exists.
    ParseCommandLine(info);
    if (services.enableSplash)
        services.enableSplash(info.m_bShowSplash && info.m_nShellCommand == CCommandLineInfo::FileNew);

    if (!InitIniFiles()) return FALSE;
    // The user settings need the path that InitIniFiles found. The print environment, the recent
    // images and InitApp in turn use these settings, so this block cannot move down.
    m_userSettings = std::make_unique<CPrintUSM>(m_userIniPath.c_str(), &IniFile);
    GetAppSettings().SetUserSettings(m_userSettings.get());
    m_printEnv = m_userSettings->CreatePrintEnv(nullptr);
    LoadRecentImages();
    if (!LoadResourceLibraries()) return FALSE;
    // Has to follow the loading of the bundles, which hold the icon.
    ApplyClassIcon();
    GetAppSettings().Init();
    // Sockets need no start-up here.
    m_cutterPresent = LoadCutterPlugin() != 0;
    if (!InitApp()) return FALSE;

    if (!RegisterJobTemplate()) return FALSE;
    if (!CreateMainFrame()) return FALSE;
    if (services.registerCommands) services.registerCommands(*this);
    EnableShellOpen();
    // Requests from other programs are accepted only from here on, when frame and commands are in
    // place.
    if (services.startCommandChannel) m_commandChannel = services.startCommandChannel(*this);

    CCommandLineInfo shell;
    ParseCommandLine(shell);
    // Without a job template there is no empty job to start with.
    if (shell.m_nShellCommand == CCommandLineInfo::FileNew && !GetFirstDocTemplatePosition())
        shell.m_nShellCommand = CCommandLineInfo::FileNothing;
    if (shell.m_nShellCommand == CCommandLineInfo::FilePrint) {
        // The program ends once the job is printed; the main window is never shown.
        m_shellPrintResult = PrintShellJob(shell.m_strFileName.c_str());
        // FALSE is not a failure here: it ends the program without a message loop, and
        // ExitInstance forms the exit code from the stored result.
        return FALSE;
    }
    if (!ProcessShellCommand(shell) || !m_pMainWnd) return FALSE;

    auto* frame = static_cast<CMainFrame*>(m_pMainWnd);
    frame->DragAcceptFiles(TRUE);
    int show = m_nCmdShow;
    // Only a normal start takes over the maximised state; a start asked to be minimised or hidden
    // keeps its own show mode.
    if (show == SW_SHOWNORMAL && frame->WasCreatedMaximised()) show = SW_SHOWMAXIMIZED;
    frame->ShowWindow(show);
    frame->UpdateWindow();
    // Set as the last step, so that ExitInstance can tell a complete start from one that stopped
    // on the way.
    m_started = true;
    return TRUE;
}

BOOL COrvaApp::CheckSingleInstance() { return m_program.CheckSingleInstance(); }

BOOL COrvaApp::RegisterWindowClass() { return m_program.RegisterWindowClass(); }

// The class's icon is the program's: every window shows it. It lives in the bundles.
void COrvaApp::ApplyClassIcon() { m_program.ApplyClassIcon(); }

void COrvaApp::UnregisterWindowClass() { m_program.UnregisterWindowClass(); }

BOOL COrvaApp::InitIniFiles() {
    CString error;
    if (!OpenSettingsFiles(&error)) {
        AfxMessageBox(error, MB_ICONSTOP);
        return FALSE;
    }
    GetAppSettings().SetIniFileName(GetMainIniPath().c_str());
    m_userIniPath = GetUserIniPath();
    // The base class keeps only this pointer, so m_userIniPath must not be changed while it is in
    // use.
    m_pszProfileName = m_userIniPath.c_str();
    return TRUE;
}

void COrvaApp::LoadRecentImages() {
    // The base class keeps up to four recent files of its own; the recent images are a separate
    // list in the user settings.
    LoadStdProfileSettings(4);
    m_recentImages.Load(*m_userSettings);
}

void COrvaApp::SaveRecentImages() {
    if (m_userSettings) m_recentImages.Save(*m_userSettings);
}

void COrvaApp::AddRecentImage(const char* path) { m_recentImages.Add(CString(path ? path : "")); }

bool COrvaApp::AddBundle(const CString& name, std::shared_ptr<const CResFile>& out) {
    // Only the file name counts: bundles are data of the program's own folder.
    std::string path = ResolveBundlePath(SplitFileName(name.c_str()), DefaultBundleFolder());
    auto bundle = std::make_shared<CResFile>();
    if (!bundle->LoadFile(path)) return false;
    AfxGetResourceChain().Add(bundle);
    // The caller keeps the bundle too, because RemoveBundles needs its address to take it out of
    // the resource chain again.
    out = bundle;
    return true;
}

BOOL COrvaApp::LoadResourceLibraries() {
    CString language = IniFile.GetString(IniQvLangDll);
    if (language.IsEmpty()) language = ExeBaseName() + ".dll";
    CString oem = IniFile.GetString(IniVaZidDll);
    if (oem.IsEmpty()) oem = "VaZid.dll";
    if (!AddBundle(language, m_languageBundle) || !AddBundle(oem, m_oemBundle)) {
        // The text is a constant in the program, since a text from a bundle could not be relied on
        // at this point. If only the second bundle failed, the first stays in the chain until
        // RemoveBundles.
        AfxMessageBox(kBundleMissingText, MB_ICONSTOP, 0);
        return FALSE;
    }
    return TRUE;
}

// Also works after a start that loaded one bundle or none. Each bundle leaves the chain before its
// pointer is reset, as the pointer identifies it there.
void COrvaApp::RemoveBundles() {
    if (m_languageBundle) AfxGetResourceChain().Remove(m_languageBundle.get());
    if (m_oemBundle) AfxGetResourceChain().Remove(m_oemBundle.get());
    m_languageBundle.reset();
    m_oemBundle.reset();
}

void COrvaApp::InitHelpFile() {
    m_helpFilePath = IniFile.GetString(IniQvHelpFile);
    if (m_helpFilePath.IsEmpty()) m_helpFilePath = ExeBaseName() + ".hlp";
    m_pszHelpFilePath = m_helpFilePath.c_str();
}

BOOL COrvaApp::InitApp() {
    InitHelpFile();
    if (!ValidatePrintDriver()) return FALSE;
    const COrvaAppServices& services = GetOrvaAppServices();
    if (services.createAlbumClient) {
        m_albumClient = services.createAlbumClient();
        // A client that exists but does not start ends the program's start. If the factory returns
        // no client, the start goes on without one.
        if (m_albumClient && m_albumClient->Start() != 0) return FALSE;
    }
    m_importManager = std::make_unique<CJobImportMgr>(m_userSettings.get(), [](unsigned id) { return LoadResString(id); });
    if (!OpenSnapshotPool()) return FALSE;
    InitUnits();
    CImgSupplNote::SetFont(nullptr);
    m_fontIndex = std::make_unique<CFontIndex>();
    InitJobSizeLimits();

    // The services are copied, changed and set again, so the entries filled in elsewhere are kept.
    // The two pointers stay owned by this object, and ExitInstance withdraws them.
    CJobDocServices docServices = GetJobDocServices();
    docServices.importManager = m_importManager.get();
    docServices.printDevice = m_device->GetHandle();
    SetJobDocServices(docServices);
    return TRUE;
}

BOOL COrvaApp::OpenSnapshotPool() {
    if (!CSnapshot::CheckVersion()) {
        ReportAppError("PIXVAULT.DLL");
        return FALSE;
    }
    CSnapshot::OpenPool();
    // Tells ExitInstance that there is a pool to close; a failed version check leaves it false.
    m_snapshotPoolOpen = true;
    CSnapshot::LimitPool(m_userSettings->GetInt(IniSnapshotCache));
    return TRUE;
}

void COrvaApp::InitUnits() {
    CUnitTable* units = GetAppSettings().GetUnitTable();
    if (!units) return;
    units->LoadFromIni(IniUnits);
    units->LoadFromResource(IDS_BUILTIN_UNITS);
    const int count = units->GetUnitCount();
    const int wanted = m_userSettings->GetInt(IniDefaultUnit);
    // The count covers the units of both sources, so it is taken after both loads. With 5 units a
    // stored 9 selects 4, while a negative number or an empty table selects 0.
    units->SetCurrentUnit(wanted < 1 || count == 0 ? 0 : std::min(wanted, count - 1));
    const double horizontal = m_device->GetResolutionX();
    units->SetResolution(horizontal);
    units->SetRatio(ResolutionRatio(horizontal, m_device->GetResolutionY()));
}

BOOL COrvaApp::RegisterJobTemplate() {
    const COrvaAppServices& services = GetOrvaAppServices();
    // Having no view class is not an error. No template is registered, and InitInstance then turns
    // the default "new file" command into doing nothing.
    if (!services.jobViewClass) return TRUE;
    const CRuntimeClass* frame = services.jobFrameClass ? services.jobFrameClass : RUNTIME_CLASS(CMDIChildWnd);
    AddDocTemplate(new CMultiDocTemplate(kJobTemplateId, RUNTIME_CLASS(CJobDoc), frame, services.jobViewClass));
    return TRUE;
}

BOOL COrvaApp::CreateMainFrame() {
    auto* frame = new CMainFrame;
    frame->SetUserSettings(m_userSettings.get());
    if (!frame->LoadFrame(kMainFrameId, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE)) {
        // A frame whose window was made goes with it; one that never got a window is ours to delete.
        if (frame->GetSafeHwnd()) frame->DestroyWindow();
        else delete frame;
        return FALSE;
    }
    m_pMainWnd = frame;
    return TRUE;
}

BOOL COrvaApp::PreTranslateMessage(MSG* pMsg) {
    const COrvaAppServices& services = GetOrvaAppServices();
    // The splash filter sees each message first, and one that it takes goes no further.
    if (services.filterSplashInput && services.filterSplashInput(pMsg)) return TRUE;
    return CWinApp::PreTranslateMessage(pMsg);
}

CDocument* COrvaApp::OpenDocumentFile(const char* lpszFileName) {
    // The folder is remembered only for a job opened through File Open, not for one from the
    // command line or another program. It is stored before the job is opened, whether or not that
    // succeeds.
    if (m_fileOpenRunning && m_userSettings && lpszFileName) {
        CString folder = SplitPathName(lpszFileName);
        if (!folder.IsEmpty()) {
            // "D:" alone means the current folder of that drive, so it becomes "D:/", its root.
            if (folder.str().back() == ':') folder += "/";
            m_userSettings->PutString(IniQvLastJobFolder, folder.c_str());
        }
    }
    return CWinApp::OpenDocumentFile(lpszFileName);
}

namespace {

// The pieces between the brackets of an execute string, without blanks at their ends; blank pieces
// are dropped.
std::vector<CString> CommandPieces(const char* text) {
    std::vector<CString> pieces;
    std::string piece;
    auto flush = [&] {
        CString trimmed(piece.c_str());
        trimmed.TrimLeft();
        trimmed.TrimRight();
        if (!trimmed.IsEmpty()) pieces.push_back(trimmed);
        piece.clear();
    };
    for (const char* p = text ? text : ""; *p; ++p) {
        if (*p == '[' || *p == ']') flush();
        else piece += *p;
    }
    // Keeps text after the last bracket, and the whole string when it has no brackets.
    flush();
    return pieces;
}

}  // namespace

BOOL COrvaApp::OnDDECommand(const char* lpszCommand) {
    auto* frame = dynamic_cast<CMainFrame*>(m_pMainWnd);
    if (frame) {
        // A start for other programs kept the window hidden until now.
        if (m_nCmdShow == SW_HIDE) m_nCmdShow = m_nSavedCmdShow;
        int show = m_nCmdShow;
        // The value -1 is left by an earlier command string. From then on the window is only
        // restored from an icon or shown as it is, without going back to its start-up mode.
        if (show == -1 || show == SW_SHOWNORMAL) show = frame->IsIconic() ? SW_RESTORE : SW_SHOW;
        frame->ShowWindow(show);
        if (show != SW_MINIMIZE && show != SW_HIDE) frame->SetForegroundWindow();
    }
    BOOL result = TRUE;
    CDdeCommandContext context;
    for (const CString& piece : CommandPieces(lpszCommand)) {
        // The brackets were removed by the split and are put back, as both parsers get the
        // bracketed form. The context is shared by all pieces of one string, so a command can
        // build on an earlier one.
        const CString text = "[" + piece + "]";
        CDdeCommand command;
        result = command.Parse(text.c_str()) ? command.Execute(this, frame, &context) : CWinApp::OnDDECommand(text.c_str());
        if (!result) break;
    }
    // Reached after a failed command as well, so the user gets control and the start-up show mode
    // is used up in either case.
    m_userControl = TRUE;
    m_nCmdShow = -1;
    return result;
}

// Adding at the head reverses the order: the last document of the last template comes first.
void COrvaApp::GetOpenDocuments(CList<CDocument*>& documents) const {
    POSITION pos = GetFirstDocTemplatePosition();
    while (pos) {
        CDocTemplate* tmpl = GetNextDocTemplate(pos);
        POSITION doc = tmpl->GetFirstDocPosition();
        while (doc) documents.AddHead(tmpl->GetNextDoc(doc));
    }
}

CCutDevice* COrvaApp::GetCutDevice() const {
    CPrintDeviceHandle* handle = m_device ? m_device->GetHandle() : nullptr;
    return handle && handle->GetDevice() ? handle->GetCutDevice() : nullptr;
}

int COrvaApp::ExitInstance() {
    // No more requests from other programs.
    m_commandChannel.reset();
    // The stop is requested before the wait, so running jobs can end early and not finish their
    // whole list.
    m_snapshotStop = true;
    while (m_snapshotThreads.load() > 0) {
        // Events are still handled while waiting, so anything the threads post to this one gets
        // through. The pool and the services below may be released only when the count is 0.
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    m_fontIndex.reset();
    m_albumClient.reset();
    // Needs the user settings, which live until the destructor; after a start that never made them
    // it does nothing.
    SaveRecentImages();
    if (m_snapshotPoolOpen) {
        CSnapshot::ClosePool();
        m_snapshotPoolOpen = false;
    }
    CJobDocServices docServices = GetJobDocServices();
    // Only this object's own pointers are withdrawn from the shared services, and before the
    // import manager is deleted, so that no document service refers to a deleted object.
    if (docServices.importManager == m_importManager.get()) docServices.importManager = nullptr;
    if (m_device && docServices.printDevice == m_device->GetHandle()) docServices.printDevice = nullptr;
    SetJobDocServices(docServices);
    m_importManager.reset();
    UnregisterWindowClass();
    m_program.Release();
    RemoveBundles();
    // Without a settings path the start ended before there was a profile for the base class to
    // write to, so its exit step is skipped.
    int code = m_userIniPath.IsEmpty() ? 0 : CWinApp::ExitInstance();
    // A start that did not get through ends the program with an error.
    if (m_shellPrintResult != -2) return m_shellPrintResult == 1 && code == 0 ? 0 : 1;
    // An incomplete start never reports success: code 0 becomes 1, while another code such as 3 is
    // passed on.
    return m_started ? code : (code != 0 ? code : 1);
}
