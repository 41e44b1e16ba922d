#include "platform/ui/color_button.h"

#include <QWidget>

BOOL CColorButton::SubclassDlgItem(UINT id, CWnd* parent) {
    if (!CWnd::SubclassDlgItem(id, parent)) return FALSE;
    ApplyColor(false);
    return TRUE;
}

void CColorButton::SetColor(COLORREF color, BOOL redraw) {
    m_color = color & 0xFFFFFF;
    ApplyColor(redraw != FALSE);
}

void CColorButton::ApplyColor(bool now) {
    QWidget* w = GetSafeHwnd();
    if (!w) return;
    // A style sheet paints the face in exactly this colour, whatever the widget style would shade.
    w->setStyleSheet(QStringLiteral("background-color: rgb(%1, %2, %3); border: 1px solid rgb(96, 96, 96);")
                         .arg(GetRValue(m_color))
                         .arg(GetGValue(m_color))
                         .arg(GetBValue(m_color)));
    if (now) w->repaint();
    else w->update();
}
