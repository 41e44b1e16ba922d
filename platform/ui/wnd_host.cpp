/*
 * Qt events reach one translator, AfxTranslateQtEvent, by two routes: CWndHost::event for the
 * framework's own widgets (hosted true) and a shared event filter for bridged Qt widgets (hosted
 * false). The translator builds message parameters and passes them to Deliver, whose result
 * decides whether Qt still gets the event. Painting is separate: invalid areas gather in
 * m_invalid, RunPaint has the window draw them into m_backing, and paintEvent copies that image to
 * the screen. The client size follows from m_barVisible, so a bar that appears or goes is followed
 * by LayoutBars and ResizeBacking.
 */
#include "platform/ui/wnd_host.h"

#include "platform/ui/control_widgets.h"
#include "platform/ui/dc.h"
#include "platform/ui/drop_files.h"
#include "platform/ui/input_service.h"
#include "platform/ui/metrics_service.h"
#include "platform/ui/sys_colors.h"
#include "platform/ui/virtual_keys.h"
#include "platform/ui/wnd.h"
#include "platform/ui/wnd_link.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QUrl>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

// Names of dynamic widget properties. An unset property reads as false, so unmarked widgets need
// no setup.
const char kInternal[] = "calderineInternal";
const char kTitled[] = "calderineTitled";
const char kBridged[] = "calderineBridged";

int BarThickness(int nBar) {
    return GetSystemMetrics(nBar == SB_VERT ? SM_CXVSCROLL : SM_CYHSCROLL);
}

// One instance serves all bridged widgets. It keeps no state and looks up the window for each
// event, so a widget without a permanent object simply gets its events as usual.
class CBridgeFilter : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* e) override {
        auto* w = qobject_cast<QWidget*>(watched);
        // Hosts translate their events in CWndHost::event; taking them here too would deliver each
        // message twice.
        if (!w || qobject_cast<CWndHost*>(w)) return false;
        CWnd* wnd = CWnd::FromHandlePermanent(w);
        return wnd && AfxTranslateQtEvent(wnd, w, e, false);
    }
};

// Never deleted, so the filter stays valid for widgets destroyed late in program exit.
CBridgeFilter& BridgeFilter() {
    static CBridgeFilter* filter = new CBridgeFilter;
    return *filter;
}

// Runs one message of a Qt event; true when a handler left it to the default processing.
bool Deliver(CWnd* wnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result = nullptr);

}  // namespace

// Defined with the message dispatch: the Qt event a message stands for goes on to the widget
// when its handler called Default.
bool AfxDispatchFromQt(CWnd* wnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);

namespace {

bool Deliver(CWnd* wnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    return AfxDispatchFromQt(wnd, message, wParam, lParam, result);
}

LPARAM PointParam(const QPoint& p) { return MAKELPARAM(p.x(), p.y()); }

// Rows are buttons, columns are press, release and double click. For another button, such as a
// side button, it returns false and leaves message unset, so callers must test the result first.
bool MouseMessage(Qt::MouseButton button, QEvent::Type type, UINT& message) {
    static const UINT table[3][3] = {
        {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK},
        {WM_RBUTTONDOWN, WM_RBUTTONUP, WM_RBUTTONDBLCLK},
        {WM_MBUTTONDOWN, WM_MBUTTONUP, WM_MBUTTONDBLCLK},
    };
    int row = button == Qt::LeftButton ? 0 : button == Qt::RightButton ? 1 : button == Qt::MiddleButton ? 2 : -1;
    if (row < 0) return false;
    int col = type == QEvent::MouseButtonPress ? 0 : type == QEvent::MouseButtonRelease ? 1 : 2;
    message = table[row][col];
    return true;
}

// All or nothing: a single URL that is not a local file refuses the whole set, and files may then
// already hold the paths before it. Pass null to test without collecting.
bool LocalFiles(const QMimeData* mime, std::vector<CString>* files) {
    if (!mime || !mime->hasUrls()) return false;
    for (const QUrl& url : mime->urls()) {
        if (!url.isLocalFile()) return false;
        if (files) files->push_back(CString(url.toLocalFile().toUtf8().toStdString()));
    }
    return !mime->urls().isEmpty();
}

}  // namespace

