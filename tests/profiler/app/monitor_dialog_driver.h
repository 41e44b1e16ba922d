// Driving the monitor measuring dialogs in tests: finding the shown dialog and its controls, clicking
// a button once a condition holds (checked on the window thread while the dialog waits), and reading
// the patch colour the screen shows.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QMetaObject>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

#include "platform/ui/control_widgets.h"
#include "platform/ui/screen_pixels.h"
#include "platform/ui/wnd.h"
#include "resources/common/measure_ids.h"

// The visible top-level window that holds a measuring patch, or null.
inline QWidget* ShownMeasureDialog() {
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (!top->isVisible()) continue;
        for (QWidget* child : top->findChildren<QWidget*>())
            if (GetCtrlId(child) == IDC_MEASURE_PATCH) return top;
    }
    return nullptr;
}

inline QWidget* DialogControl(QWidget* dialog, int id) {
    if (!dialog) return nullptr;
    for (QWidget* child : dialog->findChildren<QWidget*>())
        if (GetCtrlId(child) == id) return child;
    return nullptr;
}

inline QString PromptText(QWidget* dialog) {
    QWidget* prompt = DialogControl(dialog, IDC_MEASURE_PROMPT);
    return prompt ? GetWidgetText(prompt) : QString();
}

inline void ClickButton(QWidget* dialog, int id) {
    if (auto* button = qobject_cast<QAbstractButton*>(DialogControl(dialog, id))) button->click();
}

// Clicks button id of the shown measuring dialog, once, as soon as condition(dialog) holds.
class CClickWhen {
public:
    CClickWhen(std::function<bool(QWidget*)> condition, int id) : m_condition(std::move(condition)), m_id(id) {
        m_timer.setInterval(1);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            QWidget* dialog = ShownMeasureDialog();
            if (!dialog || !m_condition(dialog)) return;
            m_timer.stop();
            m_clicked = true;
            ClickButton(dialog, m_id);
        });
        m_timer.start();
    }
    bool Clicked() const { return m_clicked; }

private:
    std::function<bool(QWidget*)> m_condition;
    int m_id;
    QTimer m_timer;
    bool m_clicked = false;
};

// Queues a click on button id of the dialog, once, when its patch is painted while condition(dialog)
// holds: the click is taken while the painted patch settles.
class CClickOnPatchPaint : public QObject {
public:
    CClickOnPatchPaint(std::function<bool(QWidget*)> condition, int id) : m_condition(std::move(condition)), m_id(id) {
        qApp->installEventFilter(this);
    }
    ~CClickOnPatchPaint() override { qApp->removeEventFilter(this); }
    bool Clicked() const { return m_clicked; }

    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (m_clicked || event->type() != QEvent::Paint || !widget || GetCtrlId(widget) != IDC_MEASURE_PATCH) return false;
        QWidget* dialog = widget->window();
        if (!m_condition(dialog)) return false;
        m_clicked = true;
        const int id = m_id;
        QPointer<QWidget> target(dialog);
        QMetaObject::invokeMethod(qApp, [target, id] { if (target) ClickButton(target, id); }, Qt::QueuedConnection);
        return false;
    }

private:
    std::function<bool(QWidget*)> m_condition;
    int m_id;
    bool m_clicked = false;
};

// The colour the screen shows at the patch of the shown measuring dialog; read on the window thread
// whichever thread asks.
inline bool ShownPatchColor(unsigned rgb[3]) {
    BOOL ok = FALSE;
    COLORREF color = 0;
    const auto read = [&] {
        QWidget* patch = DialogControl(ShownMeasureDialog(), IDC_MEASURE_PATCH);
        ok = patch && AfxGetShownColor(CWnd::FromHandle(patch), &color);
    };
    if (QThread::currentThread() == qApp->thread()) read();
    else QMetaObject::invokeMethod(qApp, read, Qt::BlockingQueuedConnection);
    rgb[0] = GetRValue(color);
    rgb[1] = GetGValue(color);
    rgb[2] = GetBValue(color);
    return ok != FALSE;
}

// Queues a click on button id of the shown measuring dialog (from any thread).
inline void QueueClick(int id) {
    QMetaObject::invokeMethod(qApp, [id] { ClickButton(ShownMeasureDialog(), id); }, Qt::QueuedConnection);
}
