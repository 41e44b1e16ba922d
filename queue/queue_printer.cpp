/*
 * Empties a spool queue into a port on one background thread. Run takes jobs until the queue hands
 * out none, PrintOne opens the print file and lets SendJob send it, and the SendResult picks the
 * call that closes the job in the queue. Control reaches the thread through events: offline parks
 * it between jobs, while stop also ends a send in progress. Start and Stop share a mutex, so they
 * never handle the thread object at the same time.
 */
#include "queue/queue_printer.h"

#include "platform/ports/port_errors.h"
#include "queue/spool_path.h"

#include <cerrno>
#include <chrono>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Win32 code of a read error of the print file.
DWORD ReadErrorCode(int error) { return error == EIO ? port_error::kIoDevice : Win32ErrorFromErrno(error); }

}  // namespace

CQueuePrinter::CQueuePrinter(CJobQueue& queue, CPortService& ports, const CString& portName)
    : m_queue(queue), m_ports(ports), m_portName(portName) {}

CQueuePrinter::~CQueuePrinter() { Stop(); }

void CQueuePrinter::Start() {
    std::lock_guard<std::mutex> lock(m_control);
    // A parked thread also reports idle, so m_running is what tells it from one that has ended.
    if (!IsIdle() || IsOffline() || m_running) return;
    // Assigning to a std::thread that is still joinable would terminate the program.
    if (m_thread.joinable()) m_thread.join();  // a thread that ended by itself
    m_idle.ResetEvent();
    m_running = true;
    m_thread = std::thread([this] { Run(); });
}

void CQueuePrinter::GoOffline() {
    if (IsOffline()) return;
    // m_online is cleared first. In the other order the loop could see offline, pass the wait on
    // the still set event and take another job.
    m_online.ResetEvent();
    m_offline.SetEvent();
}

void CQueuePrinter::GoOnline() {
    if (!IsOffline()) return;
    m_offline.ResetEvent();
    m_online.SetEvent();
}

void CQueuePrinter::Stop() {
    std::lock_guard<std::mutex> lock(m_control);
    // The stop must be set before GoOnline, so that a woken thread meets it at its next test and
    // takes no job.
    m_stop.SetEvent();
    GoOnline();  // wakes a parked thread
    if (m_thread.joinable()) m_thread.join();
    // Cleared only after the join; a stop left set would end the next thread before its first job.
    m_stop.ResetEvent();
}

void CQueuePrinter::SetNotify(IQueuePrinterNotify* notify, UINT message) {
    std::lock_guard<std::mutex> lock(m_notifyMutex);
    m_notify = notify;
    m_message = message;
}

void CQueuePrinter::PostError(int type, const CString& name, DWORD code) {
    auto record = std::make_unique<CQueuePrinterError>();
    record->name = name;
    record->code = code;
    // Holding the mutex during Post means that once SetNotify returns, the old receiver gets no
    // more calls. Post must therefore not call SetNotify itself.
    std::lock_guard<std::mutex> lock(m_notifyMutex);
    if (m_notify) m_notify->Post(m_message, type, record);
    // A record that was not taken is freed here.
}

void CQueuePrinter::Run() {
    for (;;) {
        if (IsOffline()) {
            m_idle.SetEvent();
            m_online.Wait();
            m_idle.ResetEvent();
        }
        if (IsStopping()) break;
        LONG id = 0;
        CString path;
        std::int64_t size = 0;
        // Any other result ends the thread, a busy state file included; a later Start is needed to
        // go on.
        if (m_queue.TakeNextJob(id, path, size) != kQueueDone) break;
        PrintOne(id, path, size);
    }
    // Cleared before the idle event is set, or a Start that sees idle could still find m_running
    // true and do nothing.
    m_running = false;
    m_idle.SetEvent();
}

void CQueuePrinter::PrintOne(LONG id, const CString& path, std::int64_t size) {
    DWORD error = 0;
    SendResult result = SendResult::failed;
    int file = OpenSpoolFile(m_queue.GetSpoolDir(), path, &error);
    if (file < 0) {
        PostError(kErrorOpenSpoolFile, path, error);
    } else {
        result = SendJob(id, file, size, path);
        ::close(file);
    }
    switch (result) {
    case SendResult::printed:
        m_queue.JobPrinted(id);
        break;
    case SendResult::deleted:
        m_queue.JobDeleted(id);
        break;
    case SendResult::stopped:
        m_queue.JobStopped(id);
        break;
    case SendResult::failed:
        m_queue.JobFailed(id);
        GoOffline();  // the queue waits at the failed job until it is put online again
        break;
    }
}

