// CFolderDlg: asks for a folder, typed or chosen with the folder browser. OK closes only on a
// folder that exists or that the operator agrees to have created (one level).
#pragma once

#include "platform/base/cstring.h"
#include "platform/ui/dialog.h"

class CFolderDlg : public CDialog {
public:
    explicit CFolderDlg(CWnd* pParentWnd = nullptr);
    // The prompt text's string id also titles the folder browser; 0 keeps the template's.
    CFolderDlg(UINT promptId, CWnd* pParentWnd);

    CString m_folder;
    DWORD m_browseFlags = 0;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;

private:
    void OnBrowse();

    UINT m_promptId = 0;
};
