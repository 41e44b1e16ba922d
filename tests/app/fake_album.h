// A stand-in for the album program on the command channel: the service "OrvaMk7" with the topics
// "System", "Snapshots" and "Thumbnails" (item "Update"). Each connection has a thread of its own, so
// requests of several clients may overlap; it records the requests and the most outstanding at once,
// can hold each request for a while, refuse advises, and push a path to the advised clients.
#pragma once

#include "platform/ipc/channel_frame.h"
#include "platform/ipc/unix_socket.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

// Start opens the listening socket and starts an accept thread, which gives each client a Conn and
// a thread running Serve. Serve feeds received bytes to a frame reader and passes complete frames
// to Handle, which answers through Reply. m_mutex guards the connection list, the topics, the
// advised flags and the request log, because the test's own thread reads them through the getters
// and Push. A second mutex in each Conn keeps frames sent by Reply and Push from mixing. Stop
// clears m_running, which the loops look at every 20 ms, so onExecute should be set before Start
// and left alone until Stop returns.
class FakeAlbum {
public:
    explicit FakeAlbum(std::string folder) : m_folder(std::move(folder)) {}
    ~FakeAlbum() { Stop(); }
    FakeAlbum(const FakeAlbum&) = delete;
    FakeAlbum& operator=(const FakeAlbum&) = delete;

    std::string SocketPath() const { return ipc::SocketPathIn(m_folder, "OrvaMk7"); }

    // Listens under a temporary name, then renames into place.
    bool Start() {
        const std::string temp = m_folder + "/.OrvaMk7.fake.tmp";
        ::unlink(temp.c_str());
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::snprintf(address.sun_path, sizeof address.sun_path, "%s", temp.c_str());
        // The final name appears only after listen has succeeded, so a client that finds the
        // socket can connect to it at once.
        if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 16) != 0 ||
            ::rename(temp.c_str(), SocketPath().c_str()) != 0) {
            if (fd >= 0) ::close(fd);
            return false;
        }
        // Both values must be set before the thread starts: with m_running still false, AcceptLoop
        // would return at once.
        m_listen = fd;
        m_running = true;
        m_acceptor = std::thread([this] { AcceptLoop(); });
        return true;
    }

    // Ends every connection and removes the socket.
    void Stop() {
        // Only the first call after a successful Start goes on, so the destructor may follow an
        // explicit Stop, or a Start that failed.
        if (!m_running.exchange(false)) return;
        // The acceptor ends first, so no connection can be added after the list has been taken.
        m_acceptor.join();
        std::list<std::shared_ptr<Conn>> conns;
        {
            std::lock_guard lock(m_mutex);
            // The list is taken under the lock but joined outside it: connection threads lock
            // m_mutex in Handle and would otherwise wait for Stop while Stop waits for them.
            conns.swap(m_conns);
        }
        for (auto& conn : conns) conn->thread.join();
        // Descriptors are closed only after every thread has ended, so none can use a number that
        // the system has given out again.
        for (auto& conn : conns) ::close(conn->fd);
        ::close(m_listen);
        ::unlink(SocketPath().c_str());
    }

    // Sends path as the data of "Update" to every client of the topic that advised it; how many.
    int Push(const std::string& topic, const std::string& path) {
        int sent = 0;
        std::lock_guard lock(m_mutex);
        for (auto& conn : m_conns) {
            // The order is m_mutex, then write. Handle releases m_mutex before it calls Reply, so
            // the two cannot block each other.
            std::lock_guard write(conn->write);
            if (conn->topic == topic && conn->advised && ipc::SendNow(conn->fd, EncodeChannelFrame("data", "Update\n" + path)))
                ++sent;
        }
        return sent;
    }

    int AdvisedCount(const std::string& topic) {
        std::lock_guard lock(m_mutex);
        // A client that hung up stays in the list until Stop; gone keeps it out of the count.
        return int(std::count_if(m_conns.begin(), m_conns.end(),
                                 [&](const auto& c) { return c->topic == topic && c->advised && !c->gone; }));
    }
    int AdviseRequests(const std::string& topic) {
        std::lock_guard lock(m_mutex);
        // Refused requests count too. Slot 0 is "Snapshots", slot 1 is used for other names.
        return m_adviseRequests[topic == "Snapshots" ? 0 : 1];
    }
    std::vector<std::string> Requests() {
        std::lock_guard lock(m_mutex);
        return m_requests;
    }
    int MaxOutstanding() const { return m_maxOutstanding; }
    int Outstanding() const { return m_outstanding; }

    std::atomic<int> holdMs{0};           // how long each execute takes
    std::atomic<bool> refuseAdvise{false};
    // Called without a lock, before the hold and the result, and possibly on several threads at
    // once.
    std::function<void(const std::string& text)> onExecute;   // on the connection's thread