// The flags give the state Qt reports with the event; on a release, the button just let go is no
// longer among them.
UINT AfxMouseKeyFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
    UINT flags = 0;
    if (buttons & Qt::LeftButton) flags |= MK_LBUTTON;
    if (buttons & Qt::RightButton) flags |= MK_RBUTTON;
    if (buttons & Qt::MiddleButton) flags |= MK_MBUTTON;
    if (modifiers & Qt::ShiftModifier) flags |= MK_SHIFT;
    if (modifiers & Qt::ControlModifier) flags |= MK_CONTROL;
    return flags;
}

QWidget* AfxMessageWindowOf(QWidget* receiver) {
    for (QWidget* w = receiver; w; w = w->parentWidget()) {
        if (CWnd::FromHandlePermanent(w) || GetCtrlId(w) != 0) return w;
        // A dialog's parentWidget is its owner, so climbing past a top-level window would assign
        // the event to a different window.
        if (w->isWindow()) break;
    }
    return receiver ? receiver->window() : nullptr;
}

// Deliver returns true when the message was left to default processing, so !Deliver means a
// handler used it up. The cases for focus, move, show and activation only notify: they return
// false whatever the handler did, so that Qt keeps its own state right.
bool AfxTranslateQtEvent(CWnd* wnd, QWidget* widget, QEvent* e, bool hosted) {
    switch (e->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick: {
        auto* me = static_cast<QMouseEvent*>(e);
        QEvent::Type type = e->type();
        // Without CS_DBLCLKS a window knows no double clicks: two quick clicks arrive as down, up,
        // down, up. The cast relies on hosted being true only for a CWndHost.
        if (type == QEvent::MouseButtonDblClick && hosted &&
            !(static_cast<CWndHost*>(widget)->ClassStyle() & CS_DBLCLKS))
            type = QEvent::MouseButtonPress;
        UINT message;
        if (!MouseMessage(me->button(), type, message)) return false;
        AfxGetInputService().NoteMouseWindow(widget);
        QPoint pos = me->position().toPoint();
        if (hosted && type == QEvent::MouseButtonPress) {
            wnd->SendMessage(WM_MOUSEACTIVATE, WPARAM(widget->window()), MAKELPARAM(HTCLIENT, int(message)));
            // Under capture no WM_SETCURSOR is sent, as on Windows. The test comes after
            // WM_MOUSEACTIVATE, so a capture taken by that handler counts.
            if (!AfxGetInputService().GetCapture())
                wnd->SendMessage(WM_SETCURSOR, WPARAM(widget), MAKELPARAM(HTCLIENT, int(message)));
        }
        UINT flags = AfxMouseKeyFlags(me->buttons(), me->modifiers());
        // A window of the framework has had its default processing: nothing goes on to parents.
        return !Deliver(wnd, message, flags, PointParam(pos)) || hosted;
    }
    case QEvent::MouseMove: {
        auto* me = static_cast<QMouseEvent*>(e);
        AfxGetInputService().NoteMouseWindow(widget);
        // Among bridged widgets only frames are asked for a cursor, with HTBORDER as hit code;
        // other bridged controls keep the cursor Qt gives them.
        if ((hosted || wnd->IsFrameWnd()) && !AfxGetInputService().GetCapture())
            wnd->SendMessage(WM_SETCURSOR, WPARAM(widget), MAKELPARAM(hosted ? HTCLIENT : HTBORDER, WM_MOUSEMOVE));
        UINT flags = AfxMouseKeyFlags(me->buttons(), me->modifiers());
        return !Deliver(wnd, WM_MOUSEMOVE, flags, PointParam(me->position().toPoint())) || hosted;
    }
    case QEvent::Wheel: {
        auto* we = static_cast<QWheelEvent*>(e);
        // Qt counts 120 per wheel notch, the same as WHEEL_DELTA, so the value needs no scaling. A
        // purely horizontal turn has y = 0 and is left to Qt.
        int delta = we->angleDelta().y();
        if (delta == 0) return false;
        UINT flags = AfxMouseKeyFlags(we->buttons(), we->modifiers());
        // The signed turn travels in the high word: one notch back is -120, stored as 0xFF88, and
        // the receiver must read it as a signed 16-bit number.
        WPARAM wParam = MAKEWPARAM(flags, unsigned(int16_t(delta)));
        // WM_MOUSEWHEEL carries screen coordinates, unlike the other mouse messages here, which
        // carry positions within the widget.
        return !Deliver(wnd, WM_MOUSEWHEEL, wParam, PointParam(we->globalPosition().toPoint())) || hosted;
    }
    case QEvent::KeyPress: {
        auto* ke = static_cast<QKeyEvent*>(e);
        int vk = VirtualKeyFromQt(ke->key(), ke->modifiers());
        bool alt = (ke->modifiers() & Qt::AltModifier) != 0;
        UINT keyFlags = (ke->isAutoRepeat() ? UINT(KF_REPEAT) : 0u) | (alt ? UINT(KF_ALTDOWN) : 0u);
        LPARAM lParam = MAKELPARAM(1, int(keyFlags));
        // Both start as true, so a key with neither a virtual key code nor text counts as
        // unhandled and stays with a bridged widget.
        bool passDown = true, passChar = true;
        if (vk) passDown = Deliver(wnd, (alt || vk == VK_F10) ? WM_SYSKEYDOWN : WM_KEYDOWN, WPARAM(vk), lParam);
        const QString text = ke->text();
        // Text is sent as whole code points, so a character beyond 16 bits is one message and not
        // a surrogate pair. Deliver stands left of the && so that later characters still go out
        // after one has been handled. Characters follow even if the key-down message was handled.
        for (char32_t c : text.toUcs4())
            if (c) passChar = Deliver(wnd, alt ? WM_SYSCHAR : WM_CHAR, WPARAM(c), lParam) && passChar;
        return !(passDown && passChar) || hosted;
    }
    case QEvent::KeyRelease: {
        auto* ke = static_cast<QKeyEvent*>(e);
        // Qt reports a held key as release and press pairs, while Windows repeats only the
        // key-down. These in-between releases therefore send no message.
        if (ke->isAutoRepeat()) return hosted;
        int vk = VirtualKeyFromQt(ke->key(), ke->modifiers());
        if (!vk) return false;
        bool alt = (ke->modifiers() & Qt::AltModifier) != 0;
        // A key-up always has the previous-state and transition bits set, hence KF_REPEAT together
        // with KF_UP.
        LPARAM lParam = MAKELPARAM(1, int(UINT(KF_UP | KF_REPEAT) | (alt ? UINT(KF_ALTDOWN) : 0u)));
        return !Deliver(wnd, (alt || vk == VK_F10) ? WM_SYSKEYUP : WM_KEYUP, WPARAM(vk), lParam) || hosted;
    }
    case QEvent::FocusIn:
        Deliver(wnd, WM_SETFOCUS, 0, 0);
        return false;
    case QEvent::FocusOut:
        Deliver(wnd, WM_KILLFOCUS, 0, 0);
        return false;
    case QEvent::Resize:
        // A hosted window gets WM_SIZE from resizeEvent instead, once its image has the new size.
        if (!hosted) {
            auto* re = static_cast<QResizeEvent*>(e);
            UINT kind = widget->isMaximized() ? SIZE_MAXIMIZED : widget->isMinimized() ? SIZE_MINIMIZED : SIZE_RESTORED;
            Deliver(wnd, WM_SIZE, kind, MAKELPARAM(re->size().width(), re->size().height()));
        }
        return false;
    case QEvent::Move:
        Deliver(wnd, WM_MOVE, 0, MAKELPARAM(widget->x(), widget->y()));
        return false;
    case QEvent::Show:
    case QEvent::Hide:
        // Only the window's own showing and hiding, not that of its parent.
        if (!e->spontaneous() && widget->isWindow())
            Deliver(wnd, WM_SHOWWINDOW, e->type() == QEvent::Show ? TRUE : FALSE, 0);
        return false;
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate:
        // Qt sends activation events to the child widgets of a window as well; only the top-level
        // one stands for WM_ACTIVATE.
        if (widget->isWindow()) {
            bool active = e->type() == QEvent::WindowActivate;
            Deliver(wnd, WM_ACTIVATE, active ? WA_ACTIVE : WA_INACTIVE, 0);
            Deliver(wnd, WM_NCACTIVATE, active ? TRUE : FALSE, 0);
        }
        return false;
    case QEvent::Close: {
        // Qt's own close never runs for a hosted window: the event is ignored, and closing is up
        // to the processing of WM_CLOSE. A bridged widget closes the Qt way only if its handler
        // called Default.
        bool pass = Deliver(wnd, WM_CLOSE, 0, 0);
        if (hosted || !pass) {
            e->ignore();
            return true;
        }
        return false;
    }
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // Both drag event classes derive from QDropEvent, so one cast serves. The files are only
        // tested here; the paths are gathered at the drop.
        auto* de = static_cast<QDropEvent*>(e);
        if (!wnd->AcceptsFiles() || !LocalFiles(de->mimeData(), nullptr)) return false;
        de->acceptProposedAction();
        return true;
    }
    case QEvent::Drop: {
        auto* de = static_cast<QDropEvent*>(e);
        // Lives on the stack, so the pointer in wParam is good only while WM_DROPFILES runs; a
        // handler must copy what it wants to keep.
        CDropFiles drop;
        if (!wnd->AcceptsFiles() || !LocalFiles(de->mimeData(), &drop.files)) return false;
        QPoint p = de->position().toPoint();
        drop.point = CPoint(p.x(), p.y());
        de->acceptProposedAction();
        Deliver(wnd, WM_DROPFILES, WPARAM(&drop), 0);
        return true;
    }
    default:
        return false;
    }
}

