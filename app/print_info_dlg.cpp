/*
 * Shows the device's print settings and takes the number of copies, the job option and the cut
 * mode. A job's stored record, if there is one, can be viewed and adopted. After Print Setup or an
 * adoption the shown values are read from the device again, so the dialog keeps no copy of them.
 * The colour limit question is asked before the values are filled in, so that they already show
 * the answer.
 */
#include "app/print_info_dlg.h"

#include "app/image_info_dlg.h"
#include "engine/job_print_rec.h"
#include "platform/base/message_service.h"
#include "platform/ui/common_controls.h"
#include "platform/ui/data_exchange.h"
#include "platform/ui/property_sheet.h"
#include "resources/qvui7/info_ids.h"

#include <QWidget>

CPrintInfoDlg::CPrintInfoDlg(IPrintInfoDevice& device, CWnd* pParentWnd)
    : CDialog(IDD_PRINT_INFO, pParentWnd), m_device(device) {
    MapCommand(IDC_PRINT_SETUP, BN_CLICKED, [this] { OnPrintSetup(); });
    MapCommand(IDC_PRINT_SHOW_STORED, BN_CLICKED, [this] { OnShowStored(); });
    MapCommand(IDC_PRINT_ADOPT_STORED, BN_CLICKED, [this] { OnAdoptStored(); });
}

BOOL CPrintInfoDlg::OnInitDialog() {
    AskColorLimitQuestion();
    // The base class moves the members into the controls, so copies, option and cut mode must be
    // set before the dialog is run.
    CDialog::OnInitDialog();
    m_tip.Create(this, 5);
    for (int id : {IDC_INFO_VALUE1, IDC_INFO_VALUE3, IDC_INFO_VALUE4, IDC_INFO_VALUE6, IDC_INFO_VALUE7}) m_tip.AddTool(id);
    FillValues();
    if (auto* spin = GetDlgItemAs<CSpinButtonCtrl>(IDC_PRINT_COPIES_SPIN)) spin->SetRange(1, kMaxCopies);
    // Without a record both buttons for stored settings are disabled. With a record but no
    // registered adoption, it can still be viewed.
    if (!m_record) {
        for (int id : {IDC_PRINT_SHOW_STORED, IDC_PRINT_ADOPT_STORED})
            if (CWnd* button = GetDlgItem(id)) button->EnableWindow(FALSE);
    } else if (!m_device.CanApplyPrintRecord()) {
        if (CWnd* button = GetDlgItem(IDC_PRINT_ADOPT_STORED)) button->EnableWindow(FALSE);
    }
    const int radios[] = {IDC_PRINT_CUT_MODE0, IDC_PRINT_CUT_MODE1, IDC_PRINT_CUT_MODE2, IDC_PRINT_CUT_MODE3};
    for (int mode = 0; mode < 4; ++mode) {
        CWnd* radio = GetDlgItem(radios[mode]);
        if (!radio) continue;
        // Mode 0 stands for the whole group: if it is unavailable, all four buttons and their
        // frame are hidden. Otherwise each button is enabled by its own entry.
        if (m_cutModeAvailable[0]) radio->EnableWindow(m_cutModeAvailable[mode] ? TRUE : FALSE);
        else radio->ShowWindow(SW_HIDE);
    }
    if (!m_cutModeAvailable[0])
        if (CWnd* group = GetDlgItem(IDC_PRINT_CUT_GROUP)) group->ShowWindow(SW_HIDE);
    PlaceOverParent();
    return TRUE;
}

void CPrintInfoDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_PRINT_COPIES, m_copies);
    // Must follow the exchange of the copies directly, because a failed check puts the focus on
    // the control exchanged last.
    DDV_MinMaxInt(pDX, m_copies, 1, kMaxCopies);
    DDX_Check(pDX, IDC_PRINT_JOB_OPTION, m_option);
    // Names the first button of the group; m_cutMode is the index of the checked one, counted from
    // it.
    DDX_Radio(pDX, IDC_PRINT_CUT_MODE0, m_cutMode);
}

// Offers to take over the profile's colour limit. Nothing is asked when the profile gives no limit
// or AskColorLimit finds no need, and the device changes just after a yes.
void CPrintInfoDlg::AskColorLimitQuestion() {
    int limit = 0;
    if (!m_device.GetProfileColorLimit(m_inkCount, limit)) return;
    if (!AskColorLimit(limit, m_device.GetInfo().colorLimit)) return;
    if (AfxMessageBox(IDS_COLOR_LIMIT_QUESTION, MB_YESNO | MB_ICONQUESTION) == IDYES) m_device.SetColorLimit(limit);
}

void CPrintInfoDlg::FillValues() {
    PrintInfoFields(m_device.GetInfo()).ApplyTo(*this);
    m_tip.Update();
}

void CPrintInfoDlg::PlaceOverParent() {
    CWnd* parent = m_pParentWnd;
    // Other parents, such as the main window, keep the framework's placement.
    if (!parent || !(dynamic_cast<CDialog*>(parent) || dynamic_cast<CPropertySheet*>(parent))) return;
    CRect offset(0, 0, 10, 30);
    // Turns 10 by 30 dialog units into pixels for the dialog's font. If that gives 20 by 60, a
    // parent at (200, 100) puts the dialog at (220, 160).
    MapDialogRect(&offset);
    CRect parentRect;
    parent->GetWindowRect(&parentRect);
    const QPoint place(parentRect.left + offset.right, parentRect.top + offset.bottom);
    // After the framework's own placement of the shown dialog.
    QMetaObject::invokeMethod(GetSafeHwnd(), [host = GetSafeHwnd(), place] { host->move(place); }, Qt::QueuedConnection);
}

void CPrintInfoDlg::OnPrintSetup() {
    m_device.PrintSetup();
    // Print Setup may have brought another device or profile, so the question is asked again
    // before the values are shown.
    AskColorLimitQuestion();
    FillValues();
}

void CPrintInfoDlg::OnShowStored() {
    if (!m_record) return;
    CImageInfoDlg stored(*m_record, this);
    // OK in the stored settings' dialog means the same as the adopt button.
    if (stored.DoModal() == IDOK) OnAdoptStored();
}

// Applies the record to the device and takes over its number of copies. The check is repeated here
// because OnShowStored also leads to this method when the adopt button is disabled.
void CPrintInfoDlg::OnAdoptStored() {
    if (!m_record || !m_device.CanApplyPrintRecord()) return;
    m_device.ApplyPrintRecord(*m_record);
    m_copies = m_record->copies;
    UpdateData(FALSE);
    FillValues();
}
