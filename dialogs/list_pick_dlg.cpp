/*
 * Shows a combo box's entries in a modal list and works out which one to remove and which to
 * select afterwards, leaving the combo itself unchanged.
 */
#include "dialogs/list_pick_dlg.h"

#include "platform/ui/combo_box.h"
#include "platform/ui/data_exchange.h"
#include "platform/ui/input_service.h"
#include "resources/qvui7/port_dialogs_ids.h"

CListPickDlg::CListPickDlg(CWnd* parent) : CDialog(IDD_LIST_PICK, parent) {}

void CListPickDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_LBStringExact(pDX, IDC_LIST_PICK, m_picked);
}

BOOL CListPickDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    if (CListBox* list = GetDlgItemAs<CListBox>(IDC_LIST_PICK); list && m_list) {
        for (const CString& name : *m_list) list->AddString(name.c_str());
        list->SetCurSel(0);
    }
    return TRUE;
}

BOOL PickEntryToRemove(CComboBox* combo, const CString& current, CString* picked, CString* chosenAfter) {
    std::vector<CString> names;
    for (int i = 0; combo && i < combo->GetCount(); ++i) {
        CString name;
        combo->GetLBText(i, name);
        names.push_back(name);
    }
    // A null combo also ends here with no names, so the code below can use the pointer.
    if (names.empty()) {
        MessageBeep(UINT(-1));
        return FALSE;
    }
    CListPickDlg dlg;
    dlg.m_list = &names;
    if (dlg.DoModal() != IDOK) return FALSE;
    // The dialog returns text only, so the position is looked up in the combo, whose order names
    // shares.
    const int index = combo->FindStringExact(-1, dlg.m_picked.c_str());
    if (index < 0) return FALSE;
    *picked = dlg.m_picked;
    *chosenAfter = current;
    if (index == combo->GetCurSel()) {
        // With A, B, C, picking the selected B gives A, and picking the selected A gives B. A lone
        // A gives next = 1, past the end, hence the empty string.
        const int next = index > 0 ? index - 1 : 1;
        *chosenAfter = next < int(names.size()) ? names[size_t(next)] : CString();
    }
    return TRUE;
}
