// A timer without a window that runs on the window thread's message loops, modal loops included. Output
// code asks for one through this interface; the program registers the implementation of its event loop at
// start-up, tests a fake one.
#pragma once

#include <cstdint>

class IThreadTimerService {
public:
    using TimerProc = void (*)();
    virtual ~IThreadTimerService() = default;
    // A periodic timer; 0 when none could be made.
    virtual std::uintptr_t SetTimer(unsigned milliseconds, TimerProc procedure) = 0;
    virtual void KillTimer(std::uintptr_t id) = 0;
};

// The registered service, null when none is.
IThreadTimerService* GetThreadTimerService();
void SetThreadTimerService(IThreadTimerService* service);
