/*
 * Fills two dialogs from one set of document information. The page shows the main fields and opens
 * the details dialog, which adds a tree of three levels: root, group and item. Both refer to the
 * same information without copying it, so it must live as long as they do. The texts come from the
 * field and tree builders; the code here just places them.
 */
#include "app/postscript_info_page.h"

#include "app/info_fields.h"
#include "platform/ui/common_controls.h"
#include "postscript/dsc_info.h"
#include "resources/qvui7/info_ids.h"

CPostScriptInfoPage::CPostScriptInfoPage(const CDscInfo& info) : CPropertyPage(IDD_POSTSCRIPT_INFO), m_info(info) {
    // Without this flag the page does not ask the sheet for an active Help button.
    m_psp.dwFlags &= ~PSP_HASHELP;
    MapCommand(IDC_INFO_DETAILS, BN_CLICKED, [this] { OnDetails(); });
}

BOOL CPostScriptInfoPage::OnInitDialog() {
    CPropertyPage::OnInitDialog();
    PostScriptInfoFields(m_info).ApplyTo(*this);
    m_tip.Create(this, 9);
    // Relies on the nine value ids being consecutive.
    for (int id = IDC_INFO_VALUE1; id <= IDC_INFO_VALUE9; ++id) m_tip.AddTool(id);
    return TRUE;
}

void CPostScriptInfoPage::OnDetails() {
    CPostScriptDetailsDlg details(m_info, this);
    details.DoModal();
}

CPostScriptDetailsDlg::CPostScriptDetailsDlg(const CDscInfo& info, CWnd* pParentWnd)
    : CDialog(IDD_POSTSCRIPT_DETAILS, pParentWnd), m_info(info) {}

BOOL CPostScriptDetailsDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    PostScriptDetailsFields(m_info).ApplyTo(*this);
    auto* tree = GetDlgItemAs<CTreeCtrl>(IDC_INFO_TREE);
    // Without the tree control the fields are still filled and the dialog opens.
    if (!tree) return TRUE;
    for (const CInfoTreeRoot& root : PostScriptDetailsTree(m_info)) {
        HTREEITEM rootItem = tree->InsertItem(root.name.c_str());
        for (const CInfoTreeGroup& group : root.groups) {
            HTREEITEM groupItem = tree->InsertItem(group.name.c_str(), rootItem);
            for (const CString& item : group.items) tree->InsertItem(item.c_str(), groupItem);
            // Expanded after its items are in, since a node without children has nothing to
            // expand.
            tree->Expand(groupItem, TVE_EXPAND);
        }
        tree->Expand(rootItem, TVE_EXPAND);
    }
    return TRUE;
}
