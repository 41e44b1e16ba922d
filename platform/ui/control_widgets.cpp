/*
 * Gives Qt widgets the behaviour of Windows controls. Id and style, and the text of widgets
 * without a text of their own, are kept as dynamic properties, which the event handlers read back
 * to decide what to do. Operator actions go out through NotifyParent and ScrollParent to the CWnd
 * that owns the parent widget. The up-down control keeps its own position and, when its style asks
 * for it, exchanges that with the text of a buddy widget before and after each step.
 */
#include "platform/ui/control_widgets.h"

#include "platform/ui/wnd.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QToolButton>
#include <QVariant>

namespace {

const char* const kCtrlId = "calderineCtrlId";
const char* const kWinStyle = "calderineWinStyle";
const char* const kWinText = "calderineWinText";

// "&x" marks a mnemonic and "&&" stands for "&"; a label shows neither mark.
QString StripMnemonics(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Skips the mark and lets the character after it through unseen, so "&&" yields one "&":
        // "Save && E&xit" becomes "Save & Exit". A lone "&" at the very end is dropped by the next
        // branch.
        if (text[i] == QLatin1Char('&') && i + 1 < text.size()) ++i;
        else if (text[i] == QLatin1Char('&')) continue;
        out += text[i];
    }
    return out;
}

}  // namespace

void SetCtrlId(QWidget* w, int id) {
    w->setProperty(kCtrlId, id);
    w->setObjectName(QString::number(id));
}

int GetCtrlId(const QWidget* w) {
    QVariant v = w ? w->property(kCtrlId) : QVariant();
    return v.isValid() ? v.toInt() : 0;
}

void SetWinStyle(QWidget* w, uint32_t style) { w->setProperty(kWinStyle, QVariant::fromValue<uint>(style)); }

// The presence of the style property counts, not its value, so a control with style 0 is still a
// template control.
bool IsTemplateControl(const QWidget* w) { return w && w->property(kWinStyle).isValid(); }

uint32_t GetWinStyle(const QWidget* w) {
    QVariant v = w ? w->property(kWinStyle) : QVariant();
    return v.isValid() ? v.toUInt() : 0;
}

// The window test comes first, since a top-level widget of whatever class shows its text as the
// caption. Static and multi-line controls go through SetWinText: the first keeps the unstripped
// text for GetWidgetText, the second avoids reporting a change.
void SetWidgetText(QWidget* w, const QString& text) {
    if (!w) return;
    if (w->isWindow()) w->setWindowTitle(text);
    else if (auto* s = qobject_cast<CtlStatic*>(w)) s->SetWinText(text);
    else if (auto* b = qobject_cast<QAbstractButton*>(w)) b->setText(text);
    else if (auto* e = qobject_cast<QLineEdit*>(w)) e->setText(text);
    else if (auto* m = qobject_cast<CtlMultiEdit*>(w)) m->SetWinText(text);
    else if (auto* g = qobject_cast<QGroupBox*>(w)) g->setTitle(text);
    else if (auto* c = qobject_cast<QComboBox*>(w)) {
        // A drop-down list takes no text of its own.
        if (c->isEditable()) c->setEditText(text);
    } else w->setProperty(kWinText, text);
}

QString GetWidgetText(const QWidget* w) {
    if (!w) return QString();
    if (w->isWindow()) return w->windowTitle();
    if (auto* s = qobject_cast<const CtlStatic*>(w)) return s->WinText();
    if (auto* b = qobject_cast<const QAbstractButton*>(w)) return b->text();
    if (auto* e = qobject_cast<const QLineEdit*>(w)) return e->text();
    if (auto* m = qobject_cast<const QPlainTextEdit*>(w)) return m->toPlainText();
    if (auto* g = qobject_cast<const QGroupBox*>(w)) return g->title();
    if (auto* c = qobject_cast<const QComboBox*>(w)) return c->isEditable() ? c->currentText() : c->currentText();
    return w->property(kWinText).toString();
}

// The id travels in the low word and the code in the high word: id 1001 (0x3E9) with code 0x0300
// arrives as 0x030003E9. If the parent widget has no permanent CWnd, the notification is dropped.
void NotifyParent(QWidget* control, int code) {
    if (!control) return;
    CWnd* parent = CWnd::FromHandlePermanent(control->parentWidget());
    if (parent) parent->OnCommand(MAKEWPARAM(unsigned(GetCtrlId(control)), unsigned(code)), LPARAM(control));
}

