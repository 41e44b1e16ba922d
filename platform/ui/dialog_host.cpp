/*
 * Reports Esc, Enter and close requests through one callback and leaves the dialog open, so that
 * ending it is up to the owner.
 */
#include "platform/ui/dialog_host.h"

#include <QCloseEvent>
#include <QKeyEvent>

CDialogHost::CDialogHost(QWidget* parent, std::function<void(bool)> onKey)
    : QDialog(parent), m_onKey(std::move(onKey)) {}

void CDialogHost::reject() {
    if (m_onKey) m_onKey(true);
}

void CDialogHost::keyPressEvent(QKeyEvent* e) {
    // Going to QWidget, past QDialog, keeps QDialog's own Esc and Enter handling from running.
    if (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return QWidget::keyPressEvent(e);
    switch (e->key()) {
    case Qt::Key_Escape:
        if (m_onKey) m_onKey(true);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (m_onKey) m_onKey(false);
        return;
    default:
        QWidget::keyPressEvent(e);
    }
}

void CDialogHost::closeEvent(QCloseEvent* e) {
    e->ignore();
    if (m_onKey) m_onKey(true);
}