void AfxBridgeWidget(QWidget* widget) {
    if (!widget || qobject_cast<CWndHost*>(widget) || widget->property(kBridged).toBool()) return;
    widget->setProperty(kBridged, true);
    widget->installEventFilter(&BridgeFilter());
}

void MarkInternalWidget(QWidget* widget) { widget->setProperty(kInternal, true); }
bool IsInternalWidget(const QWidget* widget) { return widget->property(kInternal).toBool(); }
void MarkTitledWidget(QWidget* widget) { widget->setProperty(kTitled, true); }
bool IsTitledWidget(const QWidget* widget) { return widget->property(kTitled).toBool(); }

// No window object is needed yet: the constructor sends no message, and the first image comes out
// wholly invalid, to be erased and painted later.
CWndHost::CWndHost(QWidget* parent, DWORD style, UINT classStyle, int background)
    : QWidget(parent), m_style(style), m_classStyle(classStyle), m_background(background) {
    // Promises Qt that paintEvent covers every pixel, so nothing is cleared beforehand. That is
    // why paintEvent must also fill the corner between the bars.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    // Otherwise Qt reports moves only while a button is down, and hovering would give no
    // WM_MOUSEMOVE or WM_SETCURSOR.
    setMouseTracking(true);
    setFocusPolicy((style & WS_TABSTOP) ? Qt::StrongFocus : Qt::ClickFocus);
    // Both flags are set before either bar is made, since Bar lays the bars out by a client size
    // that depends on both.
    if (style & WS_HSCROLL) m_barVisible[SB_HORZ] = true;
    if (style & WS_VSCROLL) m_barVisible[SB_VERT] = true;
    if (m_barVisible[SB_HORZ]) Bar(SB_HORZ, true);
    if (m_barVisible[SB_VERT]) Bar(SB_VERT, true);
    ResizeBacking();
}

