/*
 * Answers questions about font units, screen size and window measures through a replaceable
 * service. The Qt service reads the screen, style and font at each call, with fixed fallbacks when
 * there is no screen or style, while the fixed service computes from its own fields. Callers go
 * through AfxGetMetrics, or the free GetSystemMetrics, and get the installed service or else the
 * Qt one.
 */
#include "platform/ui/metrics_service.h"

#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QScreen>
#include <QStyle>

namespace {

std::unique_ptr<CMetricsService>& Installed() {
    static std::unique_ptr<CMetricsService> service;
    return service;
}

CSize ScreenSize() {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return CSize(1024, 768);
    QRect g = screen->geometry();
    return CSize(g.width(), g.height());
}

}  // namespace

CSize CQtMetricsService::FontBaseUnits(const QFont& font) const {
    QFontMetrics fm(font);
    int width = fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // Averages the 52 letters with rounding: a width of 338 gives 338 / 26 = 13, then (13 + 1) / 2
    // = 7 for an average of 6.5.
    return CSize((width / 26 + 1) / 2, fm.height());
}

CSize CQtMetricsService::SystemBaseUnits() const { return FontBaseUnits(QApplication::font()); }

CRect CQtMetricsService::WorkArea() const {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return CRect(0, 0, 1024, 768);
    QRect a = screen->availableGeometry();
    // The edges are summed because QRect::right() is one less than left plus width; a 1920 wide
    // area at 0 must end at 1920.
    return CRect(a.left(), a.top(), a.left() + a.width(), a.top() + a.height());
}

CSize CQtMetricsService::PixelsPerInch() const {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return CSize(96, 96);
    // Adding 0.5 rounds to the nearest whole number, so 95.6 becomes 96 and not 95.
    return CSize(int(screen->logicalDotsPerInchX() + 0.5), int(screen->logicalDotsPerInchY() + 0.5));
}

int CQtMetricsService::GetSystemMetrics(int index) const {
    QStyle* style = QApplication::style();
    int scroll = style ? style->pixelMetric(QStyle::PM_ScrollBarExtent) : 16;
    int caption = style ? style->pixelMetric(QStyle::PM_TitleBarHeight) : 23;
    CSize screen = ScreenSize();
    CRect work = WorkArea();
    // The window manager draws the frames; these are the usual sizes.
    switch (index) {
    case SM_CXSCREEN: return screen.cx;
    case SM_CYSCREEN: return screen.cy;
    case SM_CXVSCROLL: case SM_CYHSCROLL: return scroll;
    case SM_CYCAPTION: return caption;
    case SM_CXBORDER: case SM_CYBORDER: return 1;
    case SM_CXDLGFRAME: case SM_CYDLGFRAME: return 3;
    case SM_CXFRAME: case SM_CYFRAME: return 4;
    case SM_CXMINTRACK: return 112;
    case SM_CYMINTRACK: return caption + 8;
    case SM_CXMAXTRACK: return screen.cx + 12;
    case SM_CYMAXTRACK: return screen.cy + 12;
    case SM_CXMAXIMIZED: return work.Width() + 8;
    case SM_CYMAXIMIZED: return work.Height() + 8;
    }
    return 0;
}

int CFixedMetricsService::GetSystemMetrics(int index) const {
    switch (index) {
    case SM_CXSCREEN: return screen.cx;
    case SM_CYSCREEN: return screen.cy;
    case SM_CXVSCROLL: case SM_CYHSCROLL: return scrollBar;
    case SM_CYCAPTION: return captionHeight;
    case SM_CXBORDER: case SM_CYBORDER: return border;
    case SM_CXDLGFRAME: case SM_CYDLGFRAME: return dialogFrame;
    case SM_CXFRAME: case SM_CYFRAME: return sizingFrame;
    case SM_CXMINTRACK: return minTrack.cx;
    case SM_CYMINTRACK: return minTrack.cy;
    // With a sizingFrame of 4 this adds 12, and the maximized sizes below add 8, the same amounts
    // the Qt service uses.
    case SM_CXMAXTRACK: return screen.cx + 2 * (sizingFrame + 2);
    case SM_CYMAXTRACK: return screen.cy + 2 * (sizingFrame + 2);
    case SM_CXMAXIMIZED: return workArea.Width() + 2 * sizingFrame;
    case SM_CYMAXIMIZED: return workArea.Height() + 2 * sizingFrame;
    }
    // An index not listed gives 0, as in the Qt service.
    return 0;
}

CMetricsService& AfxGetMetrics() {
    static CQtMetricsService qt;
    auto& installed = Installed();
    return installed ? *installed : qt;
}

// Null brings back the Qt service. The old one is destroyed here, so references to it end.
void AfxSetMetrics(std::unique_ptr<CMetricsService> service) { Installed() = std::move(service); }

int GetSystemMetrics(int index) { return AfxGetMetrics().GetSystemMetrics(index); }