// The position is passed as UINT, so a handler must cast it back to int to see a negative one.
void ScrollParent(QWidget* control, bool vertical, UINT code, int pos) {
    if (!control) return;
    CWnd* parent = CWnd::FromHandlePermanent(control->parentWidget());
    if (!parent) return;
    CWnd* bar = CWnd::FromHandle(control);
    if (vertical) parent->OnVScroll(code, UINT(pos), bar);
    else parent->OnHScroll(code, UINT(pos), bar);
}

void CtlPushButton::mouseDoubleClickEvent(QMouseEvent* e) {
    QPushButton::mouseDoubleClickEvent(e);
    // An owner-drawn button reports double clicks even without BS_NOTIFY.
    if ((GetWinStyle(this) & (BS_NOTIFY | BS_TYPEMASK)) == BS_NOTIFY || (GetWinStyle(this) & BS_TYPEMASK) == BS_OWNERDRAW)
        NotifyParent(this, BN_DOUBLECLICKED);
}

CtlCheckBox::CtlCheckBox(uint32_t style, QWidget* parent) : QCheckBox(parent), m_kind(style & BS_TYPEMASK) {
    setTristate(m_kind == BS_3STATE || m_kind == BS_AUTO3STATE);
}

void CtlCheckBox::nextCheckState() {
    // Only the automatic kinds change their state themselves; the others wait for the program.
    if (m_kind == BS_AUTOCHECKBOX) setCheckState(checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    else if (m_kind == BS_AUTO3STATE) {
        // Cycles unchecked, checked, indeterminate, as Windows does; Qt's own order would put the
        // indeterminate state before the checked one.
        Qt::CheckState next = checkState() == Qt::Unchecked ? Qt::Checked
                              : checkState() == Qt::Checked ? Qt::PartiallyChecked : Qt::Unchecked;
        setCheckState(next);
    }
}

void CtlCheckBox::mouseDoubleClickEvent(QMouseEvent* e) {
    QCheckBox::mouseDoubleClickEvent(e);
    if (GetWinStyle(this) & BS_NOTIFY) NotifyParent(this, BN_DOUBLECLICKED);
}

CtlRadioButton::CtlRadioButton(uint32_t style, QWidget* parent)
    : QRadioButton(parent), m_auto((style & BS_TYPEMASK) == BS_AUTORADIOBUTTON) {
    // Qt would treat the radio buttons under one parent as a single exclusive group and refuse to
    // uncheck the active one. Groups here follow WS_GROUP, so nextCheckState does the excluding
    // itself.
    setAutoExclusive(false);
}

// Works on the order of the parent's child list, which Qt changes when a widget is raised or
// lowered; doing that to a template control can move it into another group.
QList<CtlRadioButton*> CtlRadioButton::Group() const {
    QList<CtlRadioButton*> group;
    if (!parentWidget()) return group;
    QList<QWidget*> siblings;
    for (QObject* o : parentWidget()->children())
        if (auto* w = qobject_cast<QWidget*>(o); w && IsTemplateControl(w)) siblings.push_back(w);
    // A button that did not come from a template is not in the list and gets an empty group, so a
    // click on it unchecks no other button.
    qsizetype me = siblings.indexOf(const_cast<CtlRadioButton*>(this));
    if (me < 0) return group;
    qsizetype first = me;
    while (first > 0 && !(GetWinStyle(siblings[first]) & WS_GROUP)) --first;
    // The control that opens the group carries WS_GROUP itself, hence the test for i > first. With
    // R1 (WS_GROUP), R2, a label, R3 and a button (WS_GROUP), each of the three radios gets R1,
    // R2, R3.
    for (qsizetype i = first; i < siblings.size(); ++i) {
        if (i > first && (GetWinStyle(siblings[i]) & WS_GROUP)) break;
        if (auto* r = qobject_cast<CtlRadioButton*>(siblings[i])) group.push_back(r);
    }
    return group;
}

void CtlRadioButton::nextCheckState() {
    // A radio button of the manual kind stays as it is until the program checks it.
    if (!m_auto) return;
    for (CtlRadioButton* r : Group())
        if (r != this) r->setChecked(false);
    setChecked(true);
}

void CtlRadioButton::mouseDoubleClickEvent(QMouseEvent* e) {
    QRadioButton::mouseDoubleClickEvent(e);
    NotifyParent(this, BN_DOUBLECLICKED);
}

void CtlStatic::SetWinText(const QString& text) {
    // The raw text is kept because the label shows it without its marks, and WinText must return
    // what was set.
    m_text = text;
    setText((GetWinStyle(this) & SS_NOPREFIX) ? text : StripMnemonics(text));
}

CtlMultiEdit::CtlMultiEdit(uint32_t style, QWidget* parent) : QPlainTextEdit(parent), m_style(style) {
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        // setPlainText emits textChanged before it returns; the flag keeps a text set by the
        // program from counting as an edit.
        if (m_setting) return;
        // Set before the parent is told, so that its EN_CHANGE handler already finds the control
        // modified.
        m_modified = true;
        NotifyParent(this, EN_CHANGE);
    });
}

