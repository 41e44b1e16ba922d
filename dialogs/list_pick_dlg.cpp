#include "dialogs/list_pick_dlg.h"

#include "platform/ui/combo_box.h"
#include "platform/ui/data_exchange.h"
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
