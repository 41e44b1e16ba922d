// The queue program end to end: qvqueue7 started headless on a queue set up by the installer
// prints the jobs an outside writer adds to the spool folder to a TCP sink on loopback, and a
// second start with the same queue raises the first and ends.
#include "platform/base/ini_file.h"
#include "platform/ports/port_manager.h"
#include "queue/job_queue.h"
#include "queue/queue_registry.h"
#include "queue/queue_setup.h"
#include "tests/support/program_bundle.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <mutex>
#include <netinet/in.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

// Accepts connections one after the other and keeps every byte received, in order.
class TcpSink {
public:
    TcpSink() {
        m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_listen, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t length = sizeof address;
        ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        ::listen(m_listen, 4);
        m_thread = std::thread([this] { Run(); });
    }
    ~TcpSink() {
        ::shutdown(m_listen, SHUT_RDWR);
        ::close(m_listen);
        m_thread.join();
    }
    std::string Target() const { return "127.0.0.1:" + std::to_string(m_port); }
    std::string Bytes() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_bytes;
    }

private:
    void Run() {
        for (;;) {
            int fd = ::accept(m_listen, nullptr, nullptr);
            if (fd < 0) return;
            char buffer[65536];
            ssize_t n;
            while ((n = ::read(fd, buffer, sizeof buffer)) > 0) {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_bytes.append(buffer, std::size_t(n));
            }
            ::close(fd);
        }
    }

    int m_listen = -1;
    std::uint16_t m_port = 0;
    std::thread m_thread;
    std::mutex m_mutex;
    std::string m_bytes;
};

// The program dies with the test, so a failed assertion never leaves it holding the test's output.
pid_t Start(const std::string& program, const std::string& queue) {
    std::string arg0 = program;
    std::string arg1 = queue;
    char* argv[] = {arg0.data(), arg1.data(), nullptr};
    const pid_t pid = ::fork();
    if (pid != 0) return pid;
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    ::execv(argv[0], argv);
    _exit(127);
}

// The exit status, or -1 when the process still runs after the wait.
int WaitFor(pid_t pid, std::chrono::milliseconds limit) {
    auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
        std::this_thread::sleep_for(50ms);
    }
    return -1;
}

// Kills and reaps a started program that is still running when the test ends.
struct Reaped {
    pid_t pid;
    ~Reaped() {
        // Zero: still running; the program or -1: already ended or reaped.
        if (pid > 0 && ::waitpid(pid, nullptr, WNOHANG) == 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    }
};

TEST(QueueProgram, PrintsTheJobsOfAnOutsideWriterAndRunsOncePerQueue) {
    TempDir home;
    std::string runtime = home.file("run");
    ::mkdir(runtime.c_str(), 0700);
    setenv("CALDERINE_HOME", home.path().c_str(), 1);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    setenv("XDG_DATA_HOME", home.file("share").c_str(), 1);
    setenv("XDG_CONFIG_HOME", home.file("config").c_str(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    CString error;
    ASSERT_TRUE(AddProgramBundle("qvqueue7", &error)) << error.c_str();

    // The queue as the installer sets it up, with a TCP port to the sink.
    TcpSink sink;
    CRegistryStore store(home.file("registry.txt"));
    CQueueRegistry registry(IDS_REGISTRY_KEY, kRegistryVersion, store);
    ASSERT_EQ(store.CreateKey(registry.GetBaseKey() + "\\Setup"), ERROR_SUCCESS);
    ASSERT_EQ(store.SetString(registry.GetBaseKey() + "\\Setup", "GroupName", "Calderine"), ERROR_SUCCESS);
    CPortManager ports(store, registry.GetPortsKeyPath());
    ASSERT_EQ(ports.AddPort("Net", {"Tcp", CString(sink.Target()), "", 5000}), ERROR_SUCCESS);
    std::string spool = home.file("spool");
    std::filesystem::create_directories(spool);
    CIniFile settings(home.file("QvUser.ini").c_str());
    QueueSetupPlaces places = DefaultSetupPlaces(registry, settings);
    QueueSetupInfo info;
    info.name = "Plotter";
    info.spoolDir = spool.c_str();
    info.port = "Net";
    info.autostart = 0;
    ASSERT_EQ(InstallQueue(info, places), 0);

    const std::string program = std::string(CALDERINE_BIN_DIR) + "/qvqueue7";
    pid_t first = Start(program, "Plotter");
    ASSERT_GT(first, 0);
    Reaped firstGuard{first};
    // The program creates the state file when it opens the queue.
    for (int i = 0; i < 600 && !std::filesystem::exists(spool + "/$$sync$$"); ++i) std::this_thread::sleep_for(50ms);
    ASSERT_TRUE(std::filesystem::exists(spool + "/$$sync$$")) << "qvqueue7 did not open the queue";

    // An outside writer: three print files, the second with three copies.
    const std::string data[3] = {std::string(70000, 'a') + "end-a", "second job\n", std::string(1000, 'c')};
    CJobQueue writer(spool.c_str(), 3000);
    for (int i = 0; i < 3; ++i) {
        std::string path = spool + "/job" + std::to_string(i) + ".jet";
        WriteWholeFile(path, data[i]);
        ASSERT_EQ(writer.AddJob(("Job " + std::to_string(i)).c_str(), path.c_str(), i == 1), kQueueDone);
        if (i == 1) {
            LONG id = 0;
            writer.EnumJobs([&](const CQueueJob& job, int) { if (job.GetTitle() == "Job 1") id = job.GetId(); });
            ASSERT_EQ(writer.EditJobProperties(id, [](CQueueJob& copy) { copy.SetCopies(3); return true; }), kQueueDone);
            ASSERT_EQ(writer.ReprintJob(id, 0), kQueueDone);
        }
    }
    const std::string expected = data[0] + data[1] + data[1] + data[1] + data[2];
    for (int i = 0; i < 600 && sink.Bytes().size() < expected.size(); ++i) std::this_thread::sleep_for(50ms);
    EXPECT_EQ(sink.Bytes().size(), expected.size());
    EXPECT_TRUE(sink.Bytes() == expected);

    // A second start with the same queue ends at once; the first goes on.
    pid_t second = Start(program, "Plotter");
    ASSERT_GT(second, 0);
    Reaped secondGuard{second};
    EXPECT_NE(WaitFor(second, 15s), -1) << "the second copy did not end";
    EXPECT_EQ(::kill(first, 0), 0);

    ::kill(first, SIGTERM);
    if (WaitFor(first, 10s) == -1) {
        ::kill(first, SIGKILL);
        WaitFor(first, 5s);
    }
}

}  // namespace
