// A TCP listener on 127.0.0.1 for tests of network ports: it accepts one connection and runs a
// handler on it on a thread of its own.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>

class LoopbackServer {
public:
    // receiveBuffer > 0 makes the accepted socket's receive buffer small, so that a slow reader
    // slows the sender down.
    explicit LoopbackServer(int receiveBuffer = 0);
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    std::uint16_t port() const { return m_port; }
    std::string target() const { return "127.0.0.1:" + std::to_string(m_port); }
    // Accepts one connection and runs handler(fd) on it; the socket is closed afterwards.
    void Serve(std::function<void(int fd)> handler);
    void Join();

private:
    int m_listen = -1;
    std::uint16_t m_port = 0;
    std::thread m_thread;
};

// Reads until the peer closes or fails (a reset): every byte received. delayMs > 0 pauses after
// each read of at most chunk bytes; *reset tells whether it ended with an error.
std::string ReadUntilClosed(int fd, std::size_t chunk = 65536, int delayMs = 0, bool* reset = nullptr);
// Exactly n bytes, or fewer when the peer closes.
std::string ReadBytes(int fd, std::size_t n);
// A line up to and including "\n".
std::string ReadLine(int fd);
void SendBytes(int fd, const std::string& bytes);
