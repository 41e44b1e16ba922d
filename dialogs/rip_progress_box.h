// CRipProgressBox: the box of the print command (template 106): the sheet being printed and the
// device, the phase, elapsed and estimated time, the bar, and a Cancel that asks first.
#pragma once

#include "dialogs/progress_box.h"

class CRipProgressBox : public CProgressBox {
public:
    explicit CRipProgressBox(const char* deviceName);

    BOOL Create(CWnd* parent);
    BOOL OnInitDialog() override;
    void OnCancel() override;

    void UpdatePhase(int phase) override;
    void UpdateStep(int step, int count) override;
    void UpdateElapsedTime(long seconds) override;
    void UpdateEstimatedTime(long seconds) override;
    CProgressCtrl* pCtlProgressBar() override;

private:
    CString m_strName;
};
