// Lets the operator pick one name from a list (a port to remove).
#pragma once

#include "platform/ui/dialog.h"

#include <vector>

class CComboBox;

class CListPickDlg : public CDialog {
public:
    explicit CListPickDlg(CWnd* parent = nullptr);

    const std::vector<CString>* m_list = nullptr;  // set by the caller, not owned
    CString m_picked;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
};

// A port list's Remove: the operator picks one of the combo's entries (a beep when it has none). TRUE
// with the picked name and what is to be chosen once it is gone: current, or when the picked entry is
// the selected one the entry before it (after it for the first), "" when none is left.
BOOL PickEntryToRemove(CComboBox* combo, const CString& current, CString* picked, CString* chosenAfter);
