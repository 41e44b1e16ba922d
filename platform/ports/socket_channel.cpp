/*
 * Connects to a host and port and gives the network channels their reading and closing steps. Open
 * splits the target, resolves the host and tries its addresses in turn until one connects.
 * ReadExactly collects an answer of known length, DrainUntilClosed reads until the peer closes,
 * and CloseAbortively resets the connection. CTcpChannel uses these to end a raw job, with the job
 * bytes going out through the base class.
 */
#include "platform/ports/socket_channel.h"

#include "platform/ports/port_errors.h"

#include <cerrno>
#include <charconv>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

bool SplitHostPort(const std::string& target, std::uint16_t defaultPort, std::string& host, std::uint16_t& port) {
    std::string portText;
    // Brackets keep the colons of an IPv6 address apart from the one before the port: "[::1]:9100"
    // gives host "::1" and port 9100.
    if (!target.empty() && target.front() == '[') {
        std::size_t close = target.find(']');
        if (close == std::string::npos) return false;
        host = target.substr(1, close - 1);
        if (close + 1 < target.size()) {
            if (target[close + 1] != ':') return false;
            portText = target.substr(close + 2);
        }
    } else {
        std::size_t colon = target.rfind(':');
        // Without a colon the count is npos and the whole target is the host.
        host = target.substr(0, colon);
        if (colon != std::string::npos) portText = target.substr(colon + 1);
    }
    if (host.empty()) return false;
    // No port, or nothing after the colon, takes the default; a default of 0 means the target must
    // name a port.
    if (portText.empty()) {
        port = defaultPort;
        return port != 0;
    }
    unsigned value = 0;
    auto [end, ec] = std::from_chars(portText.data(), portText.data() + portText.size(), value);
    // The number must fill the whole text and lie in 1 to 65535, so "91x", "0" and "70000" are
    // refused.
    if (ec != std::errc() || end != portText.data() + portText.size() || value == 0 || value > 65535) return false;
    port = std::uint16_t(value);
    return true;
}

bool CSocketChannel::Open() {
    Close();
    std::string host;
    std::uint16_t port = 0;
    if (!SplitHostPort(m_target, m_defaultPort, host, port)) return Fail(port_error::kInvalidParameter);

    addrinfo hints = {};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* found = nullptr;
    std::string service = std::to_string(port);
    if (::getaddrinfo(host.c_str(), service.c_str(), &hints, &found) != 0 || !found)
        return Fail(port_error::kHostNotFound);

    // Holds the failure of the latest address tried, which is what the caller sees when none
    // connects.
    DWORD error = port_error::kConnectionRefused;
    for (addrinfo* address = found; address; address = address->ai_next) {
        int fd = ::socket(address->ai_family, address->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, address->ai_protocol);
        if (fd < 0) {
            error = Win32ErrorFromErrno(errno);
            continue;
        }
        // Set before the connection stands, because WaitFor polls m_fd.
        m_fd = fd;
        m_isSocket = true;
        if (::connect(fd, address->ai_addr, address->ai_addrlen) == 0) break;
        if (errno == EINPROGRESS && WaitFor(POLLOUT, int(m_connectTimeoutMs))) {
            // A socket also turns writable when connecting failed, so only SO_ERROR tells whether
            // the connection stands.
            int soError = 0;
            socklen_t size = sizeof soError;
            ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &soError, &size);
            if (soError == 0) break;
            error = Win32ErrorFromErrno(soError);
        } else if (errno != EINPROGRESS) {
            error = Win32ErrorFromErrno(errno);
        } else {
            error = port_error::kSemTimeout;
        }
        // Puts m_fd back to -1, which frees the socket before the next address and tells the check
        // after the loop that nothing connected.
        Close();
    }
    ::freeaddrinfo(found);
    if (m_fd < 0) return Fail(error);
    return true;
}

void CSocketChannel::CloseAbortively() {
    if (m_fd < 0) return;
    // Lingering switched on with a time of 0 makes close drop unsent data and send a reset, so the
    // peer does not take a broken-off job for a complete one.
    linger option = {1, 0};
    ::setsockopt(m_fd, SOL_SOCKET, SO_LINGER, &option, sizeof option);
    Close();
}

bool CSocketChannel::DrainUntilClosed(int timeoutMs) {
    char buffer[512];
    // What arrives is thrown away. The time-out applies to each wait, not to the whole loop, and
    // running out of it ends the draining without a failure.
    while (m_fd >= 0 && WaitFor(POLLIN, timeoutMs)) {
        ssize_t n = ::recv(m_fd, buffer, sizeof buffer, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return FailErrno(errno);
        if (n == 0) break;
    }
    return true;
}

bool CSocketChannel::ReadExactly(void* buffer, std::size_t length, int timeoutMs) {
    char* bytes = static_cast<char*>(buffer);
    while (length > 0) {
        if (!WaitFor(POLLIN, timeoutMs)) return false;
        ssize_t n = ::recv(m_fd, bytes, length, 0);
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN) continue;
            return FailErrno(errno);
        }
        // The peer closed before the whole answer came.
        if (n == 0) return Fail(port_error::kNoData);
        bytes += n;
        length -= std::size_t(n);
    }
    return true;
}

bool CTcpChannel::BeginJob(DWORD, DWORD) {
    return m_fd >= 0 || Fail(port_error::kInvalidHandle);
}

bool CTcpChannel::EndJob(int abort) {
    if (m_fd < 0) return Fail(port_error::kInvalidHandle);
    if (abort) {
        CloseAbortively();
        return true;
    }
    // Finish our side and read whatever the printer still says, so closing sends no reset.
    // A reset instead of a close may have lost bytes the printer had not read yet.
    if (::shutdown(m_fd, SHUT_WR) != 0) return FailErrno(errno);
    return DrainUntilClosed(int(m_connectTimeoutMs));
}
