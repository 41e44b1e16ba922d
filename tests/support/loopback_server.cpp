/*
 * Listens on a loopback port and handles one connection per Serve call on a background thread,
 * with blocking helpers for either end's socket. The port listens from construction, so a client
 * may connect before Serve and wait in the backlog. Serve joins the previous thread first, so
 * handlers run in turn.
 */
#include "tests/support/loopback_server.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <netinet/in.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

LoopbackServer::LoopbackServer(int receiveBuffer) {
    m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_listen < 0) throw std::runtime_error("socket failed");
    // Set before listen, because an accepted socket inherits the listener's buffer size.
    if (receiveBuffer > 0) ::setsockopt(m_listen, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    // Port 0 from the zeroed address lets the system pick a free port; getsockname reads it back.
    if (::bind(m_listen, reinterpret_cast<sockaddr*>(&address), size) != 0 || ::listen(m_listen, 4) != 0 ||
        ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&address), &size) != 0)
        throw std::runtime_error("listen failed");
    m_port = ntohs(address.sin_port);
}

LoopbackServer::~LoopbackServer() {
    // Wakes a thread still blocked in accept4 so that Join can return; the descriptor is closed
    // only after that.
    if (m_listen >= 0) ::shutdown(m_listen, SHUT_RDWR);
    Join();
    if (m_listen >= 0) ::close(m_listen);
}

void LoopbackServer::Serve(std::function<void(int)> handler) {
    // Assigning to a thread that is still joinable would terminate the program.
    Join();
    m_thread = std::thread([this, handler = std::move(handler)] {
        int fd = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) return;
        handler(fd);
        ::close(fd);
    });
}

void LoopbackServer::Join() {
    if (m_thread.joinable()) m_thread.join();
}

std::string ReadUntilClosed(int fd, std::size_t chunk, int delayMs, bool* reset) {
    std::string out;
    std::string buffer(chunk, '\0');
    if (reset) *reset = false;
    for (;;) {
        ssize_t n = ::recv(fd, buffer.data(), buffer.size(), 0);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && reset) *reset = true;
        if (n <= 0) break;
        out.append(buffer.data(), std::size_t(n));
        if (delayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
    }
    return out;
}

std::string ReadBytes(int fd, std::size_t n) {
    std::string out;
    char buffer[65536];
    while (out.size() < n) {
        std::size_t want = std::min(sizeof buffer, n - out.size());
        ssize_t got = ::recv(fd, buffer, want, 0);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        out.append(buffer, std::size_t(got));
    }
    return out;
}

std::string ReadLine(int fd) {
    std::string out;
    char ch = 0;
    // Reading single bytes leaves whatever follows the newline for the next read.
    while (::recv(fd, &ch, 1, 0) == 1) {
        out += ch;
        if (ch == '\n') break;
    }
    return out;
}

// With MSG_NOSIGNAL a closed peer makes send fail instead of raising SIGPIPE.
void SendBytes(int fd, const std::string& bytes) { ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL); }
