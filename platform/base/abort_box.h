// CAbortBox: what a progress and abort box offers the work it watches (updates, notifications, the abort
// flag and the abort test). The window framework's boxes implement it; there is no window here.
#pragma once

#include <atomic>
#include <cstdint>

// Kinds of notification records.
enum : int {
    PRGNFY_START = 0,           // an interpreter run begins
    PRGNFY_END = 1,             // it ended, with or without success
    PRGNFY_INIT = 2,            // its settings are read, the library is not loaded yet
    PRGNFY_OUTPUT = 3,          // interpreter text: text, arg1 = length; the answer is the characters taken
    PRGNFY_FILEPROGRESS = 4,    // document sending: text = path, arg1 = bytes read, arg2 = total bytes
    PRGNFY_ROWSSTART = 5,       // the first rows of the run
    PRGNFY_POLL = 6,            // a non-zero answer cancels the run
    PRGNFY_RESULT = 7,          // a failure other than cancelling: arg1 = the result code
    PRGNFY_ROWS = 8,            // rows: text = document path, arg1 = rows done, arg2 = total rows
    PRGNFY_LONGFIRSTPHASE = 9,  // the first phase takes the whole bar
};

struct PrgNfyHdr {
    std::uintptr_t code = 0;  // always 0
    const void* sender = nullptr;
    int kind = 0;
    const char* text = nullptr;
    std::int64_t arg1 = 0;
    std::int64_t arg2 = 0;
};

// Abort test of the progress notifier, the printer's rows and the cutter: 0 stops the work.
using ABORTPROC = int (*)(void* context, int code);

class CAbortBox {
public:
    virtual ~CAbortBox() = default;

    virtual void UpdatePhase(int /*phase*/) {}
    virtual void UpdateStep(int /*step*/, int /*count*/) {}
    virtual void UpdateElapsedTime(long /*seconds*/) {}
    virtual void UpdateEstimatedTime(long /*seconds*/) {}
    virtual void UpdateWorkDone(int /*percent*/) {}
    virtual long OnNotify(PrgNfyHdr* /*header*/) { return 0; }

    // Set by the box's Cancel button; cleared by whoever starts the work.
    static std::atomic<bool> bUserAbort;
    // Lets the window framework pump its messages (when it installed a pump), then answers 0 once the user
    // aborted, else 1.
    static int AbortProc(void* context = nullptr, int code = 0);
    static void SetMessagePump(void (*pump)());
};