// The link is a child object and would go only in the base destructor, after the image and the
// other members. Destroying the window here lets its handlers still use them.
CWndHost::~CWndHost() {
    // The window goes with its widget: its object (and those of its children) hear of it first.
    CWndLink* link = CWndLink::Of(this, false);
    if (link && link->permanent) AfxDestroyWindowTree(this);
}

// With a width of 300 and a visible vertical bar 17 wide, the client width is 283. A window
// smaller than its bars gets 0, never a negative size.
QSize CWndHost::ClientSize() const {
    int w = width() - (m_barVisible[SB_VERT] ? BarThickness(SB_VERT) : 0);
    int h = height() - (m_barVisible[SB_HORZ] ? BarThickness(SB_HORZ) : 0);
    return QSize(std::max(w, 0), std::max(h, 0));
}

// The erase flag belongs to the whole region: one call that wants erasing makes all pending parts
// erase, and a later call with erase false does not take that back.
void CWndHost::InvalidateClient(const QRect& rect, bool erase) {
    QRect r = rect.intersected(ClientRect());
    if (r.isEmpty()) return;
    m_invalid += r;
    if (erase) m_erase = true;
    update(r);
}

void CWndHost::ValidateClient(const QRect& rect) {
    // The erase request lasts as long as any part is still invalid.
    m_invalid -= rect;
    if (m_invalid.isEmpty()) m_erase = false;
}

