// The command channel between a server and its clients: answers in their order, busy, the user check,
// the socket's folder and modes, a socket left by a killed server, and every way a peer can stall
// ending in a refusal or a time-out.
#include "platform/ipc/channel_client.h"
#include "platform/ipc/channel_server.h"
#include "platform/ipc/poll_dispatcher.h"
#include "platform/ipc/service_watcher.h"
#include "platform/ipc/unix_socket.h"
#include "tests/platform/ipc/channel_fixture.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// Runs a channel server on its own thread, or in a child process where it must be killed, and
// talks to it with CChannelClient or a raw socket. A client connects to a topic, and an execute
// then gets two answers: an acknowledgement at once and a result when the commands end. HeldTopic
// lets a test stretch the time between the two. Its result is the length of the command text,
// which shows that the text arrived whole. Waits have a limit, and where a peer stalls the elapsed
// time is checked as well.
long long MsSince(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// True when the peer closed fd within ms, having sent nothing.
bool ClosedUnanswered(int fd, int ms) {
    // POLLIN also reports a closed peer, so one poll covers both data and the end of the stream. A
    // time-out or a failed poll counts as not closed.
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, ms) <= 0) return false;
    char c;
    const ssize_t n = ::recv(fd, &c, 1, 0);
    // Closing a Unix socket that still holds unread data gives the other side ECONNRESET instead
    // of a plain end of stream, so both mean closed. One byte received means the peer did answer.
    return n == 0 || (n < 0 && errno == ECONNRESET);
}

class ChannelTest : public ::testing::Test {
protected:
    // Builds the path by the server's own rule for a folder and service, so clients and raw
    // sockets look where StartIn put it.
    std::string Socket() const { return ipc::SocketPathIn(m_dir.path().string(), ServerThread::kService); }
    TempDir m_dir;
};

TEST_F(ChannelTest, AnExecuteIsAcknowledgedBeforeItsCommandsRunAndAnsweredWithTheirResult) {
    ServerThread s(m_dir.path().string());
    ASSERT_TRUE(s.started) << s.error.c_str();
    // Must be set before the execute is sent: release starts out true, and the command would
    // otherwise finish at once.
    s.topic.release = false;
    CChannelClient client;
    ASSERT_EQ(client.ConnectPath(Socket(), "System", 2000), CChannelClient::Ok);
    ASSERT_EQ(client.Execute("[quit()]", 2000), CChannelClient::Ok);
    // The ack came while the commands were still held.
    EXPECT_EQ(s.topic.finished, 0);
    int result = -1;
    // Running out of time must not lose the answer: the same client gets it from the second wait,
    // after the release.
    EXPECT_EQ(client.WaitResult(result, 100), CChannelClient::TimedOut);
    s.topic.release = true;
    ASSERT_EQ(client.WaitResult(result, 5000), CChannelClient::Ok);
    // The length of "[quit()]" is 8.
    EXPECT_EQ(result, 8);
    EXPECT_EQ(s.topic.finished, 1);
}

TEST_F(ChannelTest, ABusyTopicOrARunningExecuteAnswersBusyAndRunsNothing) {
    ServerThread s(m_dir.path().string());
    ASSERT_TRUE(s.started);
    CChannelClient first, second;
    ASSERT_EQ(first.ConnectPath(Socket(), "System", 2000), CChannelClient::Ok);
    ASSERT_EQ(second.ConnectPath(Socket(), "System", 2000), CChannelClient::Ok);

    s.topic.busy = true;
    EXPECT_EQ(first.Execute("[print(1)]", 2000), CChannelClient::Busy);
    // A busy topic is refused before its Execute is entered, so the counter has not moved.
    EXPECT_EQ(s.topic.started, 0);

    // From here the refusals can no longer come from the topic's busy flag. They have to come from
    // the server knowing that an execute is running.
    s.topic.busy = false;
    s.topic.release = false;
    ASSERT_EQ(first.Execute("[print(1)]", 2000), CChannelClient::Ok);
    // While it runs (and pumps the loop) neither client gets another one in.
    EXPECT_EQ(second.Execute("[quit()]", 2000), CChannelClient::Busy);
    EXPECT_EQ(first.Execute("[quit()]", 2000), CChannelClient::Busy);
    s.topic.release = true;
    int result = -1;
    ASSERT_EQ(first.WaitResult(result, 5000), CChannelClient::Ok);
    // 10 is the length of "[print(1)]". The refused "[quit()]" would have given 8, so the result
    // belongs to the first command.
    EXPECT_EQ(result, 10);
    EXPECT_EQ(s.topic.started, 1);
}

