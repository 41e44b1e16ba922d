/*
 * Accepts local stream connections, checks the peer's user and turns the received bytes into
 * requests that are answered on the same connection. Data runs from OnAccept to OnReadable, which
 * drains the socket into the connection's reader, then to Handle and, for commands, HandleExecute;
 * answers and posted data leave through Send. A connection stays in m_connections until Close, and
 * an fd of -1 tells code that still holds a pointer that it is over. Send may close its
 * connection, so a caller must look at its result or at fd before going on.
 */
#include "platform/ipc/channel_server.h"

#include "platform/base/runtime_folder.h"
#include "platform/ipc/unix_socket.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

struct CChannelServer::Connection {
    int fd = -1;
    int watch = 0;
    int timer = 0;
    std::string topic;   // empty until connected
    std::set<std::string> advised;
    CChannelFrameReader reader;
    explicit Connection(std::size_t limit) : reader(limit) {}
};

CChannelServer::CChannelServer(std::string service, IIoDispatcher& dispatcher)
    : m_service(std::move(service)), m_dispatcher(dispatcher), m_uid(::geteuid()) {}

CChannelServer::~CChannelServer() { Stop(); }

void CChannelServer::AddTopic(const std::string& topic, IChannelTopic* handler) { m_topics[topic] = handler; }

bool CChannelServer::Start(CString* error) {
    const CString folder = GetRuntimeFolder(error);
    return !folder.IsEmpty() && StartIn(folder.str(), error);
}

bool CChannelServer::StartIn(const std::string& folder, CString* error) {
    // A second start succeeds and changes nothing, even when another folder is given.
    if (IsListening()) return true;
    if (!ipc::ValidServiceName(m_service)) {
        if (error) *error = FormatString("unusable service name \"%s\"", m_service.c_str());
        return false;
    }
    const std::string path = ipc::SocketPathIn(folder, m_service);
    // A socket that still answers belongs to a live server; one that refuses was left behind.
    if (const int probe = ipc::ConnectTo(path); probe >= 0) {
        ::close(probe);
        if (error) *error = FormatString("%s is served already", path.c_str());
        return false;
    }
    // Bound under a temporary name and renamed, so clients never see a socket that does not listen.
    const std::string temporary = folder + "/." + m_service + "." + std::to_string(::getpid()) + ".tmp";
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The comparison keeps one byte for the terminating zero, which the zeroed address already
    // holds.
    if (temporary.size() >= sizeof(address.sun_path) || path.size() >= sizeof(address.sun_path)) {
        if (error) *error = FormatString("socket path too long: %s", path.c_str());
        return false;
    }
    std::memcpy(address.sun_path, temporary.data(), temporary.size());
    ::unlink(temporary.c_str());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        if (error) *error = ipc::ErrnoText("cannot make a socket for", path);
        return false;
    }
    // The socket file is born with mode 0600 (0777 without 0177), so there is no moment at which
    // other users could open it. The mask belongs to the whole process and is put back right after
    // the bind.
    const mode_t old = ::umask(0177);
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    ::umask(old);
    struct stat st {};
    // The order matters: the socket listens before the rename makes it visible, and lstat comes
    // last to learn the inode of the file under its final name.
    if (!bound || ::chmod(temporary.c_str(), 0600) != 0 || ::listen(fd, 16) != 0 ||
        ::rename(temporary.c_str(), path.c_str()) != 0 || ::lstat(path.c_str(), &st) != 0) {
        // The text is made before the clean-up, because close and unlink may change errno.
        if (error) *error = ipc::ErrnoText("cannot listen on", path);
        ::close(fd);
        ::unlink(temporary.c_str());
        return false;
    }
    m_listenFd = fd;
    m_path = path;
    // Stop compares this with the file then at the path, to tell our socket from a successor's.
    m_inode = st.st_ino;
    m_listenWatch = m_dispatcher.WatchRead(fd, [this] { OnAccept(); });
    return true;
}

