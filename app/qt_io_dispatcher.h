// CQtIoDispatcher: the channel's descriptor watches and timers on the window thread's event loop.
#pragma once

#include "platform/ipc/io_dispatcher.h"

#include <map>
#include <memory>

class QObject;
class QSocketNotifier;
class QTimer;

class CQtIoDispatcher : public IIoDispatcher {
public:
    CQtIoDispatcher();
    ~CQtIoDispatcher() override;

    int WatchRead(int fd, Callback onReadable) override;
    void Unwatch(int id) override;
    int StartTimer(int ms, Callback onTimeout) override;
    void StopTimer(int id) override;

private:
    void Retire(QObject* object);

    int m_nextId = 1;
    int m_depth = 0;   // callbacks running
    std::map<int, std::unique_ptr<QSocketNotifier>> m_watches;
    std::map<int, std::unique_ptr<QTimer>> m_timers;
};
