// CIniEntryDlg: looks up and writes one entry of a print environment's section, or, with "other
// section", of any section of the environment's settings file or of the main settings file. A key
// typed in another letter case than stored takes the stored case and shows the stored value.
#pragma once

#include "platform/base/cstring.h"
#include "platform/ui/dialog.h"

class CDeviceEnv;
class CIniFile;

class CIniEntryDlg : public CDialog {
public:
    enum Target { MainIni = 0, Environment = 1 };

    // The environment is not owned; the caller deletes it afterwards.
    explicit CIniEntryDlg(CDeviceEnv* environment, CWnd* pParentWnd = nullptr);

    CString m_key;
    CString m_value;
    int m_target = Environment;
    int m_otherSection = 0;
    CString m_section;

    // The main settings file; the global one unless a test gives another.
    void SetMainIni(CIniFile* ini) { m_mainIni = ini; }

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;

private:
    void OnOtherSection();
    void OnKeyChanged();
    void EnableSection();
    CIniFile* TargetFile() const;

    CDeviceEnv* m_environment;
    CIniFile* m_mainIni;
    bool m_updating = false;
};
