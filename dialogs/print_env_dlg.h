// Chooses the print environment to print with, and creates, deletes and edits environments.
#pragma once

#include "platform/ui/dialog.h"

#include <vector>

class CPrintDeviceHandle;
class CPrintUSM;

class CPrintEnvDlg : public CDialog {
public:
    // appDevice is the program's open device, edited directly when its environment is chosen; it
    // prints with that environment, which therefore cannot be deleted.
    CPrintEnvDlg(CPrintUSM& settings, CPrintDeviceHandle* appDevice, CWnd* parent = nullptr);

    CString m_chosen;  // set by the caller before DoModal, read after OK
    CString m_description;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    void FillList();
    void ReadDescription();
    void OnSelChange();
    void OnNew();
    void OnDelete();
    void OnEdit();
    void OnEntriesDblClk();
    // The sheet may rename the environment: the choice follows its section.
    void FollowRename(const CString& section, bool wasAtOpening);

    CPrintUSM& m_settings;
    CPrintDeviceHandle* m_appDevice;  // not owned, may be null
    std::vector<CString> m_names;
    CString m_chosenAtOpening;
};
