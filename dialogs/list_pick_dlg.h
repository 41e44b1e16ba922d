// Lets the operator pick one name from a list (a port to remove).
#pragma once

#include "platform/ui/dialog.h"

#include <vector>

class CListPickDlg : public CDialog {
public:
    explicit CListPickDlg(CWnd* parent = nullptr);

    const std::vector<CString>* m_list = nullptr;  // set by the caller, not owned
    CString m_picked;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
};
