/*
 * Drives the file, TCP and LPR channels through a print job: Open, BeginJob with the announced
 * size, Write until the bytes are taken, EndJob with 0 for a finished or 1 for an aborted job, and
 * Close. The network channels talk to a LoopbackServer whose handler runs beside the test, so a
 * test joins the server before it reads what the handler collected. When a call returns false,
 * LastError holds the cause as a port_error value.
 */
#include "platform/ports/file_channel.h"
#include "platform/ports/lpr_channel.h"
#include "platform/ports/port_errors.h"
#include "platform/ports/socket_channel.h"

#include "tests/support/loopback_server.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Writes all bytes through the channel as the print thread does: partial writes are written again.
bool WriteAllBytes(CPortChannel& channel, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        DWORD written = 0;
        bool ok = channel.Write(bytes.data() + done, DWORD(bytes.size() - done), &written);
        // Bytes taken before a failure count too. A successful Write must take at least one byte,
        // or this loop would not end.
        done += written;
        if (!ok) return false;
    }
    return true;
}

TEST(FileChannel, WritesAJobIntoAFileAndEmptiesItOnTheNextOpen) {
    TempDir dir;
    // The old text is longer on purpose: without emptying the file the result would be
    // "helloontents that are longer".
    WriteWholeFile(dir.file("out.prn"), "old contents that are longer");
    CFileChannel channel(CFileChannel::Kind::file, dir.file("out.prn"));
    ASSERT_TRUE(channel.Open());
    ASSERT_TRUE(channel.BeginJob(5, 0));
    ASSERT_TRUE(WriteAllBytes(channel, "hello"));
    EXPECT_TRUE(channel.EndJob(0));
    channel.Close();
    EXPECT_EQ(ReadWholeFile(dir.file("out.prn")), "hello");
}

TEST(FileChannel, RefusesWhatIsNotItsKind) {
    TempDir dir;
    WriteWholeFile(dir.file("plain"), "x");
    // A device must not be a plain file and a file must not be a device. A missing file in an
    // existing folder could be created, so the file case uses a missing folder; an empty path has
    // an error of its own.
    struct Case {
        CFileChannel::Kind kind;
        std::string path;
        DWORD error;
    } cases[] = {
        {CFileChannel::Kind::device, dir.file("plain"), port_error::kBadDevice},
        {CFileChannel::Kind::file, "/dev/null", port_error::kBadDevice},
        {CFileChannel::Kind::file, dir.file("none/out.prn"), port_error::kFileNotFound},
        {CFileChannel::Kind::device, dir.file("missing-device"), port_error::kFileNotFound},
        {CFileChannel::Kind::file, "", port_error::kPathNotFound},
    };
    for (const Case& c : cases) {
        CFileChannel channel(c.kind, c.path);
        EXPECT_FALSE(channel.Open()) << c.path;
        EXPECT_EQ(channel.LastError(), c.error) << c.path;
    }
    CFileChannel device(CFileChannel::Kind::device, "/dev/null");
    ASSERT_TRUE(device.Open());
    EXPECT_TRUE(WriteAllBytes(device, std::string(100000, 'x')));
}

TEST(FileChannel, AFifoWithoutReaderIsNotReady) {
    TempDir dir;
    ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0600), 0);
    CFileChannel channel(CFileChannel::Kind::file, dir.file("fifo"));
    // A plain open for writing would block here until a reader came; the channel has to return at
    // once with kNotReady.
    EXPECT_FALSE(channel.Open());
    EXPECT_EQ(channel.LastError(), port_error::kNotReady);
}

TEST(TcpChannel, SendsTheBytesAndClosesGracefully) {
    LoopbackServer server;
    std::string received;
    server.Serve([&](int fd) { received = ReadUntilClosed(fd); });
    CTcpChannel channel(server.target(), 2000);
    ASSERT_TRUE(channel.Open());
    std::string data(300000, '\0');
    // The pattern runs through all 256 byte values before it repeats, since 7 is odd, so most lost
    // or shifted bytes show up in the comparison.
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = char(i * 7);
    ASSERT_TRUE(channel.BeginJob(DWORD(data.size()), 0));
    ASSERT_TRUE(WriteAllBytes(channel, data));
    EXPECT_TRUE(channel.EndJob(0));
    // The handler reads until the connection closes, so Close has to come before Join or both
    // sides would wait for each other.
    channel.Close();
    server.Join();
    EXPECT_EQ(received, data);
}

