// CEvent: a manual-reset event between the threads of one process. Set stays set until Reset;
// every waiter sees it.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

class CEvent {
public:
    explicit CEvent(bool initiallySet = false) : m_set(initiallySet) {}
    CEvent(const CEvent&) = delete;
    CEvent& operator=(const CEvent&) = delete;

    void SetEvent();
    void ResetEvent();
    bool IsSet() const;
    // Waits until the event is set; false when timeoutMs passed first.
    bool Wait(std::uint32_t timeoutMs);
    void Wait();

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_set;
};
