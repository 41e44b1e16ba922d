/*
 * Reads one pixel back from the screen at a widget's centre and returns it as a COLORREF; a hidden
 * widget or a failed grab gives FALSE and leaves the output untouched.
 */
#include "platform/ui/screen_pixels.h"

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include "platform/ui/wnd.h"

BOOL AfxGetShownColor(const CWnd* wnd, COLORREF* color) {
    QWidget* widget = wnd ? wnd->GetSafeHwnd() : nullptr;
    if (!widget || !widget->isVisible()) return FALSE;
    QWidget* top = widget->window();
    QScreen* screen = top->screen();
    if (!screen || !top->windowHandle()) return FALSE;
    // grabWindow takes positions relative to the grabbed top-level window.
    const QPoint centre = widget->mapTo(top, widget->rect().center());
    const QImage image = screen->grabWindow(top->winId(), centre.x(), centre.y(), 1, 1).toImage();
    if (image.isNull() || image.width() < 1 || image.height() < 1) return FALSE;
    // COLORREF holds red in the low byte, the reverse of QRgb: opaque red 0xFFFF0000 becomes
    // 0x0000FF.
    const QRgb pixel = image.pixel(0, 0);
    *color = COLORREF(qRed(pixel) | (qGreen(pixel) << 8) | (qBlue(pixel) << 16));
    return TRUE;
}
