// The thin Qt adapters of the window framework. CWndHost is the widget of every window the
// framework creates itself (views, tool windows, custom bars): it keeps a retained backing image of
// its client area, into which both painting and drawing outside a paint go, so that what was drawn
// stays until it is drawn over (draw twice with XOR and it is gone). Invalidate adds to an invalid
// region; a paint, or UpdateNow at once, runs WM_ERASEBKGND and WM_PAINT for that region into the
// image and then shows the image. The image has the screen's device pixel ratio (rounded up to a
// whole number), so drawing stays sharp on dense screens. ScrollWindow moves the image. Scroll bars are child widgets at
// the right and bottom edge; the client area is what they leave.
//
// Existing Qt widgets with a permanent CWnd are bridged by an event filter instead: their events
// become messages too, and what the handlers leave to Default goes on to the widget.
#pragma once

#include "platform/ui/win_messages.h"

#include <QImage>
#include <QPointer>
#include <QRegion>
#include <QWidget>

class CWnd;
class QCursor;
class QScrollBar;

class CWndHost : public QWidget {
    Q_OBJECT
public:
    CWndHost(QWidget* parent, DWORD style, UINT classStyle, int background);
    ~CWndHost() override;

    QSize ClientSize() const;
    QRect ClientRect() const { return QRect(QPoint(0, 0), ClientSize()); }
    QImage& Backing() { return m_backing; }
    const QImage& Backing() const { return m_backing; }
    UINT ClassStyle() const { return m_classStyle; }
    // System colour index plus one, or 0: the brush WM_ERASEBKGND fills with by default.
    int ClassBackground() const { return m_background; }
    QCursor* ClassCursor() const { return m_classCursor; }
    void SetClassCursor(QCursor* cursor) { m_classCursor = cursor; }

    void InvalidateClient(const QRect& rect, bool erase);
    void ValidateClient(const QRect& rect);
    const QRegion& InvalidRegion() const { return m_invalid; }
    bool EraseNeeded() const { return m_erase; }
    // Runs the pending erase and paint into the image, then shows the image.
    void UpdateNow();
    // What BeginPaint takes: the invalid region (now valid) and whether it wants erasing.
    QRegion BeginPaint(bool* erase);
    void ScrollClient(int dx, int dy, const QRect* rect, const QRect* clip);
    // Drawing outside a paint went into this device rectangle of the image: show it.
    void ShowDrawn(const QRect& rect);

    // The window's scroll bars (SB_HORZ, SB_VERT); created on first use.
    QScrollBar* Bar(int nBar, bool create);
    void SetBarVisible(int nBar, bool visible);
    bool BarVisible(int nBar) const;
    // The Windows state of a scroll bar: range, page and position; a bar shows itself while its
    // range exceeds its page (or is disabled instead with SIF_DISABLENOSCROLL).
    void SetScrollInfo(int nBar, const SCROLLINFO& info);
    SCROLLINFO GetScrollInfo(int nBar) const;

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    int BackingRatio() const;
    void resizeEvent(QResizeEvent* e) override;

private:
    void RunPaint();
    void LayoutBars();
    void ResizeBacking();
    void OnBarAction(int nBar, int action);

    QImage m_backing;
    QRegion m_invalid;
    bool m_erase = false;
    bool m_painting = false;
    DWORD m_style;
    UINT m_classStyle;
    int m_background;
    QCursor* m_classCursor = nullptr;
    QScrollBar* m_bars[2] = {nullptr, nullptr};
    bool m_barVisible[2] = {false, false};
    SCROLLINFO m_scroll[2];
};

// Translates a Qt event of a window into its messages; true when the event is used up.
bool AfxTranslateQtEvent(CWnd* wnd, QWidget* widget, QEvent* e, bool hosted);
// Makes an attached widget's events messages of its object (once per widget).
void AfxBridgeWidget(QWidget* widget);

// Widgets the framework puts between windows (passed over by GetParent), and widgets whose
// window text is their window title.
void MarkInternalWidget(QWidget* widget);
bool IsInternalWidget(const QWidget* widget);
void MarkTitledWidget(QWidget* widget);
bool IsTitledWidget(const QWidget* widget);
// The main window of a frame (made by the framework, like a hosted window).
bool IsFrameHost(const QWidget* widget);

// The window a mouse or key event belongs to: the nearest widget at or above the one that got it
// that has a permanent object or a control id (else its top-level window).
QWidget* AfxMessageWindowOf(QWidget* receiver);
// Mouse-key flags (MK_...) of Qt's button and modifier state.
UINT AfxMouseKeyFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);
