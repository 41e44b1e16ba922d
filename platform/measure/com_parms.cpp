/*
 * Reads the text of a port definition into ComParms and prints one back. The text is a simulator
 * name or a device path, which may be followed by a colon and baud, parity, data bits and stop
 * bits. ScanComDef splits it at the first colon and leaves the rest to ParseSettings. Printing a
 * device adds the four settings even if the text that was read had none.
 */
#include "platform/measure/com_parms.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr DWORD kBauds[] = {1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200};

// A decimal number that fills the whole field.
bool ParseNumber(const std::string& field, long* value) {
    // Nine digits at most, 999999999, fit a 32-bit long, so strtol cannot overflow. Signs and
    // spaces fail the digit test below.
    if (field.empty() || field.size() > 9) return false;
    for (char c : field)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    *value = std::strtol(field.c_str(), nullptr, 10);
    return true;
}

bool ParseSettings(const std::string& text, ComParms* parms) {
    std::string fields[4];
    size_t start = 0;
    for (int i = 0; i < 4; ++i) {
        const size_t comma = text.find(',', start);
        // A comma must follow each field but the fourth. "9600,N,8" fails at i = 2, where none
        // follows, and "9600,N,8,1,0" fails at i = 3, where one does.
        if ((comma == std::string::npos) != (i == 3)) return false;
        fields[i] = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        // After the fourth field comma is npos and the sum wraps to 0, but start is not used
        // again.
        start = comma + 1;
    }
    long baud = 0, data = 0, stop = 0;
    if (!ParseNumber(fields[0], &baud) || !IsSupportedBaud(DWORD(baud))) return false;
    if (fields[1].size() != 1) return false;
    // Small letters are accepted and stored as capitals.
    const char parity = char(std::toupper(static_cast<unsigned char>(fields[1][0])));
    if (parity != 'N' && parity != 'E' && parity != 'O') return false;
    if (!ParseNumber(fields[2], &data) || data < 5 || data > 8) return false;
    if (!ParseNumber(fields[3], &stop) || (stop != 1 && stop != 2)) return false;
    // Nothing is written until every field has passed, so a failure leaves parms as it was.
    parms->baud = DWORD(baud);
    parms->parity = parity;
    parms->dataBits = int(data);
    parms->stopBits = int(stop);
    return true;
}

}  // namespace

BOOL IsSupportedBaud(DWORD baud) {
    for (DWORD b : kBauds)
        if (b == baud) return TRUE;
    return FALSE;
}

// On failure parms holds the defaults, not its earlier values; a null text counts as empty and
// fails. "/dev/ttyS0:9600,n,8,1" gives the device "/dev/ttyS0" with 9600, 'N', 8 and 1, while the
// same path with a colon and nothing after it is refused.
BOOL ScanComDef(const char* text, ComParms* parms) {
    *parms = ComParms();
    const std::string port = text ? text : "";
    if (port == "sim" || port == "sim:monitor") {
        parms->simulated = TRUE;
        return TRUE;
    }
    const size_t colon = port.find(':');
    const std::string device = port.substr(0, colon);
    if (device.size() < 2 || device[0] != '/') return FALSE;
    ComParms parsed;
    parsed.device = device;
    if (colon != std::string::npos && !ParseSettings(port.substr(colon + 1), &parsed)) return FALSE;
    *parms = parsed;
    return TRUE;
}

CString PrintComDef(const ComParms& parms) {
    // Both simulator names set the same flag, so "sim:monitor" is printed as "sim".
    if (parms.simulated) return "sim";
    char settings[64];
    std::snprintf(settings, sizeof settings, ":%lu,%c,%d,%d", static_cast<unsigned long>(parms.baud), parms.parity,
                  parms.dataBits, parms.stopBits);
    return parms.device + settings;
}
