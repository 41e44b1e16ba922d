/*
 * Gives combo and list boxes the Windows index-based interface on top of QComboBox and
 * QListWidget. Each call casts the window's widget afresh, so a control with no widget, or one of
 * another class, yields an error value or does nothing. Both classes share FindListString for
 * searching and kItemData for the caller's value per entry. The list box also wraps its changes in
 * Quiet, a counter on the widget that holds back selection notifications.
 */
#include "platform/ui/combo_box.h"

#include "platform/ui/control_widgets.h"
#include "platform/ui/qt_text.h"

#include <QFontMetrics>
#include <QScrollBar>

namespace {

constexpr int kItemData = Qt::UserRole + 1;

// Keeps the selection-change notification from firing while the program changes the selection.
struct Quiet {
    // A count instead of a flag lets guards nest, with the outermost one ending the silence. A
    // null list is accepted, so callers can pass the result of Ctl unchecked.
    explicit Quiet(CtlListBox* list) : m_list(list) { if (m_list) ++m_list->quiet; }
    ~Quiet() { if (m_list) --m_list->quiet; }
    CtlListBox* m_list;
};

}  // namespace

// Visits every entry once, beginning after startAfter and ending with startAfter itself. With 5
// entries and startAfter 3 the order is 4, 0, 1, 2, 3, so a sole match at 3 is still found. An
// index out of range counts as -1, which makes the first step (-1 + 1) % 5 = 0.
int FindListString(int count, int startAfter, const QString& text, bool exact, const std::function<QString(int)>& textAt) {
    if (count <= 0) return CB_ERR;
    int start = (startAfter < -1 || startAfter >= count) ? -1 : startAfter;
    for (int n = 1; n <= count; ++n) {
        int i = (start + n) % count;
        QString item = textAt(i);
        bool match = exact ? QString::compare(item, text, Qt::CaseInsensitive) == 0
                           : item.startsWith(text, Qt::CaseInsensitive);
        if (match) return i;
    }
    return CB_ERR;
}

// ---- CComboBox

namespace {
QComboBox* Combo(const CWnd* w) { return qobject_cast<QComboBox*>(w->GetSafeHwnd()); }
}

int CComboBox::GetCount() const { return Combo(this) ? Combo(this)->count() : CB_ERR; }

int CComboBox::GetCurSel() const { return Combo(this) ? Combo(this)->currentIndex() : CB_ERR; }

// Clearing and failing look alike to the caller: an index out of range also drops the present
// selection and, in an editable box, the typed text.
int CComboBox::SetCurSel(int index) {
    QComboBox* c = Combo(this);
    if (!c) return CB_ERR;
    if (index < 0 || index >= c->count()) {
        c->setCurrentIndex(-1);
        if (c->isEditable()) c->setEditText(QString());
        return CB_ERR;
    }
    c->setCurrentIndex(index);
    return index;
}

int CComboBox::AddString(const char* text) {
    QComboBox* c = Combo(this);
    if (!c) return CB_ERR;
    QString t = ToQString(text);
    // Only the sort style brings in SortedInsertPos; otherwise the entry goes last. Callers need
    // the returned index for SetItemData, as a sorted entry can land anywhere and shift those
    // after it.
    int at = (GetWinStyle(c) & CBS_SORT) ? SortedInsertPos(c->count(), [c](int i) { return c->itemText(i); }, t) : c->count();
    c->insertItem(at, t);
    return at;
}

// The sort style is not consulted, so the caller's position holds even in a sorted box. An index
// equal to the count appends, as does a negative one; anything larger is refused.
int CComboBox::InsertString(int index, const char* text) {
    QComboBox* c = Combo(this);
    if (!c || index > c->count()) return CB_ERR;
    if (index < 0) index = c->count();
    c->insertItem(index, ToQString(text));
    return index;
}

int CComboBox::DeleteString(int index) {
    QComboBox* c = Combo(this);
    if (!c || index < 0 || index >= c->count()) return CB_ERR;
    // Text and selection must be read before removeItem, because Qt moves on to a neighbouring
    // entry when the current one goes and writes that entry's text into the edit field. Deleting
    // selected entry 1 of 3 thus returns 2, with nothing selected and the edit text as it was.
    QString edit = c->isEditable() ? c->currentText() : QString();
    bool wasSelected = c->currentIndex() == index;
    c->removeItem(index);
    // Windows leaves no selection when the selected entry goes.
    if (wasSelected) {
        c->setCurrentIndex(-1);
        if (c->isEditable()) c->setEditText(edit);
    }
    return c->count();
}

void CComboBox::ResetContent() {
    if (QComboBox* c = Combo(this)) {
        c->clear();
        if (c->isEditable()) c->setEditText(QString());
    }
}

