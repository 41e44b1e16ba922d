/*
 * Edits the printer port and output folder of the device's environment and shows only the controls
 * the driver needs. The port names are keys in the settings: adding or removing one changes the
 * stored list at once, while the chosen port is stored in OnOK. Each button handler saves the
 * controls to the members, changes them and loads them back, and that load reads the port list
 * again.
 */
#include "dialogs/output_port_page.h"

#include "dialogs/list_pick_dlg.h"
#include "dialogs/port_name_dlg.h"
#include "output/print_device_handle.h"
#include "platform/base/device_env.h"
#include "platform/base/ini_entries.h"
#include "platform/base/message_service.h"
#include "platform/base/res_chain.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/data_exchange.h"
#include "platform/ui/dialog_service.h"
#include "platform/ui/input_service.h"
#include "resources/qvui7/print_env_pages_ids.h"

COutputPortPage::COutputPortPage(CPrintDeviceHandle& handle) : CPropertyPage(IDD_OUTPUT_PORT), m_handle(handle) {
    m_psp.dwFlags &= ~PSP_HASHELP;
    MapCommand(IDC_PORT_ADD, BN_CLICKED, [this] { OnAddPort(); });
    MapCommand(IDC_PORT_REMOVE, BN_CLICKED, [this] { OnRemovePort(); });
    MapCommand(IDC_PATH_BROWSE, BN_CLICKED, [this] { OnBrowsePath(); });
}

// Looked up on each call; the handle must have a device, and the device an environment.
CDeviceEnv& COutputPortPage::Env() const { return *m_handle.GetDevice()->GetEnvironment(); }

void COutputPortPage::ReadPortList() {
    CComboBox* combo = GetDlgItemAs<CComboBox>(IDC_PORT_LIST);
    if (!combo) return;
    combo->ResetContent();
    for (const CString& key : Env().GetSettings()->SectionKeys(IniPrinterPorts)) combo->AddString(key.c_str());
    // Leaves nothing selected; the exchange that follows selects m_port if it is still listed.
    combo->SetCurSel(-1);
}

BOOL COutputPortPage::OnInitDialog() {
    // Both members are set before the base call, whose exchange puts them into the controls.
    m_port = Env().GetString(PrEnv_Port);
    m_path = Env().GetString(PrEnv_Path);
    const BOOL result = CPropertyPage::OnInitDialog();
    const bool needsPort = Env().GetInt(PrEnv_NeedsPort) != 0;
    const bool needsPath = Env().GetInt(PrEnv_NeedsPath) != 0;
    for (int id : {IDC_PORT_GROUP, IDC_PORT_LIST, IDC_PORT_ADD, IDC_PORT_REMOVE})
        if (CWnd* control = GetDlgItem(id)) control->ShowWindow(needsPort ? SW_SHOW : SW_HIDE);
    for (int id : {IDC_PATH_GROUP, IDC_PATH, IDC_PATH_BROWSE})
        if (CWnd* control = GetDlgItem(id)) control->ShowWindow(needsPath ? SW_SHOW : SW_HIDE);
    if (needsPath && !needsPort) ShowPathAtPortPlace();
    return result;
}

void COutputPortPage::ShowPathAtPortPlace() {
    CWnd* portGroup = GetDlgItem(IDC_PORT_GROUP);
    CWnd* pathGroup = GetDlgItem(IDC_PATH_GROUP);
    if (!portGroup || !pathGroup) return;
    CRect port, path;
    portGroup->GetWindowRect(&port);
    pathGroup->GetWindowRect(&path);
    // The distance is taken once, before the group box itself moves. With the groups at 260 and
    // 100, each path control goes up by 160.
    const int up = path.top - port.top;
    for (int id : {IDC_PATH_GROUP, IDC_PATH, IDC_PATH_BROWSE}) {
        CWnd* control = GetDlgItem(id);
        if (!control) continue;
        CRect r;
        control->GetWindowRect(&r);
        // GetWindowRect gives screen coordinates, but MoveWindow expects those of the page.
        ScreenToClient(&r);
        r.OffsetRect(0, -up);
        control->MoveWindow(r);
    }
}

void COutputPortPage::DoDataExchange(CDataExchange* pDX) {
    CPropertyPage::DoDataExchange(pDX);
    // The refill must come before the port's exchange, which can select only a name already in the
    // combo. It also brings a port just added or removed into view.
    if (!pDX->m_bSaveAndValidate) ReadPortList();
    DDX_CBStringExact(pDX, IDC_PORT_LIST, m_port);
    DDX_Text(pDX, IDC_PATH, m_path);
    const CWnd* list = GetDlgItem(IDC_PORT_LIST);
    // A hidden list is not checked, so a driver that needs no port can leave the page with none
    // chosen.
    if (pDX->m_bSaveAndValidate && list && list->IsWindowVisible() && m_port.IsEmpty()) {
        AfxMessageBox(IDS_NO_PORT, MB_ICONINFORMATION);
        pDX->PrepareCtrl(IDC_PORT_LIST);
        pDX->Fail();
    }
}

// Each change writes only its own key, so ports another program added meanwhile stay listed.
void COutputPortPage::OnAddPort() {
    CPortNameDlg dlg;
    if (dlg.DoModal() != IDOK) return;
    UpdateData(TRUE);
    CComboBox* combo = GetDlgItemAs<CComboBox>(IDC_PORT_LIST);
    // Looked up before the key is written. A name that was already listed leaves the current
    // choice alone; a new one becomes the choice.
    const bool listed = combo && combo->FindStringExact(-1, dlg.m_portName.c_str()) >= 0;
    Env().GetSettings()->PutString(IniPrinterPorts, dlg.m_portName.c_str(), "");
    if (!listed) m_port = dlg.m_portName;
    UpdateData(FALSE);
}

void COutputPortPage::OnRemovePort() {
    UpdateData(TRUE);
    CString picked, chosen;
    // When the pick is given up, neither the stored list nor the choice changes.
    if (!PickEntryToRemove(GetDlgItemAs<CComboBox>(IDC_PORT_LIST), m_port, &picked, &chosen)) return;
    Env().GetSettings()->DeleteKey(IniPrinterPorts, picked.c_str());
    // The removed port may have been the chosen one, so the choice comes from the pick dialog too.
    m_port = chosen;
    UpdateData(FALSE);
}

// The folder is stored at once, whatever becomes of the sheet.
void COutputPortPage::OnBrowsePath() {
    UpdateData(TRUE);
    if (!AfxBrowseForFolder(LoadResString(IDS_PATH_TITLE).c_str(), this, m_path)) return;
    Env().PutString(PrEnv_Path, m_path.c_str());
    UpdateData(FALSE);
}

void COutputPortPage::OnOK() {
    Env().PutString(PrEnv_Port, m_port.c_str());
    CPropertyPage::OnOK();
}