QRegion CWndHost::BeginPaint(bool* erase) {
    QRegion region = m_invalid;
    if (erase) *erase = m_erase;
    m_invalid = QRegion();
    m_erase = false;
    return region;
}

// Does nothing while a paint is running, so a handler may call UpdateNow or ScrollClient from
// WM_PAINT without starting a nested one.
void CWndHost::RunPaint() {
    if (m_painting || m_invalid.isEmpty()) return;
    // Copied because BeginPaint empties m_invalid during the message, while the area is needed
    // afterwards to be shown.
    QRegion painted = m_invalid;
    CWnd* wnd = CWnd::FromHandlePermanent(this);
    m_painting = true;
    if (wnd) AfxCallWndProc(wnd, WM_PAINT, 0, 0);
    m_painting = false;
    // A handler that did not validate is taken as done, as there is no later paint to run.
    m_invalid = QRegion();
    m_erase = false;
    // Called from paintEvent, this asks for one more paintEvent, as Qt's current region may be
    // smaller than what was drawn. That one finds nothing invalid and only copies the image, so it
    // does not go on forever.
    update(painted);
}

void CWndHost::UpdateNow() {
    // Comes first because Qt skips repaint() for a hidden widget; the image is up to date even
    // then.
    RunPaint();
    repaint();
}

void CWndHost::ShowDrawn(const QRect& rect) {
    if (!rect.isEmpty()) update(rect);
}

void CWndHost::paintEvent(QPaintEvent* e) {
    // Moving to a screen with another pixel ratio need not change the size, so resizeEvent cannot
    // be relied on. The image is replaced before RunPaint draws into it.
    if (BackingRatio() != int(m_backing.devicePixelRatio())) ResizeBacking();
    RunPaint();
    QPainter painter(this);
    QRect client = ClientRect();
    // The target is in window pixels, the source in image pixels. At ratio 2 the window rectangle
    // at (10, 20) of size 30 x 40 reads the image at (20, 40), size 60 x 80.
    const int k = int(m_backing.devicePixelRatio());
    for (const QRect& r : e->region()) {
        QRect inside = r.intersected(client);
        if (!inside.isEmpty())
            painter.drawImage(inside, m_backing, QRect(inside.x() * k, inside.y() * k, inside.width() * k, inside.height() * k));
    }
    // The square where two bars meet belongs to neither bar nor to the client area. QRect::right()
    // is the last pixel inside, hence the + 1.
    if (m_barVisible[SB_HORZ] && m_barVisible[SB_VERT]) {
        QRect corner(client.right() + 1, client.bottom() + 1, BarThickness(SB_VERT), BarThickness(SB_HORZ));
        painter.fillRect(corner, QColor(QRgb(ColorRefToRgb(GetSysColor(COLOR_BTNFACE)))));
    }
}

// Whole image pixels per window pixel: the screen's ratio rounded up, so that lines stay sharp.
int CWndHost::BackingRatio() const { return std::max(1, int(std::ceil(devicePixelRatioF() - 0.01))); }

