/*
 * Opens a serial device as a raw, non-blocking terminal and exchanges CR-terminated text with it.
 * Open stores the descriptor in m_fd only after the settings have been applied, so m_fd >= 0 means
 * a line ready for use. Write drops earlier input before it sends a request. ReadLine then gathers
 * bytes in m_pending until a CR turns up, returns one line per call and keeps the rest for the
 * next call.
 */
#include "platform/measure/serial_line.h"

#include <cerrno>
#include <chrono>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include "platform/measure/com_parms.h"

namespace {

// Longest single poll, and so roughly the longest a cancel waits while the line is quiet.
constexpr int kSliceMs = 10;

// B0 marks an unsupported rate. Open must refuse it, because termios takes B0 as a request to hang
// up.
speed_t SpeedOf(DWORD baud) {
    switch (baud) {
    case 1200: return B1200;
    case 2400: return B2400;
    case 4800: return B4800;
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 115200: return B115200;
    default: return B0;
    }
}

tcflag_t DataBitsFlag(int bits) {
    switch (bits) {
    case 5: return CS5;
    case 6: return CS6;
    case 7: return CS7;
    default: return CS8;
    }
}

}  // namespace

CSerialLine::~CSerialLine() { Close(); }

BOOL CSerialLine::Open(const ComParms& parms, CString* error) {
    Close();
    const speed_t speed = SpeedOf(parms.baud);
    if (speed == B0) {
        if (error) error->Format("%lu baud cannot be set", static_cast<unsigned long>(parms.baud));
        return FALSE;
    }
    // O_NONBLOCK keeps open from waiting for a carrier and lets write report EAGAIN; O_NOCTTY
    // keeps the device from becoming the controlling terminal.
    const int fd = ::open(parms.device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (error) error->Format("%s: %s", parms.device.c_str(), std::strerror(errno));
        return FALSE;
    }
    termios tio{};
    if (!::isatty(fd) || ::tcgetattr(fd, &tio) != 0) {
        if (error) error->Format("%s is not a serial device", parms.device.c_str());
        ::close(fd);
        return FALSE;
    }
    ::cfmakeraw(&tio);
    // CSIZE is a multi-bit field, so it is cleared before a size is OR-ed in. Seven bits with odd
    // parity then give CS7, PARENB and PARODD.
    tio.c_cflag &= ~(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
    tio.c_cflag |= CLOCAL | CREAD | DataBitsFlag(parms.dataBits);
    if (parms.parity != 'N') tio.c_cflag |= PARENB | (parms.parity == 'O' ? PARODD : 0);
    if (parms.stopBits == 2) tio.c_cflag |= CSTOPB;
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    ::cfsetispeed(&tio, speed);
    ::cfsetospeed(&tio, speed);
    if (::tcsetattr(fd, TCSANOW, &tio) != 0) {
        if (error) error->Format("%s: %s", parms.device.c_str(), std::strerror(errno));
        ::close(fd);
        return FALSE;
    }
    m_fd = fd;
    m_pending.clear();
    return TRUE;
}

void CSerialLine::Close() {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
    m_pending.clear();
}

SerialResult CSerialLine::Write(const char* data, size_t length) {
    if (m_fd < 0) return SERIAL_ERROR;
    ::tcflush(m_fd, TCIFLUSH);
    // Both the kernel's queue and m_pending are emptied, otherwise a late answer to an earlier
    // request would pass for the answer to this one.
    m_pending.clear();
    while (length > 0) {
        const ssize_t n = ::write(m_fd, data, length);
        if (n > 0) {
            data += n;
            length -= size_t(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN) {
            pollfd p{m_fd, POLLOUT, 0};
            ::poll(&p, 1, kSliceMs);
            if (p.revents & (POLLHUP | POLLERR)) return SERIAL_CLOSED;
            continue;
        }
        return errno == EIO ? SERIAL_CLOSED : SERIAL_ERROR;
    }
    return SERIAL_OK;
}

SerialResult CSerialLine::ReadLine(std::string* line, int timeoutMs, const WaitFn& wait) {
    line->clear();
    if (m_fd < 0) return SERIAL_ERROR;
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        // Buffered text is searched before the deadline is checked, so a complete line is returned
        // even with a timeout of 0. From "A\r\nB\r" the first call returns "A" and the second "B",
        // its leading LF dropped.
        const size_t cr = m_pending.find('\r');
        if (cr != std::string::npos) {
            for (char c : m_pending.substr(0, cr))
                if (c != '\n') *line += c;
            m_pending.erase(0, cr + 1);
            return SERIAL_OK;
        }
        if (m_pending.size() > kMaxLine) return SERIAL_ERROR;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) return SERIAL_TIMEOUT;
        pollfd p{m_fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, int(left < kSliceMs ? left : kSliceMs));
        if (ready < 0 && errno != EINTR) return SERIAL_ERROR;
        if (ready > 0 && (p.revents & POLLIN)) {
            char buffer[128];
            const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
            if (n > 0) {
                m_pending.append(buffer, size_t(n));
                // Skips the wait function, so bytes that have just arrived are searched at once.
                continue;
            }
            // The read follows POLLIN, so zero bytes mean a hangup and not an idle line.
            if (n == 0 || errno == EIO) return SERIAL_CLOSED;
            if (errno != EAGAIN && errno != EINTR) return SERIAL_ERROR;
        } else if (ready > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL))) {
            return SERIAL_CLOSED;
        }
        if (wait && !wait()) return SERIAL_CANCELLED;
    }
}
