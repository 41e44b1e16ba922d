// The common part of the channels: a descriptor, the time-out record, the last error and a write
// that waits at most the write time-out and hands out what the descriptor took.
#pragma once

#include "platform/ports/port_service.h"

#include <string>

class CFdChannel : public CPortChannel {
public:
    ~CFdChannel() override;
    DWORD LastError() const override { return m_lastError; }
    bool GetTimeouts(COMMTIMEOUTS& timeouts) const override;
    bool SetTimeouts(const COMMTIMEOUTS& timeouts) override;
    void Close() override;
    bool Write(const void* buffer, DWORD length, DWORD* written) override;

protected:
    // Total time-out of a write of length bytes in ms; -1 for none.
    int WriteTimeoutMs(DWORD length) const;
    // Waits until the descriptor can be written (POLLOUT) or read (POLLIN); false with 1121 (write)
    // or 121 (read) after timeoutMs (-1: no limit), or with the error.
    bool WaitFor(short events, int timeoutMs);
    bool Fail(DWORD error) {
        m_lastError = error;
        return false;
    }
    bool FailErrno(int error);
    // One write of up to length bytes, waiting for room first.
    bool WriteSome(const void* buffer, DWORD length, DWORD* written, int timeoutMs);
    // Writes all of it within timeoutMs.
    bool WriteAll(const void* buffer, std::size_t length, int timeoutMs);

    int m_fd = -1;
    bool m_isSocket = false;
    COMMTIMEOUTS m_timeouts;
    DWORD m_lastError = 0;
};
