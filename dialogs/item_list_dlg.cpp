/*
 * Fills a dialog with a file's name and a borrowed list of names, all at the moment the dialog
 * opens.
 */
#include "dialogs/item_list_dlg.h"

#include "dialogs/list_extent.h"
#include "platform/base/paths.h"
#include "platform/ui/combo_box.h"
#include "resources/qvui7/small_dialog_ids.h"

CItemListDlg::CItemListDlg(const char* path, const std::vector<CString>* items, CWnd* pParentWnd)
    : CDialog(IDD_ITEM_LIST, pParentWnd), m_path(path ? path : ""), m_items(items) {}

BOOL CItemListDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetDlgItemText(IDC_LIST_FILE, SplitFileName(m_path.c_str()).c_str());
    auto* list = GetDlgItemAs<CListBox>(IDC_LIST_ITEMS);
    if (m_items && list) {
        for (const CString& item : *m_items) list->AddString(item.c_str());
        // Measured after the loop, since the extent comes from the entries already in the list.
        AutoSetHorizontalExtent(*list);
    }
    return TRUE;
}
