// Runs posted events, timers due and deferred deletions until the windows have settled.
#pragma once

#include <QCoreApplication>
#include <QEvent>

inline void PumpEvents() {
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
