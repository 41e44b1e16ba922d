/*
 * Sends requests to a channel server over a Unix socket and waits for the answers, each call
 * working against a deadline. Requests go out through SendFrame; answers come back through
 * ReadFrame, which feeds received bytes to m_reader until a frame is complete. Data frames can
 * arrive between a request and its answer, so NextReply puts them into m_data, from which WaitData
 * takes them first. Nothing here locks, so one client must not be used by several threads at once.
 * A broken connection or an unreadable frame closes the socket, and later calls return Closed
 * until the next connect.
 */
#include "platform/ipc/channel_client.h"

#include "platform/base/runtime_folder.h"
#include "platform/ipc/unix_socket.h"

#include <cerrno>
#include <chrono>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// Never negative, because poll takes a negative time as waiting without end.
int MsLeft(Clock::time_point end) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
    return left > 0 ? int(left) : 0;
}

// Waits for events on fd until end; false on time-out.
bool WaitFor(int fd, short events, Clock::time_point end) {
    for (;;) {
        pollfd p{fd, events, 0};
        const int r = ::poll(&p, 1, MsLeft(end));
        // An interrupted wait goes on with the time that is left, not with the full time again.
        if (r < 0 && errno == EINTR) continue;
        // A hang-up or socket error also counts as ready; the send or recv that follows finds out
        // which it was.
        return r > 0;
    }
}

}  // namespace

CChannelClient::~CChannelClient() { Close(); }

void CChannelClient::Close() {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
    // Data received but not yet fetched with WaitData is lost with the connection.
    m_data.clear();
}

CChannelClient::Status CChannelClient::Connect(const std::string& service, const std::string& topic, int timeoutMs,
                                               CString* error) {
    const CString folder = GetRuntimeFolder(error);
    if (folder.IsEmpty()) return Closed;
    if (!ipc::ValidServiceName(service)) {
        if (error) *error = FormatString("unusable service name \"%s\"", service.c_str());
        return Refused;
    }
    return ConnectPath(ipc::SocketPathIn(folder.str(), service), topic, timeoutMs, error);
}

CChannelClient::Status CChannelClient::ConnectPath(const std::string& path, const std::string& topic, int timeoutMs,
                                                   CString* error) {
    Close();
    m_reader = CChannelFrameReader();
    m_fd = ipc::ConnectTo(path);
    if (m_fd < 0) {
        if (error) *error = ipc::ErrnoText("cannot connect to", path);
        return Closed;
    }
    uid_t uid = 0;
    // The owner of the other end is checked before the first frame is sent, so that a foreign
    // server does not even see the topic.
    if (!ipc::PeerUid(m_fd, uid) || uid != (m_uidSet ? m_uid : ::geteuid())) {
        Close();
        if (error) *error = FormatString("%s is served by another user", path.c_str());
        return Refused;
    }
    const Status status = AckOf("connect", topic, timeoutMs);
    if (status != Ok) {
        if (error) *error = FormatString("%s did not take the topic \"%s\"", path.c_str(), topic.c_str());
        // A time-out closes the connection too, so a late answer to the connect cannot be taken
        // for the answer to a later request.
        Close();
    }
    return status;
}

CChannelClient::Status CChannelClient::Execute(const std::string& text, int timeoutMs) {
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    // SendFrame closes the socket on a hard error and leaves it open when time runs out, so m_fd
    // tells the two apart.
    if (!SendFrame("execute", text, timeoutMs)) return m_fd < 0 ? Closed : TimedOut;
    CChannelFrame reply;
    // Sending and waiting share one time limit: if sending took 300 of 1000 ms, 700 remain for the
    // answer.
    const Status status = NextReply(reply, MsLeft(end));
    if (status != Ok) return status;
    if (reply.verb == "ack") return Ok;
    if (reply.verb == "busy") return Busy;
    // A refused execute (or a frame over the server's limit) ends the connection.
    Close();
    return Refused;
}

