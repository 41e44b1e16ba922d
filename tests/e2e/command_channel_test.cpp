// A script drives qvui7 through the command channel: qvui7 runs without a screen, a client of the same
// user sends one execute string that opens the sample job, prints it directly and quits; the answer
// comes at once, the result once the job is printed, and the program ends. A client of another user
// does not get in.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/ipc/channel_client.h"
#include "platform/ipc/unix_socket.h"
#include "tests/e2e/sample_config.h"
#include "tests/e2e/x_session.h"
#include "tests/support/temp_dir.h"

namespace {

using Clock = std::chrono::steady_clock;

TEST(CommandChannelEndToEnd, AScriptOpensPrintsAndQuits) {
    TempDir dir, runtime;
    ASSERT_EQ(RunAndWait({CALDERINE_SAMPLE_PRINT, dir.path().string(), "--reload"}, {}, 120000).exitCode, 0);
    ASSERT_TRUE(AddMonitorProfile(dir.file("config")));
    const std::string output = dir.file("job.tif");
    std::filesystem::remove(output);
    Background qvui7({CALDERINE_QVUI7},
                     {"CALDERINE_HOME=" + dir.file("config"), "XDG_RUNTIME_DIR=" + runtime.path().string(),
                      "QT_QPA_PLATFORM=offscreen"});

    const std::string socket = ipc::SocketPathIn(runtime.file("calderine"), "QvUi7");
    CChannelClient client;
    CString error;
    const auto end = Clock::now() + std::chrono::seconds(60);
    while (client.ConnectPath(socket, "System", 2000, &error) != CChannelClient::Ok) {
        ASSERT_FALSE(qvui7.Wait(0) >= 0 && qvui7.Exited()) << "qvui7 ended before it served";
        ASSERT_LT(Clock::now(), end) << error.c_str();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }

    if (::geteuid() == 0) {
        // Another user cannot even reach the socket in the private folder.
        const pid_t child = fork();
        if (child == 0) {
            if (::setgid(65534) != 0 || ::setuid(65534) != 0) _exit(2);
            CChannelClient stranger;
            stranger.SetExpectedUid(0);
            _exit(stranger.ConnectPath(socket, "System", 2000) == CChannelClient::Ok ? 1 : 0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a client of another user got in";
    }

    const std::string job = dir.file("sample.job");
    ASSERT_EQ(client.Execute("[open(\"" + job + "\")][print(1)][quit()]", 5000), CChannelClient::Ok);
    int result = -1;
    ASSERT_EQ(client.WaitResult(result, 180000), CChannelClient::Ok);
    EXPECT_EQ(result, 1);
    EXPECT_GT(std::filesystem::exists(output) ? std::filesystem::file_size(output) : 0u, 0u);
    EXPECT_EQ(qvui7.Wait(30000), 0);
    // Gone with the program.
    EXPECT_FALSE(std::filesystem::exists(socket));
}

}  // namespace
