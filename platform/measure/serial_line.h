// CSerialLine: a serial line over termios (raw, no flow control) on which instruments exchange text
// lines ending with CR. Waiting for an answer polls the line in short slices and calls the caller's
// wait function between them, so a window stays live and the wait can be cancelled.
#pragma once

#include <functional>
#include <string>

#include "platform/base/cstring.h"
#include "platform/base/win_types.h"

struct ComParms;

enum SerialResult {
    SERIAL_OK = 0,
    SERIAL_TIMEOUT = 1,    // no complete line in time
    SERIAL_CLOSED = 2,     // the other side hung up
    SERIAL_CANCELLED = 3,  // the wait function asked to stop
    SERIAL_ERROR = 4,      // not open, an I/O error, or a line longer than kMaxLine
};

class CSerialLine {
public:
    static constexpr size_t kMaxLine = 256;
    // Called between the slices of a wait; false stops the wait.
    using WaitFn = std::function<bool()>;

    CSerialLine() = default;
    ~CSerialLine();
    CSerialLine(const CSerialLine&) = delete;
    CSerialLine& operator=(const CSerialLine&) = delete;

    // Opens the device of parms with its settings; FALSE with the reason when it is no terminal or
    // cannot be set up.
    BOOL Open(const ComParms& parms, CString* error);
    void Close();
    bool IsOpen() const { return m_fd >= 0; }

    // Drops what arrived unasked, then writes the bytes.
    SerialResult Write(const char* data, size_t length);
    // The next line without its CR (an LF is ignored), waiting at most timeoutMs.
    SerialResult ReadLine(std::string* line, int timeoutMs, const WaitFn& wait);

private:
    int m_fd = -1;
    std::string m_pending;  // bytes read after the last complete line
};