void CtlMultiEdit::SetWinText(const QString& text) {
    m_setting = true;
    setPlainText(text);
    m_setting = false;
    m_modified = false;
}

void CtlMultiEdit::keyPressEvent(QKeyEvent* e) {
    // Without ES_WANTRETURN the Enter key belongs to the dialog (its default button).
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && !(m_style & ES_WANTRETURN) &&
        !(e->modifiers() & Qt::ControlModifier)) {
        // An ignored key event travels on to the parent widget, where the dialog can act on it.
        e->ignore();
        return;
    }
    QPlainTextEdit::keyPressEvent(e);
}

void CtlComboBox::showPopup() {
    // Only a minimum, set before the list opens: it can widen the list, and 0 leaves the width to
    // Qt.
    if (droppedWidth > 0 && view()) view()->setMinimumWidth(droppedWidth);
    QComboBox::showPopup();
}

CtlUpDown::CtlUpDown(uint32_t style, QWidget* parent) : QWidget(parent), m_style(style) {
    m_up = new QToolButton(this);
    m_down = new QToolButton(this);
    bool horizontal = style & UDS_HORZ;
    m_up->setArrowType(horizontal ? Qt::RightArrow : Qt::UpArrow);
    m_down->setArrowType(horizontal ? Qt::LeftArrow : Qt::DownArrow);
    for (QToolButton* b : {m_up, m_down}) {
        b->setAutoRepeat(true);
        // A click on an arrow leaves the keyboard focus where it was, for instance in the buddy
        // edit.
        b->setFocusPolicy(Qt::NoFocus);
    }
    // With auto-repeat the buttons emit pressed again while held; the first press starts the clock.
    for (QToolButton* b : {m_up, m_down}) {
        int direction = b == m_up ? +1 : -1;
        connect(b, &QToolButton::pressed, this, [this, direction] { Press(direction); });
        connect(b, &QToolButton::released, this, [this, b] {
            // Auto-repeat also emits released between two repeats, with the button still down.
            // Only the real release may stop the clock and send SB_ENDSCROLL; otherwise
            // acceleration would never build up.
            if (b->isDown()) return;
            m_holding = false;
            ScrollParent(this, !(m_style & UDS_HORZ), SB_ENDSCROLL, m_pos);
        });
    }
}

void CtlUpDown::resizeEvent(QResizeEvent*) {
    if (m_style & UDS_HORZ) {
        m_down->setGeometry(0, 0, width() / 2, height());
        // The second button takes the remainder, so an odd width leaves no gap: 17 is split into 8
        // and 9.
        m_up->setGeometry(width() / 2, 0, width() - width() / 2, height());
    } else {
        m_up->setGeometry(0, 0, width(), height() / 2);
        m_down->setGeometry(0, height() / 2, width(), height() - height() / 2);
    }
}

// The bounds are kept as given, lower above upper included, because their order sets the direction
// of the arrows. The position is not adjusted here.
void CtlUpDown::SetRange(int lower, int upper) {
    m_lower = lower;
    m_upper = upper;
}

int CtlUpDown::SetPos(int pos) {
    int old = m_pos;
    // std::clamp needs ordered bounds, and the range may run backwards: with 100 to 0, a position
    // of 150 is stored as 100.
    int lo = std::min(m_lower, m_upper), hi = std::max(m_lower, m_upper);
    m_pos = std::clamp(pos, lo, hi);
    WriteBuddy();
    return old;
}

