// CDuplicateCountDlg: asks how many copies the duplicate command makes (1 to 100).
#pragma once

#include "platform/base/cstring.h"
#include "platform/ui/dialog.h"

class CDuplicateCountDlg : public CDialog {
public:
    static constexpr int kMaxCount = 100;

    explicit CDuplicateCountDlg(CWnd* parent = nullptr);

    CString m_name;  // the image's name, the caption's insert
    int m_count = 1;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
};
