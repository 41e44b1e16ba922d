// The abort flag and the abort test shared by every box.
#include "platform/base/abort_box.h"

namespace {

std::atomic<void (*)()> g_messagePump{nullptr};

}  // namespace

std::atomic<bool> CAbortBox::bUserAbort{false};

int CAbortBox::AbortProc(void*, int) {
    if (void (*pump)() = g_messagePump.load()) pump();
    return bUserAbort ? 0 : 1;
}

void CAbortBox::SetMessagePump(void (*pump)()) { g_messagePump = pump; }
