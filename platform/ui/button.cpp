/*
 * Wraps Qt buttons, labels and edits behind check, image and selection calls. A method casts the
 * bound widget to the Qt type it needs at the time of the call, so a missing widget or one of
 * another kind makes a setter do nothing and a getter return its neutral value. Edits come in two
 * kinds, single-line and multi-line, and the edit methods other than LimitText have a branch for
 * both.
 */
#include "platform/ui/button.h"

#include "platform/ui/control_widgets.h"
#include "platform/ui/gdi_objects.h"
#include "platform/ui/qt_text.h"

#include <QIcon>
#include <QImage>
#include <QPixmap>

int CButton::GetCheck() const {
    // The id-free form of IsDlgButtonChecked.
    auto* b = qobject_cast<QAbstractButton*>(GetSafeHwnd());
    if (!b) return BST_UNCHECKED;
    // The check box test comes first because isChecked alone cannot tell a partial check from a
    // full one.
    if (auto* box = qobject_cast<QCheckBox*>(b))
        return box->checkState() == Qt::Checked ? BST_CHECKED : box->checkState() == Qt::PartiallyChecked ? BST_INDETERMINATE : BST_UNCHECKED;
    return b->isChecked() ? BST_CHECKED : BST_UNCHECKED;
}

void CButton::SetCheck(int check) {
    auto* b = qobject_cast<QAbstractButton*>(GetSafeHwnd());
    if (!b) return;
    if (auto* box = qobject_cast<QCheckBox*>(b))
        box->setCheckState(check == BST_CHECKED ? Qt::Checked : check == BST_INDETERMINATE ? Qt::PartiallyChecked : Qt::Unchecked);
    else
        b->setChecked(check != BST_UNCHECKED);
}

void CButton::SetBitmap(const CBitmap* bitmap) {
    auto* b = qobject_cast<QAbstractButton*>(GetSafeHwnd());
    if (!b) return;
    const QImage* image = bitmap ? bitmap->GetImage() : nullptr;
    if (!image || image->isNull()) {
        b->setIcon(QIcon());
        return;
    }
    b->setIcon(QIcon(QPixmap::fromImage(*image)));
    b->setIconSize(image->size());
}

void CStatic::SetImage(const QImage& image) {
    if (auto* label = qobject_cast<QLabel*>(GetSafeHwnd())) {
        if (image.isNull()) label->clear();
        else label->setPixmap(QPixmap::fromImage(image));
    }
}

BOOL CEdit::GetModify() const {
    if (auto* e = qobject_cast<QLineEdit*>(GetSafeHwnd())) return e->isModified();
    if (auto* m = qobject_cast<CtlMultiEdit*>(GetSafeHwnd())) return m->Modified();
    return FALSE;
}

void CEdit::SetModify(BOOL modified) {
    if (auto* e = qobject_cast<QLineEdit*>(GetSafeHwnd())) e->setModified(modified);
    else if (auto* m = qobject_cast<CtlMultiEdit*>(GetSafeHwnd())) m->SetModified(modified);
}

void CEdit::SetSel(int start, int end, BOOL) {
    if (auto* e = qobject_cast<QLineEdit*>(GetSafeHwnd())) {
        int length = int(e->text().size());
        if (start < 0) {  // (-1, ...) removes the selection
            e->deselect();
            return;
        }
        // A negative or too large end means the end of the text. With five characters, (2, -1)
        // becomes end 5 and a selection of 3 from position 2.
        if (end < 0 || end > length) end = length;
        start = std::min(start, length);
        e->setSelection(start, end - start);
    } else if (auto* m = qobject_cast<QPlainTextEdit*>(GetSafeHwnd())) {
        QTextCursor c = m->textCursor();
        int length = int(m->toPlainText().size());
        if (start < 0) {
            c.clearSelection();
        } else {
            if (end < 0 || end > length) end = length;
            // The first call places cursor and anchor together; the second moves the cursor alone,
            // which makes the selection.
            c.setPosition(std::min(start, length));
            c.setPosition(end, QTextCursor::KeepAnchor);
        }
        // textCursor returned a copy, so the change takes effect once it is set back.
        m->setTextCursor(c);
    }
}

void CEdit::GetSel(int& start, int& end) const {
    start = end = 0;
    if (auto* e = qobject_cast<QLineEdit*>(GetSafeHwnd())) {
        if (e->hasSelectedText()) {
            start = e->selectionStart();
            end = e->selectionEnd();
        } else {
            // With no selection both values give the cursor position.
            start = end = e->cursorPosition();
        }
    } else if (auto* m = qobject_cast<QPlainTextEdit*>(GetSafeHwnd())) {
        start = m->textCursor().selectionStart();
        end = m->textCursor().selectionEnd();
    }
}

void CEdit::ReplaceSel(const char* text) {
    // The inserted text replaces the selection, or goes in at the cursor when nothing is selected.
    if (auto* e = qobject_cast<QLineEdit*>(GetSafeHwnd())) e->insert(ToQString(text));
    else if (auto* m = qobject_cast<QPlainTextEdit*>(GetSafeHwnd())) m->insertPlainText(ToQString(text));
}

void CEdit::LimitText(int maxChars) {
    // A limit of 0 or less means 32767, the QLineEdit default. Text already longer is cut to the
    // limit; a multi-line edit is left alone.
    if (auto* e = qobject_cast<QLineEdit*>(GetSafeHwnd())) e->setMaxLength(maxChars > 0 ? maxChars : 32767);
}

BOOL CEdit::SetReadOnly(BOOL readOnly) {
    if (auto* e = qobject_cast<QLineEdit*>(GetSafeHwnd())) e->setReadOnly(readOnly);
    else if (auto* m = qobject_cast<QPlainTextEdit*>(GetSafeHwnd())) m->setReadOnly(readOnly);
    else return FALSE;
    return TRUE;
}
