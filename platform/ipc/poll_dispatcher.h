// CPollDispatcher: an IIoDispatcher that runs on the calling thread over poll().
#pragma once

#include "platform/ipc/io_dispatcher.h"

#include <chrono>
#include <map>

class CPollDispatcher : public IIoDispatcher {
public:
    int WatchRead(int fd, Callback onReadable) override;
    void Unwatch(int id) override;
    int StartTimer(int ms, Callback onTimeout) override;
    void StopTimer(int id) override;

    // Waits at most timeoutMs for a descriptor or a timer and runs what is due.
    void RunOnce(int timeoutMs);
    // Runs until done() is true or timeoutMs passed; done() at the end.
    bool RunUntil(const std::function<bool()>& done, int timeoutMs);

private:
    using Clock = std::chrono::steady_clock;
    struct Watch {
        int fd;
        Callback callback;
    };
    struct Timer {
        Clock::time_point due;
        Callback callback;
    };
    int m_nextId = 1;
    std::map<int, Watch> m_watches;
    std::map<int, Timer> m_timers;
};