// A number typed into the buddy becomes the position if it lies in the range. Otherwise the old
// position stays and error is set: with range 0 to 10, position 4 and text "25", the result is 4
// with an error.
int CtlUpDown::GetPos(bool* error) {
    bool ok = true;
    if ((m_style & UDS_SETBUDDYINT) && m_buddy) {
        int value = ReadBuddy(&ok);
        if (ok) {
            int lo = std::min(m_lower, m_upper), hi = std::max(m_lower, m_upper);
            if (value < lo || value > hi) ok = false;
            else m_pos = value;
        }
    }
    if (error) *error = !ok;
    return m_pos;
}

void CtlUpDown::SetAccel(const std::vector<Accel>& accels) {
    // Step reads the first entry unconditionally, so the table must not become empty.
    if (accels.empty()) return;
    m_accels = accels;
    // Step takes the last entry that matches, which is the longest reached time only if the table
    // is sorted.
    std::sort(m_accels.begin(), m_accels.end(), [](const Accel& a, const Accel& b) { return a.nSec < b.nSec; });
}

void CtlUpDown::SetBuddy(QWidget* buddy) {
    if (m_buddy) m_buddy->removeEventFilter(this);
    m_buddy = buddy;
    if (!buddy) return;
    if (m_style & UDS_ARROWKEYS) buddy->installEventFilter(this);
    if (m_style & (UDS_ALIGNRIGHT | UDS_ALIGNLEFT)) {
        // Both geometries are in parent coordinates, so the two widgets must be siblings, and this
        // control needs its width beforehand. Right-aligned, a buddy at x 10 of width 60 and a
        // control of width 16 give a buddy 44 wide and the control at x 54.
        QRect b = buddy->geometry();
        int w = width();
        if (m_style & UDS_ALIGNRIGHT) {
            buddy->setGeometry(b.x(), b.y(), std::max(0, b.width() - w), b.height());
            setGeometry(b.x() + std::max(0, b.width() - w), b.y(), w, b.height());
        } else {
            buddy->setGeometry(b.x() + w, b.y(), std::max(0, b.width() - w), b.height());
            setGeometry(b.x(), b.y(), w, b.height());
        }
    }
}

void CtlUpDown::Press(int direction) {
    // Repeats arrive here as further presses; only the first starts the clock, so the held time
    // keeps growing until the release.
    if (!m_holding) {
        m_holding = true;
        m_held.start();
    }
    Step(direction, m_held.elapsed());
}

void CtlUpDown::Step(int direction, qint64 heldMs) {
    // The increment is signed, as the system's controls read it: a negative one turns the arrows round.
    int inc = int(m_accels.front().nInc);
    // With the default table, an arrow held for 3000 ms steps by 5: the 2 second entry is reached,
    // the 5 second one is not.
    for (const Accel& a : m_accels)
        if (qint64(a.nSec) * 1000 <= heldMs) inc = int(a.nInc);
    // Picks up a number the operator typed since the last step, so that the step starts from what
    // the buddy shows.
    GetPos();
    int lo = std::min(m_lower, m_upper), hi = std::max(m_lower, m_upper);
    // "Up" moves towards the upper end of the range, even when the range runs backwards.
    long long delta = (long long)inc * direction * (m_upper >= m_lower ? 1 : -1);
    // Summed in 64 bits, as a position near the int limits plus the increment could overflow.
    long long next = (long long)m_pos + delta;
    // Wrapping lands on the opposite bound and drops the excess: with 0 to 10, position 9 and
    // increment 5, the result is 0, not 4.
    if (next > hi) next = (m_style & UDS_WRAP) ? lo : hi;
    if (next < lo) next = (m_style & UDS_WRAP) ? hi : lo;
    if (next == m_pos) return;
    m_pos = int(next);
    // The buddy is written before the parent hears of the step, so a handler that reads the buddy
    // gets the new value.
    WriteBuddy();
    ScrollParent(this, !(m_style & UDS_HORZ), SB_THUMBPOSITION, m_pos);
}

void CtlUpDown::WriteBuddy() {
    if ((m_style & UDS_SETBUDDYINT) && m_buddy) SetWidgetText(m_buddy, QString::number(m_pos));
}

int CtlUpDown::ReadBuddy(bool* ok) const {
    return GetWidgetText(m_buddy).trimmed().toInt(ok);
}

bool CtlUpDown::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_buddy && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) {
            // The held time stays 0, so a key that repeats does not accelerate as a held arrow
            // does. The event is then consumed and the buddy does not see it.
            Step(key->key() == Qt::Key_Up ? +1 : -1);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
