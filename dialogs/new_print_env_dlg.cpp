/*
 * Lets the user pick a template among the stored environments and the printer drivers, and
 * proposes a name for the new environment from it. OnInitDialog loads both lists, and
 * OnTemplateChange refreshes the name and description for each choice. OnOK closes the dialog only
 * with a name that is not empty and is in neither list; creating the environment is left to the
 * caller.
 */
#include "dialogs/new_print_env_dlg.h"

#include "platform/base/device_env.h"
#include "platform/base/ini_entries.h"
#include "platform/base/message_service.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/data_exchange.h"
#include "resources/qvui7/print_env_pages_ids.h"

// "**Matte" becomes "Matte"; a name of stars alone becomes empty.
CString WithoutLeadingStars(const CString& name) {
    const size_t first = name.str().find_first_not_of('*');
    return first == std::string::npos ? CString() : CString(name.str().substr(first));
}

CNewPrintEnvDlg::CNewPrintEnvDlg(CPrintUSM& settings, CWnd* parent) : CDialog(IDD_NEW_PRINT_ENV, parent), m_settings(settings) {
    MapCommand(IDC_NEW_ENV_TEMPLATE, CBN_SELCHANGE, [this] { OnTemplateChange(); });
    MapCommand(IDC_NEW_ENV_COPY, BN_CLICKED, [this] { OnCopyDescription(); });
    // Handled from the message queue, so the dialog is shown and painted before the message box
    // blocks it.
    MapMessage(WM_ENV_FOLLOW_UP, [this](WPARAM, LPARAM) {
        UpdateWindow();
        AfxMessageBox(IDS_ENV_NO_TEMPLATE, MB_ICONINFORMATION);
        return LRESULT(0);
    });
}

BOOL CNewPrintEnvDlg::OnInitDialog() {
    m_environments = m_settings.SectionKeys(Sec_PrintEnvironments);
    if (CIniFile* main = m_settings.GetMainIni()) m_drivers = main->SectionKeys(IniJetdevLibs);
    CComboBox* combo = GetDlgItemAs<CComboBox>(IDC_NEW_ENV_TEMPLATE);
    for (const auto* list : {&m_environments, &m_drivers})
        for (const CString& name : *list) combo->AddString(name.c_str());
    // The list must be full before the base call, whose data exchange selects the caller's preset
    // template by its exact text. OnTemplateChange then works from that selection.
    combo->SetCurSel(-1);
    CDialog::OnInitDialog();
    OnTemplateChange();
    return TRUE;
}

void CNewPrintEnvDlg::OnShowWindow(BOOL bShow, UINT nStatus) {
    CDialog::OnShowWindow(bShow, nStatus);
    if (bShow && m_template.IsEmpty()) PostMessage(WM_ENV_FOLLOW_UP);
}

void CNewPrintEnvDlg::OnTemplateChange() {
    const CComboBox* combo = GetDlgItemAs<CComboBox>(IDC_NEW_ENV_TEMPLATE);
    const int index = combo->GetCurSel();
    if (index >= 0) combo->GetLBText(index, m_template);
    // Without a selection there is nothing to start from, so OK stays disabled.
    if (CWnd* ok = GetDlgItem(IDOK)) ok->EnableWindow(index >= 0);
    m_templateDescription = m_settings.CreatePrintEnv(m_template.c_str())->GetDescription();
    if (index >= 0) m_newName = WithoutLeadingStars(m_template);
    UpdateData(FALSE);
}

void CNewPrintEnvDlg::OnCopyDescription() {
    // Saves what was typed first, since the load below rewrites all the fields.
    UpdateData(TRUE);
    m_newDescription = m_templateDescription;
    UpdateData(FALSE);
}

void CNewPrintEnvDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_NEW_ENV_NAME, m_newName);
    DDX_CBStringExact(pDX, IDC_NEW_ENV_TEMPLATE, m_template);
    DDX_Text(pDX, IDC_NEW_ENV_DESCRIPTION, m_newDescription);
    DDX_Text(pDX, IDC_NEW_ENV_TEMPLATE_DESCRIPTION, m_templateDescription);
    // Stripped on each save, so OnOK sees a name of stars alone as empty and refuses it.
    if (pDX->m_bSaveAndValidate) m_newName = WithoutLeadingStars(m_newName);
}

// Names compare as the settings store keys them: without regard to case.
bool CNewPrintEnvDlg::IsTaken(const CString& name) const {
    // Listed names keep their stars: template "*Matte" proposes "Matte", which does not collide
    // with it, while template "Matte" proposes a taken name that must be changed.
    for (const auto* list : {&m_environments, &m_drivers})
        for (const CString& taken : *list)
            if (taken.CompareNoCase(name) == 0) return true;
    return false;
}

void CNewPrintEnvDlg::OnOK() {
    if (!UpdateData(TRUE)) return;
    if (m_newName.IsEmpty()) {
        AfxMessageBox(IDS_ENV_NO_NAME, MB_ICONINFORMATION);
        return;
    }
    if (IsTaken(m_newName)) {
        AfxMessageBox(IDS_ENV_DUPLICATE, MB_ICONINFORMATION);
        return;
    }
    EndDialog(IDOK);
}
