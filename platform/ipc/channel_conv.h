// CChannelConv: one conversation of the command channel that never blocks, for the window thread:
// it connects to a topic, advises items and takes their data, all on the dispatcher's thread. Requests
// go out at once; their answers come back through the callbacks. It checks that the server runs as the
// expected user (by default our own) and never raises SIGPIPE. It must not be destroyed inside one of
// its own callbacks.
#pragma once

#include "platform/base/cstring.h"
#include "platform/ipc/channel_frame.h"
#include "platform/ipc/io_dispatcher.h"

#include <deque>
#include <functional>
#include <set>
#include <string>

#include <sys/types.h>

class CChannelConv {
public:
    using DataNotify = std::function<void(const std::string& item, const std::string& text)>;
    using AdviseNotify = std::function<void(const std::string& item, bool advised)>;
    using ClosedNotify = std::function<void()>;

    explicit CChannelConv(IIoDispatcher& dispatcher) : m_dispatcher(dispatcher) {}
    ~CChannelConv();
    CChannelConv(const CChannelConv&) = delete;
    CChannelConv& operator=(const CChannelConv&) = delete;

    void OnData(DataNotify notify) { m_onData = std::move(notify); }
    void OnAdvise(AdviseNotify notify) { m_onAdvise = std::move(notify); }
    // The server ended the conversation or refused its topic (not called for Close).
    void OnClosed(ClosedNotify notify) { m_onClosed = std::move(notify); }

    // Opens the socket at path and asks for the topic; false when nobody listens there.
    bool Connect(const std::string& path, const std::string& topic, CString* error = nullptr);
    bool IsConnected() const { return m_fd >= 0; }
    // Asks for the item's data; false when not connected.
    bool Advise(const std::string& item);
    bool IsAdvised(const std::string& item) const { return m_advised.count(item) != 0; }
    bool IsAdvisePending(const std::string& item) const;
    void Unadvise(const std::string& item);
    void Close();

    void SetExpectedUid(uid_t uid) { m_uid = uid; m_uidSet = true; }
    // How long a frame of the server may stay half-received (milliseconds).
    void SetPartialTimeout(int ms) { m_partialTimeoutMs = ms; }

private:
    struct Request {
        std::string verb, text;
    };

    bool Send(const std::string& verb, const std::string& text);
    void OnReadable();
    void Handle(const CChannelFrame& frame);
    void Drop();   // closed from the other side

    IIoDispatcher& m_dispatcher;
    DataNotify m_onData;
    AdviseNotify m_onAdvise;
    ClosedNotify m_onClosed;
    int m_fd = -1;
    int m_watch = 0;
    int m_partialTimer = 0;
    int m_partialTimeoutMs = 2000;
    uid_t m_uid = 0;
    bool m_uidSet = false;
    CChannelFrameReader m_reader;
    std::deque<Request> m_pending;   // sent, answer not yet in, in order
    std::set<std::string> m_advised;
};