// On failure the text is emptied, so no earlier content is taken for the entry's. An empty entry
// returns 0, which differs from CB_ERR.
int CComboBox::GetLBText(int index, CString& text) const {
    QComboBox* c = Combo(this);
    if (!c || index < 0 || index >= c->count()) {
        text.Empty();
        return CB_ERR;
    }
    text = FromQString(c->itemText(index));
    return text.GetLength();
}

int CComboBox::GetLBTextLen(int index) const {
    CString text;
    return GetLBText(index, text);
}

int CComboBox::FindString(int startAfter, const char* text) const {
    QComboBox* c = Combo(this);
    if (!c) return CB_ERR;
    return FindListString(c->count(), startAfter, ToQString(text), false, [c](int i) { return c->itemText(i); });
}

int CComboBox::FindStringExact(int startAfter, const char* text) const {
    QComboBox* c = Combo(this);
    if (!c) return CB_ERR;
    return FindListString(c->count(), startAfter, ToQString(text), true, [c](int i) { return c->itemText(i); });
}

int CComboBox::SelectString(int startAfter, const char* text) {
    int i = FindString(startAfter, text);
    // An index found implies that the widget exists, since FindString returns CB_ERR without one;
    // hence no second null check.
    if (i >= 0) Combo(this)->setCurrentIndex(i);
    return i;
}

int CComboBox::SetItemData(int index, DWORD_PTR data) {
    QComboBox* c = Combo(this);
    if (!c || index < 0 || index >= c->count()) return CB_ERR;
    c->setItemData(index, QVariant::fromValue<qulonglong>(data), kItemData);
    return 0;
}

// An entry that was never given data reads as 0. The error is CB_ERR cast to DWORD_PTR, so a
// stored value with all bits set cannot be told from a failure.
DWORD_PTR CComboBox::GetItemData(int index) const {
    QComboBox* c = Combo(this);
    if (!c || index < 0 || index >= c->count()) return DWORD_PTR(CB_ERR);
    return DWORD_PTR(c->itemData(index, kItemData).toULongLong());
}

// Only CtlComboBox has a droppedWidth field, so a plain QComboBox gets CB_ERR. Asking for 80 on a
// box 120 wide stores and returns 120.
int CComboBox::SetDroppedWidth(int width) {
    auto* c = qobject_cast<CtlComboBox*>(GetSafeHwnd());
    if (!c) return CB_ERR;
    c->droppedWidth = std::max(width, c->width());
    return c->droppedWidth;
}

// Measures in the box's current font, so it has to be called again after entries or font change. A
// widest text of 150 with padding 24 asks for 174, which a box 200 wide raises to 200.
int CComboBox::FitDroppedWidth(int padding) {
    QComboBox* c = Combo(this);
    if (!c) return CB_ERR;
    const QFontMetrics metrics(c->font());
    int widest = 0;
    for (int i = 0; i < c->count(); ++i) widest = std::max(widest, metrics.horizontalAdvance(c->itemText(i)));
    return SetDroppedWidth(widest + padding);
}

int CComboBox::GetDroppedWidth() const {
    auto* c = qobject_cast<CtlComboBox*>(GetSafeHwnd());
    if (!c) return CB_ERR;
    // Compared with the box again, as it may have grown since the width was stored.
    return std::max(c->droppedWidth, c->width());
}

// ---- CListBox

namespace {
QListWidget* List(const CWnd* w) { return qobject_cast<QListWidget*>(w->GetSafeHwnd()); }
// List accepts any QListWidget, while this one needs the platform's own subclass, which holds the
// quiet counter and the horizontal extent.
CtlListBox* Ctl(const CWnd* w) { return qobject_cast<CtlListBox*>(w->GetSafeHwnd()); }
bool IsMulti(QListWidget* l) { return l->selectionMode() == QAbstractItemView::MultiSelection || l->selectionMode() == QAbstractItemView::ExtendedSelection; }
}

int CListBox::GetCount() const { return List(this) ? List(this)->count() : LB_ERR; }

// In a single-selection list the selected item counts, not the current row, because Qt can have a
// current row that is not selected.
int CListBox::GetCurSel() const {
    QListWidget* l = List(this);
    if (!l) return LB_ERR;
    if (IsMulti(l)) return l->currentRow();  // the caret entry
    QList<QListWidgetItem*> selected = l->selectedItems();
    return selected.isEmpty() ? LB_ERR : l->row(selected.front());
}

// Multiple-selection lists are refused and use SetSel instead. Selection and current row are
// separate in Qt, so both are cleared for a bad index and both are set for a good one.
int CListBox::SetCurSel(int index) {
    QListWidget* l = List(this);
    if (!l || IsMulti(l)) return LB_ERR;
    Quiet q(Ctl(this));
    if (index < 0 || index >= l->count()) {
        l->clearSelection();
        l->setCurrentRow(-1);
        return LB_ERR;
    }
    l->setCurrentRow(index);
    l->item(index)->setSelected(true);
    return index;
}