int CQueuePrinter::NextCopy(LONG id) {
    int result = kQueueBusy;
    // With a stop already set the queue is not asked at all and the answer is kQueueBusy, which
    // SendJob turns into a stopped job.
    for (int attempt = 0; attempt < kBusyRetries && result == kQueueBusy && !IsStopping(); ++attempt)
        result = m_queue.NextCopy(id);
    return result;
}

CQueuePrinter::SendResult CQueuePrinter::SendJob(LONG id, int file, std::int64_t size, const CString& fileName) {
    std::unique_ptr<CPortChannel> channel = m_ports.OpenPort(m_portName);
    if (!channel) {
        PostError(kErrorOpenPort, m_portName, port_error::kBadDevice);
        return SendResult::failed;
    }
    if (!channel->Open()) {
        PostError(kErrorOpenPort, m_portName, channel->LastError());
        return SendResult::failed;
    }
    COMMTIMEOUTS timeouts;
    if (channel->GetTimeouts(timeouts)) {
        // A bounded write lets the loop below come round to its stop and delete checks when the
        // port accepts nothing.
        timeouts.WriteTotalTimeoutConstant = kWriteTimeoutMs;
        channel->SetTimeouts(timeouts);
    }
    if (!channel->BeginJob(DWORD(std::uint64_t(size) & 0xFFFFFFFFu), DWORD(std::uint64_t(size) >> 32))) {
        PostError(kErrorOpenPort, m_portName, channel->LastError());
        channel->Close();
        return SendResult::failed;
    }

    std::vector<char> buffer(kBufferSize);
    std::int64_t sent = 0;
    bool printed = true;
    bool deleted = false;
    bool stopped = false;
    bool busyCopy = false;
    auto lastPoll = Clock::now();
    while (printed && !deleted && !stopped) {
        ssize_t got = ::read(file, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            PostError(kErrorReadSpoolFile, fileName, ReadErrorCode(errno));
            printed = false;
            break;
        }
        // The end of the file is where copies are counted: the next one rewinds the same
        // descriptor and its progress starts again at zero.
        if (got == 0) {
            int next = NextCopy(id);
            if (next == kQueueBusy) {
                // The state file stayed busy (or a stop came): the job is kept to be sent again.
                busyCopy = true;
                break;
            }
            if (next != kQueueDone) break;  // no copy left, or the job is gone
            sent = 0;
            if (::lseek(file, 0, SEEK_SET) != 0) {
                PostError(kErrorReadSpoolFile, fileName, ReadErrorCode(errno));
                printed = false;
            }
            continue;
        }
        std::size_t done = 0;
        while (done < std::size_t(got) && printed && !deleted && !stopped) {
            DWORD written = 0;
            bool ok = channel->Write(buffer.data() + done, DWORD(std::size_t(got) - done), &written);
            // A write may take only part: after 20000 of 49152 bytes the next one starts at 20000
            // with 29152 left.
            done += written;
            sent += written;
            if (!ok) {
                DWORD code = channel->LastError();
                // These codes mean that the port is slow, not broken, so the rest is offered again
                // until it is taken, a stop comes or the job is deleted.
                if (code != 0 && code != port_error::kBusy && code != port_error::kCounterTimeout) {
                    PostError(kErrorWritePort, m_portName, code);
                    printed = false;
                }
            }
            // The time check keeps the shared state file from being opened after every write.
            if (Clock::now() - lastPoll >= std::chrono::milliseconds(kPollMs)) {
                lastPoll = Clock::now();
                bool requested = false;
                if (m_queue.IsDeleteRequested(id, requested) == kQueueDone) {
                    if (requested)
                        deleted = true;
                    else
                        m_queue.StoreProgress(id, sent);
                }
            }
            if (!deleted) stopped = IsStopping();
        }
    }

    const bool abort = !printed || deleted || stopped || busyCopy;
    // EndJob is called in either case, but its failure counts only for a job that was sent
    // completely.
    if (!channel->EndJob(abort ? 1 : 0) && !abort) {
        PostError(kErrorWritePort, m_portName, channel->LastError());
        printed = false;
    }
    channel->Close();
    if (deleted) return SendResult::deleted;
    // A busy state file without a stop falls through to failed, which also takes the printer
    // offline.
    if (stopped || (busyCopy && IsStopping())) return SendResult::stopped;
    if (!printed || busyCopy) return SendResult::failed;
    return SendResult::printed;
}
