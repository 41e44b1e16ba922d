// CChannelClient: the blocking side of the command channel, for worker threads, tools and tests. Every
// call waits at most the time it is given. It checks that the server runs as the expected user (by
// default our own) and never raises SIGPIPE.
#pragma once

#include "platform/base/cstring.h"
#include "platform/ipc/channel_frame.h"

#include <deque>
#include <string>

#include <sys/types.h>

class CChannelClient {
public:
    enum Status {
        Ok,        // acknowledged (or the awaited frame came)
        Busy,      // the server is busy and ran nothing
        Refused,   // the server refused the request or answered something else
        TimedOut,  // no answer in time
        Closed,    // the connection is gone
    };

    CChannelClient() = default;
    ~CChannelClient();
    CChannelClient(const CChannelClient&) = delete;
    CChannelClient& operator=(const CChannelClient&) = delete;

    // To the service in the runtime folder, or to the socket at path.
    Status Connect(const std::string& service, const std::string& topic, int timeoutMs, CString* error = nullptr);
    Status ConnectPath(const std::string& path, const std::string& topic, int timeoutMs, CString* error = nullptr);
    bool IsConnected() const { return m_fd >= 0; }
    void Close();

    // Sends the command text and waits for its ack or busy.
    Status Execute(const std::string& text, int timeoutMs);
    // After an ack: waits for the result of the commands.
    Status WaitResult(int& result, int timeoutMs);
    Status Advise(const std::string& item, int timeoutMs);
    Status Unadvise(const std::string& item, int timeoutMs);
    // The next data the server posted for an advised item.
    Status WaitData(std::string& item, std::string& text, int timeoutMs);

    void SetExpectedUid(uid_t uid) { m_uid = uid; m_uidSet = true; }
    void SetFrameLimit(std::size_t limit) { m_reader = CChannelFrameReader(limit); }

private:
    bool SendFrame(const std::string& verb, const std::string& text, int timeoutMs);
    // The next frame that is not data (data frames are kept for WaitData).
    Status NextReply(CChannelFrame& frame, int timeoutMs);
    Status ReadFrame(CChannelFrame& frame, int timeoutMs);
    Status AckOf(const std::string& verb, const std::string& text, int timeoutMs);

    int m_fd = -1;
    uid_t m_uid = 0;
    bool m_uidSet = false;
    CChannelFrameReader m_reader;
    std::deque<CChannelFrame> m_data;
};
