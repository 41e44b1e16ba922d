/*
 * Carries one open queue: its job queue, the printer that works on it, and the commands that
 * change jobs. Both ways in, setup and opening by name, end in OpenQueue, which builds the job
 * queue first and the printer on top of it. A document without a printer acts as a monitor. Timer
 * ticks start the printer and refresh the views, while print-thread errors travel as posted window
 * messages and come back through ShowThreadError.
 */
#include "queue/app/queue_doc.h"

#include "platform/base/message_service.h"
#include "platform/base/res_chain.h"
#include "platform/base/res_format.h"
#include "platform/ports/port_errors.h"
#include "platform/ui/cmd_ui.h"
#include "platform/ui/win_app.h"
#include "platform/ui/wnd.h"
#include "queue/app/queue_ids.h"
#include "queue/app/setup_wizard.h"
#include "queue/app/queue_dialogs.h"
#include "queue/job_display.h"
#include "queue/queue_registry.h"
#include "queue/queue_setup.h"

IMPLEMENT_DYNCREATE(CQueueDoc, CDocument)

namespace {

// Borrowed pointers shared by all documents; nothing here deletes them. Without a registry no
// queue opens, and without ports a queue opens with no printer.
CQueueRegistry* g_registry = nullptr;
CPortService* g_ports = nullptr;
CIniFile* g_settings = nullptr;

constexpr std::uint32_t kLockTimeoutMs = 3000;

// Hands the print thread's error records to the view's window as posted messages.
class CWindowNotify : public IQueuePrinterNotify {
public:
    explicit CWindowNotify(CWnd* window) : m_window(window) {}
    bool Post(UINT message, int type, std::unique_ptr<CQueuePrinterError>& record) override {
        // The record changes hands only once the message is queued. After that the window's
        // handler must free it; on failure the caller's pointer still owns it.
        if (!m_window->PostMessage(message, WPARAM(type), LPARAM(record.get()))) return false;
        record.release();
        return true;
    }

private:
    CWnd* m_window;
};

CString Decimal(long value) {
    CString text;
    text.Format("%ld", value);
    return text;
}

// The texts of the codes the ports and spool files report.
const char* SystemErrorText(DWORD code) {
    switch (code) {
    case port_error::kFileNotFound: return "The file cannot be found.";
    case port_error::kPathNotFound: return "The path cannot be found.";
    case port_error::kAccessDenied: return "Access is denied.";
    case port_error::kWriteFault: return "The device cannot be written to.";
    case port_error::kDiskFull: return "There is not enough space on the disk.";
    case port_error::kSemTimeout: return "The time-out period expired.";
    case port_error::kBusy: return "The requested resource is in use.";
    case port_error::kNoData: return "The connection was closed by the other end.";
    case port_error::kCounterTimeout: return "The write time-out ran out.";
    case port_error::kBadDevice: return "The specified device name is invalid.";
    case port_error::kConnectionRefused: return "The remote computer refused the connection.";
    case port_error::kNetworkUnreachable: return "The network cannot be reached.";
    case port_error::kHostUnreachable: return "The remote computer cannot be reached.";
    case port_error::kConnectionReset: return "The connection was reset.";
    case port_error::kHostNotFound: return "The host is not known.";
    default: return "";
    }
}

void ShowFormatted(unsigned id, const char* insert, unsigned type) {
    CString text;
    AfxFormatString1(text, id, insert);
    AfxMessageBox(text, type);
}

}  // namespace

void CQueueDoc::SetServices(CQueueRegistry* registry, CPortService* ports, CIniFile* settings) {
    g_registry = registry;
    g_ports = ports;
    g_settings = settings;
}

CQueueDoc::CQueueDoc() {
    MapCommand(ID_QUEUE_OFFLINE, 0, [this] { OnOffline(); });
    OnUpdate(ID_QUEUE_OFFLINE, &CQueueDoc::OnUpdateOffline);
    OnUpdate(ID_PANE_FREE, &CQueueDoc::OnUpdateFreePane);
}

// The printer goes first: it stops the print thread and waits for it.
CQueueDoc::~CQueueDoc() {
    // The printer was built on the job queue, so the job queue has to outlive it. The notify sink
    // is a member released after this body, so it too is still there while the print thread stops.
    m_printer.reset();
    m_jobQueue.reset();
}

