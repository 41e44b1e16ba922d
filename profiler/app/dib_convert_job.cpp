// The background conversion of a picture.
#include "profiler/app/dib_convert_job.h"

#include "platform/color/func_8.h"
#include "platform/ui/wnd.h"

#include <cstring>

void CAutoResetEvent::SetEvent() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_set = true;
    }
    m_signal.notify_one();
}

void CAutoResetEvent::Wait() {
    std::unique_lock<std::mutex> lock(m_mutex);
    // The predicate covers an event set before the wait began and spurious wake-ups.
    m_signal.wait(lock, [this] { return m_set; });
    m_set = false;
}

CDibRowJob::CDibRowJob(CWnd* window, const BYTE* dib, std::size_t size)
    : m_window(window ? window->GetSafeHwnd() : nullptr), m_source(dib), m_valid(CPackedDib::Check(dib, size)) {
    if (!m_valid) return;
    BITMAPINFOHEADER header;
    std::memcpy(&header, dib, sizeof header);
    m_width = header.biWidth;
    // A negative height marks a top-down DIB; only the number of rows matters here.
    m_rows = header.biHeight < 0 ? -header.biHeight : header.biHeight;
    m_headerSize = header.biSize;
    const std::size_t image = std::size_t(DibRowBytes24(std::uint32_t(m_width))) * std::size_t(m_rows);
    // Sized once before the thread starts, so the worker can write into it without reallocation.
    m_result.assign(m_headerSize + image, 0);
    std::memcpy(m_result.data(), dib, m_headerSize);
}

CDibRowJob::~CDibRowJob() { StopThread(); }

void CDibRowJob::StartThread() { m_thread = std::thread([this] { Run(); }); }

void CDibRowJob::StopThread() {
    // The derived destructor has already joined the thread when the base destructor calls again;
    // without this return the second call would wait forever, as the event is consumed once.
    if (!m_thread.joinable()) return;
    m_stop.store(1);
    m_finished.Wait();
    m_thread.join();
}

void CDibRowJob::ConvertRow(const BYTE* source, BYTE* result, int count) {
    std::memcpy(result, source, std::size_t(count) * 3);
}

void CDibRowJob::Run() {
    bool stopped = !m_valid;
    if (m_valid) {
        const std::size_t stride = std::size_t(DibRowBytes24(std::uint32_t(m_width)));
        for (int row = 0; row < m_rows && !stopped; ++row) {
            const std::size_t offset = m_headerSize + stride * std::size_t(row);
            ConvertRow(m_source + offset, m_result.data() + offset, m_width);
            // Checked after the row, so a stop during the last row also leaves the job not done.
            stopped = m_stop.load() != 0;
        }
    }
    if (!stopped) {
        // Set before posting, so the window's handler finds the job done; the release pairs with
        // the acquire in IsDone and makes the result bytes visible.
        m_done.store(1, std::memory_order_release);
        ::PostMessage(m_window, WM_DIB_CONVERSION_DONE, 0, 0);
    }
    // Signalled on every path, even for an invalid source, because StopThread waits for it.
    m_finished.SetEvent();
}

CDibConvertJob::CDibConvertJob(CWnd* window, const BYTE* dib, std::size_t size, const CFunc_8& transform)
    : CDibRowJob(window, dib, size), m_transform(transform) {
    // Other channel counts would not fit the rows.
    if (transform.GetInputs() == 3 && transform.GetOutputs() == 3) StartThread();
}

CDibConvertJob::~CDibConvertJob() { StopThread(); }

// DIB pixels are blue, green, red, while the transform takes red, green, blue, so the bytes are
// swapped on the way in and out.
void CDibConvertJob::ConvertRow(const BYTE* source, BYTE* result, int count) {
    const std::size_t bytes = std::size_t(count) * 3;
    m_in.resize(bytes);
    m_out.resize(bytes);
    for (std::size_t i = 0; i < bytes; i += 3) {
        m_in[i] = source[i + 2];
        m_in[i + 1] = source[i + 1];
        m_in[i + 2] = source[i];
    }
    m_transform.TrnRow(m_in.data(), m_out.data(), std::size_t(count));
    for (std::size_t i = 0; i < bytes; i += 3) {
        result[i] = m_out[i + 2];
        result[i + 1] = m_out[i + 1];
        result[i + 2] = m_out[i];
    }
}