// Each Close erases its entry from the map, which is what ends the loop.
void CChannelServer::Stop() {
    while (!m_connections.empty()) Close(m_connections.begin()->second);
    if (m_listenFd < 0) return;
    // The watch goes before the descriptor is closed, so the dispatcher never polls a number that
    // is closed or used for something else.
    m_dispatcher.Unwatch(m_listenWatch);
    ::close(m_listenFd);
    m_listenFd = -1;
    // Only our own socket: a later server may have taken the name.
    struct stat st {};
    if (::lstat(m_path.c_str(), &st) == 0 && st.st_ino == m_inode) ::unlink(m_path.c_str());
}

// One call may stand for several waiting clients, so it accepts until accept4 fails, normally
// because the queue is empty.
void CChannelServer::OnAccept() {
    for (;;) {
        const int fd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) return;
        uid_t uid = 0;
        // A peer whose user cannot be told is turned away like one of the wrong user.
        if (!ipc::PeerUid(fd, uid) || uid != m_uid) {
            ::close(fd);
            continue;
        }
        auto connection = std::make_shared<Connection>(m_frameLimit);
        connection->fd = fd;
        m_connections[fd] = connection;
        // The dispatcher keeps the callback, so it holds the connection weakly: the map remains
        // the owner, and a call that comes after the connection is gone does nothing.
        std::weak_ptr<Connection> weak = connection;
        connection->watch = m_dispatcher.WatchRead(fd, [this, weak] {
            if (ConnectionPtr c = weak.lock()) OnReadable(c);
        });
    }
}