CChannelClient::Status CChannelClient::WaitResult(int& result, int timeoutMs) {
    CChannelFrame reply;
    const Status status = NextReply(reply, timeoutMs);
    if (status != Ok) return status;
    if (reply.verb != "result") return Refused;
    try {
        // Text without a leading number, or a number too large for int, throws and is reported as
        // Refused, with result left unchanged.
        result = std::stoi(reply.text);
    } catch (...) {
        return Refused;
    }
    return Ok;
}

CChannelClient::Status CChannelClient::Advise(const std::string& item, int timeoutMs) { return AckOf("advise", item, timeoutMs); }

CChannelClient::Status CChannelClient::Unadvise(const std::string& item, int timeoutMs) {
    return AckOf("unadvise", item, timeoutMs);
}

CChannelClient::Status CChannelClient::WaitData(std::string& item, std::string& text, int timeoutMs) {
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (m_data.empty()) {
        CChannelFrame frame;
        const Status status = ReadFrame(frame, MsLeft(end));
        if (status != Ok) return status;
        // Other frames are dropped here, so a result still to come must be fetched with WaitResult
        // before waiting for data.
        if (frame.verb == "data") m_data.push_back(frame);
    }
    const CChannelFrame frame = m_data.front();
    m_data.pop_front();
    // The first newline ends the item and later ones belong to the text: "a\nb\nc" gives item "a"
    // and text "b\nc". Without a newline the whole frame is the item and the text is empty.
    const size_t newline = frame.text.find('\n');
    item = frame.text.substr(0, newline);
    text = newline == std::string::npos ? std::string() : frame.text.substr(newline + 1);
    return Ok;
}

CChannelClient::Status CChannelClient::AckOf(const std::string& verb, const std::string& text, int timeoutMs) {
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    if (!SendFrame(verb, text, timeoutMs)) return m_fd < 0 ? Closed : TimedOut;
    CChannelFrame reply;
    const Status status = NextReply(reply, MsLeft(end));
    if (status != Ok) return status;
    return reply.verb == "ack" ? Ok : Refused;
}

bool CChannelClient::SendFrame(const std::string& verb, const std::string& text, int timeoutMs) {
    if (m_fd < 0) return false;
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    const std::string bytes = EncodeChannelFrame(verb, text);
    size_t done = 0;
    while (done < bytes.size()) {
        // MSG_DONTWAIT keeps a full socket buffer from blocking past the deadline; the waiting is
        // left to WaitFor. MSG_NOSIGNAL turns a lost peer into an error instead of SIGPIPE.
        const ssize_t n = ::send(m_fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            done += size_t(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && WaitFor(m_fd, POLLOUT, end)) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return false;
        Close();
        return false;
    }
    return true;
}

CChannelClient::Status CChannelClient::NextReply(CChannelFrame& frame, int timeoutMs) {
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        const Status status = ReadFrame(frame, MsLeft(end));
        // Returns on a failure or on the first frame that is not data. The deadline covers the
        // whole loop, so a stream of data frames cannot prolong the wait.
        if (status != Ok || frame.verb != "data") return status;
        m_data.push_back(frame);
    }
}

CChannelClient::Status CChannelClient::ReadFrame(CChannelFrame& frame, int timeoutMs) {
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        if (m_fd < 0) return Closed;
        // The reader is asked before the socket, since one recv may have brought several frames;
        // polling first could wait for bytes that are already here.
        switch (m_reader.Next(frame)) {
        case CChannelFrameReader::Ready: return Ok;
        case CChannelFrameReader::NeedMore: break;
        case CChannelFrameReader::Oversized:
        case CChannelFrameReader::Malformed: Close(); return Refused;
        }
        if (!WaitFor(m_fd, POLLIN, end)) return TimedOut;
        char buffer[4096];
        const ssize_t n = ::recv(m_fd, buffer, sizeof(buffer), MSG_DONTWAIT);
        if (n > 0) {
            m_reader.Feed(buffer, size_t(n));
        } else if (n == 0 || (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK)) {
            Close();
            return Closed;
        }
    }
}