void CWndHost::ResizeBacking() {
    QSize size = ClientSize();
    // A screen ratio of 1.25 gives 2, while 1.005 still gives 1 because of the 0.01 allowance.
    const int k = BackingRatio();
    const bool rescaled = !m_backing.isNull() && int(m_backing.devicePixelRatio()) != k;
    // Equal pixel counts are not enough: 200 x 100 at ratio 1 and 100 x 50 at ratio 2 both take
    // 200 x 100 image pixels, yet the image must be made anew.
    if (size * k == m_backing.size() && !rescaled) return;
    QImage next(size * k, QImage::Format_RGB32);
    next.setDevicePixelRatio(k);
    // The class background is a colour index plus one, so 6 means index 5; 0 falls back to
    // COLOR_WINDOW. New areas show this colour until they are painted.
    next.fill(QColor(QRgb(ColorRefToRgb(GetSysColor(m_background > 0 ? m_background - 1 : COLOR_WINDOW)))));
    QSize old = m_backing.isNull() ? QSize() : m_backing.size() / int(m_backing.devicePixelRatio());
    if (rescaled) old = QSize();   // drawn again at the new ratio
    if (!m_backing.isNull() && !rescaled) {
        QPainter p(&next);
        // Replaces the pixels without blending. Old contents stay at the top left, and what no
        // longer fits is cut off.
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(0, 0, m_backing);
    }
    m_backing = next;
    QRect all(QPoint(0, 0), size);
    // CS_HREDRAW and CS_VREDRAW ask for a full redraw when that dimension changes. An empty old
    // size, from a first image or a new ratio, has nothing worth keeping and does the same.
    bool redrawAll = ((m_classStyle & CS_HREDRAW) && old.width() != size.width()) ||
                     ((m_classStyle & CS_VREDRAW) && old.height() != size.height()) || old.isEmpty();
    if (redrawAll) {
        InvalidateClient(all, true);
    } else {
        // Only the gained strips are painted: from 100 x 50 to 120 x 50 it is columns 100 to 119.
        // Shrinking gains nothing and invalidates nothing.
        QRegion fresh(all);
        fresh -= QRect(QPoint(0, 0), old);
        for (const QRect& r : fresh) InvalidateClient(r, true);
    }
    m_invalid &= QRegion(all);
}

// WM_SIZE goes out last, so its handler finds the bars placed and an image of the new size to draw
// into. It carries the client size, without the bars.
void CWndHost::resizeEvent(QResizeEvent*) {
    LayoutBars();
    ResizeBacking();
    if (CWnd* wnd = CWnd::FromHandlePermanent(this)) {
        QSize c = ClientSize();
        UINT kind = isMaximized() ? SIZE_MAXIMIZED : isMinimized() ? SIZE_MINIMIZED : SIZE_RESTORED;
        AfxCallWndProc(wnd, WM_SIZE, kind, MAKELPARAM(c.width(), c.height()));
    }
}

bool CWndHost::event(QEvent* e) {
    CWnd* wnd = CWnd::FromHandlePermanent(this);
    if (e->type() == QEvent::ContextMenu) {
        // Only the menus of child controls arrive here; the window's own come from the right
        // button's release, as on Windows.
        auto* ce = static_cast<QContextMenuEvent*>(e);
        QWidget* child = childAt(ce->pos());
        if (wnd && child && child != m_bars[SB_HORZ] && child != m_bars[SB_VERT]) {
            QPoint g = ce->globalPos();
            wnd->SendMessage(WM_CONTEXTMENU, WPARAM(AfxMessageWindowOf(child)), MAKELPARAM(g.x(), g.y()));
        }
        // Used up in each case, so that Qt does not offer the event to the parent widgets.
        return true;
    }
    // Resize goes straight to resizeEvent, which sends WM_SIZE itself. Events left unused, paint
    // events among them, take Qt's normal way.
    if (wnd && e->type() != QEvent::Resize && AfxTranslateQtEvent(wnd, this, e, true)) return true;
    return QWidget::event(e);
}

// Returns null for other bar codes, and for a bar not yet made when create is false. The widget
// owns the bar as its child.
QScrollBar* CWndHost::Bar(int nBar, bool create) {
    if (nBar != SB_HORZ && nBar != SB_VERT) return nullptr;
    if (!m_bars[nBar] && create) {
        auto* bar = new QScrollBar(nBar == SB_HORZ ? Qt::Horizontal : Qt::Vertical, this);
        bar->setRange(0, 0);
        bar->setFocusPolicy(Qt::NoFocus);
        connect(bar, &QAbstractSlider::actionTriggered, this, [this, nBar](int action) { OnBarAction(nBar, action); });
        connect(bar, &QAbstractSlider::sliderReleased, this, [this, nBar] {
            CWnd* wnd = CWnd::FromHandlePermanent(this);
            QScrollBar* b = m_bars[nBar];
            if (!wnd || !b) return;
            UINT msg = nBar == SB_HORZ ? WM_HSCROLL : WM_VSCROLL;
            // Read before the messages, as a handler may set a new position and so move the
            // slider.
            int track = b->sliderPosition();
            wnd->SendMessage(msg, MAKEWPARAM(SB_THUMBPOSITION, unsigned(track)), 0);
            wnd->SendMessage(msg, MAKEWPARAM(SB_ENDSCROLL, 0), 0);
            if (m_bars[nBar]) m_bars[nBar]->setSliderPosition(m_bars[nBar]->value());
        });
        // Stored before LayoutBars, which places only the bars it finds in m_bars.
        m_bars[nBar] = bar;
        bar->setVisible(m_barVisible[nBar]);
        LayoutBars();
    }
    return m_bars[nBar];
}

