/*
 * Lets the user choose, create, delete and edit print environments. m_chosen carries the selection
 * between the handlers: each reads it from the controls with UpdateData(TRUE) before acting. After
 * a change FillList reloads names and description but clears the list's selection, which then has
 * to be restored from m_chosen or set by index. Editing may rename an environment, so it is found
 * again by its settings section.
 */
#include "dialogs/print_env_dlg.h"

#include "dialogs/error_reports.h"
#include "dialogs/ini_entry_dlg.h"
#include "dialogs/new_print_env_dlg.h"
#include "dialogs/print_env_sheet.h"
#include "output/jet_device.h"
#include "output/print_device_handle.h"
#include "platform/base/device_env.h"
#include "platform/base/ini_entries.h"
#include "platform/base/message_service.h"
#include "platform/ui/cmd_target.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/data_exchange.h"
#include "resources/qvui7/print_env_pages_ids.h"

#include <algorithm>

CPrintEnvDlg::CPrintEnvDlg(CPrintUSM& settings, CPrintDeviceHandle* appDevice, CWnd* parent)
    : CDialog(IDD_PRINT_ENVS, parent), m_settings(settings), m_appDevice(appDevice) {
    MapCommand(IDC_ENVS_NEW, BN_CLICKED, [this] { OnNew(); });
    MapCommand(IDC_ENVS_DELETE, BN_CLICKED, [this] { OnDelete(); });
    MapCommand(IDC_ENVS_EDIT, BN_CLICKED, [this] { OnEdit(); });
    MapCommand(IDC_ENVS_LIST, CBN_SELCHANGE, [this] { OnSelChange(); });
    MapCommand(IDC_ENVS_ENTRIES, BN_DOUBLECLICKED, [this] { OnEntriesDblClk(); });
    // Posted by OnInitDialog when there are no environments, to lead straight into making one.
    MapMessage(WM_ENV_FOLLOW_UP, [this](WPARAM, LPARAM) {
        OnNew();
        return LRESULT(0);
    });
}

void CPrintEnvDlg::ReadDescription() { m_description = m_settings.CreatePrintEnv(m_chosen.c_str())->GetDescription(); }

void CPrintEnvDlg::FillList() {
    m_names = m_settings.SectionKeys(Sec_PrintEnvironments);
    ReadDescription();
    CComboBox* combo = GetDlgItemAs<CComboBox>(IDC_ENVS_LIST);
    combo->ResetContent();
    for (const CString& name : m_names) combo->AddString(name.c_str());
    combo->SetCurSel(-1);
}

BOOL CPrintEnvDlg::OnInitDialog() {
    m_chosenAtOpening = m_chosen;
    // The list must be filled before the base class call, whose data exchange selects m_chosen in
    // it.
    FillList();
    CDialog::OnInitDialog();
    OnSelChange();
    // Posted, not called, so that the New dialog opens only after this initialisation has
    // returned.
    if (m_names.empty()) PostMessage(WM_ENV_FOLLOW_UP);
    return TRUE;
}

void CPrintEnvDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_CBStringExact(pDX, IDC_ENVS_LIST, m_chosen);
    DDX_Text(pDX, IDC_ENVS_DESCRIPTION, m_description);
    // Runs in both directions of the exchange, so the two buttons follow the selection whenever it
    // is read or written.
    for (int id : {IDC_ENVS_DELETE, IDC_ENVS_EDIT})
        if (CWnd* button = GetDlgItem(id)) button->EnableWindow(!m_chosen.IsEmpty());
}

void CPrintEnvDlg::OnSelChange() {
    UpdateData(TRUE);
    ReadDescription();
    UpdateData(FALSE);
}

