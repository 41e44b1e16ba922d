// The preview conversion worker.
#include "dialogs/dib_convert_worker.h"

#include "dialogs/row_transform.h"
#include "platform/ui/wnd.h"

#include <cstring>
#include <new>

namespace {

// Bytes per stored row from biSizeImage, as the snapshot writes it; 0 when the DIB does not give
// every row its pixels inside its own size.
std::size_t StrideOf(const CPackedDib& dib) {
    const BITMAPINFOHEADER* header = dib.Header();
    if (!header || !CPackedDib::Check(dib.Data(), dib.Size())) return 0;
    const std::uint64_t rows = std::uint64_t(dib.Height());
    if (rows == 0) return 0;
    // Rounds down: 1230 bytes over 100 rows give a stride of 12, and the remainder is ignored.
    const std::uint64_t stride = header->biSizeImage / rows;
    if (stride < DibRowBytes24(std::uint32_t(header->biWidth))) return 0;
    // Run copies the header and walks the rows without further checks, so both must lie inside the
    // block. The sum is made in 64 bits so that it cannot wrap.
    if (std::uint64_t(header->biSize) + stride * rows > dib.Size()) return 0;
    return std::size_t(stride);
}

}  // namespace

CDibConvertWorker::CDibConvertWorker() { m_targets.post = &::PostMessage; }

CDibConvertWorker::~CDibConvertWorker() { Stop(); }

BOOL CDibConvertWorker::SetDoneTarget(HWND window, UINT message) {
    if (!m_idle.Wait(0)) return FALSE;
    m_targets.doneWnd = window;
    m_targets.doneMsg = message;
    return TRUE;
}

BOOL CDibConvertWorker::SetPoster(Poster poster) {
    if (!m_idle.Wait(0) || !poster) return FALSE;
    m_targets.post = poster;
    return TRUE;
}

BOOL CDibConvertWorker::SetProgressTarget(HWND window, UINT message) {
    if (!m_idle.Wait(0)) return FALSE;
    m_targets.progressWnd = window;
    m_targets.progressMsg = message;
    return TRUE;
}

BOOL CDibConvertWorker::Start(const CPackedDib* source, CRowTransform* transform) {
    // The old thread must be joined first, since assigning to a std::thread that is still joinable
    // ends the program. The former result is gone even when this call then returns FALSE.
    Stop();
    {
        std::lock_guard<std::mutex> lock(m_resultLock);
        // The swap releases the memory, where clear() would keep the capacity.
        std::vector<BYTE>().swap(m_result);
    }
    const std::size_t stride = source ? StrideOf(*source) : 0;
    if (stride == 0 || !transform) return FALSE;
    // Only a conversion that runs to its end has a result to hand out, not one stopped after it.
    m_done = 0;
    // Reset before the thread exists, so that the setters and FetchResult see the worker busy at
    // once.
    m_idle.ResetEvent();
    m_transform = transform;
    m_source = source;
    // The thread takes a copy of m_targets because it still posts the done message after m_idle is
    // set, when the setters may already change the original.
    m_thread = std::thread(&CDibConvertWorker::Run, this, m_targets, stride, source->Height());
    return TRUE;
}

void CDibConvertWorker::Stop() {
    if (!m_thread.joinable()) return;
    m_stop.SetEvent();
    m_idle.Wait();
    // Cleared only after the thread is idle: earlier it might miss the stop, and left set it would
    // end the next conversion at once.
    m_stop.ResetEvent();
    JoinThread();
}

void CDibConvertWorker::JoinThread() {
    if (m_thread.joinable()) m_thread.join();
}

std::vector<BYTE> CDibConvertWorker::FetchResult() {
    // A stopped conversion leaves partly converted rows in m_result; m_done stays 0 and keeps them
    // from being handed out.
    if (!m_idle.Wait(50) || m_done == 0) return {};
    std::lock_guard<std::mutex> lock(m_resultLock);
    std::vector<BYTE> result;
    result.swap(m_result);
    return result;
}

void CDibConvertWorker::Run(Targets targets, std::size_t stride, int rows) {
    const BYTE* source = m_source->Data();
    const std::size_t headerSize = m_source->Header()->biSize;
    const int width = m_source->Width();
    bool finished = false;
    BYTE* target = nullptr;
    {
        // The lock covers the allocation only. The rows are written through target without it,
        // which works because FetchResult leaves the buffer alone until m_idle is set.
        std::lock_guard<std::mutex> lock(m_resultLock);
        try {
            m_result.assign(headerSize + stride * std::size_t(rows), 0);
            std::memcpy(m_result.data(), source, headerSize);
            target = m_result.data();
        } catch (const std::bad_alloc&) {
            // An exception leaving the thread function would end the program. Here target stays
            // null, so the worker turns idle without a result or a done message.
            std::vector<BYTE>().swap(m_result);
        }
    }
    if (target && !m_stop.Wait(0)) {
        const BYTE* in = source + headerSize;
        BYTE* out = target + headerSize;
        int posted = 0;
        int i = 0;
        for (; i < rows; ++i, in += stride, out += stride) {
            m_transform->ConvertRow(in, out, width);
            // A single row has no percentage to report.
            if (targets.progressWnd && rows > 1) {
                const int percent = int(std::int64_t(i) * 100 / (rows - 1));
                // With 101 rows the percentage equals i, and the posts are 6, 12 and so on up to
                // 96; 100 is not posted, so the done message marks the end.
                if (percent > posted + 5) {
                    targets.post(targets.progressWnd, targets.progressMsg, WPARAM(percent), 0);
                    posted = percent;
                }
            }
            if (m_stop.Wait(0)) break;
        }
        finished = i == rows;
    }
    if (finished) m_done = 1;
    // Idle before done: the window that takes the message finds the result waiting.
    m_idle.SetEvent();
    if (finished && targets.doneWnd) targets.post(targets.doneWnd, targets.doneMsg, 0, 0);
}
