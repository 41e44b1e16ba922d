/*
 * Wraps each watch and timer in a Qt object whose signal runs the caller's callback, and files it
 * under a number from one shared counter. Removal takes the object out of its map and passes it to
 * Retire, which deletes it at once or, while a callback runs, leaves that to the event loop.
 */
#include "app/qt_io_dispatcher.h"

#include <QSocketNotifier>
#include <QTimer>

CQtIoDispatcher::CQtIoDispatcher() = default;

CQtIoDispatcher::~CQtIoDispatcher() = default;

int CQtIoDispatcher::WatchRead(int fd, Callback onReadable) {
    const int id = m_nextId++;
    auto notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    QObject::connect(notifier.get(), &QSocketNotifier::activated, notifier.get(), [this, id, onReadable] {
        // The callback may remove this watch; it runs from a copy.
        const Callback callback = onReadable;
        // A signal that still arrives after the watch was removed finds no entry and is ignored.
        if (!m_watches.count(id)) return;
        ++m_depth;
        callback();
        --m_depth;
    });
    m_watches[id] = std::move(notifier);
    return id;
}

void CQtIoDispatcher::Unwatch(int id) {
    auto it = m_watches.find(id);
    if (it == m_watches.end()) return;
    it->second->setEnabled(false);
    Retire(it->second.release());
    m_watches.erase(it);
}

int CQtIoDispatcher::StartTimer(int ms, Callback onTimeout) {
    const int id = m_nextId++;
    auto timer = std::make_unique<QTimer>();
    timer->setSingleShot(true);
    QObject::connect(timer.get(), &QTimer::timeout, timer.get(), [this, id, onTimeout] {
        const Callback callback = onTimeout;
        ++m_depth;
        // The timer fires once, so its entry goes before the callback runs. m_depth is raised
        // first; otherwise Retire would delete the timer whose signal is being delivered.
        StopTimer(id);
        callback();
        --m_depth;
    });
    timer->start(ms);
    m_timers[id] = std::move(timer);
    return id;
}

void CQtIoDispatcher::StopTimer(int id) {
    auto it = m_timers.find(id);
    if (it == m_timers.end()) return;
    it->second->stop();
    Retire(it->second.release());
    m_timers.erase(it);
}

void CQtIoDispatcher::Retire(QObject* object) {
    // Inside a callback the object may be the one whose signal is running.
    if (m_depth > 0) object->deleteLater();
    else delete object;
}
