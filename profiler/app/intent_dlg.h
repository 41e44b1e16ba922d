// CIntentDlg: the choice of the printer profile's rendering intent (radio group 1007: perceptual,
// relative colorimetric, absolute colorimetric), and the mapping between its buttons and the ICC
// intents the profile stores (0, 1, 3).
#pragma once

#include "platform/ui/dialog.h"

class CIntentDlg : public CDialog {
public:
    explicit CIntentDlg(CWnd* parent = nullptr);

    int m_intent = -1;  // the checked button, -1 for none

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};

// The button of a stored intent: 1 for 1, 2 for 3, 0 for any other.
int IntentButton(DWORD intent);
// The intent a button stores: 0, 1, 3; -1 for no button.
long IntentOfButton(int button);