TEST(TcpChannel, AWriteThatFindsNoRoomEndsWithTheWriteTimeOut) {
    LoopbackServer server(4096);
    std::atomic<bool> done{false};
    // The handler keeps the connection open but never reads, so the buffers on both sides fill up.
    server.Serve([&](int) {
        while (!done) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    });
    CTcpChannel channel(server.target(), 2000);
    ASSERT_TRUE(channel.Open());
    COMMTIMEOUTS timeouts;
    // The current values are fetched first so that only the write time-out changes.
    ASSERT_TRUE(channel.GetTimeouts(timeouts));
    timeouts.WriteTotalTimeoutConstant = 100;
    ASSERT_TRUE(channel.SetTimeouts(timeouts));
    std::string block(1 << 20, 'x');
    DWORD written = 0;
    bool ok = true;
    // 200 blocks of 1 MiB are far more than the socket buffers hold, so a write must fail before
    // the loop runs out.
    for (int i = 0; i < 200 && ok; ++i) ok = channel.Write(block.data(), DWORD(block.size()), &written);
    EXPECT_FALSE(ok);
    EXPECT_EQ(channel.LastError(), port_error::kCounterTimeout);
    // Bytes taken in part are reported by a successful write; the one that times out has taken
    // none.
    EXPECT_EQ(written, 0u);
    channel.EndJob(1);
    // Lets the handler leave its loop, so that the server's thread can end.
    done = true;
}

TEST(TcpChannel, ReportsWhatGoesWrongWhenConnecting) {
    // Port 0 lets the system choose a free port. The socket stays bound, so no other program can
    // take the port, but it never listens, so a connection is refused.
    int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    ASSERT_EQ(::bind(probe, reinterpret_cast<sockaddr*>(&address), size), 0);
    // Fills in the port the system chose, in network byte order, hence ntohs below.
    ASSERT_EQ(::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &size), 0);
    const std::string closedPort = "127.0.0.1:" + std::to_string(ntohs(address.sin_port));  // bound, not listening

    // A target without a port and one above 65535 are refused as parameters; names under .invalid
    // are reserved and never resolve.
    struct Case {
        std::string target;
        DWORD error;
    } cases[] = {
        {closedPort, port_error::kConnectionRefused},
        {"127.0.0.1", port_error::kInvalidParameter},
        {"127.0.0.1:70000", port_error::kInvalidParameter},
        {"no-such-host.invalid:9100", port_error::kHostNotFound},
    };
    for (const Case& c : cases) {
        CTcpChannel channel(c.target, 1000);
        EXPECT_FALSE(channel.Open()) << c.target;
        EXPECT_EQ(channel.LastError(), c.error) << c.target;
    }
    ::close(probe);
}

TEST(SplitHostPort, TakesHostsPortsAndBracketedAddresses) {
    // Without a port the default 515 applies. Brackets keep the colons of an IPv6 address apart
    // from the one before the port. An empty host, port 0, characters after the digits and an open
    // bracket are refused.
    struct Case {
        const char* text;
        bool ok;
        const char* host;
        std::uint16_t port;
    } cases[] = {
        {"printer:9100", true, "printer", 9100}, {"printer", true, "printer", 515}, {"[::1]:631", true, "::1", 631},
        {"[::1]", true, "::1", 515},             {":9100", false, "", 0},           {"p:0", false, "", 0},
        {"p:12x", false, "", 0},                 {"[::1", false, "", 0},
    };
    for (const Case& c : cases) {
        std::string host;
        std::uint16_t port = 0;
        ASSERT_EQ(SplitHostPort(c.text, 515, host, port), c.ok) << c.text;
        if (!c.ok) continue;
        EXPECT_EQ(host, c.host);
        EXPECT_EQ(port, c.port);
    }
}

// What a small LPR server received in one "receive job" session.
struct LprSession {
    std::string queue;
    std::vector<std::string> controlFiles, dataFiles, dataNames, controlNames;
    bool aborted = false;
};

// Answers the RFC 1179 receive-job exchange: every command line and every file gets a 0 byte.
void ServeLpr(int fd, LprSession& session, char refuseWith = 0) {
    std::string line = ReadLine(fd);
    // A receive-job line is the byte 2, the queue and a line feed: "\x02raw\n" has 5 characters,
    // and the 3 from position 1 are "raw".
    if (line.size() < 2 || line[0] != '\x02') return;
    session.queue = line.substr(1, line.size() - 2);
    // A zero byte accepts the job. Any other byte refuses it, and the session ends there.
    SendBytes(fd, std::string(1, refuseWith));
    if (refuseWith) return;
    for (;;) {
        line = ReadLine(fd);
        // An empty line means the client closed the connection between two files, which is the
        // normal end of a job.
        if (line.empty()) return;
        if (line == "\x01\n") {
            session.aborted = true;
            return;
        }
        // A file line is a code, the byte count, a blank, the name and a line feed. In "\x03" "10
        // dfA1x\n" the blank is at 3, so the count is the 2 characters from position 1 and the
        // name the 5 from position 4.
        std::size_t blank = line.find(' ');
        std::size_t count = std::stoul(line.substr(1, blank - 1));
        std::string name = line.substr(blank + 1, line.size() - blank - 2);
        SendBytes(fd, std::string(1, '\0'));
        std::string content = ReadBytes(fd, count);
        std::string end = ReadBytes(fd, 1);
        // The content must be complete and followed by a zero byte; otherwise the file is not
        // stored and the session counts as aborted.
        if (content.size() != count || end != std::string(1, '\0')) {
            session.aborted = true;
            return;
        }
        (line[0] == '\x02' ? session.controlFiles : session.dataFiles).push_back(content);
        (line[0] == '\x02' ? session.controlNames : session.dataNames).push_back(name);
        // The second answer confirms the file itself; the one before the content only confirmed
        // the command line.
        SendBytes(fd, std::string(1, '\0'));
    }
}