BOOL CQueueDoc::OnNewDocument() {
    if (!CDocument::OnNewDocument() || !g_registry) return FALSE;
    QueueSetupInfo info;
    if (!RunSetupWizard(info, *g_registry, g_ports)) return FALSE;
    return FinishSetup(info);
}

BOOL CQueueDoc::FinishSetup(const QueueSetupInfo& info) {
    if (!g_registry || !g_settings) return FALSE;
    QueueSetupPlaces places = DefaultSetupPlaces(*g_registry, *g_settings);
    // Mode 1 removes the queue and any other value installs it. Both calls return 0 for success;
    // another code goes into the message as a number.
    if (info.mode == 1) {
        int code = UninstallQueue(info, places);
        if (code != 0) ShowFormatted(IDS_REMOVE_FAILED, Decimal(code), MB_ICONSTOP);
        else AfxMessageBox(IDS_REMOVED, MB_ICONINFORMATION);
        return FALSE;
    }
    int code = InstallQueue(info, places);
    if (code != 0) {
        ShowFormatted(IDS_SETUP_FAILED, Decimal(code), MB_ICONSTOP);
        return FALSE;
    }
    OpenQueue(info.name, info.monitor != 0, info.spoolDir, info.port);
    return TRUE;
}

BOOL CQueueDoc::OnOpenDocument(const char* lpszPathName) {
    std::string path = lpszPathName ? lpszPathName : "";
    // Only the part after the last slash or backslash is the queue name: /tmp/lp1 gives lp1, a
    // plain lp1 is taken whole, and a null path or a trailing separator gives an empty name.
    std::size_t cut = path.find_last_of("/\\");
    CString name = (cut == std::string::npos ? path : path.substr(cut + 1)).c_str();
    bool monitor = false;
    CString spoolDir, port;
    // ReadQueue refuses names that are no plain key name (separators, "." or "..", too long).
    if (!g_registry || !g_registry->ReadQueue(name, monitor, spoolDir, port)) {
        ShowFormatted(IDS_NOT_CONFIGURED, name, MB_ICONSTOP);
        return FALSE;
    }
    OpenQueue(name, monitor, spoolDir, port);
    return TRUE;
}

void CQueueDoc::OpenQueue(const CString& name, bool monitor, const CString& spoolDir, const CString& port) {
    m_queueName = name;
    m_spoolDir = spoolDir;
    m_jobQueue = std::make_unique<CJobQueue>(spoolDir, kLockTimeoutMs);
    // A failed check is only reported. The document opens all the same, with its job queue and,
    // for a local queue, its printer.
    int code = m_jobQueue->CheckAccess(1000);
    if (code == kQueueNoSpoolDir) ShowFormatted(IDS_NO_SPOOL_DIR, spoolDir, MB_ICONSTOP);
    else if (code != kQueueDone) ShowFormatted(IDS_INIT_ERROR, Decimal(code), MB_ICONSTOP);
    if (!monitor && g_ports) m_printer = std::make_unique<CQueuePrinter>(*m_jobQueue, *g_ports, port);
    SetModifiedFlag(TRUE);
}

