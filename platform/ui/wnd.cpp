/*
 * Wraps Qt widgets in window objects with Windows-style calls, translating ids, styles,
 * rectangles, text and check states between the two. An object holds its widget in m_hWnd, and a
 * CWndLink leads back from the widget to the one permanent object attached to it and to temporary
 * objects made on demand. Calls that take a control id first find the child widget through
 * GetDlgItemWidget, then work on that widget directly. Painting, client size and scroll-bar styles
 * have a separate path for CWndHost widgets, which keep their own client area and invalid region.
 * Without an attached widget, calls generally do nothing or return an empty result.
 */
#include "platform/ui/wnd.h"

#include "platform/ui/data_exchange.h"

#include "platform/base/res_chain.h"
#include "platform/base/res_dlg_init.h"
#include "platform/ui/control_widgets.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/wnd_host.h"
#include "platform/ui/wnd_link.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QScreen>

#include <string>

CWnd::~CWnd() {
    if (!m_hWnd) return;
    // A window the framework made for this object goes with it (its OnDestroy and PostNcDestroy
    // are not called: the object is half gone); an existing widget is only let go of.
    QWidget* widget = Detach();
    // Detach has already cleared m_hWnd and the link, so only the returned pointer is used here.
    // The deletion waits for the event loop; hide() takes the window off the screen at once.
    if (qobject_cast<CWndHost*>(widget) || IsFrameHost(widget)) {
        widget->hide();
        widget->deleteLater();
    }
}

// Makes this object the permanent one of the widget. Fails for a null widget, when this object
// already has a window, or when another object is permanent for the widget, so the pairing stays
// one to one.
BOOL CWnd::Attach(QWidget* widget) {
    if (!widget || m_hWnd) return FALSE;
    CWndLink* link = CWndLink::Of(widget, true);
    if (link->permanent) return FALSE;
    link->permanent = this;
    // Detach leaves the link itself in place, so a later Attach can meet an old one and must clear
    // its flag.
    link->destroyed = false;
    m_hWnd = widget;
    AfxBridgeWidget(widget);
    return TRUE;
}

// Separates object and widget without destroying either. The link is cleared only if it names this
// object: a temporary object that lets go must not unregister the permanent one.
QWidget* CWnd::Detach() {
    QWidget* widget = m_hWnd.data();
    if (CWndLink* link = CWndLink::Of(widget, false); link && link->permanent == this) link->permanent = nullptr;
    m_hWnd = nullptr;
    return widget;
}

// An id with no matching child yields a null widget, which Attach refuses with FALSE.
BOOL CWnd::SubclassDlgItem(UINT id, CWnd* parent) {
    return parent ? Attach(parent->GetDlgItemWidget(int(id))) : FALSE;
}

IMPLEMENT_DYNCREATE(CWnd, CCmdTarget)

CWnd* CWnd::FromHandlePermanent(const QWidget* widget) {
    CWndLink* link = CWndLink::Of(widget, false);
    return link ? link->permanent : nullptr;
}

// Walks from the widget itself up through its parents to the nearest one with a permanent object;
// no temporary is created on the way.
CWnd* CWnd::FromHandleOrParentPermanent(QWidget* widget) {
    for (QWidget* w = widget; w; w = w->parentWidget())
        if (CWnd* wnd = FromHandlePermanent(w)) return wnd;
    return nullptr;
}

// The permanent object takes precedence, so callers reach the derived class and its overrides
// where there is one. Otherwise a plain temporary is returned; only a null widget gives null.
CWnd* CWnd::FromHandle(QWidget* widget) {
    if (!widget) return nullptr;
    if (CWnd* permanent = FromHandlePermanent(widget)) return permanent;
    return TemporaryOf(widget, std::type_index(typeid(CWnd)), [] { return new CWnd; });
}

