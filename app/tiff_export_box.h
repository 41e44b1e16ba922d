// CTiffExportBox: the progress and abort box of the TIFF export (template 104): the target file's name,
// shortened to fit its field, the bar, the times and Cancel.
#pragma once

#include "dialogs/progress_box.h"

class CTiffExportBox : public CProgressBox {
public:
    // name: the target file's name without its folder.
    explicit CTiffExportBox(const char* name);

    // Modeless over parent; FALSE when the box cannot be made.
    BOOL Create(CWnd* parent);
    BOOL OnInitDialog() override;
    CProgressCtrl* pCtlProgressBar() override;

    const CString& GetName() const { return m_strName; }

private:
    CString m_strName;
};
