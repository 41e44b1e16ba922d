// CGridPickDlg: the modal picker of test charts (template 163): a tree of the catalogue's groups and
// sub-groups with the charts as leaves (empty branches left out), and the list of the chosen charts.
// After OK the chosen catalogue indices are in list order.
#pragma once

#include "platform/ui/dialog.h"

#include <vector>

class CGridCatalog;
class CListBox;
class CTreeCtrl;

class CGridPickDlg : public CDialog {
public:
    CGridPickDlg(const CGridCatalog& catalog, CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

    std::vector<unsigned> m_chosen;

    // The handlers of the tree's selection change and double click.
    void OnTreeSelChange();
    void OnAdd();

private:
    CTreeCtrl* Tree() const;
    CListBox* List() const;
    void BuildTree();
    void OnRemove();
    void UpdateRemove();

    const CGridCatalog& m_catalog;
};
