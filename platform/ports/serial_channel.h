// A channel to a serial line (a tty), set raw with the port's line settings:
// "<baud>,<data bits>,<parity N|E|O>,<stop bits>[,<flow none|rtscts|xonxoff>]", "9600,8,N,1" when empty.
#pragma once

#include "platform/ports/fd_channel.h"

struct SerialSettings {
    unsigned baud = 9600;
    int dataBits = 8;
    char parity = 'N';
    int stopBits = 1;
    enum class Flow { none, rtscts, xonxoff } flow = Flow::none;
};

// False for a text that names no supported setting.
bool ParseSerialSettings(const std::string& text, SerialSettings& settings);

class CSerialChannel : public CFdChannel {
public:
    CSerialChannel(std::string path, std::string settings) : m_path(std::move(path)), m_settings(std::move(settings)) {}

    bool Open() override;
    bool BeginJob(DWORD sizeLow, DWORD sizeHigh) override;
    bool EndJob(int abort) override;

private:
    std::string m_path;
    std::string m_settings;
};
