/*
 * Parses the text form of the line settings and opens a tty in raw mode with them.
 * CSerialChannel::Open parses before it touches the device, then changes the terminal attributes
 * it read and applies them in one call. Only a fully set up descriptor becomes m_fd; the writing
 * is done by the base class. EndJob waits for the output to leave or throws it away.
 */
#include "platform/ports/serial_channel.h"

#include "platform/ports/port_errors.h"

#include <cerrno>
#include <cctype>
#include <cstdlib>
#include <fcntl.h>
#include <sstream>
#include <termios.h>
#include <unistd.h>
#include <vector>

namespace {

// B0 marks a rate that is not in the table; ParseSerialSettings relies on it to refuse the text.
speed_t SpeedOf(unsigned baud) {
    switch (baud) {
    case 1200: return B1200;
    case 2400: return B2400;
    case 4800: return B4800;
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 115200: return B115200;
    case 230400: return B230400;
    default: return B0;
    }
}

bool ParseNumber(const std::string& text, long low, long high, long& value) {
    // At most seven characters, so strtol cannot overflow.
    if (text.empty() || text.size() > 7) return false;
    char* end = nullptr;
    value = std::strtol(text.c_str(), &end, 10);
    // The whole text must be used up, so "8x" is refused.
    return *end == '\0' && value >= low && value <= high;
}

}  // namespace

bool ParseSerialSettings(const std::string& text, SerialSettings& settings) {
    settings = SerialSettings();
    // An empty text keeps the defaults just set.
    if (text.empty()) return true;
    std::vector<std::string> fields;
    std::stringstream stream(text);
    for (std::string field; std::getline(stream, field, ',');) fields.push_back(field);
    if (fields.size() < 4 || fields.size() > 5) return false;
    long baud, bits, stop;
    // The range alone is not enough: 14400 lies within it but has no entry in SpeedOf and is
    // refused.
    if (!ParseNumber(fields[0], 1, 230400, baud) || SpeedOf(unsigned(baud)) == B0) return false;
    if (!ParseNumber(fields[1], 5, 8, bits) || !ParseNumber(fields[3], 1, 2, stop)) return false;
    if (fields[2].size() != 1) return false;
    char parity = char(std::toupper(static_cast<unsigned char>(fields[2][0])));
    if (parity != 'N' && parity != 'E' && parity != 'O') return false;
    settings.baud = unsigned(baud);
    settings.dataBits = int(bits);
    settings.parity = parity;
    settings.stopBits = int(stop);
    if (fields.size() == 5) {
        if (fields[4] == "none") settings.flow = SerialSettings::Flow::none;
        else if (fields[4] == "rtscts") settings.flow = SerialSettings::Flow::rtscts;
        else if (fields[4] == "xonxoff") settings.flow = SerialSettings::Flow::xonxoff;
        else return false;
    }
    return true;
}

bool CSerialChannel::Open() {
    Close();
    SerialSettings line;
    if (!ParseSerialSettings(m_settings, line)) return Fail(port_error::kInvalidParameter);
    if (m_path.empty()) return Fail(port_error::kPathNotFound);
    // O_NONBLOCK keeps the open from waiting for a carrier signal, and O_NOCTTY keeps the line
    // from becoming the controlling terminal.
    int fd = ::open(m_path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return FailErrno(errno);
    struct termios tio = {};
    if (!::isatty(fd) || ::tcgetattr(fd, &tio) != 0) {
        ::close(fd);
        return Fail(port_error::kBadDevice);
    }
    ::cfmakeraw(&tio);
    ::cfsetispeed(&tio, SpeedOf(line.baud));
    ::cfsetospeed(&tio, SpeedOf(line.baud));
    // The old bits must go first, since the size values are bit patterns that cannot simply be
    // added: cfmakeraw leaves CS8 set, and CS7 on top of it would still read as CS8.
    tio.c_cflag &= ~tcflag_t(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
    static const tcflag_t sizes[] = {CS5, CS6, CS7, CS8};
    // The parser limits dataBits to 5 to 8, which keeps the index within 0 to 3; 7 data bits pick
    // sizes[2], CS7. CLOCAL ignores the modem control lines.
    tio.c_cflag |= sizes[line.dataBits - 5] | CLOCAL | CREAD;
    if (line.parity != 'N') tio.c_cflag |= PARENB | (line.parity == 'O' ? PARODD : 0);
    if (line.stopBits == 2) tio.c_cflag |= CSTOPB;
    if (line.flow == SerialSettings::Flow::rtscts) tio.c_cflag |= CRTSCTS;
    if (line.flow == SerialSettings::Flow::xonxoff) tio.c_iflag |= IXON | IXOFF;
    if (::tcsetattr(fd, TCSANOW, &tio) != 0) {
        // Saved because close may change errno.
        int error = errno;
        ::close(fd);
        return FailErrno(error);
    }
    m_fd = fd;
    return true;
}

bool CSerialChannel::BeginJob(DWORD, DWORD) { return m_fd >= 0 || Fail(port_error::kInvalidHandle); }

bool CSerialChannel::EndJob(int abort) {
    if (m_fd < 0) return Fail(port_error::kInvalidHandle);
    // Drops output that was accepted but not yet sent, so an aborted job does not go on printing
    // from the queue of the tty.
    if (abort) {
        ::tcflush(m_fd, TCOFLUSH);
        return true;
    }
    // Writes return once the tty has taken the bytes, so the end of a job waits here until they
    // have been transmitted.
    return ::tcdrain(m_fd) == 0 || FailErrno(errno);
}
