/*
 * Keeps the process-wide pointer to the timer service without owning it.
 */
#include "output/thread_timer.h"

namespace {
IThreadTimerService* g_service = nullptr;
}

IThreadTimerService* GetThreadTimerService() { return g_service; }
void SetThreadTimerService(IThreadTimerService* service) { g_service = service; }