// Keeps one temporary per widget and C++ type: asking again for the same type returns the same
// object, while another type gets its own. The link's slot owns the object, so callers must not
// delete it.
CWnd* CWnd::TemporaryOf(QWidget* widget, std::type_index type, CWnd* (*make)()) {
    CWndLink* link = CWndLink::Of(widget, true);
    auto& slot = link->temporaries[type];
    if (!slot) {
        slot.reset(make());
        // Set directly instead of through Attach, which would register the temporary as the
        // permanent object.
        slot->m_hWnd = widget;
    }
    return slot.get();
}

int CWnd::GetDlgCtrlID() const { return GetCtrlId(m_hWnd); }

void CWnd::SetDlgCtrlID(int id) {
    if (m_hWnd) SetCtrlId(m_hWnd, id);
}

// Starts from the stored style bits and replaces those that can change at run time with the
// widget's present state.
DWORD CWnd::GetStyle() const {
    if (!m_hWnd) return 0;
    DWORD style = GetWinStyle(m_hWnd) & ~DWORD(WS_VISIBLE | WS_DISABLED);
    // isHidden() tells the widget's own state, so a shown child of a hidden parent still has
    // WS_VISIBLE. IsWindowVisible differs: it also needs the ancestors to be visible.
    if (!m_hWnd->isHidden()) style |= WS_VISIBLE;
    // WA_ForceDisabled marks a widget disabled by itself; isEnabled() would also report one whose
    // parent is disabled.
    if (m_hWnd->testAttribute(Qt::WA_ForceDisabled)) style |= WS_DISABLED;
    if (auto* host = qobject_cast<CWndHost*>(m_hWnd.data())) {
        style &= ~DWORD(WS_HSCROLL | WS_VSCROLL);
        if (host->BarVisible(SB_HORZ)) style |= WS_HSCROLL;
        if (host->BarVisible(SB_VERT)) style |= WS_VSCROLL;
    }
    if (m_hWnd->isWindow() && m_hWnd->isMaximized()) style |= WS_MAXIMIZE;
    return style;
}

// Searches direct children only, not deeper descendants, and skips child objects that are windows
// of their own, such as owned dialogs. With duplicate ids the first in child order wins.
QWidget* CWnd::GetDlgItemWidget(int id) const {
    if (!m_hWnd) return nullptr;
    for (QObject* o : m_hWnd->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (w && !w->isWindow() && GetCtrlId(w) == id) return w;
    }
    return nullptr;
}

// Steps over ancestors that IsInternalWidget names, so the caller gets the parent in terms of the
// window framework rather than Qt's nesting. The result may be a temporary object.
CWnd* CWnd::GetParent() const {
    if (!m_hWnd) return nullptr;
    QWidget* p = m_hWnd->parentWidget();
    while (p && IsInternalWidget(p)) p = p->parentWidget();
    return FromHandle(p);
}

void CWnd::SetWindowText(const char* text) {
    if (m_hWnd && IsTitledWidget(m_hWnd)) m_hWnd->setWindowTitle(ToQString(text));
    else SetWidgetText(m_hWnd, ToQString(text));
}

CString CWnd::GetWindowText() const {
    if (m_hWnd && IsTitledWidget(m_hWnd)) return FromQString(m_hWnd->windowTitle());
    return FromQString(GetWidgetText(m_hWnd));
}

// Returns the previous state, TRUE if the window was disabled before, not whether the call
// succeeded.
BOOL CWnd::EnableWindow(BOOL enable) {
    if (!m_hWnd) return FALSE;
    BOOL wasDisabled = m_hWnd->testAttribute(Qt::WA_ForceDisabled);
    m_hWnd->setEnabled(enable != FALSE);
    return wasDisabled;
}

BOOL CWnd::IsWindowEnabled() const { return m_hWnd && !m_hWnd->testAttribute(Qt::WA_ForceDisabled); }

// Returns whether the window was shown before the call. Codes without a case of their own,
// SW_SHOWNORMAL among them, end in show().
BOOL CWnd::ShowWindow(int nCmdShow) {
    if (!m_hWnd) return FALSE;
    BOOL was = !m_hWnd->isHidden();
    switch (nCmdShow) {
    case SW_HIDE: m_hWnd->hide(); break;
    case SW_SHOWMAXIMIZED: m_hWnd->showMaximized(); break;
    case SW_SHOWMINIMIZED: case SW_MINIMIZE: m_hWnd->showMinimized(); break;
    case SW_RESTORE: m_hWnd->showNormal(); break;
    default: m_hWnd->show(); break;
    }
    return was;
}

