// Asks for a new printer port and accepts it only when the name can be one (see CPortProbe).
#pragma once

#include "dialogs/port_name_probe.h"
#include "platform/ui/dialog.h"

class CPortNameDlg : public CDialog {
public:
    explicit CPortNameDlg(CWnd* parent = nullptr);

    CString m_portName;  // set when OK succeeds
    CPortProbe m_probe;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    void OnLprQueue();
};
