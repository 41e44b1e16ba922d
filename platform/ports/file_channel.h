// Channels to a file (created or emptied when opened; a FIFO works too) and to a character device
// (a printer device node such as /dev/usb/lp0, written without becoming its controlling terminal).
#pragma once

#include "platform/ports/fd_channel.h"

class CFileChannel : public CFdChannel {
public:
    enum class Kind { file, device };
    CFileChannel(Kind kind, std::string path) : m_kind(kind), m_path(std::move(path)) {}

    bool Open() override;
    bool BeginJob(DWORD sizeLow, DWORD sizeHigh) override;
    bool EndJob(int abort) override;

private:
    Kind m_kind;
    std::string m_path;
};
