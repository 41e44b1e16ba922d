/*
 * Fills the dialog from a job's print record and gives its four value fields tips.
 */
#include "app/image_info_dlg.h"

#include "app/info_fields.h"
#include "resources/qvui7/info_ids.h"

// Only a reference is kept, so the record must outlive the dialog.
CImageInfoDlg::CImageInfoDlg(const CJobPrintRec& record, CWnd* pParentWnd)
    : CDialog(IDD_STORED_SETTINGS, pParentWnd), m_record(record) {}

BOOL CImageInfoDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    StoredSettingsFields(m_record).ApplyTo(*this);
    m_tip.Create(this, 4);
    for (int id = IDC_INFO_VALUE1; id <= IDC_INFO_VALUE4; ++id) m_tip.AddTool(id);
    return TRUE;
}
