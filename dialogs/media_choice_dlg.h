// Chooses the print medium from the media records, or stores a new record for a medium typed in.
#pragma once

#include "platform/ui/dialog.h"

#include <vector>

class CMediaChoiceDlg : public CDialog {
public:
    CMediaChoiceDlg(const CString& medium, CWnd* parent = nullptr);

    CString m_medium;
    int m_inkLimit = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;

private:
    void OnPick();

    std::vector<CString> m_names;
};

// Runs the choice on medium; non-zero when the operator chose, with medium set to the choice.
int DescRecordDlgMediaList(CWnd* parent, CString& medium);
