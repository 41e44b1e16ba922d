/*
 * Lets the operator pick one of the found scanners: OnInitDialog fills the list, and OnOK, reached
 * by the button or a double click, stores the selected row in m_choice.
 */
#include "platform/measure/scan_source_dlg.h"

#include "platform/ui/combo_box.h"
#include "resources/common/scan_ids.h"

CScanSourceDlg::CScanSourceDlg(const std::vector<ScanDevice>& devices, CWnd* parent)
    : CDialog(IDD_SCAN_SOURCE, parent), m_devices(devices) {}

BOOL CScanSourceDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    CListBox* list = GetDlgItemAs<CListBox>(IDC_SCAN_SOURCE_LIST);
    if (!list) return TRUE;
    for (const ScanDevice& device : m_devices) {
        const CString text = device.label + "  [" + device.name + "]";
        // Added in device order, because OnOK uses the row number as the index into m_devices; a
        // sorted list would break this.
        list->AddString(text.c_str());
    }
    list->SetCurSel(0);
    list->SetFocus();
    // FALSE keeps the focus just set on the list.
    return FALSE;
}

BOOL CScanSourceDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (LOWORD(wParam) == IDC_SCAN_SOURCE_LIST && HIWORD(wParam) == LBN_DBLCLK) {
        OnOK();
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

void CScanSourceDlg::OnOK() {
    CListBox* list = GetDlgItemAs<CListBox>(IDC_SCAN_SOURCE_LIST);
    const int index = list ? list->GetCurSel() : -1;
    // Without a valid selection, as with no devices, the dialog stays open and m_choice is
    // unchanged.
    if (index < 0 || index >= int(m_devices.size())) return;
    m_choice = index;
    CDialog::OnOK();
}
