/*
 * Holds a conversation with a channel server from an event loop, reporting through callbacks
 * instead of waiting for answers. Send queues each request in m_pending, and since answers carry
 * no request name, Handle matches each to the oldest one there. OnReadable runs when the
 * dispatcher finds the socket readable, and passes complete frames to Handle. Failures end in
 * Drop, which closes and then tells the owner, whereas Close itself calls nobody.
 */
#include "platform/ipc/channel_conv.h"

#include "platform/ipc/unix_socket.h"

#include <cerrno>

#include <sys/socket.h>
#include <unistd.h>

CChannelConv::~CChannelConv() { Close(); }

bool CChannelConv::Connect(const std::string& path, const std::string& topic, CString* error) {
    Close();
    m_fd = ipc::ConnectTo(path);
    if (m_fd < 0) {
        if (error) *error = ipc::ErrnoText("cannot connect to", path);
        return false;
    }
    uid_t uid = 0;
    if (!ipc::PeerUid(m_fd, uid) || uid != (m_uidSet ? m_uid : ::geteuid())) {
        Close();
        if (error) *error = FormatString("%s is served by another user", path.c_str());
        return false;
    }
    m_watch = m_dispatcher.WatchRead(m_fd, [this] { OnReadable(); });
    // The connect request is queued like the others; true means only that it was sent, and a
    // refusal shows up later in Handle.
    if (!Send("connect", topic)) {
        Close();
        if (error) *error = FormatString("%s does not take requests", path.c_str());
        return false;
    }
    return true;
}

bool CChannelConv::Advise(const std::string& item) { return Send("advise", item); }

bool CChannelConv::IsAdvisePending(const std::string& item) const {
    for (const Request& request : m_pending)
        if (request.verb == "advise" && request.text == item) return true;
    return false;
}

void CChannelConv::Unadvise(const std::string& item) {
    // Taken out before the request is sent, so that data still on its way is ignored.
    m_advised.erase(item);
    Send("unadvise", item);
}

void CChannelConv::Close() {
    if (m_partialTimer) m_dispatcher.StopTimer(m_partialTimer);
    // The watch goes before the descriptor is closed, because the system may give the same number
    // to another file at once.
    if (m_watch) m_dispatcher.Unwatch(m_watch);
    if (m_fd >= 0) ::close(m_fd);
    m_partialTimer = m_watch = 0;
    m_fd = -1;
    m_reader = CChannelFrameReader();
    m_pending.clear();
    m_advised.clear();
}

bool CChannelConv::Send(const std::string& verb, const std::string& text) {
    if (m_fd < 0) return false;
    // A server that does not take its requests is given up rather than waited for.
    if (!ipc::SendNow(m_fd, EncodeChannelFrame(verb, text))) {
        Drop();
        return false;
    }
    m_pending.push_back({verb, text});
    return true;
}

void CChannelConv::OnReadable() {
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::recv(m_fd, buffer, sizeof buffer, MSG_DONTWAIT);
        if (n > 0) {
            m_reader.Feed(buffer, size_t(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
        Drop();
        return;
    }
    for (;;) {
        CChannelFrame frame;
        const CChannelFrameReader::State state = m_reader.Next(frame);
        if (state == CChannelFrameReader::NeedMore) break;
        if (state != CChannelFrameReader::Ready) {
            Drop();
            return;
        }
        Handle(frame);
        // Handle may have closed the conversation, itself or through a callback, and the reader
        // has then been replaced.
        if (m_fd < 0) return;
    }
    // The timer runs until a read ends on a frame boundary. Further bytes of an unfinished frame
    // do not restart it, so a server sending byte by byte is still dropped.
    if (!m_reader.HasPartial()) {
        if (m_partialTimer) m_dispatcher.StopTimer(m_partialTimer);
        m_partialTimer = 0;
    } else if (!m_partialTimer) {
        m_partialTimer = m_dispatcher.StartTimer(m_partialTimeoutMs, [this] {
            // Cleared first, so that the Close inside Drop does not stop a timer that has already
            // fired.
            m_partialTimer = 0;
            if (m_reader.HasPartial()) Drop();
        });
    }
}

void CChannelConv::Handle(const CChannelFrame& frame) {
    if (frame.verb == "data") {
        const size_t newline = frame.text.find('\n');
        const std::string item = frame.text.substr(0, newline);
        if (!m_advised.count(item)) return;
        if (m_onData) m_onData(item, newline == std::string::npos ? std::string() : frame.text.substr(newline + 1));
        return;
    }
    // Every other frame answers the oldest request.
    if (m_pending.empty()) {
        Drop();
        return;
    }
    // A copy, because pop_front, and a Close from a callback, destroy the queued one.
    const Request request = m_pending.front();
    m_pending.pop_front();
    const bool ok = frame.verb == "ack";
    // A refused connect ends the conversation; a refused advise is only reported.
    if (request.verb == "connect" && !ok) {
        Drop();
    } else if (request.verb == "advise") {
        if (ok) m_advised.insert(request.text);
        if (m_onAdvise) m_onAdvise(request.text, ok);
    }
}

void CChannelConv::Drop() {
    // Noted before Close resets m_fd, so that the owner hears of a lost connection once and not
    // when none was open.
    const bool wasOpen = m_fd >= 0;
    Close();
    if (wasOpen && m_onClosed) m_onClosed();
}
