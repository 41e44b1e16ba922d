/*
 * Plays a measuring instrument at the far end of a pseudo-terminal, whose slave name the code
 * under test can open like a serial port. A thread runs Serve, which gathers bytes, cuts them at
 * carriage returns and hands each command to Answer; Answer asks Next for a scripted step and
 * sends the reply. The mutex guards the script, the command list and the patch source, which the
 * test thread also uses.
 */
#include "tests/support/instruments/dtp_simulator.h"

#include <cstdio>
#include <cstdlib>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include "platform/measure/synthetic_display.h"

CDtpSimulator::CDtpSimulator() {
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0 || ::pipe(m_stop) != 0) {
        if (master >= 0) ::close(master);
        return;
    }
    m_slave = ::ptsname(master);
    termios tio{};
    // Raw mode stops the terminal from echoing replies and from turning the carriage return that
    // ends a command into a newline.
    if (::tcgetattr(master, &tio) == 0) {
        ::cfmakeraw(&tio);
        ::tcsetattr(master, TCSANOW, &tio);
    }
    // Set before the thread starts, because Serve reads it without the lock.
    m_master = master;
    m_thread = std::thread([this] { Serve(); });
}

CDtpSimulator::~CDtpSimulator() {
    if (m_thread.joinable()) {
        const char stop = 1;
        (void)!::write(m_stop[1], &stop, 1);
        // Joined before m_master is looked at, since a scripted hang-up closes it on that thread.
        m_thread.join();
    }
    if (m_master >= 0) ::close(m_master);
    for (int fd : m_stop)
        if (fd >= 0) ::close(fd);
}

void CDtpSimulator::SetPatchSource(PatchSource source) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_source = std::move(source);
}

void CDtpSimulator::Script(const std::string& command, Reply reply, int errorCode) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_script.push_back(Step{command, reply, errorCode});
}

std::vector<std::string> CDtpSimulator::Commands() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_commands;
}

CDtpSimulator::Step CDtpSimulator::Next(const std::string& command) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_commands.push_back(command);
    // The first step for this command is used once and removed. With Silence and then DeviceError
    // scripted, the first call gets silence, the second the error, the third a normal reply.
    for (auto it = m_script.begin(); it != m_script.end(); ++it) {
        if (it->command == command) {
            Step step = *it;
            m_script.erase(it);
            return step;
        }
    }
    return Step{command, Reply::Normal, 0};
}

void CDtpSimulator::Serve() {
    std::string pending;
    for (;;) {
        // After a hang-up m_master is -1, which poll ignores, so only the stop pipe can wake the
        // thread.
        pollfd fds[2] = {{m_master, POLLIN, 0}, {m_stop[0], POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) continue;
        if (fds[1].revents) return;
        if (m_master < 0) {
            // Hung up: wait for the stop only.
            continue;
        }
        if (fds[0].revents & POLLIN) {
            char buffer[128];
            const ssize_t n = ::read(m_master, buffer, sizeof buffer);
            if (n > 0) pending.append(buffer, size_t(n));
        } else if (fds[0].revents & (POLLHUP | POLLERR)) {
            // No slave open yet (or any more): do not spin.
            ::usleep(2000);
        }
        // One read may bring part of a command or several. The descriptor is tested each time
        // because Answer may hang up with commands still pending.
        for (size_t cr; m_master >= 0 && (cr = pending.find('\r')) != std::string::npos;) {
            const std::string command = pending.substr(0, cr);
            pending.erase(0, cr + 1);
            Answer(command);
        }
    }
}

void CDtpSimulator::Send(const std::string& text) {
    if (m_master >= 0) (void)!::write(m_master, text.data(), text.size());
}

void CDtpSimulator::Answer(const std::string& command) {
    const Step step = Next(command);
    char text[128];
    switch (step.reply) {
    case Reply::Silence: return;
    case Reply::HangUp:
        ::close(m_master);
        m_master = -1;
        return;
    case Reply::DeviceError:
        std::snprintf(text, sizeof text, "<%02X>\r", step.errorCode & 0xFF);
        Send(text);
        return;
    case Reply::TwoNumbers:
        Send(" X12.5000 Y13.2500\r");
        return;
    case Reply::Normal: break;
    }
    if (command != "0201RM") {
        Send("<00>\r");
        return;
    }
    // Scripted replies return earlier, so they do not advance the patch number.
    const int number = ++m_measurements;
    PatchSource source;
    {
        // The source is copied under the lock and called outside it, so it may call Script or
        // Commands without a deadlock.
        std::lock_guard<std::mutex> lock(m_mutex);
        source = m_source;
    }
    unsigned rgb[3] = {0, 0, 0};
    if (!source || !source(number, rgb)) {
        Send("<02>\r");
        return;
    }
    double xyz[3];
    SyntheticDisplayXyz(rgb[0], rgb[1], rgb[2], xyz);
    // The simulator's thread keeps the "C" number locale whatever the test thread uses.
    std::snprintf(text, sizeof text, " X%.4f Y%.4f Z%.4f\r", xyz[0], xyz[1], xyz[2]);
    Send(text);
}
