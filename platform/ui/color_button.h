// CColorButton: a button that shows one solid colour, for colour patches in dialogs. It is
// subclassed onto a button of a template (any push or owner-drawn button); the colour is kept
// before and after, and shows as the button's face with a thin frame.
#pragma once

#include "platform/ui/wnd.h"

class CColorButton : public CWnd {
public:
    explicit CColorButton(COLORREF color = 0xFFFFFF) : m_color(color & 0xFFFFFF) {}

    // Attaches to the dialog's control and shows the colour; FALSE when there is no such control
    // or it is taken already.
    BOOL SubclassDlgItem(UINT id, CWnd* parent);
    COLORREF GetColor() const { return m_color; }
    // With redraw the face is repainted at once, else at the next paint.
    void SetColor(COLORREF color, BOOL redraw = TRUE);

private:
    void ApplyColor(bool now);

    COLORREF m_color;
};