int CListBox::GetSel(int index) const {
    QListWidget* l = List(this);
    if (!l || index < 0 || index >= l->count()) return LB_ERR;
    return l->item(index)->isSelected() ? 1 : 0;
}

int CListBox::SetSel(int index, BOOL select) {
    QListWidget* l = List(this);
    if (!l || !IsMulti(l) || index >= l->count()) return LB_ERR;
    Quiet q(Ctl(this));
    // Any negative index addresses the whole list, not just -1.
    if (index < 0) {
        for (int i = 0; i < l->count(); ++i) l->item(i)->setSelected(select);
    } else {
        l->item(index)->setSelected(select);
    }
    return 0;
}

int CListBox::GetSelCount() const {
    QListWidget* l = List(this);
    if (!l || !IsMulti(l)) return LB_ERR;
    return int(l->selectedItems().size());
}

int CListBox::AddString(const char* text) {
    QListWidget* l = List(this);
    if (!l) return LB_ERR;
    QString t = ToQString(text);
    // The position is worked out before the insertion, from the entries already there, and is
    // returned because a sorted entry need not be last.
    int at = (GetWinStyle(l) & LBS_SORT) ? SortedInsertPos(l->count(), [l](int i) { return l->item(i)->text(); }, t) : l->count();
    Quiet q(Ctl(this));
    l->insertItem(at, t);
    return at;
}

int CListBox::InsertString(int index, const char* text) {
    QListWidget* l = List(this);
    if (!l || index > l->count()) return LB_ERR;
    if (index < 0) index = l->count();
    Quiet q(Ctl(this));
    l->insertItem(index, ToQString(text));
    return index;
}

int CListBox::DeleteString(int index) {
    QListWidget* l = List(this);
    if (!l || index < 0 || index >= l->count()) return LB_ERR;
    Quiet q(Ctl(this));
    // takeItem hands the item over to the caller, so the delete is what frees it. The guard above
    // covers the change of current row that removing an item can cause.
    delete l->takeItem(index);
    return l->count();
}

void CListBox::ResetContent() {
    // The guard must be in place before clear, which drops the selection along with the entries.
    Quiet q(Ctl(this));
    if (QListWidget* l = List(this)) l->clear();
}

int CListBox::GetText(int index, CString& text) const {
    QListWidget* l = List(this);
    if (!l || index < 0 || index >= l->count()) {
        text.Empty();
        return LB_ERR;
    }
    text = FromQString(l->item(index)->text());
    return text.GetLength();
}

int CListBox::GetTextLen(int index) const {
    CString text;
    return GetText(index, text);
}

int CListBox::FindString(int startAfter, const char* text) const {
    QListWidget* l = List(this);
    if (!l) return LB_ERR;
    return FindListString(l->count(), startAfter, ToQString(text), false, [l](int i) { return l->item(i)->text(); });
}

int CListBox::FindStringExact(int startAfter, const char* text) const {
    QListWidget* l = List(this);
    if (!l) return LB_ERR;
    return FindListString(l->count(), startAfter, ToQString(text), true, [l](int i) { return l->item(i)->text(); });
}

// Selecting through SetCurSel brings its Quiet guard along. In a multiple-selection list that call
// refuses, so the selection stays as it is and the index found is still returned.
int CListBox::SelectString(int startAfter, const char* text) {
    int i = FindString(startAfter, text);
    if (i >= 0) SetCurSel(i);
    return i;
}

int CListBox::SetItemData(int index, DWORD_PTR data) {
    QListWidget* l = List(this);
    if (!l || index < 0 || index >= l->count()) return LB_ERR;
    // The value is stored in the item itself, so it stays with its entry when insertions or
    // deletions shift the indexes.
    l->item(index)->setData(kItemData, QVariant::fromValue<qulonglong>(data));
    return 0;
}

DWORD_PTR CListBox::GetItemData(int index) const {
    QListWidget* l = List(this);
    if (!l || index < 0 || index >= l->count()) return DWORD_PTR(LB_ERR);
    return DWORD_PTR(l->item(index)->data(kItemData).toULongLong());
}

// The scroll bar is decided against the viewport's width at the time of the call: an extent of 300
// in a viewport of 200 allows it, 150 turns it off. Later resizing does not revisit the choice
// here, so call it again if the width changes.
void CListBox::SetHorizontalExtent(int extent) {
    CtlListBox* l = Ctl(this);
    if (!l) return;
    l->horizontalExtent = extent;
    l->setHorizontalScrollBarPolicy(extent > l->viewport()->width() ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

int CListBox::GetHorizontalExtent() const {
    CtlListBox* l = Ctl(this);
    return l ? l->horizontalExtent : 0;
}
