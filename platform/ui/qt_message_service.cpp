/*
 * Turns a message request into a QMessageBox, runs it modally and gives back the id of the chosen
 * answer. CreateMessageBox resolves the text, caption, icon and buttons; Show owns the box it
 * gets, and frees it on return. The two are joined by the "answer" property, which keeps the
 * request's own id on a button because the Qt button kind can't tell some answers apart.
 */
#include "platform/ui/qt_message_service.h"

#include "platform/base/res_chain.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/wnd.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include <memory>

namespace {

// Not one to one: IDTRYAGAIN shares Retry with IDRETRY, and IDCONTINUE shares Ignore with
// IDIGNORE, so the mapping can't be run backwards to find the answer.
QMessageBox::StandardButton ButtonOf(int answer) {
    switch (answer) {
    case IDOK: return QMessageBox::Ok;
    case IDCANCEL: return QMessageBox::Cancel;
    case IDABORT: return QMessageBox::Abort;
    case IDRETRY: return QMessageBox::Retry;
    case IDIGNORE: return QMessageBox::Ignore;
    case IDYES: return QMessageBox::Yes;
    case IDNO: return QMessageBox::No;
    case IDTRYAGAIN: return QMessageBox::Retry;
    case IDCONTINUE: return QMessageBox::Ignore;
    }
    return QMessageBox::Ok;
}

QMessageBox::Icon IconOf(unsigned icon) {
    switch (icon) {
    case MB_ICONHAND: return QMessageBox::Critical;
    case MB_ICONQUESTION: return QMessageBox::Question;
    case MB_ICONEXCLAMATION: return QMessageBox::Warning;
    case MB_ICONASTERISK: return QMessageBox::Information;
    }
    return QMessageBox::NoIcon;
}

}  // namespace

QMessageBox* CreateMessageBox(const CMessageRequest& request) {
    // Without an owner that has a widget, the active window becomes the parent; window() goes up
    // to the top-level window when the owner is a child control.
    QWidget* owner = request.owner && request.owner->GetSafeHwnd() ? request.owner->GetSafeHwnd()->window()
                                                                   : QApplication::activeWindow();
    auto* box = new QMessageBox(owner);
    CString text = request.text;
    if (text.IsEmpty() && request.stringId) AfxLoadString(request.stringId, text);
    box->setText(ToQString(text));
    box->setWindowTitle(request.caption.IsEmpty() ? QApplication::applicationDisplayName() : ToQString(request.caption));
    box->setIcon(IconOf(request.Icon()));
    int defaultAnswer = request.DefaultAnswer();
    std::vector<int> answers = request.Answers();
    for (int answer : answers) {
        QPushButton* b = box->addButton(ButtonOf(answer));
        b->setProperty("answer", answer);
        if (answer == defaultAnswer) box->setDefaultButton(b);
    }
    // Esc and the close box give Cancel where there is one, else the only answer of an OK box.
    for (QAbstractButton* b : box->buttons()) {
        int answer = b->property("answer").toInt();
        if (answer == IDCANCEL || (answers.size() == 1 && answer == IDOK)) box->setEscapeButton(b);
    }
    return box;
}

int CQtMessageService::Show(const CMessageRequest& request) {
    std::unique_ptr<QMessageBox> box(CreateMessageBox(request));
    box->exec();
    QAbstractButton* clicked = box->clickedButton();
    // The box can end with no button recorded; the caller still gets an id, Cancel if it was
    // offered and the default answer otherwise.
    if (!clicked) return request.Offers(IDCANCEL) ? IDCANCEL : request.DefaultAnswer();
    return clicked->property("answer").toInt();
}
