/*
 * Sends print jobs to an LPR queue over the connection that the socket channel opens. BeginJob
 * names the queue and fixes the job size, Write fills data files of just that size, and FinishFile
 * sends the control file after each one. EndJob closes the session. The commands and both kinds of
 * file must be acknowledged by the server with a zero byte before the next step, so the order of
 * the calls is the order of the protocol.
 */
#include "platform/ports/lpr_channel.h"

#include "platform/ports/port_errors.h"

#include <chrono>
#include <cstdio>
#include <sys/socket.h>
#include <pwd.h>
#include <unistd.h>

namespace {

constexpr std::uint16_t kLprPort = 515;

// Host and user names go into file names and control lines: letters, digits, "-" and "_", at most 31.
std::string Sanitize(std::string text, const char* fallback) {
    std::string out;
    for (char ch : text) {
        // Stops at the first dot, so a host "lab.example.org" becomes "lab"; other unusual
        // characters become "_", so "my host" gives "my_host".
        if (ch == '.' || out.size() == 31) break;
        bool plain = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '-' || ch == '_';
        out += plain ? ch : '_';
    }
    return out.empty() ? fallback : out;
}

std::string HostName() {
    // The last byte is kept out of the call and stays zero, so a name cut short is still
    // terminated.
    char name[256] = {};
    if (::gethostname(name, sizeof name - 1) != 0) return "localhost";
    return Sanitize(name, "localhost");
}

std::string UserName() {
    passwd* entry = ::getpwuid(::geteuid());
    // A user id without a passwd entry gives "user".
    return Sanitize(entry && entry->pw_name ? entry->pw_name : "", "user");
}

// Queue names are sent inside a command line: no control characters, blanks or "/".
bool ValidQueue(const std::string& queue) {
    if (queue.empty() || queue.size() > 255) return false;
    for (unsigned char ch : queue)
        if (ch <= 0x20 || ch == 0x7F || ch == '/') return false;
    return true;
}

}  // namespace

CLprChannel::CLprChannel(std::string target, std::string queue, DWORD connectTimeoutMs)
    : CSocketChannel(std::move(target), kLprPort, connectTimeoutMs),
      m_queue(std::move(queue)),
      m_host(HostName()),
      m_user(UserName()) {
    auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
    // A start value from 0 to 999 mixed from clock and process id, so that channels opened by
    // different processes are unlikely to use the same file names.
    m_jobNumber = unsigned((std::uint64_t(ticks) ^ std::uint64_t(::getpid())) % 1000);
}

std::string CLprChannel::FileName(char kind) const {
    char number[4];
    // The number stays at three digits, which with the NUL fill the buffer: start 998 with 3 jobs
    // sent gives "001". The data and control file of one job share it, because m_jobsSent grows
    // only after both are acknowledged.
    std::snprintf(number, sizeof number, "%03u", (m_jobNumber + m_jobsSent) % 1000);
    return std::string(1, kind) + "fA" + number + m_host;
}

std::string CLprChannel::ControlFile() const {
    std::string data = FileName('d');
    return "H" + m_host + "\nP" + m_user + "\nJCalderine\nl" + data + "\nU" + data + "\nN" + data + "\n";
}

bool CLprChannel::Command(const std::string& line) {
    return WriteAll(line.data(), line.size(), int(m_connectTimeoutMs)) && ReadAck();
}

bool CLprChannel::ReadAck() {
    // Starts as a refusal, so only a zero byte read from the server counts as an acknowledgement.
    char ack = 1;
    if (!ReadExactly(&ack, 1, int(m_connectTimeoutMs))) return false;
    return ack == 0 || Fail(port_error::kUnexpectedNetError);
}

bool CLprChannel::BeginJob(DWORD sizeLow, DWORD sizeHigh) {
    if (m_fd < 0) return Fail(port_error::kInvalidHandle);
    if (!ValidQueue(m_queue)) return Fail(port_error::kInvalidParameter);
    // Joins the halves into 64 bits: sizeHigh 1 and sizeLow 0 give 4294967296 bytes.
    m_size = (std::uint64_t(sizeHigh) << 32) | sizeLow;
    if (m_size == 0) return Fail(port_error::kInvalidParameter);  // the data file needs its length first
    if (!Command("\x02" + m_queue + "\n")) return false;
    m_inSession = true;
    m_jobsSent = 0;
    m_inFile = 0;
    m_fileOpen = false;
    return true;
}

bool CLprChannel::ProbeQueue() {
    if (m_fd < 0) return Fail(port_error::kInvalidHandle);
    if (!m_queue.empty() && !ValidQueue(m_queue)) return Fail(port_error::kInvalidParameter);
    const bool answered = Command("\x02" + m_queue + "\n");
    // The server now waits for a job that will not come, so the connection is dropped rather than
    // ended in order. Open must be called again before a real job.
    CloseAbortively();
    return answered;
}

bool CLprChannel::StartDataFile() {
    if (!Command("\x03" + std::to_string(m_size) + " " + FileName('d') + "\n")) return false;
    m_fileOpen = true;
    m_inFile = 0;
    return true;
}

// The NUL after a data file, then the control file that prints it.
bool CLprChannel::FinishFile() {
    const char end = 0;
    if (!WriteAll(&end, 1, int(m_connectTimeoutMs)) || !ReadAck()) return false;
    m_fileOpen = false;
    std::string control = ControlFile();
    if (!Command("\x02" + std::to_string(control.size()) + " " + FileName('c') + "\n")) return false;
    // The NUL is added after the size was announced, as it ends the file and does not count as
    // part of it.
    control += '\0';
    if (!WriteAll(control.data(), control.size(), int(m_connectTimeoutMs)) || !ReadAck()) return false;
    ++m_jobsSent;
    return true;
}

bool CLprChannel::Write(const void* buffer, DWORD length, DWORD* written) {
    *written = 0;
    if (!m_inSession) return Fail(port_error::kInvalidHandle);
    if (length == 0) return true;
    if (!m_fileOpen && !StartDataFile()) return false;
    // Never writes past the end of the current data file. With m_size 1000, 900 sent and a length
    // of 300, at most 100 bytes go out; the caller offers the other 200 again, and they start the
    // next data file.
    std::uint64_t room = m_size - m_inFile;
    DWORD chunk = room < length ? DWORD(room) : length;
    if (!WriteSome(buffer, chunk, written, WriteTimeoutMs(chunk))) return false;
    m_inFile += *written;
    if (m_inFile == m_size) return FinishFile();
    return true;
}

bool CLprChannel::EndJob(int abort) {
    if (!m_inSession) return Fail(port_error::kInvalidHandle);
    // Cleared first, so whatever the outcome, a further Write or EndJob fails until BeginJob
    // succeeds again.
    m_inSession = false;
    if (m_fileOpen) {
        // A data file the server has not got whole is dropped there ("abort job").
        WriteAll("\x01\n", 2, int(m_connectTimeoutMs));
        CloseAbortively();
        // An abort was asked for and succeeds, but a normal end in the middle of a data file means
        // the job came up short of the announced size.
        return abort ? true : Fail(port_error::kInvalidData);
    }
    if (abort) {
        CloseAbortively();
        return true;
    }
    // The queue was opened but no complete job was delivered.
    if (m_jobsSent == 0) return Fail(port_error::kInvalidData);
    ::shutdown(m_fd, SHUT_WR);
    DrainUntilClosed(int(m_connectTimeoutMs));  // every job was acknowledged already
    return true;
}
