// CDialogHost: the QDialog under a CDialog or a property sheet; it hands the dialog keyboard and
// the close request to its owner instead of acting on them itself.
#pragma once

#include <QDialog>

#include <functional>

class CDialogHost : public QDialog {
    Q_OBJECT
public:
    // onKey(true) for Esc and closing, onKey(false) for Enter.
    CDialogHost(QWidget* parent, std::function<void(bool escape)> onKey);
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    std::function<void(bool)> m_onKey;
};