BOOL CQueueDoc::SaveModified() {
    // Closing is questioned only while a printer is busy; the modified flag plays no part. No is
    // the default button, so pressing Enter keeps the queue open.
    if (!m_printer || m_printer->IsIdle()) return TRUE;
    return AfxMessageBox(IDS_ASK_ABORT, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
}

void CQueueDoc::UpdateTitle() {
    CString second;
    AfxLoadString(m_printer ? IDS_APP_TITLE : IDS_MONITOR_TITLE, second);
    CString title;
    title.Format("%s - %s", m_queueName.c_str(), second.c_str());
    if (CWnd* main = AfxGetMainWnd()) main->SetWindowText(title);
}

void CQueueDoc::OnQueueTimer() {
    // A tick that comes in while an earlier one is still at work is dropped, so the work never
    // nests.
    if (m_timerGuard > 0) return;
    ++m_timerGuard;
    if (m_printer) m_printer->Start();
    // Emptied first, so a failed disk query leaves a blank pane and not an old figure.
    m_statusText.Empty();
    double bytes = 0;
    if (m_jobQueue && GetFreeDiskSpace(m_spoolDir, bytes)) m_statusText = FreeSpaceText(bytes);
    UpdateAllViews(nullptr);
    --m_timerGuard;
}

UINT_PTR CQueueDoc::StartTimer(CWnd* window, UINT_PTR id) { return window->SetTimer(id, 3000); }

void CQueueDoc::SetNotifyWindow(CWnd* window, UINT message) {
    if (!m_printer) return;
    // The sink changes only while the printer holds its notify lock, so a post never meets a
    // sink that is going.
    std::unique_ptr<IQueuePrinterNotify> sink;
    if (window) sink = std::make_unique<CWindowNotify>(window);
    m_printer->SetNotify(sink.get(), message);
    // This assignment destroys the old sink, so it must stay behind SetNotify, which has by then
    // switched the printer to the new sink or to none.
    m_notify = std::move(sink);
}

void CQueueDoc::ShowThreadError(int type, std::unique_ptr<CQueuePrinterError> record) {
    // Types 0 to 3 select one of four consecutive strings, so type 2 shows IDS_THREAD_ERROR_FIRST
    // + 2. Any other type or a missing record shows nothing; the record is freed on return either
    // way.
    if (!record || type < 0 || type > 3) return;
    CString system;
    AfxFormatString2(system, IDS_SYSTEM_ERROR, Decimal(long(record->code)), SystemErrorText(record->code));
    CString text;
    AfxFormatString2(text, IDS_THREAD_ERROR_FIRST + unsigned(type), record->name, system);
    AfxMessageBox(text, MB_ICONEXCLAMATION);
}

int CQueueDoc::GetOnlineState() const {
    if (!m_printer) return -1;
    return m_printer->IsOffline() ? 0 : 1;
}

void CQueueDoc::MoveJob(LONG id, LONG beforeId) {
    if (m_jobQueue) m_jobQueue->MoveJob(id, beforeId);
    // As in the commands below, the views are refreshed whatever the job queue answers, so the
    // lists follow its real state.
    Changed();
}

void CQueueDoc::MoveJobUp(LONG id) {
    if (m_jobQueue) m_jobQueue->MoveJobUp(id);
    Changed();
}

void CQueueDoc::MoveJobDown(LONG id) {
    if (m_jobQueue) m_jobQueue->MoveJobDown(id);
    Changed();
}

void CQueueDoc::HoldJob(LONG id, LONG beforeId) {
    if (m_jobQueue) m_jobQueue->HoldJob(id, beforeId);
    Changed();
}

void CQueueDoc::ReprintJob(LONG id, LONG beforeId) {
    if (m_jobQueue) m_jobQueue->ReprintJob(id, beforeId);
    Changed();
}

void CQueueDoc::DeleteJob(LONG id) {
    // The current user's name goes along for the owner check, and a refusal on that ground is the
    // one result shown.
    if (m_jobQueue && m_jobQueue->DeleteJob(id, CQueueJob::CurrentUserName()) == kQueueNotOwner)
        AfxMessageBox(IDS_NOT_OWNER, MB_ICONINFORMATION);
    Changed();
}

void CQueueDoc::OnProperties(LONG id) {
    if (!m_jobQueue) return;
    if (id != 0) {
        m_jobQueue->EditJobProperties(id, [](CQueueJob& copy) { return RunJobProperties(copy); });
        Changed();
        return;
    }
    CQueueFile state(m_spoolDir);
    bool keep = false;
    // The lock is closed before the dialog opens, so the state file is not held while the user
    // decides. If locking fails, keep stays false and the delete box starts ticked.
    if (state.LockAndRead(1000) == kQueueDone) {
        keep = (state.GetQueueFlags() & kQueueKeepJobs) != 0;
        state.CloseStateFile();
    }
    CQueuePropDlg dialog(m_queueName, m_printer ? m_printer->GetPortName() : CString(), m_spoolDir, !m_printer);
    dialog.m_deleteJobs = !keep;
    // The box says delete while the stored flag says keep, hence the negation here and above. A
    // monitor's OK stores nothing.
    if (dialog.DoModal() == IDOK && m_printer) m_jobQueue->SetKeepJobs(!dialog.m_deleteJobs);
}

void CQueueDoc::OnOffline() {
    if (!m_printer) return;
    if (m_printer->IsOffline()) m_printer->GoOnline();
    else m_printer->GoOffline();
}

void CQueueDoc::OnUpdateOffline(CCmdUI* ui) {
    // A monitor has nothing to take offline, so its command is disabled; a tick means offline.
    ui->Enable(m_printer != nullptr);
    ui->SetCheck(m_printer && m_printer->IsOffline());
}

void CQueueDoc::OnUpdateFreePane(CCmdUI* ui) { ui->SetText(m_statusText); }
