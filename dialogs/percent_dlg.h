// CPercentDlg: two percentages (0 to 100) and a text, set by the caller and read back after OK.
#pragma once

#include "platform/base/cstring.h"
#include "platform/ui/dialog.h"

class CPercentDlg : public CDialog {
public:
    explicit CPercentDlg(CWnd* pParentWnd = nullptr);

    int m_first = 0;
    int m_second = 0;
    CString m_text;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