BOOL CWnd::IsWindowVisible() const { return m_hWnd && m_hWnd->isVisible(); }

CWnd* CWnd::SetFocus() {
    CWnd* old = GetFocus();
    if (m_hWnd) m_hWnd->setFocus(Qt::OtherFocusReason);
    return old;
}

CWnd* CWnd::GetFocus() {
    QWidget* w = QApplication::focusWidget();
    // With no focus widget in the application, the active window's remembered focus child is taken
    // instead.
    if (!w && QApplication::activeWindow()) w = QApplication::activeWindow()->focusWidget();
    return FromHandle(w);
}

// Gives screen coordinates, including the frame for a top-level window. A child's geometry is
// relative to its parent: at (10, 20) in a parent whose origin is at screen (100, 200), it is
// reported at (110, 220) with its size unchanged.
void CWnd::GetWindowRect(CRect* rect) const {
    if (!m_hWnd) return rect->SetRectEmpty();
    QRect g = m_hWnd->isWindow() ? m_hWnd->frameGeometry() : m_hWnd->geometry();
    if (!m_hWnd->isWindow() && m_hWnd->parentWidget()) g.moveTopLeft(m_hWnd->parentWidget()->mapToGlobal(g.topLeft()));
    *rect = FromQRect(g);
}

void CWnd::GetClientRect(CRect* rect) const {
    if (!m_hWnd) return rect->SetRectEmpty();
    if (auto* host = qobject_cast<CWndHost*>(m_hWnd.data())) {
        QSize size = host->ClientSize();
        *rect = CRect(0, 0, size.width(), size.height());
        return;
    }
    *rect = CRect(0, 0, m_hWnd->width(), m_hWnd->height());
}

void CWnd::MoveWindow(int x, int y, int width, int height, BOOL repaint) {
    if (!m_hWnd) return;
    m_hWnd->setGeometry(x, y, width, height);
    if (repaint) m_hWnd->update();
}

void CWnd::ScreenToClient(CPoint* p) const {
    if (!m_hWnd) return;
    QPoint q = m_hWnd->mapFromGlobal(QPoint(p->x, p->y));
    *p = CPoint(q.x(), q.y());
}

void CWnd::ClientToScreen(CPoint* p) const {
    if (!m_hWnd) return;
    QPoint q = m_hWnd->mapToGlobal(QPoint(p->x, p->y));
    *p = CPoint(q.x(), q.y());
}

// Converts both corners through the point version, so the size is kept; without a window the
// rectangle stays as it was.
void CWnd::ScreenToClient(CRect* rect) const {
    CPoint a = rect->TopLeft(), b = rect->BottomRight();
    ScreenToClient(&a);
    ScreenToClient(&b);
    *rect = CRect(a, b);
}

void CWnd::ClientToScreen(CRect* rect) const {
    CPoint a = rect->TopLeft(), b = rect->BottomRight();
    ClientToScreen(&a);
    ClientToScreen(&b);
    *rect = CRect(a, b);
}

void CWnd::Invalidate(BOOL erase) { InvalidateRect(nullptr, erase); }

// A null rectangle means the whole client area. The erase flag matters only to a host; other
// widgets just get a queued Qt update.
void CWnd::InvalidateRect(const CRect* rect, BOOL erase) {
    if (!m_hWnd) return;
    if (auto* host = qobject_cast<CWndHost*>(m_hWnd.data())) {
        host->InvalidateClient(rect ? ToQRect(*rect) : host->ClientRect(), erase != FALSE);
        return;
    }
    if (rect) m_hWnd->update(ToQRect(*rect));
    else m_hWnd->update();
}

void CWnd::ValidateRect(const CRect* rect) {
    if (auto* host = qobject_cast<CWndHost*>(m_hWnd.data())) host->ValidateClient(rect ? ToQRect(*rect) : host->ClientRect());
}