void CChannelServer::OnReadable(const ConnectionPtr& connection) {
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::recv(connection->fd, buffer, sizeof(buffer), MSG_DONTWAIT);
        if (n > 0) {
            connection->reader.Feed(buffer, size_t(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
        Close(connection);   // the peer is gone
        return;
    }
    for (;;) {
        // Handling the previous frame may have closed the connection, by a refusal or a failed
        // send, and the rest of its frames must then stay unanswered.
        if (connection->fd < 0) return;
        CChannelFrame frame;
        switch (connection->reader.Next(frame)) {
        // The continue belongs to the loop, so requests that arrived together are handled one
        // after another in their order.
        case CChannelFrameReader::Ready: Handle(connection, frame); continue;
        case CChannelFrameReader::NeedMore: ArmPartialTimer(connection); return;
        case CChannelFrameReader::Oversized:
            // A frame over the limit is answered as if a command had returned 0, with no ack
            // before it. The reader leaves the frame in its buffer and cannot get past it, so the
            // connection ends here.
            Send(connection, "result", "0");
            Close(connection);
            return;
        case CChannelFrameReader::Malformed:
            Send(connection, "refused", "malformed frame");
            Close(connection);
            return;
        }
    }
}

// Called when no whole frame is left: it starts the time-out if bytes remain and stops it if the
// buffer is empty.
void CChannelServer::ArmPartialTimer(const ConnectionPtr& connection) {
    if (!connection->reader.HasPartial()) {
        if (connection->timer) m_dispatcher.StopTimer(connection->timer);
        connection->timer = 0;
        return;
    }
    // A running timer is not restarted by further bytes. With 2000 ms, a peer that sends one byte
    // of a frame each second is closed after two seconds, however much it has sent by then.
    if (connection->timer) return;
    std::weak_ptr<Connection> weak = connection;
    connection->timer = m_dispatcher.StartTimer(m_partialTimeoutMs, [this, weak] {
        ConnectionPtr c = weak.lock();
        if (!c) return;
        // The timer has fired and its id is spent, so Close must not try to stop it.
        c->timer = 0;
        Close(c);
    });
}

void CChannelServer::Handle(const ConnectionPtr& connection, const CChannelFrame& frame) {
    if (frame.verb == "connect") {
        // A connection names its topic once; a second connect is refused just like an unknown
        // topic, and both end the connection.
        if (!connection->topic.empty() || !m_topics.count(frame.text)) {
            Send(connection, "refused", "no such topic");
            Close(connection);
            return;
        }
        connection->topic = frame.text;
        Send(connection, "ack");
        return;
    }
    if (connection->topic.empty()) {
        Send(connection, "refused", "no topic");
        Close(connection);
        return;
    }
    // The name was found in the map when the connection took it, so this lookup does not add an
    // entry.
    IChannelTopic* topic = m_topics[connection->topic];
    if (frame.verb == "execute") {
        HandleExecute(connection, frame.text);
    } else if (frame.verb == "advise") {
        // Unlike a bad connect, a refused item leaves the connection open for further requests.
        if (topic->CanAdvise(frame.text)) {
            connection->advised.insert(frame.text);
            Send(connection, "ack");
        } else {
            Send(connection, "refused", "no such item");
        }
    } else if (frame.verb == "unadvise") {
        // Erasing an item that was not advised does nothing, and the request is acknowledged all
        // the same.
        connection->advised.erase(frame.text);
        Send(connection, "ack");
    } else {
        Send(connection, "refused", "unknown request");
    }
}

// Sends ack, runs the command and sends its result, in that order; if the ack cannot be sent, the
// command does not run. The executing flag belongs to the server, so one client's command makes
// the commands of every other client and topic busy too. If the connection was closed while the
// command ran, its result is dropped.
void CChannelServer::HandleExecute(const ConnectionPtr& connection, const std::string& text) {
    IChannelTopic* topic = m_topics[connection->topic];
    // Commands never run nested: a request that arrives while others run is busy too.
    if (m_executing || topic->IsBusy()) {
        Send(connection, "busy");
        return;
    }
    if (!Send(connection, "ack")) return;
    // The commands may pump the loop; the connection stays alive through them.
    ConnectionPtr keep = connection;
    m_executing = true;
    const int result = topic->Execute(text);
    m_executing = false;
    if (keep->fd >= 0) Send(keep, "result", std::to_string(result));
}

// The receivers are collected first because Send may close a connection, which erases it from the
// map and would break a loop over it. Only clients whose socket took the whole frame are counted.
int CChannelServer::Post(const std::string& topic, const std::string& item, const std::string& text) {
    std::vector<ConnectionPtr> targets;
    for (const auto& [fd, c] : m_connections)
        if (c->topic == topic && c->advised.count(item)) targets.push_back(c);
    int sent = 0;
    for (const ConnectionPtr& c : targets) sent += Send(c, "data", item + "\n" + text) ? 1 : 0;
    return sent;
}

bool CChannelServer::Send(const ConnectionPtr& connection, const std::string& verb, const std::string& text) {
    if (connection->fd < 0) return false;
    // A peer that does not take its answers is dropped rather than waited for.
    if (ipc::SendNow(connection->fd, EncodeChannelFrame(verb, text))) return true;
    // Part of the frame may already be out, and anything sent after it would be read as the rest
    // of that frame, so the stream cannot be used further.
    Close(connection);
    return false;
}

void CChannelServer::Close(const ConnectionPtr& closing) {
    // Makes a second Close harmless, which matters because a failed Send inside Handle closes
    // first and Handle then closes again.
    if (closing->fd < 0) return;
    // The reference may be the map's own entry, erased below.
    const ConnectionPtr connection = closing;
    // The watch and the map entry, which is keyed by the descriptor, go while the number is still
    // ours; after close the system may give it to the next client.
    m_dispatcher.Unwatch(connection->watch);
    if (connection->timer) m_dispatcher.StopTimer(connection->timer);
    connection->timer = 0;
    m_connections.erase(connection->fd);
    ::close(connection->fd);
    // OnReadable's loop and Post's list may still hold the connection and learn from this that it
    // is closed.
    connection->fd = -1;
}
