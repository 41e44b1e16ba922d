// CColorButton: a button whose whole face shows one colour (a colour patch or swatch).
#pragma once

#include "platform/ui/button.h"

class CColorButton : public CButton {
public:
    // The new colour shows with the next paint; redraw asks for that paint.
    void SetColor(COLORREF color, BOOL redraw = TRUE);
    COLORREF GetColor() const { return m_color; }

private:
    COLORREF m_color = 0xFFFFFF;
};
