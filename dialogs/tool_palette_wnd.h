// CToolPaletteWnd: a palette window whose picture a derived class paints (the cut preview). It keeps
// its client area at the content size's aspect ratio (see CPaletteFrame) and opens at the work
// area's top-left corner. The owner deletes the object once the window is gone.
#pragma once

#include "dialogs/palette_frame.h"

class CToolPaletteWnd : public CPaletteFrame {
public:
    CToolPaletteWnd() = default;
    ~CToolPaletteWnd() override;

    // A popup of the content's size at the work area's top-left corner; FALSE without content.
    virtual BOOL Create(const char* title, CWnd* owner, DWORD style, DWORD exStyle);
};