// Only hosts track an invalid region; for other widgets the result is FALSE and an empty
// rectangle. Separate invalid areas are reported as their common bounding box.
BOOL CWnd::GetUpdateRect(CRect* rect, BOOL) const {
    auto* host = qobject_cast<CWndHost*>(m_hWnd.data());
    QRect r = host ? host->InvalidRegion().boundingRect() : QRect();
    if (rect) *rect = r.isEmpty() ? CRect() : FromQRect(r);
    return !r.isEmpty();
}

// Paints now instead of waiting for the event loop, as update() would.
void CWnd::UpdateWindow() {
    if (!m_hWnd) return;
    if (auto* host = qobject_cast<CWndHost*>(m_hWnd.data())) host->UpdateNow();
    else m_hWnd->repaint();
}

// Centres over the given owner, else the parent, and over the primary screen's available area when
// neither choice gives a visible widget.
void CWnd::CenterWindow(CWnd* alternateOwner) {
    if (!m_hWnd) return;
    QWidget* owner = alternateOwner ? alternateOwner->GetSafeHwnd() : m_hWnd->parentWidget();
    QRect area;
    if (owner && owner->isVisible()) area = QRect(owner->mapToGlobal(QPoint(0, 0)), owner->size());
    else if (QScreen* s = QGuiApplication::primaryScreen()) area = s->availableGeometry();
    QSize size = m_hWnd->size();
    // In screen coordinates: an area at x 100 and 800 wide with a window 300 wide gives 100 + (800
    // - 300) / 2 = 350.
    QPoint topLeft(area.x() + (area.width() - size.width()) / 2, area.y() + (area.height() - size.height()) / 2);
    // move() takes parent coordinates for a child, so the screen position is converted back.
    if (!m_hWnd->isWindow() && m_hWnd->parentWidget()) topLeft = m_hWnd->parentWidget()->mapFromGlobal(topLeft);
    m_hWnd->move(topLeft);
}

void CWnd::SetDlgItemText(int id, const char* text) { SetWidgetText(GetDlgItemWidget(id), ToQString(text)); }

int CWnd::GetDlgItemText(int id, CString& text) const {
    text = FromQString(GetWidgetText(GetDlgItemWidget(id)));
    return text.GetLength();
}

// The flag decides how the same bits are read: 0xFFFFFFFF is written as -1 when signed and as
// 4294967295 otherwise.
void CWnd::SetDlgItemInt(int id, UINT value, BOOL isSigned) {
    QString text = isSigned ? QString::number(int(value)) : QString::number(value);
    SetWidgetText(GetDlgItemWidget(id), text);
}

// Text that is empty, not a number or out of range gives 0, so only translated tells it from a
// real 0. A negative number comes back as its unsigned bit pattern; cast it to int.
UINT CWnd::GetDlgItemInt(int id, BOOL* translated, BOOL isSigned) const {
    QString text = GetWidgetText(GetDlgItemWidget(id)).trimmed();
    bool ok = false;
    UINT value = 0;
    if (isSigned) value = UINT(text.toInt(&ok));
    else value = text.toUInt(&ok);
    if (translated) *translated = ok;
    return ok ? value : 0;
}

void CWnd::CheckDlgButton(int id, UINT check) {
    auto* b = qobject_cast<QAbstractButton*>(GetDlgItemWidget(id));
    if (!b) return;
    if (auto* box = qobject_cast<QCheckBox*>(b)) {
        box->setCheckState(check == BST_CHECKED ? Qt::Checked : check == BST_INDETERMINATE ? Qt::PartiallyChecked : Qt::Unchecked);
    } else {
        // Other buttons have two states, so BST_INDETERMINATE counts as checked here.
        b->setChecked(check != BST_UNCHECKED);
    }
}

