/*
 * Waits in poll for readable descriptors or the next timer, then runs the callbacks of the
 * descriptors and after them those of the due timers. Callbacks may change both tables, so each
 * round works from ids listed beforehand and looks each one up again before its call. Watches and
 * timers share one counter that starts at 1, which leaves 0 free to mean none.
 */
#include "platform/ipc/poll_dispatcher.h"

#include <algorithm>
#include <cerrno>
#include <vector>

#include <poll.h>

int CPollDispatcher::WatchRead(int fd, Callback onReadable) {
    const int id = m_nextId++;
    m_watches[id] = Watch{fd, std::move(onReadable)};
    return id;
}

void CPollDispatcher::Unwatch(int id) { m_watches.erase(id); }

int CPollDispatcher::StartTimer(int ms, Callback onTimeout) {
    const int id = m_nextId++;
    m_timers[id] = Timer{Clock::now() + std::chrono::milliseconds(ms), std::move(onTimeout)};
    return id;
}

void CPollDispatcher::StopTimer(int id) { m_timers.erase(id); }

void CPollDispatcher::RunOnce(int timeoutMs) {
    const Clock::time_point now = Clock::now();
    int wait = timeoutMs;
    for (const auto& [id, timer] : m_timers) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(timer.due - now).count();
        // The nearest timer shortens the wait: 30 ms left with a timeout of 50 waits 30, and an
        // overdue timer gives 0. Parts of a millisecond are cut off, so a round may end just
        // before the timer is due and leave it to the next.
        wait = std::min<int>(wait, int(std::max<long long>(left, 0)));
    }
    std::vector<pollfd> fds;
    std::vector<int> ids;
    for (const auto& [id, watch] : m_watches) {
        fds.push_back(pollfd{watch.fd, POLLIN, 0});
        ids.push_back(id);
    }
    const int ready = ::poll(fds.data(), fds.size(), wait);
    if (ready > 0) {
        for (size_t i = 0; i < fds.size(); ++i) {
            // Poll also reports hang-ups and errors, though only POLLIN was asked for; the
            // callback finds out which when it reads.
            if (!fds[i].revents) continue;
            // An earlier callback may have removed this watch.
            auto it = m_watches.find(ids[i]);
            if (it == m_watches.end()) continue;
            // A copy is called, since the callback may remove its own watch and so destroy the
            // stored function while it runs.
            Callback callback = it->second.callback;
            callback();
        }
    }
    const Clock::time_point after = Clock::now();
    std::vector<int> due;
    for (const auto& [id, timer] : m_timers)
        if (timer.due <= after) due.push_back(id);
    for (int id : due) {
        auto it = m_timers.find(id);
        if (it == m_timers.end()) continue;
        // The timer is moved out and erased before the call, so it fires once and may stop its own
        // id or start a new timer without harm.
        Callback callback = std::move(it->second.callback);
        m_timers.erase(it);
        callback();
    }
}

bool CPollDispatcher::RunUntil(const std::function<bool()>& done, int timeoutMs) {
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
        if (left <= 0) break;
        // Waits of at most 50 ms let done() be asked again even when no descriptor or timer wakes
        // the loop.
        RunOnce(int(std::min<long long>(left, 50)));
    }
    return done();
}
