// Names a new print environment and the environment or printer driver it starts from.
#pragma once

#include "platform/ui/dialog.h"

#include <vector>

class CPrintUSM;

class CNewPrintEnvDlg : public CDialog {
public:
    CNewPrintEnvDlg(CPrintUSM& settings, CWnd* parent = nullptr);

    CString m_newName;
    CString m_template;  // preset by the caller
    CString m_newDescription;
    CString m_templateDescription;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnShowWindow(BOOL bShow, UINT nStatus) override;

private:
    void OnTemplateChange();
    void OnCopyDescription();
    bool IsTaken(const CString& name) const;

    CPrintUSM& m_settings;
    std::vector<CString> m_environments;
    std::vector<CString> m_drivers;
};

// The name without its leading "*" characters.
CString WithoutLeadingStars(const CString& name);