void CPrintEnvDlg::OnNew() {
    UpdateData(TRUE);
    CNewPrintEnvDlg dlg(m_settings, this);
    dlg.m_template = m_chosen;
    if (dlg.DoModal() != IDOK) return;
    if (!m_settings.AddPrintEnv(dlg.m_newName.c_str(), dlg.m_template.c_str(), dlg.m_newDescription.c_str())) {
        AfxMessageBox(IDS_ENV_ADD_FAILED, MB_ICONEXCLAMATION);
        return;
    }
    m_chosen = dlg.m_newName;
    FillList();
    // OnEdit reads the selection back from the list, so the new name has to be selected there
    // first.
    UpdateData(FALSE);
    OnEdit();
}

void CPrintEnvDlg::OnDelete() {
    UpdateData(TRUE);
    // The environment of the actual driver cannot be deleted; the names are compared without
    // regard to case.
    if (m_chosen.CompareNoCase(m_settings.GetActualDriver().c_str()) == 0) {
        AfxMessageBox(IDS_ENV_IN_USE, MB_ICONINFORMATION);
        return;
    }
    // Taken before FillList, which resets the selection.
    const int index = GetDlgItemAs<CComboBox>(IDC_ENVS_LIST)->GetCurSel();
    if (AfxMessageBox(IDS_ENV_DELETE, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    m_settings.DelPrintEnv(m_chosen.c_str());
    FillList();
    // Selects the entry above the deleted one: after index 2 it is 1, after index 0 the new first
    // one, and -1 once the list is empty.
    const int next = std::max(index - 1, 0);
    GetDlgItemAs<CComboBox>(IDC_ENVS_LIST)->SetCurSel(next < int(m_names.size()) ? next : -1);
    OnSelChange();
}

// Finds the name that now leads to the section and makes it the chosen one; without a match
// m_chosen stays. With wasAtOpening the opening name moves along, so a second edit still
// recognises the application's device.
void CPrintEnvDlg::FollowRename(const CString& section, bool wasAtOpening) {
    for (const CString& name : m_settings.SectionKeys(Sec_PrintEnvironments))
        if (m_settings.SectionOf(name.c_str()) == section) {
            m_chosen = name;
            if (wasAtOpening) m_chosenAtOpening = name;
            return;
        }
}

void CPrintEnvDlg::OnEdit() {
    UpdateData(TRUE);
    // The environment chosen at opening is edited through the application's own device when that
    // is open; any other gets a temporary handle.
    if (m_appDevice && m_appDevice->GetDevice() && m_chosen == m_chosenAtOpening) {
        const CString section = m_appDevice->GetDevice()->GetEnvironment()->GetSectionName();
        EditPrintEnvironment(*m_appDevice);
        FollowRename(section, true);
    } else {
        CWaitCursor wait;
        CPrintDeviceHandle handle;
        std::unique_ptr<CPrintEnv> env = m_settings.CreatePrintEnv(m_chosen.c_str());
        handle.Open(env.get());
        if (const int code = handle.GetError()) {
            ReportInkjetError(code, handle);
        } else {
            EditPrintEnvironment(handle);
            FollowRename(env->GetSectionName(), false);
        }
        // env is declared after handle and so is destroyed first; closing here ends the handle's
        // use of it while it still exists.
        handle.Close();
    }
    FillList();
    UpdateData(FALSE);
}

void CPrintEnvDlg::OnEntriesDblClk() {
    UpdateData(TRUE);
    std::unique_ptr<CPrintEnv> env = m_settings.CreatePrintEnv(m_chosen.c_str());
    CIniEntryDlg dlg(env.get(), GetParent());
    dlg.DoModal();
}

void CPrintEnvDlg::OnOK() {
    // A failed exchange or an empty choice keeps the dialog open.
    if (!UpdateData(TRUE)) return;
    if (m_chosen.IsEmpty()) {
        AfxMessageBox(IDS_ENV_NONE_CHOSEN, MB_ICONINFORMATION);
        GotoDlgCtrl(GetDlgItem(IDC_ENVS_LIST));
        return;
    }
    EndDialog(IDOK);
}