UINT CWnd::IsDlgButtonChecked(int id) const {
    auto* b = qobject_cast<QAbstractButton*>(GetDlgItemWidget(id));
    if (!b) return BST_UNCHECKED;
    if (auto* box = qobject_cast<QCheckBox*>(b)) {
        return box->checkState() == Qt::Checked ? BST_CHECKED
               : box->checkState() == Qt::PartiallyChecked ? BST_INDETERMINATE : BST_UNCHECKED;
    }
    return b->isChecked() ? BST_CHECKED : BST_UNCHECKED;
}

// Qt refuses to uncheck the checked button of an exclusive group, so there the old choice goes out
// only when the loop reaches checkId and checks it.
void CWnd::CheckRadioButton(int firstId, int lastId, int checkId) {
    for (int id = firstId; id <= lastId; ++id)
        if (auto* b = qobject_cast<QAbstractButton*>(GetDlgItemWidget(id))) b->setChecked(id == checkId);
}

// Returns the first checked id in the range, or 0 when none is; ids without a button are skipped.
int CWnd::GetCheckedRadioButton(int firstId, int lastId) const {
    for (int id = firstId; id <= lastId; ++id)
        if (auto* b = qobject_cast<QAbstractButton*>(GetDlgItemWidget(id)); b && b->isChecked()) return id;
    return 0;
}

// Fills combo and list boxes from the dialog's initial data. All entries are parsed before any is
// added, so malformed data changes no control.
BOOL CWnd::ExecuteDlgInit(const CResId& name, CString* error) {
    ResBytes data = AfxGetResourceChain().FindData(CResId(RT_DLGINIT), name);
    // No initial data is success: most dialogs have none.
    if (data.empty()) return TRUE;
    std::vector<CDlgInitEntry> entries;
    CString why;
    if (!ParseDlgInit(data, entries, &why)) {
        if (error) {
            CString dialog = name.IsOrdinal() ? CString(std::to_string(name.Ordinal())) : name.Name();
            *error = "dialog " + dialog + ": " + why;
        }
        return FALSE;
    }
    BOOL ok = TRUE;
    for (const CDlgInitEntry& e : entries) {
        QWidget* w = GetDlgItemWidget(e.controlId);
        QString text = ToQString(e.text);
        if (auto* combo = qobject_cast<QComboBox*>(w); combo && e.message != DLGINIT_LB_ADDSTRING) {
            // The position is worked out against the items present at that moment, so each entry
            // of a sorted control lands in order among those added before it.
            int at = (GetWinStyle(combo) & CBS_SORT)
                         ? SortedInsertPos(combo->count(), [combo](int i) { return combo->itemText(i); }, text)
                         : combo->count();
            combo->insertItem(at, text);
        } else if (auto* list = qobject_cast<QListWidget*>(w); list && e.message == DLGINIT_LB_ADDSTRING) {
            int at = (GetWinStyle(list) & LBS_SORT)
                         ? SortedInsertPos(list->count(), [list](int i) { return list->item(i)->text(); }, text)
                         : list->count();
            list->insertItem(at, text);
        } else {
            // A missing control or a message that does not fit its kind makes the result FALSE,
            // without an error text, but the remaining entries are still applied.
            ok = FALSE;
        }
    }
    return ok;
}

BOOL CWnd::DestroyWindow() {
    if (!m_hWnd) return FALSE;
    // A local QPointer outlives this object, and it turns null if the widget is deleted during the
    // teardown.
    QPointer<QWidget> widget = m_hWnd;
    // This object may be deleted by its PostNcDestroy: nothing of it is used afterwards.
    AfxDestroyWindowTree(widget);
    if (widget) {
        widget->hide();
        // The widget may be in the middle of delivering the signal that led here.
        widget->deleteLater();
    }
    return TRUE;
}

void CWnd::DoDataExchange(CDataExchange*) {}

// Runs the DoDataExchange override in the direction given by the flag. A CUserException thrown
// there ends the exchange and becomes FALSE; fields handled before it keep their new values, and
// other exceptions pass through.
BOOL CWnd::UpdateData(BOOL bSaveAndValidate) {
    CDataExchange dx(this, bSaveAndValidate);
    try {
        DoDataExchange(&dx);
    } catch (const CUserException&) {
        return FALSE;
    }
    return TRUE;
}
