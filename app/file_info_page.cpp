/*
 * Shows a file's stored values, read once in the constructor, beside a name the user can edit.
 */
#include "app/file_info_page.h"

#include "app/info_fields.h"
#include "platform/ui/data_exchange.h"
#include "resources/qvui7/info_ids.h"

CFileInfoPage::CFileInfoPage(const char* path) : CPropertyPage(IDD_FILE_INFO) {
    m_psp.dwFlags &= ~PSP_HASHELP;
    if (path && *path) m_hasStatus = CFile::GetStatus(path, m_status);
}

BOOL CFileInfoPage::OnInitDialog() {
    CPropertyPage::OnInitDialog();
    if (m_hasStatus) FileInfoFields(m_status).ApplyTo(*this);
    m_tip.Create(this, 4);
    // The loop relies on the four value ids being consecutive.
    for (int id = IDC_INFO_VALUE1; id <= IDC_INFO_VALUE4; ++id) m_tip.AddTool(id);
    return TRUE;
}

void CFileInfoPage::DoDataExchange(CDataExchange* pDX) {
    CPropertyPage::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_INFO_NAME, m_name);
}
