/*
 * Asks for a number of copies, holding both the spin button and the typed value to the same range.
 */
#include "app/duplicate_count_dlg.h"

#include "platform/base/res_format.h"
#include "platform/ui/common_controls.h"
#include "platform/ui/data_exchange.h"
#include "resources/qvui7/job_doc_ids.h"

CDuplicateCountDlg::CDuplicateCountDlg(CWnd* parent) : CDialog(IDD_DUPLICATE_COUNT, parent) {}

BOOL CDuplicateCountDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // The template's own caption is the format string, and the image's name is its insert.
    SetWindowText(AfxFormatStrings(GetWindowText(), {m_name}));
    if (auto* spin = GetDlgItemAs<CSpinButtonCtrl>(IDC_DUPLICATE_SPIN)) spin->SetRange(1, kMaxCount);
    return TRUE;
}

void CDuplicateCountDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_DUPLICATE_COUNT, m_count);
    DDV_MinMaxInt(pDX, m_count, 1, kMaxCount);
}
