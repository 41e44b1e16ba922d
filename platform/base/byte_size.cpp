// Byte counts for people.
#include "platform/base/byte_size.h"

#include "platform/base/mfx_string.h"

CString FormatByteSize(std::uint64_t bytes) {
    static const char* const units[] = {"KB", "MB", "GB", "TB", "PB", "EB"};
    if (bytes < 1024) return CMfxString::Print(bytes) + (bytes == 1 ? " byte" : " bytes");
    double value = double(bytes) / 1024;
    int unit = 0;
    // Stops after five divisions because the unit table ends at EB; a full 64-bit count is just
    // under 16 there. For 1536 bytes the loop never runs: 1.5 gets two decimals, "1.50 KB".
    while (value >= 1024 && unit < 5) {
        value /= 1024;
        ++unit;
    }
    // Three significant digits: "1.50 KB", "15.0 MB", "150 GB".
    const int decimals = value < 10 ? 2 : value < 100 ? 1 : 0;
    return CMfxString::Print(value, decimals) + " " + units[unit];
}
