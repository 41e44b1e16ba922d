// CFolderListDlg: the font folders of the PostScript interpreter, one per line, with a small tool bar
// to add, remove and reorder them. The interpreter library's name and folders are shown beside them.
// The list is kept ";"-joined, so a folder whose name holds ";" is refused.
#pragma once

#include "platform/ui/dialog.h"

#include <memory>

class CToolBarStatic;

class CFolderListDlg : public CDialog {
public:
    explicit CFolderListDlg(CWnd* pParentWnd = nullptr);
    ~CFolderListDlg() override;

    CString m_libName;
    CString m_libPath;
    CString m_folders;  // ";"-joined

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;

private:
    void UpdateFolderButtons();
    void OnAdd();
    void OnRemove();
    void OnMoveUp();
    void OnMoveDown();
    // Takes the selected entry out and puts it back at place to, selected.
    void MoveSelected(int to);
    void SetButtonEnabled(UINT command, bool enabled);
    void UpdateExtent();

    std::unique_ptr<CToolBarStatic> m_toolBar;
};
