/*
 * Checks the text form of the line settings, then the channel that applies them to a terminal
 * device. A pseudo-terminal gives both ends: the channel opens the slave by its path, and the test
 * reads from the master what was sent. Devices that are no terminal, paths that do not exist and
 * malformed settings must each fail in Open with their own error.
 */
#include "platform/ports/serial_channel.h"

#include "platform/ports/port_errors.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace {

TEST(SerialSettingsText, ParsesTheLineSettings) {
    SerialSettings s;
    // Empty text is valid and leaves the defaults, of which the speed is checked.
    ASSERT_TRUE(ParseSerialSettings("", s));
    EXPECT_EQ(s.baud, 9600u);
    ASSERT_TRUE(ParseSerialSettings("115200,7,e,2,rtscts", s));
    EXPECT_EQ(s.baud, 115200u);
    EXPECT_EQ(s.dataBits, 7);
    EXPECT_EQ(s.parity, 'E');
    EXPECT_EQ(s.stopBits, 2);
    EXPECT_EQ(s.flow, SerialSettings::Flow::rtscts);
    // Each text breaks one rule: an unlisted speed, a field out of range, too few fields, an
    // unknown flow word, a speed that is no number, or a field too many.
    for (const char* bad : {"9601,8,N,1", "9600,9,N,1", "9600,8,X,1", "9600,8,N,3", "9600,8,N", "9600,8,N,1,cts",
                            "abc,8,N,1", "9600,8,N,1,none,x"})
        EXPECT_FALSE(ParseSerialSettings(bad, s)) << bad;
}

// A pseudo-terminal stands in for the serial line.
class Pty {
public:
    // If a step fails, slave stays empty, which the first test asserts on before it opens
    // anything.
    Pty() {
        master = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (master >= 0 && ::grantpt(master) == 0 && ::unlockpt(master) == 0) slave = ::ptsname(master);
    }
    ~Pty() {
        if (master >= 0) ::close(master);
    }
    int master = -1;
    std::string slave;
};

TEST(SerialChannel, SetsTheLineRawAndSendsTheBytes) {
    Pty pty;
    ASSERT_FALSE(pty.slave.empty());
    CSerialChannel channel(pty.slave, "19200,7,O,2");
    ASSERT_TRUE(channel.Open()) << channel.LastError();
    ASSERT_TRUE(channel.BeginJob(5, 0));
    DWORD written = 0;
    // The length is given because the data holds a zero byte, which must not end it.
    ASSERT_TRUE(channel.Write("a\nb\0c", 5, &written));
    EXPECT_EQ(written, 5u);
    ASSERT_TRUE(channel.EndJob(0));

    // A second descriptor reads the modes while the channel still has the line open.
    int probe = ::open(pty.slave.c_str(), O_RDONLY | O_NOCTTY);
    struct termios tio = {};
    ASSERT_EQ(::tcgetattr(probe, &tio), 0);
    ::close(probe);
    EXPECT_EQ(::cfgetospeed(&tio), speed_t(B19200));
    // A pseudo-terminal keeps the speed and the raw modes; data bits and parity it does not keep.
    EXPECT_FALSE(tio.c_oflag & OPOST);  // raw: "\n" goes as it is
    channel.Close();

    char buffer[16] = {};
    ssize_t n = ::read(pty.master, buffer, sizeof buffer);
    // The explicit length keeps the zero byte in the comparison, and a failed read becomes an
    // empty string.
    EXPECT_EQ(std::string(buffer, std::size_t(n > 0 ? n : 0)), std::string("a\nb\0c", 5));
}

TEST(SerialChannel, RefusesWhatIsNoSerialLine) {
    CSerialChannel file("/dev/null", "");
    EXPECT_FALSE(file.Open());
    EXPECT_EQ(file.LastError(), port_error::kBadDevice);
    CSerialChannel missing("/nonexistent/tty", "");
    EXPECT_FALSE(missing.Open());
    EXPECT_EQ(missing.LastError(), port_error::kFileNotFound);
    Pty pty;
    // The device itself is good here, so the error can come from the three-field settings alone.
    CSerialChannel bad(pty.slave, "9600,8,N");
    EXPECT_FALSE(bad.Open());
    EXPECT_EQ(bad.LastError(), port_error::kInvalidParameter);
}

}  // namespace
