/*
 * Lets the operator choose a cutter and a port, with the controls bound directly to the values the
 * page was given. Activating the page refills the cutter list and decides which controls are
 * enabled; loading the controls refills the port list from the settings file. Adding or removing a
 * port goes straight to that file, after which the list is rebuilt and a port selected again.
 */
#include "dialogs/cutting_page.h"

#include "dialogs/cut_device_entries.h"
#include "dialogs/list_pick_dlg.h"
#include "dialogs/port_name_dlg.h"
#include "platform/base/device_env.h"
#include "platform/base/ini_entries.h"
#include "platform/base/message_service.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/data_exchange.h"
#include "platform/ui/input_service.h"
#include "resources/qvui7/cutting_page_ids.h"
#include "resources/qvui7/print_env_pages_ids.h"


#include <algorithm>

CCuttingPage::CCuttingPage(COptionsValues::Cutting& values, UINT nIDCaption)
    : COptionsPage(IDD_CUTTING_PAGE, nIDCaption), m_values(values) {
    m_psp.dwFlags &= ~PSP_HASHELP;
    MapCommand(IDC_CUT_PORT_ADD, BN_CLICKED, [this] { OnAddPort(); });
    MapCommand(IDC_CUT_PORT_REMOVE, BN_CLICKED, [this] { OnRemovePort(); });
}

BOOL CCuttingPage::OnInitDialog() {
    // Fills the cutter list first, so that an exchange made by the base class finds the name it
    // has to select.
    OnSetActive();
    return CPropertyPage::OnInitDialog();
}

// Builds the print environment by name just to answer this question. Without settings or an
// environment the answer is no, which leaves the choice of cutter and port open.
bool CCuttingPage::CurrentEnvHasCutModes() const {
    if (!m_values.settings) return false;
    const std::unique_ptr<CPrintEnv> env = m_values.settings->CreatePrintEnv(m_values.printEnvironment.c_str());
    return env && EnvHasCutModes(*env);
}

BOOL CCuttingPage::OnSetActive() {
    if (CComboBox* cutters = GetDlgItemAs<CComboBox>(IDC_CUT_CUTTER)) {
        cutters->ResetContent();
        for (const CString& name : m_values.cutters) cutters->AddString(name.c_str());
        cutters->FitDroppedWidth();
        cutters->SetCurSel(-1);  // a stored driver that names no cutter leaves no choice
    }
    // Called after the refill because ResetContent drops the selection; an exchange made in here
    // then selects in the new list.
    const BOOL result = CPropertyPage::OnSetActive();
    const bool present = m_values.cutterPresent != FALSE;
    if (CWnd* check = GetDlgItem(IDC_CUT_FOR_CUTTING)) check->EnableWindow(present);
    // With a cutter present and an environment that has cut modes, the check box is enabled while
    // both combos are grey.
    const bool choice = present && !CurrentEnvHasCutModes();
    for (int id : {IDC_CUT_CUTTER, IDC_CUT_PORT})
        if (CWnd* combo = GetDlgItem(id)) combo->EnableWindow(choice);
    return result;
}

// Leaves nothing selected, so the caller has to select afterwards: DoDataExchange by the stored
// port, ShowPorts by the name it is given.
void CCuttingPage::SyncPortList() {
    CComboBox* combo = GetDlgItemAs<CComboBox>(IDC_CUT_PORT);
    if (!combo) return;
    combo->ResetContent();
    if (!m_values.settings) return;
    for (const CString& key : m_values.settings->SectionKeys(IniPrinterPorts)) combo->AddString(key.c_str());
    combo->SetCurSel(-1);
}

bool CCuttingPage::IsEnabled(int id) const {
    const CWnd* control = GetDlgItem(id);
    return control && control->IsWindowEnabled();
}

// A cutter and a port are demanded only where the operator can choose them.
void CCuttingPage::DoDataExchange(CDataExchange* pDX) {
    CPropertyPage::DoDataExchange(pDX);
    // Only when loading: a refill while saving would wipe the operator's selection before it is
    // read.
    if (!pDX->m_bSaveAndValidate) SyncPortList();
    DDX_CBStringExact(pDX, IDC_CUT_CUTTER, m_values.cutter);
    DDX_CBStringExact(pDX, IDC_CUT_PORT, m_values.port);
    DDX_Check(pDX, IDC_CUT_FOR_CUTTING, m_values.forCutting);
    if (!pDX->m_bSaveAndValidate || !m_values.forCutting) return;
    if (m_values.cutter.IsEmpty() && IsEnabled(IDC_CUT_CUTTER)) {
        AfxMessageBox(IDS_NO_CUTTER, MB_ICONINFORMATION);
        pDX->PrepareCtrl(IDC_CUT_CUTTER);
        pDX->Fail();
    }
    if (m_values.port.IsEmpty() && IsEnabled(IDC_CUT_PORT)) {
        AfxMessageBox(IDS_NO_PORT, MB_ICONINFORMATION);
        pDX->PrepareCtrl(IDC_CUT_PORT);
        pDX->Fail();
    }
}

// Each change writes only its own key at once, so ports another program added meanwhile stay listed
// and a Cancel of the sheet keeps the change.
void CCuttingPage::OnAddPort() {
    if (!m_values.settings) return;
    CPortNameDlg dlg;
    if (dlg.DoModal() != IDOK) return;
    // Read before ShowPorts rebuilds the list. A new name becomes the selection, while one already
    // listed leaves the earlier choice: with A selected, adding a listed B keeps A.
    CString chosen = ChosenPort();
    if (!IsListed(dlg.m_portName)) chosen = dlg.m_portName;
    m_values.settings->PutString(IniPrinterPorts, dlg.m_portName.c_str(), "");
    ShowPorts(chosen);
}

void CCuttingPage::OnRemovePort() {
    if (!m_values.settings) return;
    CString picked, chosen;
    // picked is the key to delete and chosen the port to select afterwards; when the pick is
    // refused, nothing is written.
    if (!PickEntryToRemove(GetDlgItemAs<CComboBox>(IDC_CUT_PORT), ChosenPort(), &picked, &chosen)) return;
    m_values.settings->DeleteKey(IniPrinterPorts, picked.c_str());
    ShowPorts(chosen);
}

CString CCuttingPage::ChosenPort() const {
    CString text;
    if (const CComboBox* combo = GetDlgItemAs<CComboBox>(IDC_CUT_PORT); combo && combo->GetCurSel() >= 0)
        combo->GetLBText(combo->GetCurSel(), text);
    return text;
}

bool CCuttingPage::IsListed(const CString& port) const {
    const CComboBox* combo = GetDlgItemAs<CComboBox>(IDC_CUT_PORT);
    // The search starts at the top and ignores case, so "lpt1:" counts as listed when "LPT1:" is.
    return combo && combo->FindStringExact(-1, port.c_str()) >= 0;
}

// The rest of the page keeps what the operator set on it.
void CCuttingPage::ShowPorts(const CString& chosen) {
    SyncPortList();
    // A name that is not found gives -1, which clears the selection.
    if (CComboBox* combo = GetDlgItemAs<CComboBox>(IDC_CUT_PORT)) combo->SetCurSel(combo->FindStringExact(-1, chosen.c_str()));
}
