// CGenProgressBox: the box shown while a profile document generates its profile: the progress bar, the
// times, Cancel, and a line naming the stage that runs.
#pragma once

#include "platform/base/cstring.h"
#include "platform/ui/abort_box_wnd.h"

class CGenProgressBox : public CAbortBoxDlg {
public:
    CGenProgressBox() = default;

    // Loads the stage texts, then shows the box (which clears the abort flag).
    BOOL Create(CWnd* parent);

    BOOL OnInitDialog() override;
    // Phase codes 5, 6, 7, 8 and 15 name a stage; any other code keeps the text shown.
    void UpdatePhase(int phase) override;
    CProgressCtrl* pCtlProgressBar() override;

private:
    CString m_phaseText[5];
};
