// CTimerService: the timers of windows by id, and the tick count. Programs use the Qt service
// (one Qt timer per window and id); tests install the fake one, whose clock only moves when the
// test advances it, so that a 200 ms or a 3000 ms timer fires exactly when the test says.
// A timer's WM_TIMER reaches the window's OnTimer; a window's timers end with the window.
#pragma once

#include "platform/ui/win_messages.h"

#include <QPointer>

#include <cstdint>
#include <map>
#include <memory>
#include <utility>

class CTimerService {
public:
    virtual ~CTimerService() = default;
    // Starts (or restarts) the window's timer of that id; false when no timer can be made.
    virtual bool Start(HWND window, UINT_PTR id, UINT elapseMs) = 0;
    virtual bool Stop(HWND window, UINT_PTR id) = 0;
    virtual void StopAll(HWND window) = 0;
    // Milliseconds of a steady clock.
    virtual uint64_t Now() const = 0;
};

class CQtTimerService : public CTimerService {
public:
    ~CQtTimerService() override;
    bool Start(HWND window, UINT_PTR id, UINT elapseMs) override;
    bool Stop(HWND window, UINT_PTR id) override;
    void StopAll(HWND window) override;
    uint64_t Now() const override;

private:
    std::map<std::pair<const void*, UINT_PTR>, QPointer<QObject>> m_timers;
};

class CFakeTimerService : public CTimerService {
public:
    bool Start(HWND window, UINT_PTR id, UINT elapseMs) override;
    bool Stop(HWND window, UINT_PTR id) override;
    void StopAll(HWND window) override;
    uint64_t Now() const override { return m_now; }

    // Moves the clock on, firing every timer that falls due on the way, in order of time.
    void Advance(uint64_t ms);
    // At most this many timers at once; further starts fail (as when Windows has none left).
    void SetCapacity(size_t count) { m_capacity = count; }
    bool IsRunning(HWND window, UINT_PTR id) const;
    // The period of a running timer, 0 when none.
    UINT Period(HWND window, UINT_PTR id) const;
    size_t Count() const { return m_timers.size(); }

private:
    struct Timer {
        QPointer<QWidget> window;
        UINT period;
        uint64_t due;
        uint64_t order;
    };
    std::map<std::pair<const void*, UINT_PTR>, Timer> m_timers;
    uint64_t m_now = 0;
    uint64_t m_order = 0;
    size_t m_capacity = size_t(-1);
};

CTimerService& AfxGetTimerService();
// Installs a service for the process; null returns to the Qt one.
void AfxSetTimerService(std::unique_ptr<CTimerService> service);
// Delivers WM_TIMER of the window's timer id (what a service calls when a timer falls due).
void AfxDeliverTimer(HWND window, UINT_PTR id);
// Milliseconds of the timer service's clock.
DWORD GetTickCount();
