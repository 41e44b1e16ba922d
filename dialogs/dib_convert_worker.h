// CDibConvertWorker: converts a packed 24-bit DIB row by row through a row transform on a thread
// of its own and posts to windows how far it got and when it is done. The window thread calls
// every operation; the source and the transform must stay unchanged until the worker is idle
// again (Stop, the next Start, or destruction make sure of that).
#pragma once

#include "platform/base/dib.h"
#include "platform/base/event.h"
#include "platform/base/runtime_class.h"
#include "platform/ui/win_messages.h"

#include <mutex>
#include <thread>
#include <vector>

class CRowTransform;

class CDibConvertWorker : public CObject {
public:
    CDibConvertWorker();
    ~CDibConvertWorker() override;
    CDibConvertWorker(const CDibConvertWorker&) = delete;
    CDibConvertWorker& operator=(const CDibConvertWorker&) = delete;

    // Where the end of a conversion goes (both parameters 0) and where progress goes (the
    // percentage as wParam). Only while idle: FALSE, and nothing stored, while a thread runs.
    BOOL SetDoneTarget(HWND window, UINT message);
    BOOL SetProgressTarget(HWND window, UINT message);

    // Stops a running conversion, frees an unfetched result and converts source through
    // transform (neither owned). FALSE, with nothing started, for a source that is not a 24-bit
    // DIB whose biSizeImage gives every row its bytes (a stride of 0 among them).
    BOOL Start(const CPackedDib* source, CRowTransform* transform);
    // Sets the stop event and waits until the thread has ended; at once when none runs.
    void Stop();
    // The converted DIB (header and rows) once the last conversion ran to its end and no thread
    // runs; empty otherwise. Waits at most 50 ms for a running thread. The result leaves the worker.
    std::vector<BYTE> FetchResult();

    BOOL IsIdle() const { return m_idle.IsSet(); }

    // How the thread posts its messages: ::PostMessage unless a test records them. Only while idle.
    using Poster = BOOL (*)(HWND, UINT, WPARAM, LPARAM);
    BOOL SetPoster(Poster poster);

private:
    struct Targets {
        HWND doneWnd = nullptr;
        UINT doneMsg = 0;
        HWND progressWnd = nullptr;
        UINT progressMsg = 0;
        Poster post = nullptr;
    };
    void Run(Targets targets, std::size_t stride, int rows);
    void JoinThread();

    CEvent m_idle{true};
    CEvent m_stop{false};
    std::mutex m_resultLock;
    Targets m_targets;
    CRowTransform* m_transform = nullptr;
    const CPackedDib* m_source = nullptr;
    std::vector<BYTE> m_result;
    int m_done = 0;
    std::thread m_thread;
};