TEST(LprChannel, SendsEachCopyAsADataFileWithItsControlFile) {
    LoopbackServer server;
    LprSession session;
    server.Serve([&](int fd) { ServeLpr(fd, session); });
    const std::string data = "%!PS job bytes\n" + std::string(70000, 'z');
    CLprChannel channel(server.target(), "raw", 2000);
    ASSERT_TRUE(channel.Open());
    // The announced size is that of one copy, 15 + 70000 = 70015 bytes. Once that many are written
    // the data file is complete, and further bytes begin the next copy.
    ASSERT_TRUE(channel.BeginJob(DWORD(data.size()), 0));
    ASSERT_TRUE(WriteAllBytes(channel, data));
    ASSERT_TRUE(WriteAllBytes(channel, data));  // a second copy
    EXPECT_TRUE(channel.EndJob(0));
    channel.Close();
    server.Join();

    EXPECT_EQ(session.queue, "raw");
    ASSERT_EQ(session.dataFiles.size(), 2u);
    ASSERT_EQ(session.controlFiles.size(), 2u);
    EXPECT_FALSE(session.aborted);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(session.dataFiles[i], data);
        const std::string& dataName = session.dataNames[i];
        EXPECT_EQ(dataName.substr(0, 3), "dfA");
        // Both names differ only in the first letter: "dfA..." belongs to "cfA...".
        EXPECT_EQ(session.controlNames[i], "c" + dataName.substr(1));
        const std::string& control = session.controlFiles[i];
        EXPECT_EQ(control[0], 'H');
        EXPECT_NE(control.find("\nP"), std::string::npos);
        // The l line names the data file to print, which ties each control file to its own copy.
        EXPECT_NE(control.find("\nl" + dataName + "\n"), std::string::npos) << control;
    }
    // With equal names the second copy could replace the first on the server.
    EXPECT_NE(session.dataNames[0], session.dataNames[1]);
}

TEST(LprChannel, AnAbortedJobIsDroppedByTheServer) {
    LoopbackServer server;
    LprSession session;
    server.Serve([&](int fd) { ServeLpr(fd, session); });
    CLprChannel channel(server.target(), "lp", 2000);
    ASSERT_TRUE(channel.Open());
    ASSERT_TRUE(channel.BeginJob(1000, 0));
    ASSERT_TRUE(WriteAllBytes(channel, std::string(400, 'a')));
    // Giving up is what was asked for, so EndJob succeeds although only 400 of 1000 bytes were
    // sent.
    EXPECT_TRUE(channel.EndJob(1));
    // The channel is not closed before this, so EndJob has to end the connection itself; otherwise
    // the server would go on waiting for the other 600 bytes.
    server.Join();
    EXPECT_TRUE(session.dataFiles.empty());
    EXPECT_TRUE(session.aborted);
}

TEST(LprChannel, AShortJobOrARefusalIsAnError) {
    {
        LoopbackServer server;
        LprSession session;
        server.Serve([&](int fd) { ServeLpr(fd, session); });
        CLprChannel channel(server.target(), "lp", 2000);
        ASSERT_TRUE(channel.Open());
        ASSERT_TRUE(channel.BeginJob(1000, 0));
        ASSERT_TRUE(WriteAllBytes(channel, std::string(10, 'a')));
        EXPECT_FALSE(channel.EndJob(0));  // fewer bytes than announced
        EXPECT_EQ(channel.LastError(), port_error::kInvalidData);
        server.Join();
        EXPECT_TRUE(session.dataFiles.empty());
    }
    {
        LoopbackServer server;
        LprSession session;
        server.Serve([&](int fd) { ServeLpr(fd, session, 1); });
        CLprChannel channel(server.target(), "nosuchqueue", 2000);
        ASSERT_TRUE(channel.Open());
        // Connecting works, as the server answers only after it has read the queue's name; the
        // refusal therefore shows in BeginJob and not in Open.
        EXPECT_FALSE(channel.BeginJob(10, 0));
        EXPECT_EQ(channel.LastError(), port_error::kUnexpectedNetError);
    }
    // A blank or line feed in the name would break up the command line. The name is checked in
    // BeginJob, so Open still succeeds.
    for (const char* queue : {"", "two words", "a/b", "line\nfeed"}) {
        LoopbackServer server;
        // The channel is declared after the server and destroyed first, which closes the
        // connection and lets this handler return.
        server.Serve([](int fd) { ReadUntilClosed(fd); });
        CLprChannel channel(server.target(), queue, 2000);
        ASSERT_TRUE(channel.Open());
        EXPECT_FALSE(channel.BeginJob(10, 0)) << queue;
        EXPECT_EQ(channel.LastError(), port_error::kInvalidParameter);
    }
}

}  // namespace
