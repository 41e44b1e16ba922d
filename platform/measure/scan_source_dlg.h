// CScanSourceDlg: the choice of one of several scanners (template IDD_SCAN_SOURCE).
#pragma once

#include <vector>

#include "platform/measure/sane_source.h"
#include "platform/ui/dialog.h"

class CScanSourceDlg : public CDialog {
public:
    CScanSourceDlg(const std::vector<ScanDevice>& devices, CWnd* parent);

    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnOK() override;

    // The chosen device's index, -1 before OK.
    int GetChoice() const { return m_choice; }

private:
    const std::vector<ScanDevice>& m_devices;
    int m_choice = -1;
};
