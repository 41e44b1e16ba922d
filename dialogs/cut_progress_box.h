// CCutProgressBox: the box of the cut command (template 154): the name of what is cut, the phase of
// the cut, the times and the bar.
#pragma once

#include "dialogs/progress_box.h"

class CCutProgressBox : public CProgressBox {
public:
    explicit CCutProgressBox(const char* name);

    BOOL Create(CWnd* parent);
    BOOL OnInitDialog() override;
    void UpdatePhase(int phase) override;
    CProgressCtrl* pCtlProgressBar() override;

private:
    CString m_strName;
    CString m_strPhase[3];  // phases 12 to 14
};
