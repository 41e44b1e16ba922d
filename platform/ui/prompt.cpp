/*
 * Sends each prompt to the installed sink, or to a Qt message box when there is none. The
 * string-id overload loads its text and calls the text overload, so a sink sees both kinds.
 */
#include "platform/ui/prompt.h"

#include "platform/base/res_chain.h"
#include "platform/ui/qt_text.h"

#include <QApplication>
#include <QMessageBox>

namespace {

MessageBoxSink& Sink() {
    static MessageBoxSink sink;
    return sink;
}

int ShowQtBox(const CString& text, UINT type, UINT) {
    QMessageBox box(QApplication::activeWindow());
    box.setText(ToQString(text));
    // The low hex digit of type picks the buttons and the next one the icon: MB_YESNO |
    // MB_ICONQUESTION is 0x24, giving 0x20 here and 0x4 below.
    switch (type & 0xF0) {
    case MB_ICONSTOP: box.setIcon(QMessageBox::Critical); break;
    case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
    case MB_ICONEXCLAMATION: box.setIcon(QMessageBox::Warning); break;
    case MB_ICONINFORMATION: box.setIcon(QMessageBox::Information); break;
    }
    switch (type & 0xF) {
    case MB_YESNO: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    case MB_OKCANCEL: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
    default: box.setStandardButtons(QMessageBox::Ok); break;
    }
    switch (box.exec()) {
    case QMessageBox::Yes: return IDYES;
    case QMessageBox::No: return IDNO;
    case QMessageBox::Cancel: return IDCANCEL;
    default: return IDOK;
    }
}

}  // namespace

int AfxMessageBox(const char* text, UINT type, UINT helpId) {
    if (Sink()) return Sink()(CString(text), type, helpId);
    return ShowQtBox(CString(text), type, helpId);
}

int AfxMessageBox(UINT idPrompt, UINT type, UINT helpId) {
    CString text;
    AfxLoadString(idPrompt, text);
    // Only UINT(-1) is replaced by the string id; an explicit 0 is passed on as 0.
    return AfxMessageBox(text.c_str(), type, helpId == UINT(-1) ? idPrompt : helpId);
}

void AfxSetMessageBoxSink(MessageBoxSink sink) { Sink() = std::move(sink); }
