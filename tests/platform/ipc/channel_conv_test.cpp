// The non-blocking conversation: topics, advises and data against the channel server, and a server that
// stops in the middle of a frame or refuses the topic.
#include "platform/ipc/channel_conv.h"
#include "platform/ipc/poll_dispatcher.h"
#include "platform/ipc/unix_socket.h"
#include "tests/platform/ipc/channel_fixture.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <chrono>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Drives CChannelConv from a poll loop on the test's own thread, first against a real server on
// another thread and then against a bare listening socket. The calls on the conversation return at
// once; answers, data and the end of the conversation arrive through callbacks while the loop
// runs. Each step therefore makes its calls and then runs the loop until a callback has left its
// mark or the time is up.
TEST(ChannelConvTest, AdvisedItemsGetTheirDataAndRefusalsAreReported) {
    TempDir dir;
    ServerThread server(dir.path().string());
    ASSERT_TRUE(server.started) << server.error.str();
    CPollDispatcher loop;
    CChannelConv conv(loop);
    std::vector<std::pair<std::string, bool>> advises;
    std::vector<std::string> data;
    bool closed = false;
    conv.OnAdvise([&](const std::string& item, bool ok) { advises.emplace_back(item, ok); });
    conv.OnData([&](const std::string& item, const std::string& text) { data.push_back(item + "=" + text); });
    conv.OnClosed([&] { closed = true; });

    ASSERT_TRUE(conv.Connect(server.server.SocketPath(), "System"));
    ASSERT_TRUE(conv.Advise("Update"));
    ASSERT_TRUE(conv.Advise("Other"));
    // The client's loop has not run since the request, so no answer can have been taken in yet,
    // however fast the server was.
    EXPECT_TRUE(conv.IsAdvisePending("Update"));
    ASSERT_TRUE(loop.RunUntil([&] { return advises.size() == 2; }, 2000));
    EXPECT_EQ(advises, (std::vector<std::pair<std::string, bool>>{{"Update", true}, {"Other", false}}));
    EXPECT_TRUE(conv.IsAdvised("Update"));

    // Post goes through Run because the server is driven by its own thread. It returns the number
    // of clients reached, and the line feed in the text must arrive intact.
    EXPECT_EQ(server.Run([&] { return server.server.Post("System", "Update", "/a b\nc"); }), 1);
    ASSERT_TRUE(loop.RunUntil([&] { return !data.empty(); }, 2000));
    EXPECT_EQ(data, (std::vector<std::string>{"Update=/a b\nc"}));
    EXPECT_FALSE(closed);

    // A topic the server does not have ends the conversation.
    ASSERT_TRUE(conv.Connect(server.server.SocketPath(), "Nothing"));
    // Connect succeeded although the topic is unknown: it reports the socket connection, and the
    // refusal comes later as a close.
    EXPECT_TRUE(loop.RunUntil([&] { return closed; }, 2000));
    EXPECT_FALSE(conv.IsConnected());
    EXPECT_FALSE(conv.Connect(dir.file("none.sock"), "System")) << "nobody listens";
}

TEST(ChannelConvTest, AServerStoppingInTheMiddleOfAFrameIsDroppedAfterTheTimeOut) {
    TempDir dir;
    const std::string path = dir.file("half.sock");
    const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener, 4), 0);

    CPollDispatcher loop;
    CChannelConv conv(loop);
    conv.SetPartialTimeout(200);
    bool closed = false;
    conv.OnClosed([&] { closed = true; });
    // Succeeds before accept is called, since the kernel completes connections to a listening
    // socket from its backlog.
    ASSERT_TRUE(conv.Connect(path, "System"));
    const int peer = ::accept(listener, nullptr, nullptr);
    ASSERT_GE(peer, 0);
    const std::string frame = EncodeChannelFrame("ack");
    // All but the last byte is sent and the socket stays open, so neither a whole frame nor an end
    // of stream can end the wait.
    ASSERT_TRUE(ipc::SendNow(peer, frame.substr(0, frame.size() - 1)));

    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(loop.RunUntil([&] { return closed; }, 3000));
    // Well below the 3000 ms the loop may take, so the 200 ms limit on partial frames has to be
    // what closed the conversation.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1500));
    ::close(peer);
    ::close(listener);
}

}  // namespace
