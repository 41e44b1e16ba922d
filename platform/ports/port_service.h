// The port service: the ports the print queue sends its jobs to, and a channel per opened port.
// The virtual operations stand in the order the queue was written against; results and error codes
// are those of Win32 (port_errors.h).
#pragma once

#include "platform/base/cstring.h"
#include "platform/base/win_types.h"

#include <memory>

class CWnd;

// The serial-port time-out record; channels other than serial ones use the write values only
// (total time-out of one Write = multiplier × bytes + constant, in ms; both 0: no limit).
struct COMMTIMEOUTS {
    DWORD ReadIntervalTimeout = 0;
    DWORD ReadTotalTimeoutMultiplier = 0;
    DWORD ReadTotalTimeoutConstant = 0;
    DWORD WriteTotalTimeoutMultiplier = 0;
    DWORD WriteTotalTimeoutConstant = 0;
};

class CPortChannel {
public:
    virtual ~CPortChannel() = default;
    // The error code of the last call that failed.
    virtual DWORD LastError() const = 0;
    virtual bool GetTimeouts(COMMTIMEOUTS& timeouts) const = 0;
    virtual bool SetTimeouts(const COMMTIMEOUTS& timeouts) = 0;
    virtual bool Open() = 0;
    virtual void Close() = 0;
    // Announces a job of sizeLow + sizeHigh × 2^32 bytes.
    virtual bool BeginJob(DWORD sizeLow, DWORD sizeHigh) = 0;
    // Writes at most length bytes; written tells how many went out, also when it fails. A channel
    // may write fewer bytes and succeed: the caller writes the rest again.
    virtual bool Write(const void* buffer, DWORD length, DWORD* written) = 0;
    // Ends the job; abort 1 after a failed or cancelled send. False when a complete job could not be
    // delivered (LastError tells why).
    virtual bool EndJob(int abort) = 0;
};

class CPortNameList {
public:
    virtual ~CPortNameList() = default;
    // False after the last name.
    virtual bool NextName(CString& name) = 0;
};

class CPortService {
public:
    virtual ~CPortService() = default;
    virtual std::unique_ptr<CPortNameList> CreateNameList() = 0;
    // A channel of the named port, not yet open; null when the name is unknown.
    virtual std::unique_ptr<CPortChannel> OpenPort(const char* name) = 0;
    virtual bool AddPortDialog(CString& newName, CWnd* parent) = 0;
    virtual bool DeletePortDialog(CWnd* parent) = 0;
};
