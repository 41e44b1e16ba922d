// A channel to a print queue of an LPR server (RFC 1179, TCP port 515 unless the target names
// another). BeginJob opens a "receive job" session for the queue; the bytes of the job go out as a
// data file of the announced size, followed by its control file. Every further run of that many bytes
// (the next copy of the print file) becomes a job of its own in the same session.
#pragma once

#include "platform/ports/socket_channel.h"

class CLprChannel : public CSocketChannel {
public:
    CLprChannel(std::string target, std::string queue, DWORD connectTimeoutMs);

    bool BeginJob(DWORD sizeLow, DWORD sizeHigh) override;
    bool Write(const void* buffer, DWORD length, DWORD* written) override;
    bool EndJob(int abort) override;
    // Asks the open connection's server to receive a job for the queue and drops the connection
    // again: true when the server acknowledged the queue. An empty queue is asked as it is.
    bool ProbeQueue();

private:
    bool Command(const std::string& line);
    bool ReadAck();
    bool StartDataFile();
    bool FinishFile();
    std::string FileName(char kind) const;
    std::string ControlFile() const;

    std::string m_queue;
    std::string m_host;
    std::string m_user;
    std::uint64_t m_size = 0;
    std::uint64_t m_inFile = 0;  // bytes of the current data file sent
    bool m_fileOpen = false;
    bool m_inSession = false;
    unsigned m_jobNumber = 0;
    unsigned m_jobsSent = 0;
};
