/*
 * Runs Qt's event loop in short turns while the window thread waits; on other threads, or with no
 * application object, a timed wait just sleeps.
 */
#include "platform/ui/message_pump.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

namespace {

bool OnWindowThread() {
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

}  // namespace

void AfxPumpWaitingMessages() {
    if (OnWindowThread()) QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void AfxPumpMessagesFor(int milliseconds) {
    if (!OnWindowThread()) {
        QThread::msleep(milliseconds > 0 ? milliseconds : 0);
        return;
    }
    QDeadlineTimer deadline(milliseconds > 0 ? milliseconds : 0);
    // Events get one turn even for zero time; the 1 ms sleep keeps idle turns from spinning.
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents, int(deadline.remainingTime()));
        if (!deadline.hasExpired()) QThread::msleep(1);
    } while (!deadline.hasExpired());
}
