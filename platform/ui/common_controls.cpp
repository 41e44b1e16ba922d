/*
 * Wraps Qt widgets, and the platform's own CtlUpDown, in the Windows interfaces for spin buttons,
 * sliders, progress bars and trees. Each section has a small cast helper that gives null when the
 * control has no widget of the right class, and methods that need the widget then return zero,
 * null or FALSE. Positions and ranges live in the widgets; only the progress step is kept in the
 * wrapper. Tree handles are plain QTreeWidgetItem pointers, apart from markers such as TVI_ROOT,
 * which must not be dereferenced.
 */
#include "platform/ui/common_controls.h"

#include "platform/ui/control_widgets.h"
#include "platform/ui/qt_text.h"

#include <QProgressBar>
#include <QSlider>
#include <QTreeWidget>

// ---- CSpinButtonCtrl

namespace {
CtlUpDown* UpDown(const CWnd* w) { return qobject_cast<CtlUpDown*>(w->GetSafeHwnd()); }
}

void CSpinButtonCtrl::SetRange32(int lower, int upper) {
    if (CtlUpDown* u = UpDown(this)) u->SetRange(lower, upper);
}

void CSpinButtonCtrl::GetRange32(int& lower, int& upper) const {
    // Set first, so that both outputs are defined even without a widget.
    lower = upper = 0;
    if (CtlUpDown* u = UpDown(this)) u->GetRange(lower, upper);
}

int CSpinButtonCtrl::SetPos32(int pos) {
    CtlUpDown* u = UpDown(this);
    return u ? u->SetPos(pos) : 0;
}

// A return of 0 can be a real position or a failure, and only the error flag tells them apart.
int CSpinButtonCtrl::GetPos32(BOOL* error) const {
    CtlUpDown* u = UpDown(this);
    if (!u) {
        if (error) *error = TRUE;
        return 0;
    }
    bool failed = false;
    int pos = u->GetPos(&failed);
    if (error) *error = failed;
    return pos;
}

BOOL CSpinButtonCtrl::SetAccel(int count, const UDACCEL* accels) {
    CtlUpDown* u = UpDown(this);
    if (!u || count <= 0 || !accels) return FALSE;
    std::vector<CtlUpDown::Accel> list;
    for (int i = 0; i < count; ++i) list.push_back({accels[i].nSec, accels[i].nInc});
    u->SetAccel(list);
    return TRUE;
}

// Returns how many steps exist, not how many were copied: with room for 2 of 3 it fills 2 and
// returns 3. A count of 0 copies nothing and just asks for the size.
UINT CSpinButtonCtrl::GetAccel(int count, UDACCEL* accels) const {
    CtlUpDown* u = UpDown(this);
    if (!u) return 0;
    std::vector<CtlUpDown::Accel> list = u->GetAccel();
    for (int i = 0; i < count && i < int(list.size()); ++i) accels[i] = {list[i].nSec, list[i].nInc};
    return UINT(list.size());
}

CWnd* CSpinButtonCtrl::SetBuddy(CWnd* buddy) {
    CtlUpDown* u = UpDown(this);
    if (!u) return nullptr;
    // The old buddy has to be read before SetBuddy replaces it.
    CWnd* old = FromHandle(u->Buddy());
    u->SetBuddy(buddy ? buddy->GetSafeHwnd() : nullptr);
    return old;
}

CWnd* CSpinButtonCtrl::GetBuddy() const {
    CtlUpDown* u = UpDown(this);
    return u ? FromHandle(u->Buddy()) : nullptr;
}

// ---- CSliderCtrl

namespace {
QSlider* Slider(const CWnd* w) { return qobject_cast<QSlider*>(w->GetSafeHwnd()); }
}

void CSliderCtrl::SetRange(int minimum, int maximum, BOOL redraw) {
    if (QSlider* s = Slider(this)) {
        // A new range can push the value to a limit, and Qt would signal that like a move by the
        // user. The block keeps the program's own changes silent, as in SetPos.
        const QSignalBlocker block(s);
        s->setRange(minimum, maximum);
        if (redraw) s->update();
    }
}

void CSliderCtrl::GetRange(int& minimum, int& maximum) const {
    minimum = GetRangeMin();
    maximum = GetRangeMax();
}

