// CDibRowJob and CDibConvertJob: a packed 24-bit DIB converted row by row on a worker thread of
// its own, into a result buffer of the same layout. When every row is done the job sets its done
// flag and posts message 0x559 to the window; deleting the job stops it after the row it is on
// and waits for the thread. Rows are converted in the order they are stored, so a top-down DIB
// keeps its order; the row stride comes from the width, whatever biSizeImage says.
#pragma once

#include "platform/base/dib.h"
#include "platform/base/runtime_class.h"
#include "platform/ui/win_messages.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

class CFunc_8;
class CWnd;

enum : UINT { WM_DIB_CONVERSION_DONE = WM_USER + 0x159 };

// An event that lets one waiter through per SetEvent.
class CAutoResetEvent {
public:
    void SetEvent();
    void Wait();

private:
    std::mutex m_mutex;
    std::condition_variable m_signal;
    bool m_set = false;
};

class CDibRowJob : public CObject {
public:
    ~CDibRowJob() override;
    CDibRowJob(const CDibRowJob&) = delete;
    CDibRowJob& operator=(const CDibRowJob&) = delete;

    // Non-zero once every row was converted (and 0x559 posted).
    int IsDone() const { return m_done.load(std::memory_order_acquire); }
    // The converted DIB; read it only once IsDone says so.
    const BYTE* GetResult() const { return m_result.data(); }
    std::size_t GetResultSize() const { return m_result.size(); }

    // The source and result rows, pixel count pixels of blue, green, red. This one copies them.
    virtual void ConvertRow(const BYTE* source, BYTE* result, int count);

protected:
    // window: receives 0x559; dib, size: the source, not copied, which must outlive the job. A
    // damaged source is never converted and never reported done.
    CDibRowJob(CWnd* window, const BYTE* dib, std::size_t size);
    // Called last by the constructor of the class that overrides ConvertRow.
    void StartThread();
    // Called first by the destructor of the class that overrides ConvertRow.
    void StopThread();

private:
    void Run();

    std::atomic<int> m_stop{0};
    QWidget* m_window;
    const BYTE* m_source;
    bool m_valid;
    int m_width = 0;
    int m_rows = 0;
    std::size_t m_headerSize = 0;
    std::vector<BYTE> m_result;
    CAutoResetEvent m_finished;
    std::atomic<int> m_done{0};
    std::thread m_thread;
};

// Converts each pixel through an 8-bit RGB function.
class CDibConvertJob final : public CDibRowJob {
public:
    // transform: not owned, unchanged while the job runs; one without three channels in and out
    // converts nothing.
    CDibConvertJob(CWnd* window, const BYTE* dib, std::size_t size, const CFunc_8& transform);
    explicit CDibConvertJob(CWnd* window, const CPackedDib& dib, const CFunc_8& transform)
        : CDibConvertJob(window, dib.Data(), dib.Size(), transform) {}
    ~CDibConvertJob() override;

    void ConvertRow(const BYTE* source, BYTE* result, int count) override;

private:
    const CFunc_8& m_transform;
    std::vector<BYTE> m_in, m_out;  // one row in red, green, blue order, used by the worker only
};
