/*
 * Turns window timers into WM_TIMER messages through one replaceable service. A timer that falls
 * due comes back through AfxDeliverTimer, which finds the window object and calls its procedure.
 * The Qt service lets QTimer children of the window do the waiting, while the fake one keeps due
 * times in a map and fires them from Advance. Both key a timer by window pointer and id, so a
 * second Start with the same pair restarts that timer instead of adding one.
 */
#include "platform/ui/timer_service.h"

#include "platform/ui/wnd.h"

#include <QTimer>
#include <QWidget>

#include <chrono>
#include <vector>

namespace {

// Windows raises smaller periods to this.
constexpr UINT kMinimumPeriod = 10;

std::unique_ptr<CTimerService>& InstalledService() {
    static std::unique_ptr<CTimerService> service;
    return service;
}

}  // namespace

// The Qt service lives until the program ends, so its timers keep running while another service is
// installed. A reference to an installed service dies at the next AfxSetTimerService; fetch it
// anew rather than keep it.
CTimerService& AfxGetTimerService() {
    static CQtTimerService qt;
    return InstalledService() ? *InstalledService() : qt;
}

void AfxSetTimerService(std::unique_ptr<CTimerService> service) { InstalledService() = std::move(service); }

void AfxDeliverTimer(HWND window, UINT_PTR id) {
    if (CWnd* wnd = CWnd::FromHandlePermanent(window)) AfxCallWndProc(wnd, WM_TIMER, id, 0);
}

DWORD GetTickCount() { return DWORD(AfxGetTimerService().Now()); }

CQtTimerService::~CQtTimerService() {
    for (auto& entry : m_timers) delete entry.second.data();
}

bool CQtTimerService::Start(HWND window, UINT_PTR id, UINT elapseMs) {
    if (!window) return false;
    auto key = std::make_pair(static_cast<const void*>(window), id);
    // A null slot is either a new entry or one left by a window that has died, whose address may
    // since have been reused; both get a new timer.
    QPointer<QObject>& slot = m_timers[key];
    auto* timer = qobject_cast<QTimer*>(slot.data());
    if (!timer) {
        // A child of the window, so that it ends with the window.
        timer = new QTimer(window);
        QPointer<QWidget> target(window);
        QObject::connect(timer, &QTimer::timeout, timer, [target, id] {
            if (target) AfxDeliverTimer(target, id);
        });
        slot = timer;
    }
    timer->start(int(std::max(elapseMs, kMinimumPeriod)));
    return true;
}

bool CQtTimerService::Stop(HWND window, UINT_PTR id) {
    auto it = m_timers.find(std::make_pair(static_cast<const void*>(window), id));
    if (it == m_timers.end()) return false;
    QObject* timer = it->second.data();
    m_timers.erase(it);
    if (!timer) return false;
    static_cast<QTimer*>(timer)->stop();
    // Stop may be called from this timer's own timeout, so the timer is deleted later rather than
    // under its running signal.
    timer->deleteLater();
    return true;
}

void CQtTimerService::StopAll(HWND window) {
    for (auto it = m_timers.begin(); it != m_timers.end();) {
        if (it->first.first == window) {
            if (QObject* timer = it->second.data()) {
                static_cast<QTimer*>(timer)->stop();
                timer->deleteLater();
            }
            it = m_timers.erase(it);
        } else {
            ++it;
        }
    }
}

uint64_t CQtTimerService::Now() const {
    using namespace std::chrono;
    return uint64_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

bool CFakeTimerService::Start(HWND window, UINT_PTR id, UINT elapseMs) {
    if (!window) return false;
    auto key = std::make_pair(static_cast<const void*>(window), id);
    auto it = m_timers.find(key);
    if (it == m_timers.end() && m_timers.size() >= m_capacity) return false;
    UINT period = std::max(elapseMs, kMinimumPeriod);
    m_timers[key] = Timer{window, period, m_now + period, m_order++};
    return true;
}

bool CFakeTimerService::Stop(HWND window, UINT_PTR id) {
    return m_timers.erase(std::make_pair(static_cast<const void*>(window), id)) > 0;
}

void CFakeTimerService::StopAll(HWND window) {
    for (auto it = m_timers.begin(); it != m_timers.end();) {
        if (it->first.first == window) it = m_timers.erase(it);
        else ++it;
    }
}

// Looks for the earliest due timer afresh after each firing, since a handler may change the map.
// From 0 with periods 200 and 300, Advance(600) fires at 200, 300, 400 and then twice at 600, the
// timer started first going first.
void CFakeTimerService::Advance(uint64_t ms) {
    const uint64_t target = m_now + ms;
    for (;;) {
        auto next = m_timers.end();
        for (auto it = m_timers.begin(); it != m_timers.end(); ++it) {
            if (it->second.due > target) continue;
            if (next == m_timers.end() || it->second.due < next->second.due ||
                (it->second.due == next->second.due && it->second.order < next->second.order))
                next = it;
        }
        if (next == m_timers.end()) break;
        auto key = next->first;
        Timer& timer = next->second;
        // The clock and the next due time move before the handler runs, so a timer started inside
        // it counts from this moment, and the handler may erase this entry.
        m_now = timer.due;
        timer.due += timer.period;
        QPointer<QWidget> window = timer.window;
        if (!window) {
            m_timers.erase(next);
            continue;
        }
        // The handler may kill or restart timers, this one included.
        AfxDeliverTimer(window, key.second);
    }
    m_now = target;
}

bool CFakeTimerService::IsRunning(HWND window, UINT_PTR id) const {
    return m_timers.count(std::make_pair(static_cast<const void*>(window), id)) > 0;
}

UINT CFakeTimerService::Period(HWND window, UINT_PTR id) const {
    auto it = m_timers.find(std::make_pair(static_cast<const void*>(window), id));
    return it == m_timers.end() ? 0 : it->second.period;
}
