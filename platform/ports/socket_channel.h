// Channels over TCP: the connection part shared by the raw channel (bytes straight to a printer's
// socket, as port 9100) and the LPR channel.
#pragma once

#include "platform/ports/fd_channel.h"

#include <cstdint>

// "host:port", "[v6 address]:port" or a bare host, which takes defaultPort. False for a bad text.
bool SplitHostPort(const std::string& target, std::uint16_t defaultPort, std::string& host, std::uint16_t& port);

class CSocketChannel : public CFdChannel {
public:
    CSocketChannel(std::string target, std::uint16_t defaultPort, DWORD connectTimeoutMs)
        : m_target(std::move(target)), m_defaultPort(defaultPort), m_connectTimeoutMs(connectTimeoutMs) {}

    bool Open() override;

protected:
    // Drops the connection at once, unsent bytes included (the peer sees a reset).
    void CloseAbortively();
    // Waits for the peer to close after our side has finished, at most timeoutMs; false when the
    // connection ends in an error (a reset) instead.
    bool DrainUntilClosed(int timeoutMs);
    // Reads exactly length bytes within timeoutMs each.
    bool ReadExactly(void* buffer, std::size_t length, int timeoutMs);

    std::string m_target;
    std::uint16_t m_defaultPort;
    DWORD m_connectTimeoutMs;
};

class CTcpChannel : public CSocketChannel {
public:
    CTcpChannel(std::string target, DWORD connectTimeoutMs) : CSocketChannel(std::move(target), 0, connectTimeoutMs) {}

    bool BeginJob(DWORD sizeLow, DWORD sizeHigh) override;
    bool EndJob(int abort) override;
};
