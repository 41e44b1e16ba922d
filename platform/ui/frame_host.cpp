/*
 * Provides the Qt widgets behind frame windows: a main window whose central widget arranges
 * control bars around a pane, and an MDI area whose background a window object may paint. Adding,
 * removing, showing, hiding or resizing all lead back to CFrameClient::Layout, which works out the
 * whole arrangement again.
 */
#include "platform/ui/frame_host.h"

#include "platform/ui/control_bar.h"
#include "platform/ui/control_widgets.h"
#include "platform/ui/dc.h"
#include "platform/ui/sys_colors.h"
#include "platform/ui/wnd_host.h"
#include "platform/ui/wnd_link.h"

#include <QChildEvent>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPaintEvent>

CFrameClient::CFrameClient(QWidget* parent) : QWidget(parent) { MarkInternalWidget(this); }

// Bars take their strips in child order from what is left of r, and the pane gets the rest. In an
// 800 by 600 client, a top bar 30 high and then a left bar 100 wide leave the pane 700 by 570 at
// (100, 30).
void CFrameClient::Layout() {
    QRect r = rect();
    QWidget* pane = nullptr;
    for (QObject* o : children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (!w || w->isWindow()) continue;
        // Looked for before the hidden test, so a hidden pane is still given its place; hidden
        // bars take no room.
        if (!pane && GetCtrlId(w) == int(AFX_IDW_PANE_FIRST)) pane = w;
        if (w->isHidden()) continue;
        auto* bar = dynamic_cast<CControlBar*>(CWnd::FromHandlePermanent(w));
        if (!bar) continue;
        DWORD align = bar->m_dwStyle & CBRS_ALIGN_ANY;
        // A bar without an alignment is measured as horizontal and falls through to the top
        // branch.
        const bool horizontal = !align || (align & CBRS_ORIENT_HORZ);
        CSize size = bar->CalcFixedLayout(FALSE, horizontal);
        if (align & CBRS_ALIGN_BOTTOM) {
            // A bar asking for more than remains is cut to fit, so r never gets a negative height.
            int h = std::clamp(size.cy, 0, r.height());
            // QRect's bottom is the last row inside: with rows 0 to 599 and h of 20, the bar
            // starts at 580 and r then ends at 579.
            w->setGeometry(r.left(), r.bottom() - h + 1, r.width(), h);
            r.setBottom(r.bottom() - h);
        } else if (align & CBRS_ALIGN_LEFT) {
            int wd = std::clamp(size.cx, 0, r.width());
            w->setGeometry(r.left(), r.top(), wd, r.height());
            r.setLeft(r.left() + wd);
        } else if (align & CBRS_ALIGN_RIGHT) {
            int wd = std::clamp(size.cx, 0, r.width());
            w->setGeometry(r.right() - wd + 1, r.top(), wd, r.height());
            r.setRight(r.right() - wd);
        } else {
            int h = std::clamp(size.cy, 0, r.height());
            w->setGeometry(r.left(), r.top(), r.width(), h);
            r.setTop(r.top() + h);
        }
    }
    if (pane) pane->setGeometry(r);
}

bool CFrameClient::event(QEvent* e) {
    if (e->type() == QEvent::ChildAdded) {
        // The child may still be under construction when this event arrives; the filter lets its
        // later Show start another layout.
        if (auto* w = qobject_cast<QWidget*>(static_cast<QChildEvent*>(e)->child())) w->installEventFilter(this);
    }
    if (e->type() == QEvent::ChildAdded || e->type() == QEvent::ChildRemoved) Layout();
    return QWidget::event(e);
}

bool CFrameClient::eventFilter(QObject* watched, QEvent* e) {
    // The filter remains on a child moved to another parent, so the parent is checked first.
    if (watched->parent() == this && (e->type() == QEvent::Show || e->type() == QEvent::Hide)) Layout();
    return false;
}

void CFrameClient::resizeEvent(QResizeEvent*) { Layout(); }

CFrameHost::CFrameHost(QWidget* parent, bool child) : QMainWindow(parent), m_client(new CFrameClient(this)) {
    if (child) setWindowFlags(Qt::Widget);
    setCentralWidget(m_client);
    setMouseTracking(true);
    MarkTitledWidget(this);
}

bool IsFrameHost(const QWidget* widget) { return qobject_cast<const CFrameHost*>(widget) != nullptr; }

// Runs while the child widgets still exist, since Qt deletes them later, in the base class
// destructor.
CFrameHost::~CFrameHost() {
    CWndLink* link = CWndLink::Of(this, false);
    if (link && link->permanent) AfxDestroyWindowTree(this);
}

void CFrameHost::changeEvent(QEvent* e) {
    // An MDI child's caption is its sub-window's.
    if (e->type() == QEvent::WindowTitleChange)
        if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) sub->setWindowTitle(windowTitle());
    QMainWindow::changeEvent(e);
}

CMdiClientArea::CMdiClientArea(QWidget* parent) : QMdiArea(parent) {
    setBackground(QColor(QRgb(ColorRefToRgb(GetSysColor(COLOR_APPWORKSPACE)))));
    setActivationOrder(QMdiArea::ActivationHistoryOrder);
}

bool CMdiClientArea::viewportEvent(QEvent* e) {
    if (e->type() == QEvent::Paint) {
        // A window that took over the client may erase its background itself.
        if (CWnd* wnd = CWnd::FromHandlePermanent(this)) {
            auto* pe = static_cast<QPaintEvent*>(e);
            // The image is kept between paints and made anew only when the viewport changes size.
            if (m_backing.size() != viewport()->size()) m_backing = QImage(viewport()->size(), QImage::Format_RGB32);
            class CEraseDC : public CDC {
            public:
                CEraseDC(QImage* image, const QRegion& clip) {
                    AttachImage(image);
                    SetBaseClip(clip);
                }
            } dc(&m_backing, pe->region());
            // A nonzero answer means the background was erased, so the image is copied and the
            // area's own painting is skipped; otherwise the default painting runs. The cast to CDC
            // matters because the pointer travels as an integer.
            if (wnd->SendMessage(WM_ERASEBKGND, WPARAM(static_cast<CDC*>(&dc)))) {
                QPainter painter(viewport());
                for (const QRect& r : pe->region()) painter.drawImage(r.topLeft(), m_backing, r);
                return true;
            }
        }
    }
    return QMdiArea::viewportEvent(e);
}