int CSliderCtrl::GetRangeMin() const { return Slider(this) ? Slider(this)->minimum() : 0; }
int CSliderCtrl::GetRangeMax() const { return Slider(this) ? Slider(this)->maximum() : 0; }
int CSliderCtrl::GetPos() const { return Slider(this) ? Slider(this)->value() : 0; }

void CSliderCtrl::SetPos(int pos) {
    if (QSlider* s = Slider(this)) {
        const QSignalBlocker block(s);
        s->setValue(pos);
    }
}

void CSliderCtrl::SetTicFreq(int frequency) {
    if (QSlider* s = Slider(this)) s->setTickInterval(frequency);
}

int CSliderCtrl::SetPageSize(int size) {
    QSlider* s = Slider(this);
    if (!s) return 0;
    int old = s->pageStep();
    s->setPageStep(size);
    return old;
}

int CSliderCtrl::SetLineSize(int size) {
    QSlider* s = Slider(this);
    if (!s) return 0;
    int old = s->singleStep();
    s->setSingleStep(size);
    return old;
}

// ---- CProgressCtrl

namespace {
QProgressBar* Bar(const CWnd* w) { return qobject_cast<QProgressBar*>(w->GetSafeHwnd()); }
}

void CProgressCtrl::SetRange32(int lower, int upper) {
    if (QProgressBar* b = Bar(this)) b->setRange(lower, upper);
}

void CProgressCtrl::GetRange(int& lower, int& upper) const {
    QProgressBar* b = Bar(this);
    lower = b ? b->minimum() : 0;
    upper = b ? b->maximum() : 0;
}

int CProgressCtrl::SetPos(int pos) {
    QProgressBar* b = Bar(this);
    if (!b) return 0;
    // A QProgressBar that is new or reset holds a value one below its minimum; the caller sees the
    // minimum instead.
    int old = std::max(b->value(), b->minimum());
    // QProgressBar ignores a value outside its range, so without the clamp SetPos(130) on 0 to 100
    // would leave the bar where it was instead of filling it.
    b->setValue(std::clamp(pos, b->minimum(), b->maximum()));
    return old;
}

int CProgressCtrl::GetPos() const {
    QProgressBar* b = Bar(this);
    return b ? std::max(b->value(), b->minimum()) : 0;
}

// Stops at the ends of the range through the clamp in SetPos, whereas StepIt wraps round.
int CProgressCtrl::OffsetPos(int delta) { return SetPos(GetPos() + delta); }

int CProgressCtrl::SetStep(int step) {
    int old = m_step;
    m_step = step;
    return old;
}

int CProgressCtrl::StepIt() {
    QProgressBar* b = Bar(this);
    if (!b) return 0;
    int old = GetPos();
    int next = old + m_step;
    // The bar starts again from its lower end when a step passes the upper one.
    if (next > b->maximum()) next = b->minimum() + (next - b->maximum());
    // Still needed after the wrap: a negative step can fall below the minimum, and a step longer
    // than the range can pass the maximum again.
    b->setValue(std::clamp(next, b->minimum(), b->maximum()));
    return old;
}

// ---- CTreeCtrl

namespace {
QTreeWidget* Tree(const CWnd* w) { return qobject_cast<QTreeWidget*>(w->GetSafeHwnd()); }
}

// A null parent or TVI_ROOT means the top level, and a null after means last. Otherwise the item
// goes one past its sibling: after index 2 it becomes 3. If after is not among the siblings, the
// search gives -1 and the item goes first. The tree owns the item from then on.
HTREEITEM CTreeCtrl::InsertItem(const char* text, HTREEITEM parent, HTREEITEM after) {
    QTreeWidget* t = Tree(this);
    if (!t) return nullptr;
    auto* item = new QTreeWidgetItem(QStringList(ToQString(text)));
    bool atEnd = after == TVI_LAST || after == nullptr || after == TVI_ROOT;
    if (parent == TVI_ROOT || parent == nullptr) {
        int at = atEnd ? t->topLevelItemCount() : t->indexOfTopLevelItem(after) + 1;
        t->insertTopLevelItem(at, item);
    } else {
        int at = atEnd ? parent->childCount() : parent->indexOfChild(after) + 1;
        parent->insertChild(at, item);
    }
    return item;
}

