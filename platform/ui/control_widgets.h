// The Qt widgets that stand for the Windows control classes, with the Windows behaviour the
// framework relies on: check and radio styles, modified flags, notifications to the parent window.
#pragma once

#include "platform/ui/win_defs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QWidget>

class QToolButton;

// Control id and style kept on every widget the builder makes.
void SetCtrlId(QWidget* w, int id);
int GetCtrlId(const QWidget* w);  // 0 when none
void SetWinStyle(QWidget* w, uint32_t style);
uint32_t GetWinStyle(const QWidget* w);
bool IsTemplateControl(const QWidget* w);

// Where a text goes in a sorted list: after every entry that compares equal or lower, ignoring case.
template <class TextAt> int SortedInsertPos(int count, TextAt textAt, const QString& text) {
    int i = 0;
    while (i < count && QString::compare(textAt(i), text, Qt::CaseInsensitive) <= 0) ++i;
    return i;
}

// Window text with the Windows rules of each control kind ("&" marks for labels, edit contents,
// the selection field of a combo box, the caption of a window).
void SetWidgetText(QWidget* w, const QString& text);
QString GetWidgetText(const QWidget* w);

// Sends a command notification (BN_CLICKED, EN_CHANGE, ...) of a control to its parent window.
void NotifyParent(QWidget* control, int code);
// Sends OnHScroll or OnVScroll of a control to its parent window.
void ScrollParent(QWidget* control, bool vertical, UINT code, int pos);

class CtlPushButton : public QPushButton {
    Q_OBJECT
public:
    using QPushButton::QPushButton;
protected:
    void mouseDoubleClickEvent(QMouseEvent* e) override;
};

class CtlCheckBox : public QCheckBox {
    Q_OBJECT
public:
    CtlCheckBox(uint32_t style, QWidget* parent);
protected:
    void nextCheckState() override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
private:
    uint32_t m_kind;
};

class CtlRadioButton : public QRadioButton {
    Q_OBJECT
public:
    CtlRadioButton(uint32_t style, QWidget* parent);
    // The radio buttons of this one's group, in template order (WS_GROUP starts a group).
    QList<CtlRadioButton*> Group() const;
protected:
    void nextCheckState() override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
private:
    bool m_auto;
};

class CtlStatic : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
    void SetWinText(const QString& text);
    QString WinText() const { return m_text; }
private:
    QString m_text;
};

// Single-line edit; the modified flag is set by the operator and cleared by a new text.
class CtlLineEdit : public QLineEdit {
    Q_OBJECT
public:
    using QLineEdit::QLineEdit;
};

class CtlMultiEdit : public QPlainTextEdit {
    Q_OBJECT
public:
    CtlMultiEdit(uint32_t style, QWidget* parent);
    bool Modified() const { return m_modified; }
    void SetModified(bool m) { m_modified = m; }
    void SetWinText(const QString& text);
protected:
    void keyPressEvent(QKeyEvent* e) override;
private:
    uint32_t m_style;
    bool m_modified = false;
    bool m_setting = false;
};

class CtlListBox : public QListWidget {
    Q_OBJECT
public:
    explicit CtlListBox(QWidget* parent) : QListWidget(parent) {}
    int quiet = 0;              // notifications are held while the program changes the selection
    int horizontalExtent = 0;
};

class CtlComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit CtlComboBox(QWidget* parent) : QComboBox(parent) {}
    int droppedWidth = 0;
protected:
    void showPopup() override;
};

// The up-down control: two arrow buttons that step a position within a range, optionally
// writing it into its buddy window as an integer.
class CtlUpDown : public QWidget {
    Q_OBJECT
public:
    struct Accel { UINT nSec; UINT nInc; };
    CtlUpDown(uint32_t style, QWidget* parent);

    void SetRange(int lower, int upper);
    void GetRange(int& lower, int& upper) const { lower = m_lower; upper = m_upper; }
    int SetPos(int pos);          // returns the previous position
    int GetPos(bool* error = nullptr);
    void SetAccel(const std::vector<Accel>& accels);
    std::vector<Accel> GetAccel() const { return m_accels; }
    void SetBuddy(QWidget* buddy);
    QWidget* Buddy() const { return m_buddy; }
    // One step as an arrow press held for heldMs milliseconds would make; +1 up, -1 down.
    void Step(int direction, qint64 heldMs = 0);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void Press(int direction);
    void WriteBuddy();
    int ReadBuddy(bool* ok) const;

    uint32_t m_style;
    int m_lower = 100, m_upper = 0, m_pos = 0;  // the Windows default range runs backwards
    std::vector<Accel> m_accels{{0, 1}, {2, 5}, {5, 20}};
    QPointer<QWidget> m_buddy;
    QToolButton* m_up;
    QToolButton* m_down;
    QElapsedTimer m_held;
    bool m_holding = false;
};