void CWndHost::SetBarVisible(int nBar, bool visible) {
    if (nBar != SB_HORZ && nBar != SB_VERT) return;
    if (visible) Bar(nBar, true);
    // Also ends recursion: a WM_SIZE handler that sets the scroll range again gets no further
    // WM_SIZE once the visibility stays the same.
    if (m_barVisible[nBar] == visible) return;
    m_barVisible[nBar] = visible;
    if (m_bars[nBar]) m_bars[nBar]->setVisible(visible);
    LayoutBars();
    ResizeBacking();
    if (CWnd* wnd = CWnd::FromHandlePermanent(this)) {
        QSize c = ClientSize();
        AfxCallWndProc(wnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(c.width(), c.height()));
    }
}

bool CWndHost::BarVisible(int nBar) const {
    return (nBar == SB_HORZ || nBar == SB_VERT) && m_barVisible[nBar];
}

// Each bar is only as long as the client area, which leaves free the corner that paintEvent fills.
void CWndHost::LayoutBars() {
    QSize c = ClientSize();
    if (m_bars[SB_VERT]) m_bars[SB_VERT]->setGeometry(c.width(), 0, BarThickness(SB_VERT), c.height());
    if (m_bars[SB_HORZ]) m_bars[SB_HORZ]->setGeometry(0, c.height(), c.width(), BarThickness(SB_HORZ));
}

void CWndHost::OnBarAction(int nBar, int action) {
    QScrollBar* bar = m_bars[nBar];
    CWnd* wnd = CWnd::FromHandlePermanent(this);
    if (!bar || !wnd) return;
    // The vertical names serve both bars, as the horizontal codes have the same values
    // (SB_LINERIGHT equals SB_LINEDOWN).
    UINT code;
    switch (action) {
    case QAbstractSlider::SliderSingleStepAdd: code = SB_LINEDOWN; break;
    case QAbstractSlider::SliderSingleStepSub: code = SB_LINEUP; break;
    case QAbstractSlider::SliderPageStepAdd: code = SB_PAGEDOWN; break;
    case QAbstractSlider::SliderPageStepSub: code = SB_PAGEUP; break;
    case QAbstractSlider::SliderToMinimum: code = SB_TOP; break;
    case QAbstractSlider::SliderToMaximum: code = SB_BOTTOM; break;
    case QAbstractSlider::SliderMove: code = SB_THUMBTRACK; break;
    default: return;
    }
    // Qt has moved sliderPosition but not yet the value. At value 10 a step down gives track 11;
    // putting the slider back to 10 makes Qt keep 10 unless the handler sets another position.
    int track = bar->sliderPosition();
    // A window's scroll bar moves only when the window sets its position.
    if (code != SB_THUMBTRACK) bar->setSliderPosition(bar->value());
    UINT msg = nBar == SB_HORZ ? WM_HSCROLL : WM_VSCROLL;
    // wParam has room for 16 bits only, so position 70000 would arrive there as 4464.
    // GetScrollInfo returns the full number from this property as nTrackPos.
    bar->setProperty("calderineTrack", track);
    wnd->SendMessage(msg, MAKEWPARAM(code, code == SB_THUMBTRACK ? unsigned(track) : 0), 0);
    // A drag gets its SB_ENDSCROLL when the slider is released, all other actions at once.
    if (code != SB_THUMBTRACK && m_bars[nBar]) wnd->SendMessage(msg, MAKEWPARAM(SB_ENDSCROLL, 0), 0);
}

