/*
 * Starts and ends the print queue program. Start-up loads the resources, creates the registry,
 * port and settings services, hands them to the document class, and then opens the queue named on
 * the command line. The name is claimed first, so a second copy for the same queue stops early. At
 * exit the document class loses its service pointers before the port and settings objects are
 * freed.
 */
#include "queue/app/queue_app.h"

#include "platform/base/config_folder.h"
#include "platform/base/ini_entries.h"
#include "platform/base/message_service.h"
#include "platform/base/paths.h"
#include "platform/base/res_chain.h"
#include "platform/base/res_format.h"
#include "platform/ui/command_line_info.h"
#include "platform/ui/doc_template.h"
#include "platform/ui/frame_wnd.h"
#include "queue/app/main_frame.h"
#include "queue/app/queue_dialogs.h"
#include "queue/app/queue_doc.h"
#include "queue/app/queue_ids.h"
#include "queue/app/queue_view.h"

CQueueApp::CQueueApp() : CWinApp("Print Queue") {
    MapCommand(ID_APP_ABOUT_QUEUE, 0, [this] { OnAppAbout(); });
    MapCommand(ID_APP_EXIT, 0, [this] { OnAppExit(); });
}

CQueueApp::~CQueueApp() = default;

bool CQueueApp::InitIniFiles() {
    CString error;
    if (!OpenSettingsFiles(&error)) {
        AfxMessageBox(error);
        return false;
    }
    m_userIni = GetUserIniPath();
    // Points into m_userIni, so that string must not change while the profile name is in use.
    m_pszProfileName = m_userIni.c_str();
    m_settings = std::make_unique<CUserSettingsMgr>(m_userIni.c_str(), &IniFile);
    return true;
}

bool CQueueApp::ClaimQueue(const CString& name) {
    // Without a name there is nothing to claim yet; InitInstance calls again once the document has
    // one.
    if (name.IsEmpty()) return true;
    if (!CQueueRegistry::IsValidQueueName(name)) {
        CString text;
        AfxFormatString1(text, IDS_BAD_QUEUE_NAME, name);
        AfxMessageBox(text, MB_ICONSTOP);
        return false;
    }
    m_instance = std::make_unique<CSingleInstance>(("qvqueue7-" + name.str()).c_str());
    CString error;
    switch (m_instance->Acquire(&error)) {
    case CSingleInstance::First: return true;
    // Another copy already serves this queue, so this one ends without a message.
    case CSingleInstance::Raised:
    case CSingleInstance::Running: return false;
    case CSingleInstance::Failed: AfxMessageBox(error, MB_ICONSTOP); return false;
    }
    return false;
}

BOOL CQueueApp::InitInstance() {
    CString error;
    CString bundle = BuildFileName(BuildFileName(GetExeDir(), "resources"), "qvqueue7.res");
    // The bundle is added before the first resource id is used, in the registry constructor below.
    if (!AfxGetResourceChain().AddFile(bundle.str(), &error)) {
        AfxMessageBox(error, MB_ICONSTOP);
        return FALSE;
    }
    m_registry = std::make_unique<CQueueRegistry>(IDS_REGISTRY_KEY, kRegistryVersion);
    m_ports = std::make_unique<CPortManager>(CRegistryStore(), m_registry->GetPortsKeyPath());
    m_ports->SetDialogs(&m_portDialogs);
    if (!InitIniFiles()) return FALSE;
    LoadStdProfileSettings(4);
    // Must come before ProcessShellCommand, which can create the document that uses these
    // services.
    CQueueDoc::SetServices(m_registry.get(), m_ports.get(), m_settings.get());
    AddDocTemplate(new CSingleDocTemplate(IDR_QUEUE, RUNTIME_CLASS(CQueueDoc), RUNTIME_CLASS(CMainFrame),
                                          RUNTIME_CLASS(CQueueView)));
    CCommandLineInfo info;
    ParseCommandLine(info);
    CString name;
    if (info.m_nShellCommand == CCommandLineInfo::FileOpen) {
        std::string path = info.m_strFileName.str();
        // The command line treats the queue name as a file name, so a path in front is cut off:
        // "/spool/office" becomes "office".
        std::size_t cut = path.find_last_of("/\\");
        name = (cut == std::string::npos ? path : path.substr(cut + 1)).c_str();
    }
    if (!ClaimQueue(name)) return FALSE;
    if (!ProcessShellCommand(info) || !m_pMainWnd) return FALSE;
    // A queue set up by the wizard runs as that queue's one copy from now on.
    if (name.IsEmpty())
        if (auto* doc = dynamic_cast<CQueueDoc*>(static_cast<CFrameWnd*>(m_pMainWnd)->GetActiveDocument()))
            return ClaimQueue(doc->GetQueueName());
    return TRUE;
}

int CQueueApp::ExitInstance() {
    int code = CWinApp::ExitInstance();
    // The document class holds raw pointers, so they are cleared while the objects still exist.
    CQueueDoc::SetServices(nullptr, nullptr, nullptr);
    m_instance.reset();
    m_ports.reset();
    m_settings.reset();
    return code;
}

void CQueueApp::OnAppAbout() {
    CQueueAboutDlg dialog;
    dialog.DoModal();
}
