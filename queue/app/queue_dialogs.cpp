/*
 * Shows three small modal dialogs: one job's settings, a queue's settings and the program's name.
 * Each fills its fixed texts in OnInitDialog, after the base call has made the controls ready, and
 * leaves the editable values to DoDataExchange. The job dialog writes its result straight into the
 * job it was given, while the queue dialog leaves its answer in m_deleteJobs for the caller to
 * read after DoModal.
 */
#include "queue/app/queue_dialogs.h"

#include "platform/base/res_chain.h"
#include "platform/base/res_format.h"
#include "platform/ui/common_controls.h"
#include "platform/ui/data_exchange.h"
#include "queue/app/queue_ids.h"
#include "queue/job_display.h"
#include "queue/queue_job.h"

namespace {

void SetCaptionOf(CDialog& dialog, const CString& name) {
    CString caption;
    AfxFormatString1(caption, IDS_PROPERTIES_OF, name);
    dialog.SetWindowText(caption);
}

}  // namespace

CJobPropDlg::CJobPropDlg(CQueueJob& job, CWnd* parent) : CDialog(IDD_JOB_PROPERTIES, parent), m_job(job) {
    m_copies = int(job.GetCopies());
    m_deleteAfter = (job.GetFlags() & kJobDeleteAfterPrinting) ? 1 : 0;
}

BOOL CJobPropDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetCaptionOf(*this, m_job.GetTitle());
    CString state;
    if (unsigned id = JobStateTextId(m_job)) AfxLoadString(id, state);
    SetDlgItemText(1001, state);
    SetDlgItemText(1002, m_job.GetOwner());
    SetDlgItemText(1004, m_job.GetPath());
    SetDlgItemText(1003, JobPropSizeText(m_job.GetSize()));
    // The spin range repeats the limit of 1 to 100 that DoDataExchange enforces; change both
    // together.
    if (auto* spin = GetDlgItemAs<CSpinButtonCtrl>(1071)) spin->SetRange(1, 100);
    return TRUE;
}

void CJobPropDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, 1011, m_copies);
    DDV_MinMaxInt(pDX, m_copies, 1, 100);
    DDX_Check(pDX, 1031, m_deleteAfter);
}

void CJobPropDlg::OnOK() {
    // A copies value outside 1 to 100 fails the exchange, so the dialog stays open and the job is
    // left untouched.
    if (!UpdateData(TRUE)) return;
    m_job.SetCopies(m_copies);
    // Only the delete bit changes; the job's other flags are carried over.
    m_job.SetFlags(m_deleteAfter ? m_job.GetFlags() | kJobDeleteAfterPrinting
                                 : m_job.GetFlags() & ~DWORD(kJobDeleteAfterPrinting));
    EndDialog(IDOK);
}

bool RunJobProperties(CQueueJob& copy) {
    CJobPropDlg dialog(copy);
    return dialog.DoModal() == IDOK;
}

CQueuePropDlg::CQueuePropDlg(const CString& name, const CString& port, const CString& spoolDir, bool monitor,
                             CWnd* parent)
    : CDialog(IDD_QUEUE_PROPERTIES, parent), m_name(name), m_port(port), m_spoolDir(spoolDir), m_monitor(monitor) {}

BOOL CQueuePropDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetCaptionOf(*this, m_name);
    SetDlgItemText(1002, m_port);
    SetDlgItemText(1004, m_spoolDir);
    // The caller stores the delete box only for a queue with a printer, so a monitor shows it
    // greyed out.
    if (m_monitor)
        for (int id : {1001, 1002, 1031})
            if (CWnd* item = GetDlgItem(id)) item->EnableWindow(FALSE);
    return TRUE;
}

void CQueuePropDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Check(pDX, 1031, m_deleteJobs);
}

CQueueAboutDlg::CQueueAboutDlg(CWnd* parent) : CDialog(IDD_QUEUE_ABOUT, parent) {}

BOOL CQueueAboutDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // The product name of the version block: the maker's name of the system.
    CString line;
    CString product = "Calderine";
    CString pattern;
    GetDlgItemText(1001, pattern);
    line = pattern;
    // The dialog template supplies the pattern; a text without %1 is put back unchanged.
    line.Replace("%1", product);
    SetDlgItemText(1001, line);
    return TRUE;
}
