// A virtual X server of the test's own (Xvfb, display number chosen by the server) and the programs the
// end-to-end tests run against it: the program under test, xdotool for scripted input, screen_grab for
// screenshots.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

// The first of folders of $PATH holding name, or empty.
std::string FindProgram(const std::string& name);

struct ProgramRun {
    int exitCode = -1;   // -1 when killed or not started
    std::string output;  // standard output
};

// Runs args with env added to ours, waits at most timeoutMs.
ProgramRun RunAndWait(const std::vector<std::string>& args, const std::vector<std::string>& env, int timeoutMs = 20000);

// A program started in the background; killed at the end unless it exited.
class Background {
public:
    Background(const std::vector<std::string>& args, const std::vector<std::string>& env);
    ~Background();
    Background(const Background&) = delete;
    Background& operator=(const Background&) = delete;
    pid_t pid() const { return m_pid; }
    // Its exit code, or -1 when it did not end within timeoutMs (or died of a signal).
    int Wait(int timeoutMs);
    bool Exited() const { return m_done; }

private:
    pid_t m_pid = -1;
    bool m_done = false;
    int m_code = -1;
};

class XSession {
public:
    XSession();
    ~XSession();
    XSession(const XSession&) = delete;
    XSession& operator=(const XSession&) = delete;

    // Empty when the server could not be started.
    const std::string& display() const { return m_display; }
    // "DISPLAY=:n".
    std::string DisplayEnv() const { return "DISPLAY=" + m_display; }
    // xdotool with args; its standard output.
    ProgramRun Xdotool(const std::vector<std::string>& args) const;

private:
    pid_t m_server = -1;
    std::string m_display;
};