TEST_F(ChannelTest, APeerOfAnotherUserIsClosedUnread) {
    // A server expecting another user closes ours without an answer.
    {
        // The setup function runs before the server starts, so no client can get in under the
        // default user. Adding 1 to our own id gives one that this process cannot match.
        ServerThread s(m_dir.path().string(), [](CChannelServer& server) { server.SetExpectedUid(::geteuid() + 1); });
        ASSERT_TRUE(s.started);
        CChannelClient client;
        EXPECT_NE(client.ConnectPath(Socket(), "System", 2000), CChannelClient::Ok);
        // And a client refuses a server of another user.
        CChannelClient picky;
        picky.SetExpectedUid(::geteuid() + 1);
        // The check works in both directions: here it is the client that turns away a server not
        // run by the user it expects.
        EXPECT_EQ(picky.ConnectPath(Socket(), "System", 2000), CChannelClient::Refused);
    }
    if (::geteuid() != 0) GTEST_SKIP() << "a process of another user needs root";
    ServerThread s(m_dir.path().string());
    ASSERT_TRUE(s.started);
    // Let the other user reach the socket, so only the server's own check stands in the way.
    ::chmod(m_dir.path().c_str(), 0755);
    ::chmod(Socket().c_str(), 0666);
    // The child leaves through _exit on each path, so it runs neither the destructors nor the test
    // framework's code it inherited from the parent.
    const pid_t child = fork();
    if (child == 0) {
        // The group has to change first, because a process that has given up root may no longer
        // change it.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) _exit(2);
        const int fd = ipc::ConnectTo(Socket());
        if (fd < 0) _exit(3);
        // Both frames go out together without waiting for an answer, so a server that read them
        // before checking the user would have a command ready to run.
        const std::string request = EncodeChannelFrame("connect", "System") + EncodeChannelFrame("execute", "[quit()]");
        ipc::SendNow(fd, request);
        // Exit codes tell the failures apart: 2 for the change of user, 3 for the connection, 4
        // for a server that answered or kept the socket open.
        _exit(ClosedUnanswered(fd, 3000) ? 0 : 4);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(s.topic.started, 0);
}

TEST_F(ChannelTest, TheSocketIsPrivateInAPrivateFolder) {
    const char* old = std::getenv("XDG_RUNTIME_DIR");
    // Copied before setenv, which may invalidate the pointer from getenv. Afterwards old only
    // tells whether the variable was set at all.
    const std::string saved = old ? old : "";
    ::setenv("XDG_RUNTIME_DIR", m_dir.path().c_str(), 1);
    // A folder made too open before is narrowed.
    ::mkdir(m_dir.file("calderine").c_str(), 0755);
    ::chmod(m_dir.file("calderine").c_str(), 0755);
    {
        CPollDispatcher loop;
        CChannelServer server(ServerThread::kService, loop);
        CString error;
        ASSERT_TRUE(server.Start(&error)) << error.c_str();
        EXPECT_EQ(server.SocketPath(), m_dir.file("calderine") + "/QvTest.sock");
        struct stat folder {}, socket {};
        ASSERT_EQ(::stat(m_dir.file("calderine").c_str(), &folder), 0);
        // lstat looks at the entry itself, so a symbolic link to a socket would not pass as one.
        ASSERT_EQ(::lstat(server.SocketPath().c_str(), &socket), 0);
        EXPECT_EQ(folder.st_mode & 0777, 0700u);
        EXPECT_TRUE(S_ISSOCK(socket.st_mode));
        EXPECT_EQ(socket.st_mode & 0777, 0600u);
        server.Stop();
        // Stop has to remove the socket file, not just close it.
        EXPECT_NE(::access(server.SocketPath().c_str(), F_OK), 0);
    }
    if (old) ::setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
    else ::unsetenv("XDG_RUNTIME_DIR");
}

TEST_F(ChannelTest, ASocketLeftByAKilledServerIsReplacedButALiveOneIsNot) {
    // The child reports through this pipe once its server has started, so the parent neither
    // guesses a delay nor kills it too early.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = fork();
    if (child == 0) {
        CPollDispatcher loop;
        CChannelServer server(ServerThread::kService, loop);
        const char ok = server.StartIn(m_dir.path().string()) ? 1 : 0;
        if (::write(ready[1], &ok, 1) != 1) _exit(1);
        // Serves until it is killed. SIGKILL lets no destructor run, which is what leaves the
        // socket file behind.
        for (;;) loop.RunOnce(1000);
    }
    char ok = 0;
    ASSERT_EQ(::read(ready[0], &ok, 1), 1);
    ASSERT_EQ(ok, 1);
    {
        // The live server keeps its name.
        CPollDispatcher loop;
        CChannelServer second(ServerThread::kService, loop);
        EXPECT_FALSE(second.StartIn(m_dir.path().string()));
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    ::close(ready[0]);
    ::close(ready[1]);
    // Confirms that the stale file is really there; without it the start below would prove nothing
    // about replacing one.
    ASSERT_EQ(::access(Socket().c_str(), F_OK), 0);

    ServerThread s(m_dir.path().string());
    ASSERT_TRUE(s.started) << s.error.c_str();
    CChannelClient client;
    ASSERT_EQ(client.ConnectPath(Socket(), "System", 2000), CChannelClient::Ok);
    ASSERT_EQ(client.Execute("[new()]", 2000), CChannelClient::Ok);
    int result = -1;
    EXPECT_EQ(client.WaitResult(result, 2000), CChannelClient::Ok);
    // The length of "[new()]" is 7, so the new server, not just its file, is answering.
    EXPECT_EQ(result, 7);
}

TEST_F(ChannelTest, HalfFramesOversizedFramesAndSilentServersNeverHang) {
    // Limits small enough to reach quickly: 1000 bytes for a frame and 200 ms for an unfinished
    // one.
    ServerThread s(m_dir.path().string(), [](CChannelServer& server) {
        server.SetFrameLimit(1000);
        server.SetPartialTimeout(200);
    });
    ASSERT_TRUE(s.started);

    // Half a frame: dropped after the time-out.
    const int half = ipc::ConnectTo(Socket());
    ASSERT_GE(half, 0);
    const std::string frame = EncodeChannelFrame("connect", "System");
    // Three bytes are held back and the socket stays open, so the server can end this only by its
    // own time-out.
    ASSERT_TRUE(ipc::SendNow(half, frame.substr(0, frame.size() - 3)));
    Clock::time_point start = Clock::now();
    EXPECT_TRUE(ClosedUnanswered(half, 3000));
    EXPECT_LT(MsSince(start), 2000);
    ::close(half);

    // A frame over the limit: result 0, closed, nothing run.
    CChannelClient client;
    ASSERT_EQ(client.ConnectPath(Socket(), "System", 2000), CChannelClient::Ok);
    // The 2000 letters alone exceed the limit of 1000. The client sees a refusal and has lost its
    // connection, so it would have to connect again.
    EXPECT_EQ(client.Execute("[open(\"" + std::string(2000, 'a') + "\")]", 2000), CChannelClient::Refused);
    EXPECT_EQ(s.topic.started, 0);
    EXPECT_FALSE(client.IsConnected());

    // A server that accepts nothing: the client's wait ends.
    const std::string silentPath = m_dir.file("Silent.sock");
    const int silent = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof(address.sun_path), "%s", silentPath.c_str());
    ASSERT_EQ(::bind(silent, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    // Listening is enough for the connection itself to succeed. Nobody calls accept, so the client
    // gets through to the socket and then waits for an answer that does not come.
    ASSERT_EQ(::listen(silent, 4), 0);
    CChannelClient waiting;
    start = Clock::now();
    EXPECT_EQ(waiting.ConnectPath(silentPath, "System", 300), CChannelClient::TimedOut);
    EXPECT_LT(MsSince(start), 1500);
    ::close(silent);
}

TEST_F(ChannelTest, AdvisedClientsGetThePostedData) {
    ServerThread s(m_dir.path().string());
    ASSERT_TRUE(s.started);
    CChannelClient client;
    ASSERT_EQ(client.ConnectPath(Socket(), "System", 2000), CChannelClient::Ok);
    // HeldTopic allows advises on "Update" alone.
    EXPECT_EQ(client.Advise("Other", 2000), CChannelClient::Refused);
    ASSERT_EQ(client.Advise("Update", 2000), CChannelClient::Ok);
    // Post runs on the server's thread and returns how many clients it reached: 1 here, 0 for an
    // item nobody advises and 0 again after Unadvise.
    EXPECT_EQ(s.Run([&] { return s.server.Post("System", "Update", "/pictures/a (1).tif"); }), 1);
    EXPECT_EQ(s.Run([&] { return s.server.Post("System", "Other", "x"); }), 0);
    std::string item, text;
    ASSERT_EQ(client.WaitData(item, text, 2000), CChannelClient::Ok);
    EXPECT_EQ(item, "Update");
    EXPECT_EQ(text, "/pictures/a (1).tif");
    ASSERT_EQ(client.Unadvise("Update", 2000), CChannelClient::Ok);
    EXPECT_EQ(s.Run([&] { return s.server.Post("System", "Update", "/b.tif"); }), 0);
    // A topic that does not exist is refused.
    CChannelClient lost;
    EXPECT_EQ(lost.ConnectPath(Socket(), "Nothing", 2000), CChannelClient::Refused);
}

TEST_F(ChannelTest, AServiceIsSeenWhenItsSocketLandsAndWhenItGoes) {
    // The watcher and the server share this loop on the test's thread, so the callbacks run inside
    // RunUntil and the vectors need no lock.
    CPollDispatcher loop;
    CServiceWatcher watcher(loop);
    std::vector<std::string> appeared, removed;
    watcher.OnAppeared([&](const std::string& service) { appeared.push_back(service); });
    watcher.OnRemoved([&](const std::string& service) { removed.push_back(service); });
    ASSERT_TRUE(watcher.StartIn(m_dir.path().string()));
    // Asked before the server starts, so the later presence must come from noticing the new socket
    // and not from the first look at the folder.
    EXPECT_FALSE(watcher.IsPresent(ServerThread::kService));

    CChannelServer server(ServerThread::kService, loop);
    ASSERT_TRUE(server.StartIn(m_dir.path().string()));
    EXPECT_TRUE(loop.RunUntil([&] { return !appeared.empty(); }, 2000));
    EXPECT_TRUE(watcher.IsPresent(ServerThread::kService));
    server.Stop();
    EXPECT_TRUE(loop.RunUntil([&] { return !removed.empty(); }, 2000));
    // The temporary name the socket was bound under is no service.
    EXPECT_EQ(appeared, std::vector<std::string>{ServerThread::kService});
    // Exactly one removal, matching the one appearance.
    EXPECT_EQ(removed, std::vector<std::string>{ServerThread::kService});
}

}  // namespace
