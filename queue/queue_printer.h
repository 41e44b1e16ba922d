// CQueuePrinter: the print thread of a local queue. It takes the next Ready job, sends its print
// file copy by copy to the queue's port through the port service, stores the progress and ends
// the job as printed, failed, stopped or deleted. It shows nothing: errors go as records to the
// notify sink, which the window side hands to its window thread.
#pragma once

#include "platform/base/cstring.h"
#include "platform/base/event.h"
#include "platform/ports/port_service.h"
#include "queue/job_queue.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

// What went wrong; owned by whoever receives it.
struct CQueuePrinterError {
    CString name;  // the port (types 0 and 1) or the spool file (types 2 and 3)
    DWORD code = 0;
};

enum QueuePrinterErrorType : int {
    kErrorOpenPort = 0,
    kErrorWritePort = 1,
    kErrorOpenSpoolFile = 2,
    kErrorReadSpoolFile = 3,
};

// The receiver of error records; Post runs on the print thread and must only hand the record on.
class IQueuePrinterNotify {
public:
    virtual ~IQueuePrinterNotify() = default;
    // False when the record could not be handed on; the sender then frees it.
    virtual bool Post(UINT message, int type, std::unique_ptr<CQueuePrinterError>& record) = 0;
};

class CQueuePrinter {
public:
    enum class SendResult { printed, failed, deleted, stopped };

    static constexpr std::size_t kBufferSize = 49152;
    static constexpr std::uint32_t kPollMs = 500;
    static constexpr DWORD kWriteTimeoutMs = 2000;
    // NextCopy is retried this often while the state file stays busy.
    static constexpr int kBusyRetries = 10;

    CQueuePrinter(CJobQueue& queue, CPortService& ports, const CString& portName);
    ~CQueuePrinter();
    CQueuePrinter(const CQueuePrinter&) = delete;
    CQueuePrinter& operator=(const CQueuePrinter&) = delete;

    bool IsIdle() const { return m_idle.IsSet(); }
    bool IsOffline() const { return m_offline.IsSet(); }
    bool IsStopping() const { return m_stop.IsSet(); }
    // Starts the print thread when idle, online and no thread exists (one parked offline counts).
    void Start();
    void GoOffline();
    void GoOnline();
    // Ends the print thread: a send in progress ends at its next write with the job kept.
    void Stop();
    void SetNotify(IQueuePrinterNotify* notify, UINT message);

    // Sends one job from the open print file; the file descriptor stays open.
    SendResult SendJob(LONG id, int file, std::int64_t size, const CString& fileName);
    void PostError(int type, const CString& name, DWORD code);

    const CString& GetPortName() const { return m_portName; }

private:
    void Run();
    void PrintOne(LONG id, const CString& path, std::int64_t size);
    // Advances to the next copy; the state file's busy answers are retried, but not past a stop.
    int NextCopy(LONG id);

    CJobQueue& m_queue;
    CPortService& m_ports;
    CString m_portName;
    CEvent m_idle{true};
    CEvent m_offline{false};
    CEvent m_online{true};
    CEvent m_stop{false};

    std::mutex m_control;  // Start and Stop, and the thread object
    std::thread m_thread;
    std::atomic<bool> m_running{false};

    std::mutex m_notifyMutex;
    IQueuePrinterNotify* m_notify = nullptr;
    UINT m_message = 0;
};
