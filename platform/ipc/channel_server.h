// CChannelServer: serves one service of the command channel on the Unix-domain socket
// "<service>.sock" in the runtime folder. Only peers of the expected user (by default our own) are
// served; another is closed unread. A client first names a topic, then executes command texts
// (answered at once "ack" or "busy" and, after an ack, by the result once the topic ran them) and
// advises items whose data the server posts. Everything runs on the dispatcher's thread and never
// blocks on a peer: reads are non-blocking, a frame left half-sent is dropped after a time-out, and a
// peer that does not take its answers is closed. docs/formats/command-channel.md describes the frames.
#pragma once

#include "platform/base/cstring.h"
#include "platform/ipc/channel_frame.h"
#include "platform/ipc/io_dispatcher.h"

#include <map>
#include <memory>
#include <set>
#include <string>

#include <sys/types.h>

// What a topic does with the requests of its clients; called on the dispatcher's thread.
class IChannelTopic {
public:
    virtual ~IChannelTopic() = default;
    // True while requests are to be answered busy.
    virtual bool IsBusy() = 0;
    // Runs a command text after its ack went out; the result is sent back.
    virtual int Execute(const std::string& text) = 0;
    // Whether the item can be advised.
    virtual bool CanAdvise(const std::string& /*item*/) { return false; }
};

class CChannelServer {
public:
    CChannelServer(std::string service, IIoDispatcher& dispatcher);
    ~CChannelServer();
    CChannelServer(const CChannelServer&) = delete;
    CChannelServer& operator=(const CChannelServer&) = delete;

    // Not owned; before Start.
    void AddTopic(const std::string& topic, IChannelTopic* handler);

    // Listens in the runtime folder (GetRuntimeFolder), or in folder. A socket left by a server that
    // died is replaced; a live server of the same name makes it fail.
    bool Start(CString* error = nullptr);
    bool StartIn(const std::string& folder, CString* error = nullptr);
    void Stop();
    bool IsListening() const { return m_listenFd >= 0; }
    const std::string& SocketPath() const { return m_path; }

    // Sends the item's data to every client of the topic that advised it; how many got it.
    int Post(const std::string& topic, const std::string& item, const std::string& text);
    int ConnectionCount() const { return int(m_connections.size()); }

    void SetExpectedUid(uid_t uid) { m_uid = uid; }
    void SetFrameLimit(std::size_t limit) { m_frameLimit = limit; }
    // How long a begun frame may stay half-sent (milliseconds).
    void SetPartialTimeout(int ms) { m_partialTimeoutMs = ms; }

private:
    struct Connection;
    using ConnectionPtr = std::shared_ptr<Connection>;

    void OnAccept();
    void OnReadable(const ConnectionPtr& connection);
    void Handle(const ConnectionPtr& connection, const CChannelFrame& frame);
    void HandleExecute(const ConnectionPtr& connection, const std::string& text);
    void ArmPartialTimer(const ConnectionPtr& connection);
    bool Send(const ConnectionPtr& connection, const std::string& verb, const std::string& text = std::string());
    void Close(const ConnectionPtr& connection);

    std::string m_service;
    IIoDispatcher& m_dispatcher;
    std::map<std::string, IChannelTopic*> m_topics;
    std::map<int, ConnectionPtr> m_connections;   // by descriptor
    std::string m_path;
    ino_t m_inode = 0;
    int m_listenFd = -1;
    int m_listenWatch = 0;
    uid_t m_uid;
    std::size_t m_frameLimit = kChannelFrameLimit;
    int m_partialTimeoutMs = 2000;
    bool m_executing = false;
};
