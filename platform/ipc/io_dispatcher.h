// IIoDispatcher: what the channel needs of an event loop: a call when a descriptor can be read and a
// single-shot timer, both on the loop's thread. The window thread's loop and CPollDispatcher (a loop of
// its own over poll) implement it. A callback may add or remove watches and timers, its own included.
#pragma once

#include <functional>

class IIoDispatcher {
public:
    using Callback = std::function<void()>;

    virtual ~IIoDispatcher() = default;
    // An id for Unwatch.
    virtual int WatchRead(int fd, Callback onReadable) = 0;
    virtual void Unwatch(int id) = 0;
    // An id for StopTimer; the timer fires once.
    virtual int StartTimer(int ms, Callback onTimeout) = 0;
    virtual void StopTimer(int id) = 0;
};