BOOL CTreeCtrl::Expand(HTREEITEM item, UINT code) {
    if (!Tree(this) || !item || item == TVI_ROOT) return FALSE;
    // Only the two low bits choose the action, so further flags in the code are ignored.
    switch (code & 3) {
    case TVE_EXPAND: item->setExpanded(true); break;
    case TVE_COLLAPSE: item->setExpanded(false); break;
    case TVE_TOGGLE: item->setExpanded(!item->isExpanded()); break;
    default: return FALSE;
    }
    return TRUE;
}

BOOL CTreeCtrl::DeleteAllItems() {
    QTreeWidget* t = Tree(this);
    if (!t) return FALSE;
    t->clear();
    return TRUE;
}

// TVI_ROOT is checked before the delete because it is a marker, not an item. Deleting a
// QTreeWidgetItem takes it out of its tree along with all its descendants, so handles to any of
// them become invalid.
BOOL CTreeCtrl::DeleteItem(HTREEITEM item) {
    if (!Tree(this) || !item) return FALSE;
    if (item == TVI_ROOT) return DeleteAllItems();
    delete item;
    return TRUE;
}

// Walks the whole tree, collapsed branches included, so the cost grows with the number of items.
UINT CTreeCtrl::GetCount() const {
    QTreeWidget* t = Tree(this);
    if (!t) return 0;
    UINT n = 0;
    for (QTreeWidgetItemIterator it(t); *it; ++it) ++n;
    return n;
}

HTREEITEM CTreeCtrl::GetRootItem() const {
    QTreeWidget* t = Tree(this);
    return t && t->topLevelItemCount() ? t->topLevelItem(0) : nullptr;
}

// Null or TVI_ROOT gives the first top-level item, so a walk can start here and go on with
// GetNextSiblingItem until that returns null.
HTREEITEM CTreeCtrl::GetChildItem(HTREEITEM item) const {
    if (!item || item == TVI_ROOT) return GetRootItem();
    return item->childCount() ? item->child(0) : nullptr;
}

HTREEITEM CTreeCtrl::GetNextSiblingItem(HTREEITEM item) const {
    QTreeWidget* t = Tree(this);
    if (!t || !item) return nullptr;
    // Top-level items have no parent item in Qt, so their siblings must be looked up in the
    // widget.
    if (QTreeWidgetItem* p = item->parent()) {
        int i = p->indexOfChild(item) + 1;
        return i < p->childCount() ? p->child(i) : nullptr;
    }
    int i = t->indexOfTopLevelItem(item) + 1;
    return i < t->topLevelItemCount() ? t->topLevelItem(i) : nullptr;
}

HTREEITEM CTreeCtrl::GetParentItem(HTREEITEM item) const { return item ? item->parent() : nullptr; }

CString CTreeCtrl::GetItemText(HTREEITEM item) const { return item ? FromQString(item->text(0)) : CString(); }

BOOL CTreeCtrl::SetItemText(HTREEITEM item, const char* text) {
    if (!item) return FALSE;
    item->setText(0, ToQString(text));
    return TRUE;
}

BOOL CTreeCtrl::IsExpanded(HTREEITEM item) const { return item && item->isExpanded(); }

HTREEITEM CTreeCtrl::GetSelectedItem() const {
    QTreeWidget* t = Tree(this);
    return t ? t->currentItem() : nullptr;
}

BOOL CTreeCtrl::SetItemData(HTREEITEM item, DWORD_PTR data) {
    if (!item) return FALSE;
    item->setData(0, Qt::UserRole, QVariant::fromValue<qulonglong>(data));
    return TRUE;
}

// Gives 0 for a null handle and also for an item whose data was never set.
DWORD_PTR CTreeCtrl::GetItemData(HTREEITEM item) const {
    return item ? DWORD_PTR(item->data(0, Qt::UserRole).toULongLong()) : 0;
}

BOOL CTreeCtrl::ItemHasChildren(HTREEITEM item) const { return item && item->childCount() > 0; }

BOOL CTreeCtrl::SelectItem(HTREEITEM item) {
    QTreeWidget* t = Tree(this);
    if (!t) return FALSE;
    t->setCurrentItem(item);
    return TRUE;
}
