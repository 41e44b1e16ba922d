/*
 * Starts the programs the tests drive and makes sure they end. Spawn forks and executes for all
 * three users: RunAndWait collects a program's output up to a deadline, Background leaves one
 * running until Wait or its destructor, and XSession keeps a virtual X server for its own
 * lifetime. WaitUntil polls for the end of a child, and a child that outlasts its time in
 * RunAndWait or a destructor is killed and reaped.
 */
#include "tests/e2e/x_session.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <sstream>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// Gives the child's pid to the parent, or -1 when fork fails. With outFd below 0 the output is
// discarded. Inherited descriptors from 3 to 1023 are closed except keepFd, which lets the X
// server keep the pipe it reports on.
pid_t Spawn(const std::vector<std::string>& args, const std::vector<std::string>& env, int outFd, int keepFd = -1) {
    const pid_t pid = fork();
    if (pid != 0) return pid;
    // The child dies with the test, so a crashed test never leaves it holding the test's output.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    // putenv stores the pointer, not a copy; the strings in env stay alive until execv replaces
    // the process.
    for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
    const int null = ::open("/dev/null", O_RDWR);
    ::dup2(null, 0);
    if (outFd >= 0) ::dup2(outFd, 1);
    else ::dup2(null, 1);
    // Errors stay visible in the test's log.
    for (int fd = 3; fd < 1024; ++fd)
        if (fd != keepFd) ::close(fd);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
}

// Waits for pid until deadline; its status, or false.
bool WaitUntil(pid_t pid, int& status, Clock::time_point deadline) {
    for (;;) {
        const pid_t r = waitpid(pid, &status, WNOHANG);
        if (r == pid) return true;
        // A result of 0 means still running; a negative one means there is no such child to wait
        // for.
        if (r < 0 || Clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

}  // namespace

// Gives the full path of the first match, or an empty string; Spawn needs the path because execv
// does not search PATH.
std::string FindProgram(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::istringstream folders(path ? path : "/usr/bin:/bin");
    for (std::string folder; std::getline(folders, folder, ':');) {
        const std::string file = folder + "/" + name;
        if (::access(file.c_str(), X_OK) == 0) return file;
    }
    return {};
}

ProgramRun RunAndWait(const std::vector<std::string>& args, const std::vector<std::string>& env, int timeoutMs) {
    ProgramRun run;
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0) return run;
    // The parent closes its own write end right after this, or the read loop would never see the
    // end of the output.
    const pid_t pid = Spawn(args, env, out[1]);
    ::close(out[1]);
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    char buffer[4096];
    for (;;) {
        // Recomputed on each pass, so a program that keeps printing cannot stretch the total time.
        const int left = int(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count());
        pollfd p{out[0], POLLIN, 0};
        if (left <= 0 || ::poll(&p, 1, left) <= 0) break;
        const ssize_t n = ::read(out[0], buffer, sizeof(buffer));
        if (n <= 0) break;
        run.output.append(buffer, size_t(n));
    }
    ::close(out[0]);
    int status = 0;
    if (!WaitUntil(pid, status, deadline)) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        return run;
    }
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

Background::Background(const std::vector<std::string>& args, const std::vector<std::string>& env)
    : m_pid(Spawn(args, env, -1)) {}

Background::~Background() {
    if (m_pid > 0 && !m_done) {
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
    }
}

// A timeout gives -1 and leaves the program running, so Wait can be called again. Once reaped, the
// code is cached, since the pid may no longer be waited for or killed.
int Background::Wait(int timeoutMs) {
    if (m_done) return m_code;
    int status = 0;
    if (!WaitUntil(m_pid, status, Clock::now() + std::chrono::milliseconds(timeoutMs))) return -1;
    m_done = true;
    m_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return m_code;
}

XSession::XSession() {
    const std::string server = FindProgram("Xvfb");
    int fds[2];
    if (server.empty() || ::pipe(fds) != 0) return;
    // The server picks a free display and writes its number to the descriptor.
    m_server = Spawn({server, "-displayfd", std::to_string(fds[1]), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"},
                     {}, -1, fds[1]);
    ::close(fds[1]);
    // Digits are gathered up to the newline, so "99" becomes ":99"; if the server ends early or
    // stays silent for 10 seconds with nothing written, the display stays empty.
    std::string number;
    char c;
    pollfd p{fds[0], POLLIN, 0};
    while (::poll(&p, 1, 10000) > 0 && ::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    ::close(fds[0]);
    if (!number.empty()) m_display = ":" + number;
}

XSession::~XSession() {
    if (m_server <= 0) return;
    ::kill(m_server, SIGTERM);
    // SIGTERM lets the server clean up after itself; SIGKILL follows only after five seconds.
    int status = 0;
    if (!WaitUntil(m_server, status, Clock::now() + std::chrono::seconds(5))) {
        ::kill(m_server, SIGKILL);
        ::waitpid(m_server, nullptr, 0);
    }
}

ProgramRun XSession::Xdotool(const std::vector<std::string>& args) const {
    std::vector<std::string> command{FindProgram("xdotool")};
    command.insert(command.end(), args.begin(), args.end());
    return RunAndWait(command, {DisplayEnv()});
}
