/*
 * Lets the operator gather charts from a tree into a list. The catalogue index travels as item
 * data from the tree leaf to the list row and from there into m_chosen, so the texts serve only
 * for display and for spotting repeats. Button and list commands arrive through OnCmdMsg, while
 * the tree's events are Qt signals connected in OnInitDialog.
 */
#include "dialogs/grid_pick_dlg.h"

#include "dialogs/grid_catalog.h"
#include "platform/base/res_chain.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/common_controls.h"
#include "resources/qvui7/color_grid_ids.h"

#include <QTreeWidget>

CGridPickDlg::CGridPickDlg(const CGridCatalog& catalog, CWnd* parent)
    : CDialog(IDD_GRID_PICK, parent), m_catalog(catalog) {}

CTreeCtrl* CGridPickDlg::Tree() const { return GetDlgItemAs<CTreeCtrl>(IDC_GRID_PICK_TREE); }
CListBox* CGridPickDlg::List() const { return GetDlgItemAs<CListBox>(IDC_GRID_LIST); }

BOOL CGridPickDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    BuildTree();
    if (auto* tree = qobject_cast<QTreeWidget*>(GetDlgItemWidget(IDC_GRID_PICK_TREE))) {
        // Connected after BuildTree, so filling the tree doesn't run the handler. With the tree as
        // context object, the connections end when the widget goes.
        QObject::connect(tree, &QTreeWidget::currentItemChanged, tree, [this] { OnTreeSelChange(); });
        QObject::connect(tree, &QTreeWidget::itemDoubleClicked, tree, [this] { OnAdd(); });
    }
    UpdateRemove();
    return TRUE;
}

void CGridPickDlg::BuildTree() {
    CTreeCtrl* tree = Tree();
    if (!tree) return;
    for (int group = 0; group < 5; ++group) {
        HTREEITEM groupItem = tree->InsertItem(LoadResString(kGridGroupCaption[group]).c_str());
        for (int sub = 0; sub < 3; ++sub) {
            HTREEITEM subItem = tree->InsertItem(LoadResString(kGridSubGroupCaption[sub]).c_str(), groupItem);
            CGridCatalogIter iter(m_catalog, group, sub);
            for (int index; iter.Next(&index);) {
                HTREEITEM leaf = tree->InsertItem(m_catalog.GetShortName(index).c_str(), subItem);
                tree->SetItemData(leaf, DWORD_PTR(index));
            }
            // Empty sub-groups go first, so that a group left without any has no children and is
            // dropped below. This pruning lets OnTreeSelChange and OnAdd take an item without
            // children for a chart.
            if (!tree->ItemHasChildren(subItem)) tree->DeleteItem(subItem);
        }
        if (!tree->ItemHasChildren(groupItem)) tree->DeleteItem(groupItem);
    }
}

void CGridPickDlg::OnTreeSelChange() {
    CTreeCtrl* tree = Tree();
    HTREEITEM item = tree ? tree->GetSelectedItem() : nullptr;
    const bool leaf = item && !tree->ItemHasChildren(item);
    CString text;
    if (leaf) {
        const int index = int(tree->GetItemData(item));
        // The title comes first and the description follows on a new line; for a branch the text
        // stays empty and Add is disabled.
        text = m_catalog.GetText(index, 1);
        text += "\r\n";
        text += m_catalog.GetText(index, 0);
    }
    SetDlgItemText(IDC_GRID_PICK_TEXT, text.c_str());
    if (CWnd* add = GetDlgItem(IDC_GRID_ADD)) add->EnableWindow(leaf);
}

void CGridPickDlg::OnAdd() {
    CTreeCtrl* tree = Tree();
    CListBox* list = List();
    HTREEITEM item = tree ? tree->GetSelectedItem() : nullptr;
    if (!item || !list || tree->ItemHasChildren(item)) return;
    const CString name = tree->GetItemText(item);
    // Byte-exact, unlike the list's own search, which ignores case.
    int at = -1;
    for (int i = 0; i < list->GetCount() && at < 0; ++i) {
        CString text;
        list->GetText(i, text);
        if (text == name) at = i;
    }
    // A chart that is already listed is not added again, only selected.
    if (at < 0) {
        at = list->AddString(name.c_str());
        list->SetItemData(at, tree->GetItemData(item));
    }
    // Index -1 clears the whole selection, leaving just the added or found row selected for a
    // following Remove.
    list->SetSel(-1, FALSE);
    list->SetSel(at, TRUE);
    UpdateRemove();
}

void CGridPickDlg::OnRemove() {
    CListBox* list = List();
    if (!list) return;
    // Runs from the end because deleting a row moves the later ones up; going forwards would skip
    // the second of two neighbouring selected rows.
    for (int i = list->GetCount() - 1; i >= 0; --i)
        if (list->GetSel(i) > 0) list->DeleteString(i);
    UpdateRemove();
}

void CGridPickDlg::UpdateRemove() {
    CListBox* list = List();
    if (CWnd* remove = GetDlgItem(IDC_GRID_REMOVE)) remove->EnableWindow(list && list->GetSelCount() > 0);
}

void CGridPickDlg::OnOK() {
    CListBox* list = List();
    // With an empty list OK does nothing and the dialog stays open.
    if (!list || list->GetCount() == 0) return;
    m_chosen.clear();
    for (int i = 0; i < list->GetCount(); ++i) m_chosen.push_back(unsigned(list->GetItemData(i)));
    EndDialog(IDOK);
}

BOOL CGridPickDlg::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    // A handler info pointer means the framework is only asking whether a handler exists, so
    // commands run only when it is null.
    if (!pHandlerInfo) {
        if (nID == IDC_GRID_ADD && nCode == BN_CLICKED) return OnAdd(), TRUE;
        if (nID == IDC_GRID_REMOVE && nCode == BN_CLICKED) return OnRemove(), TRUE;
        if (nID == IDC_GRID_LIST && nCode == LBN_SELCHANGE) return UpdateRemove(), TRUE;
    }
    return CDialog::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}