private:
    // topic and advised change under the album's m_mutex; gone is atomic because Serve sets it
    // without that lock.
    struct Conn {
        int fd = -1;
        std::string topic;
        bool advised = false;
        std::atomic<bool> gone{false};
        std::mutex write;
        std::thread thread;
    };

    void AcceptLoop() {
        while (m_running) {
            pollfd p{m_listen, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            const int fd = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0) continue;
            auto conn = std::make_shared<Conn>();
            conn->fd = fd;
            std::lock_guard lock(m_mutex);
            m_conns.push_back(conn);
            // The thread gets a bare pointer; the list entry keeps the Conn alive until Stop has
            // joined the thread.
            conn->thread = std::thread([this, raw = conn.get()] { Serve(*raw); });
        }
    }

    void Reply(Conn& conn, const std::string& verb, const std::string& text = std::string()) {
        std::lock_guard write(conn.write);
        ipc::SendNow(conn.fd, EncodeChannelFrame(verb, text));
    }

    void Serve(Conn& conn) {
        CChannelFrameReader reader;
        char buffer[4096];
        while (m_running && !conn.gone) {
            pollfd p{conn.fd, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            const ssize_t n = ::recv(conn.fd, buffer, sizeof buffer, MSG_DONTWAIT);
            if (n <= 0) {
                // The descriptor stays open until Stop; here the connection is only marked and
                // shut down.
                conn.gone = true;
                break;
            }
            reader.Feed(buffer, size_t(n));
            CChannelFrame frame;
            while (reader.Next(frame) == CChannelFrameReader::Ready) Handle(conn, frame);
        }
        ::shutdown(conn.fd, SHUT_RDWR);
    }

    // Runs on the connection's thread, so one client's requests are served one after another and
    // only different clients overlap.
    void Handle(Conn& conn, const CChannelFrame& frame) {
        if (frame.verb == "connect") {
            const bool known = frame.text == "System" || frame.text == "Snapshots" || frame.text == "Thumbnails";
            {
                std::lock_guard lock(m_mutex);
                if (known) conn.topic = frame.text;
            }
            Reply(conn, known ? "ack" : "refused", known ? "" : "no such topic");
        } else if (frame.verb == "advise") {
            const bool ok = !refuseAdvise && frame.text == "Update" && conn.topic != "System";
            {
                std::lock_guard lock(m_mutex);
                if (conn.topic != "System") ++m_adviseRequests[conn.topic == "Snapshots" ? 0 : 1];
                if (ok) conn.advised = true;
            }
            Reply(conn, ok ? "ack" : "refused", ok ? "" : "not now");
        } else if (frame.verb == "unadvise") {
            {
                std::lock_guard lock(m_mutex);
                conn.advised = false;
            }
            Reply(conn, "ack");
        } else if (frame.verb == "execute") {
            // The ack goes out before the work and "result" after it, so a client can tell
            // acceptance from completion.
            Reply(conn, "ack");
            const int now = ++m_outstanding;
            // Raises the maximum without a lock. With now at 2 and the maximum at 1, 2 is stored;
            // if another thread has meanwhile stored 3, the failed exchange reloads seen as 3 and
            // the loop ends.
            for (int seen = m_maxOutstanding; now > seen && !m_maxOutstanding.compare_exchange_weak(seen, now);) {}
            {
                std::lock_guard lock(m_mutex);
                m_requests.push_back(frame.text);
            }
            if (onExecute) onExecute(frame.text);
            // Short steps let Stop, or a lowered holdMs, cut the wait short. A hold of 25 takes
            // three steps, about 30 ms.
            for (int waited = 0; waited < holdMs && m_running; waited += 10)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            // Lowered before the result is sent, so a client holding its result no longer counts
            // in Outstanding.
            --m_outstanding;
            Reply(conn, "result", "1");
        } else {
            Reply(conn, "refused", "unknown verb");
        }
    }

    std::string m_folder;
    int m_listen = -1;
    std::atomic<bool> m_running{false};
    std::thread m_acceptor;
    std::mutex m_mutex;
    std::list<std::shared_ptr<Conn>> m_conns;
    std::vector<std::string> m_requests;
    int m_adviseRequests[2] = {0, 0};
    std::atomic<int> m_outstanding{0}, m_maxOutstanding{0};
};
