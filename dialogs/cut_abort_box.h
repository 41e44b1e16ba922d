// CCutAbortBox: the box shown while the cut paths of a sheet are built for the preview (template 151):
// a text, shortened to fit its control, and Cancel.
#pragma once

#include "dialogs/progress_box.h"

class CCutAbortBox : public CProgressBox {
public:
    explicit CCutAbortBox(const char* text);

    // Shows the box from its template; FALSE when it cannot be made.
    BOOL Create(CWnd* parent);
    BOOL OnInitDialog() override;

private:
    CString m_strText;
};