void CWndHost::ScrollClient(int dx, int dy, const QRect* rect, const QRect* clip) {
    QRect client = ClientRect();
    QRect area = rect ? rect->intersected(client) : client;
    QRect clipArea = clip ? clip->intersected(client) : client;
    if (area.isEmpty() || (dx == 0 && dy == 0)) return;
    QRect limit = area.intersected(clipArea);
    // Scrolling a 100 x 100 client by dy = -10 gives dest rows 0 to 89, taken from rows 10 to 99;
    // rows 90 to 99 are uncovered and become invalid. A scroll farther than the area leaves dest
    // empty and uncovers all of it.
    QRect dest = area.translated(dx, dy).intersected(limit);
    if (!dest.isEmpty()) {
        const int k = int(m_backing.devicePixelRatio());
        QRect from = dest.translated(-dx, -dy);
        // Source and target may overlap, so the pixels are copied out before the image is painted
        // onto itself.
        QImage copy = m_backing.copy(QRect(from.x() * k, from.y() * k, from.width() * k, from.height() * k));
        QPainter p(&m_backing);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(dest.topLeft(), copy);
    }
    // Pending invalid parts of the scrolled area move with it.
    QRegion inside = m_invalid.intersected(area);
    m_invalid -= area;
    m_invalid += inside.translated(dx, dy).intersected(area);
    QRegion uncovered(limit);
    uncovered -= dest;
    if (!uncovered.isEmpty()) {
        m_invalid += uncovered;
        m_erase = true;
    }
    // Child windows move only when the whole client area scrolls; the scroll bars and top-level
    // children stay where they are.
    if (!rect) {
        for (QObject* o : children()) {
            auto* w = qobject_cast<QWidget*>(o);
            if (w && w != m_bars[SB_HORZ] && w != m_bars[SB_VERT] && !w->isWindow()) w->move(w->pos() + QPoint(dx, dy));
        }
    }
    // The uncovered strip is drawn before anything is shown, so moved and new contents appear
    // together.
    RunPaint();
    update(area);
}

void CWndHost::SetScrollInfo(int nBar, const SCROLLINFO& info) {
    if (nBar != SB_HORZ && nBar != SB_VERT) return;
    SCROLLINFO& s = m_scroll[nBar];
    // Fields outside fMask keep their stored values, but the position is clamped on every call,
    // since a new range or page may have made it too large.
    if (info.fMask & SIF_RANGE) {
        s.nMin = info.nMin;
        s.nMax = info.nMax;
    }
    if (info.fMask & SIF_PAGE) s.nPage = info.nPage;
    if (info.fMask & SIF_POS) s.nPos = info.nPos;
    const int span = s.nMax - s.nMin + 1;
    // The last position shows a full last page: range 0 to 99 with page 20 ends at 80. A page
    // larger than the range would give a negative limit, so nMin is the floor, which std::clamp
    // also needs.
    const int limit = s.nPage > 0 ? std::max(s.nMin, s.nMax - int(s.nPage) + 1) : s.nMax;
    s.nPos = std::clamp(s.nPos, s.nMin, std::max(s.nMin, limit));
    const bool scrollable = s.nPage > 0 ? span > int(s.nPage) : s.nMax > s.nMin;
    // Setting the position alone never shows or hides the bar.
    if (info.fMask & (SIF_RANGE | SIF_PAGE)) {
        if (scrollable || (info.fMask & SIF_DISABLENOSCROLL)) SetBarVisible(nBar, true);
        else SetBarVisible(nBar, false);
    }
    if (QScrollBar* bar = m_bars[nBar]) {
        // The stored state is only being copied to the bar here, so its change signals stay
        // silent.
        const QSignalBlocker block(bar);
        bar->setRange(s.nMin, std::max(s.nMin, limit));
        bar->setPageStep(std::max(1, int(s.nPage)));
        bar->setSingleStep(1);
        bar->setValue(s.nPos);
        // A bar kept visible by SIF_DISABLENOSCROLL with nothing to scroll is shown disabled.
        bar->setEnabled(scrollable);
    }
}

SCROLLINFO CWndHost::GetScrollInfo(int nBar) const {
    if (nBar != SB_HORZ && nBar != SB_VERT) return SCROLLINFO();
    SCROLLINFO s = m_scroll[nBar];
    s.nTrackPos = s.nPos;
    if (QScrollBar* bar = m_bars[nBar]) {
        QVariant track = bar->property("calderineTrack");
        // The tracked position counts only while the slider is held; afterwards the property still
        // holds the old value, so nPos is used.
        s.nTrackPos = bar->isSliderDown() && track.isValid() ? track.toInt() : s.nPos;
    }
    return s;
}
