// CAboutBoxBase: the About box base both programs link. The subclass names the template; its
// initialisation sets the program icon into a static control and fills version texts: each listed
// control's template text names a value of the program's version block, which replaces it, and the
// caption's "%1" becomes the file description.
#pragma once

#include "platform/ui/dialog.h"

class CAboutBoxBase : public CDialog {
public:
    explicit CAboutBoxBase(UINT nIDTemplate, CWnd* pParentWnd = nullptr);

    // The program icon (index 0; there is no other) into a static control; FALSE when the icon or
    // the control is missing.
    BOOL SetProgramIcon(int controlId, int iconIndex);
    // 1 when filled; 0, changing nothing, when the program has no version block. A value that cannot
    // be read shows "Error %lu" with the query's error number.
    BOOL FillVersionTexts(const int* controlIds, int count);
};
