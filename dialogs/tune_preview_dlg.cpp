// A tune preview's settings dialog.
#include "dialogs/tune_preview_dlg.h"

#include "platform/ui/data_exchange.h"
#include "resources/qvui7/tune_previews_ids.h"

// Copies four settings between the dialog's public members and its controls. The creator fills the
// members before Create; OnOK reads the controls back and sends code 0, while OnCancel sends code
// 1 and leaves the members as they were. Both then destroy the window, which leads to
// PostNcDestroy and the deferred deletion, so the target has to read the members while it handles
// the message.
CTunePreviewDlg::CTunePreviewDlg(UINT notifyMessage, CWnd* target)
    : CDialog(IDD_TUNE_PREVIEW), m_notifyMessage(notifyMessage), m_target(target) {
    MapCommand(IDC_TUNE_MANAGED, BN_CLICKED, [this] { UpdateProof(); });
}

CTunePreviewDlg::~CTunePreviewDlg() = default;

BOOL CTunePreviewDlg::Create(CWnd* parent) {
    if (CDialog::Create(IDD_TUNE_PREVIEW, parent)) {
        ShowWindow(SW_SHOW);
        return TRUE;
    }
    // A failed Create schedules the deletion too, so the caller must drop its pointer on FALSE.
    PostNcDestroy();
    return FALSE;
}

void CTunePreviewDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_TUNE_CAPTION, m_caption);
    DDX_Check(pDX, IDC_TUNE_ADAPTED, m_adapted);
    DDX_Check(pDX, IDC_TUNE_MANAGED, m_managed);
    DDX_Check(pDX, IDC_TUNE_PROOF, m_proof);
}

BOOL CTunePreviewDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    CString title;
    GetWindowText(title);
    title.Replace("%1", m_caption.c_str());
    SetWindowText(title.c_str());
    UpdateProof();
    return TRUE;
}

void CTunePreviewDlg::UpdateProof() {
    // Reads the check box itself, because m_managed keeps its old value until OnOK transfers the
    // data.
    if (CWnd* proof = GetDlgItem(IDC_TUNE_PROOF)) proof->EnableWindow(IsDlgButtonChecked(IDC_TUNE_MANAGED) != 0);
}

void CTunePreviewDlg::Notify(int code) {
    if (m_target) m_target->SendMessage(m_notifyMessage, WPARAM(code), LPARAM(this));
}

void CTunePreviewDlg::OnOK() {
    // If the transfer fails, the dialog stays open and nothing is sent.
    if (!UpdateData(TRUE)) return;
    Notify(0);
    DestroyWindow();
}

void CTunePreviewDlg::OnCancel() {
    Notify(1);
    DestroyWindow();
}

void CTunePreviewDlg::PostNcDestroy() {
    m_deleteLater.Schedule(this);
}
