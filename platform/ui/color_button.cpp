#include "platform/ui/color_button.h"

#include <QString>
#include <QWidget>

void CColorButton::SetColor(COLORREF color, BOOL redraw) {
    m_color = color & 0xFFFFFF;
    QWidget* widget = GetSafeHwnd();
    if (!widget) return;
    widget->setStyleSheet(QString("background-color: rgb(%1, %2, %3); border: none;")
                              .arg(GetRValue(m_color))
                              .arg(GetGValue(m_color))
                              .arg(GetBValue(m_color)));
    if (redraw) widget->update();
}
