/*
 * Edits one key and value of a settings file. Each change of the key is looked up in the file and
 * section currently chosen, and OK writes the pair back. m_updating guards against the change
 * notices that the dialog's own UpdateData calls raise.
 */
#include "dialogs/ini_entry_dlg.h"

#include "platform/base/device_env.h"
#include "platform/base/ini_file.h"
#include "platform/ui/data_exchange.h"
#include "resources/qvui7/small_dialog_ids.h"

#include <strings.h>

CIniEntryDlg::CIniEntryDlg(CDeviceEnv* environment, CWnd* pParentWnd)
    : CDialog(IDD_INI_ENTRY, pParentWnd), m_environment(environment), m_mainIni(&IniFile) {
    if (m_environment) m_section = m_environment->GetSectionName();
    MapCommand(IDC_ENTRY_OTHER_SECTION, BN_CLICKED, [this] { OnOtherSection(); });
    MapCommand(IDC_ENTRY_KEY, EN_CHANGE, [this] { OnKeyChanged(); });
}

BOOL CIniEntryDlg::OnInitDialog() {
    // The base class fills the edits here, and the resulting EN_CHANGE would otherwise start a
    // lookup.
    m_updating = true;
    CDialog::OnInitDialog();
    m_updating = false;
    EnableSection();
    return TRUE;
}

void CIniEntryDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_ENTRY_KEY, m_key);
    DDX_Text(pDX, IDC_ENTRY_VALUE, m_value);
    DDX_Text(pDX, IDC_ENTRY_SECTION, m_section);
    DDX_Radio(pDX, IDC_ENTRY_TARGET_MAIN, m_target);
    DDX_Check(pDX, IDC_ENTRY_OTHER_SECTION, m_otherSection);
}

// Null when the environment is the target but none was given; callers then skip the lookup or the
// write.
CIniFile* CIniEntryDlg::TargetFile() const {
    if (m_target == MainIni) return m_mainIni;
    return m_environment ? m_environment->GetSettings() : nullptr;
}

void CIniEntryDlg::EnableSection() {
    const BOOL enable = m_otherSection ? TRUE : FALSE;
    for (int id : {IDC_ENTRY_SECTION, IDC_ENTRY_TARGET_MAIN, IDC_ENTRY_TARGET_ENV})
        if (CWnd* control = GetDlgItem(id)) control->EnableWindow(enable);
}

void CIniEntryDlg::OnOtherSection() {
    if (m_updating) return;
    m_updating = true;
    UpdateData(TRUE);
    // Clearing the box goes back to the environment's own section and file, undoing what was typed
    // there.
    if (!m_otherSection && m_environment) {
        m_section = m_environment->GetSectionName();
        m_target = Environment;
        UpdateData(FALSE);
    }
    m_updating = false;
    EnableSection();
}

void CIniEntryDlg::OnKeyChanged() {
    if (m_updating) return;
    m_updating = true;
    UpdateData(TRUE);
    if (CIniFile* file = TargetFile()) {
        for (const CString& stored : file->SectionKeys(m_section.c_str())) {
            // The first key that matches without regard to case wins: typing "paper" finds
            // "Paper". Without a match the typed key and value stay.
            if (strcasecmp(stored.c_str(), m_key.c_str()) != 0) continue;
            m_key = stored;
            m_value = file->GetString(m_section.c_str(), stored.c_str(), m_value.c_str());
            UpdateData(FALSE);
            break;
        }
    }
    m_updating = false;
}

void CIniEntryDlg::OnOK() {
    if (!UpdateData(TRUE)) return;
    // An empty key writes nothing, yet the dialog still closes.
    if (!m_key.IsEmpty()) {
        if (!m_otherSection) {
            // The section name is taken from the environment again, not from the disabled edit.
            if (m_environment && m_environment->GetSettings())
                m_environment->GetSettings()->PutString(m_environment->GetSectionName().c_str(), m_key.c_str(), m_value.c_str());
        } else if (CIniFile* file = TargetFile()) {
            file->PutString(m_section.c_str(), m_key.c_str(), m_value.c_str());
        }
    }
    EndDialog(IDOK);
}
