/*
 * Wraps one descriptor for the port channels; the derived Open methods set m_fd, and -1 stands for
 * closed. Write turns the stored time-outs into a limit in ms and hands it to WriteSome, which
 * waits in WaitFor and then writes once. WriteAll repeats WriteSome until nothing is left.
 * Failures pass through Fail or FailErrno, which keep a Win32 code in m_lastError and return
 * false.
 */
#include "platform/ports/fd_channel.h"

#include "platform/ports/port_errors.h"

#include <cerrno>
#include <chrono>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

CFdChannel::~CFdChannel() { CFdChannel::Close(); }

bool CFdChannel::GetTimeouts(COMMTIMEOUTS& timeouts) const {
    timeouts = m_timeouts;
    return true;
}

bool CFdChannel::SetTimeouts(const COMMTIMEOUTS& timeouts) {
    m_timeouts = timeouts;
    return true;
}

void CFdChannel::Close() {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
}

int CFdChannel::WriteTimeoutMs(DWORD length) const {
    // Widened to 64 bits before multiplying: 1000 ms × 5,000,000 bytes is 5,000,000,000, which
    // would wrap in a DWORD. The result is capped at 0x7FFFFFFF to fit the int that poll takes.
    std::uint64_t total = std::uint64_t(m_timeouts.WriteTotalTimeoutMultiplier) * length +
                          m_timeouts.WriteTotalTimeoutConstant;
    if (total == 0) return -1;
    return total > 0x7FFFFFFF ? 0x7FFFFFFF : int(total);
}

bool CFdChannel::FailErrno(int error) { return Fail(Win32ErrorFromErrno(error)); }

bool CFdChannel::WaitFor(short events, int timeoutMs) {
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    for (;;) {
        // Worked out again on each round, so an interrupted poll does not restart the time-out:
        // with 5000 ms allowed and 1200 spent, 3800 are left.
        int left = -1;
        if (timeoutMs >= 0) {
            auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
            left = spent >= timeoutMs ? 0 : int(timeoutMs - spent);
        }
        pollfd entry = {m_fd, events, 0};
        int rc = ::poll(&entry, 1, left);
        if (rc < 0) {
            if (errno == EINTR) continue;
            return FailErrno(errno);
        }
        if (rc == 0) return Fail(events & POLLOUT ? port_error::kCounterTimeout : port_error::kSemTimeout);
        // Errors and hang-ups show at the following read or write.
        return true;
    }
}

bool CFdChannel::WriteSome(const void* buffer, DWORD length, DWORD* written, int timeoutMs) {
    *written = 0;
    if (m_fd < 0) return Fail(port_error::kInvalidHandle);
    if (length == 0) return true;
    if (!WaitFor(POLLOUT, timeoutMs)) return false;
    for (;;) {
        // MSG_NOSIGNAL makes a send to a closed peer fail with EPIPE, reported as kNoData, instead
        // of raising SIGPIPE.
        ssize_t n = m_isSocket ? ::send(m_fd, buffer, length, MSG_NOSIGNAL) : ::write(m_fd, buffer, length);
        if (n >= 0) {
            *written = DWORD(n);
            return true;
        }
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) return Fail(port_error::kBusy);
        return FailErrno(errno);
    }
}

bool CFdChannel::Write(const void* buffer, DWORD length, DWORD* written) {
    return WriteSome(buffer, length, written, WriteTimeoutMs(length));
}

bool CFdChannel::WriteAll(const void* buffer, std::size_t length, int timeoutMs) {
    const char* bytes = static_cast<const char*>(buffer);
    while (length > 0) {
        // Pieces of at most 256 MiB, so a size_t length always fits the DWORD that WriteSome
        // takes.
        DWORD chunk = length > 0x10000000 ? 0x10000000 : DWORD(length);
        DWORD written = 0;
        if (!WriteSome(bytes, chunk, &written, timeoutMs)) return false;
        bytes += written;
        length -= written;
    }
    return true;
}
