// The stand-in printer driver "JetTiff": prints into its port's file as TIFF (see tiff_pages.h).
//
// Settings read from the print environment: Port (the file written; an absolute path), Dpi, Planes
// (1..16, default 4), Col<j> (the colour code of plane j, default j), MaxWidth (device pixels, default 64
// inches), MaxLength (0 = no limit). Colour codes name the inks: 0 Cyan, 1 Magenta, 2 Yellow, 3 Black,
// 4 LightCyan, 5 LightMagenta, 6 LightBlack, 7 Orange, 8 Green, others "Ink<code>".
// Own error codes: 240 bad settings, 241 no usable port, 242 the port's file cannot be written,
// 243 a call out of order, 244 a bad argument.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "plugins/driver/tiff_pages.h"
#include "plugins/sdk/jetdev.h"

namespace {

enum {
    ERR_SETTINGS = 240,
    ERR_PORT = 241,
    ERR_WRITE = 242,
    ERR_ORDER = 243,
    ERR_ARGUMENT = 244,
};

constexpr std::uint32_t kSettingsMagic = 0x4649544A;  // "JTIF"

// The private settings block the host stores in the job file.
struct SettingsBlock {
    // SETSETTINGS accepts only a block of exactly this size, so a change of the layout makes
    // blocks stored earlier unacceptable.
    std::uint32_t size;
    std::uint32_t magic;
    std::int32_t copies;
    std::int32_t reserved;
};

// The state behind a JETDEV_HANDLE. The codes, names and ink totals run in parallel, indexed by
// plane. The window and the row counters belong to one output and are set up again by each
// jetdevOutputInit.
struct Driver {
    const CldSettings* env = nullptr;
    std::int32_t error = 0;
    double dpi = 360;
    std::int32_t maxWidth = 0;
    std::int32_t maxLength = 0;
    std::vector<int> codes;
    std::vector<std::string> names;
    std::vector<std::int64_t> inkTotals;

    std::string port;
    TiffPages pages;

    bool output = false;
    std::int32_t width = 0;
    std::int32_t rowBytes = 0;
    std::int32_t windowRows = 0;
    std::int32_t rowsSent = 0;     // rows handed over, the slot counter
    std::int32_t rowsWritten = 0;  // rows of the page: at most the print length
    std::vector<std::uint8_t> window;  // planes x windowRows x rowBytes

    std::int32_t printWidth = 0, printLength = 0;
    std::int32_t margins[3] = {0, 0, 0};
    std::string texts[3];
    JETDEV_ROWCALLBACK callback = nullptr;
    std::int32_t polls = 0;
    SettingsBlock settings{sizeof(SettingsBlock), kSettingsMagic, 1, 0};
};

// Asks twice: the first call, without a buffer, yields the length, and the second fills a buffer
// with one byte more for the terminator. Without an environment or its function the default is
// returned.
std::string GetText(const CldSettings* env, const char* key, const char* def) {
    if (!env || !env->getString) return def;
    std::uint32_t length = env->getString(env->context, key, def, nullptr, 0);
    std::vector<char> buffer(length + 1);
    env->getString(env->context, key, def, buffer.data(), length + 1);
    return std::string(buffer.data());
}

int GetNumber(const CldSettings* env, const char* key, int def) {
    return env && env->getInt ? env->getInt(env->context, key, def) : def;
}

std::string InkName(int code) {
    static const char* kNames[] = {"Cyan", "Magenta", "Yellow", "Black", "LightCyan",
                                   "LightMagenta", "LightBlack", "Orange", "Green"};
    if (code >= 0 && code < 9) return kNames[code];
    return "Ink" + std::to_string(code);
}

Driver* From(JETDEV_HANDLE handle) { return reinterpret_cast<Driver*>(handle); }

// Maps a colour code to its plane index, or -1 if no plane has it. During jetdevInit the list is
// still growing, so the same search finds duplicate codes.
int PlaneOf(const Driver& d, int code) {
    for (size_t j = 0; j < d.codes.size(); ++j)
        if (d.codes[j] == code) return static_cast<int>(j);
    return -1;
}

void SetInt(intptr_t out, std::int32_t value) {
    if (out) *reinterpret_cast<std::int32_t*>(out) = value;
}

}  // namespace

extern "C" {

JETDEV_EXPORT uint16_t jetdevGetVersion(void) { return JETDEV_VERSION; }

// Returns a handle even when the settings are bad; the caller learns of it through
// JETDEV_INFO_ERROR. If the range check fails, the list of codes stays empty, and jetdevJobOpen
// then refuses to start a job.
JETDEV_EXPORT JETDEV_HANDLE jetdevInit(const CldSettings* environment, intptr_t) {
    auto* d = new Driver;
    d->env = environment;
    d->dpi = GetNumber(environment, "Dpi", 360);
    int planes = GetNumber(environment, "Planes", 4);
    // The default follows from the resolution: 360 dpi x 64 inches = 23040 device pixels.
    d->maxWidth = GetNumber(environment, "MaxWidth", static_cast<int>(d->dpi * 64));
    d->maxLength = GetNumber(environment, "MaxLength", 0);
    if (d->dpi <= 0 || planes < 1 || planes > 16 || d->maxWidth < 0 || d->maxLength < 0) {
        d->error = ERR_SETTINGS;
        return reinterpret_cast<JETDEV_HANDLE>(d);
    }
    for (int j = 0; j < planes; ++j) {
        int code = GetNumber(environment, ("Col" + std::to_string(j)).c_str(), j);
        // A colour code must belong to one plane only, because jetdevOutputGetBuffer and the ink
        // totals find the plane by its code.
        if (code < 0 || PlaneOf(*d, code) >= 0) {
            d->error = ERR_SETTINGS;
            return reinterpret_cast<JETDEV_HANDLE>(d);
        }
        d->codes.push_back(code);
        d->names.push_back(InkName(code));
    }
    d->inkTotals.assign(d->codes.size(), 0);
    d->error = 0;
    return reinterpret_cast<JETDEV_HANDLE>(d);
}

// Deleting the driver also destroys its TiffPages, which discards a job file that is still open
// together with its ".part" file.
JETDEV_EXPORT void jetdevExit(JETDEV_HANDLE handle) { delete From(handle); }

// Starts a job: reads the port anew, opens the file and sets the ink totals to zero. Returns 1 on
// success, else 0 with the reason kept in the error field. A second open without a close between
// them is refused.
JETDEV_EXPORT int32_t jetdevJobOpen(JETDEV_HANDLE handle, const char* name, const char*) {
    Driver* d = From(handle);
    if (!d) return 0;
    (void)name;
    if (d->pages.IsOpen() || d->codes.empty()) {
        d->error = ERR_ORDER;
        return 0;
    }
    d->port = GetText(d->env, "Port", "");
    if (d->port.empty() || d->port[0] != '/') {
        d->error = ERR_PORT;
        return 0;
    }
    if (!d->pages.Open(d->port)) {
        d->error = ERR_WRITE;
        return 0;
    }
    d->inkTotals.assign(d->codes.size(), 0);
    d->error = 0;
    return 1;
}

// Ends the job. An output still in progress is dropped, since only jetdevOutputExit turns its rows
// into a page. There is no return value, so a failure to complete the file shows only through
// JETDEV_INFO_ERROR.
JETDEV_EXPORT void jetdevJobClose(JETDEV_HANDLE handle) {
    Driver* d = From(handle);
    if (!d) return;
    d->output = false;
    d->window.clear();
    if (d->pages.IsOpen() && !d->pages.Close()) d->error = ERR_WRITE;
}

// Starts a page within an open job. The host then fills rows through jetdevOutputGetBuffer, hands
// each over with jetdevOutputOneRow and finishes with jetdevOutputExit. Outputs cannot be nested.
JETDEV_EXPORT int32_t jetdevOutputInit(JETDEV_HANDLE handle, int32_t width, int32_t rows) {
    Driver* d = From(handle);
    if (!d) return 0;
    if (!d->pages.IsOpen() || d->output) {
        d->error = ERR_ORDER;
        return 0;
    }
    // A maxWidth of 0 switches the width limit off. The bound on the rows keeps the window small.
    if (width <= 0 || rows <= 0 || rows > 4096 || (d->maxWidth > 0 && width > d->maxWidth)) {
        d->error = ERR_ARGUMENT;
        return 0;
    }
    d->width = width;
    d->rowBytes = (width + 7) / 8;
    d->windowRows = rows;
    d->rowsSent = 0;
    d->rowsWritten = 0;
    // Zero bytes mean no dots. With 4 planes, 16 rows and a width of 100 pixels, a row takes 13
    // bytes and the window 4 x 16 x 13 = 832.
    d->window.assign(static_cast<size_t>(d->codes.size()) * rows * d->rowBytes, 0);
    if (!d->pages.BeginPage(width, d->dpi, d->names)) {
        d->error = ERR_WRITE;
        return 0;
    }
    d->output = true;
    d->error = 0;
    return 1;
}

// Gives the place in the window where the host writes one row of one ink. The colour is an ink
// code, not a plane index. The pointer must not be used after the output or the job ends, because
// the window is then cleared.
JETDEV_EXPORT uint8_t* jetdevOutputGetBuffer(JETDEV_HANDLE handle, int32_t slot, int32_t colour) {
    Driver* d = From(handle);
    if (!d) return nullptr;
    int plane = PlaneOf(*d, colour);
    if (!d->output || slot < 0 || slot >= d->windowRows || plane < 0) {
        d->error = ERR_ARGUMENT;
        return nullptr;
    }
    // All slots of a plane lie together: plane 1, slot 3 with 16 window rows of 13 bytes starts at
    // (16 + 3) x 13 = 247.
    return &d->window[(static_cast<size_t>(plane) * d->windowRows + slot) * d->rowBytes];
}

// Takes over the next row in all planes at once: trims it, counts its dots, spools it and blanks
// its slot for reuse. The host must have filled all planes of the slot before this call.
JETDEV_EXPORT int32_t jetdevOutputOneRow(JETDEV_HANDLE handle) {
    Driver* d = From(handle);
    if (!d) return 0;
    if (!d->output) {
        d->error = ERR_ORDER;
        return 0;
    }
    // The window is a ring: with 16 window rows, the row sent when rowsSent is 17 comes from slot
    // 1.
    const int slot = d->rowsSent % d->windowRows;
    // Rows past the announced length of the output are not part of it.
    const bool inside = d->printLength <= 0 || d->rowsWritten < d->printLength;
    for (size_t j = 0; j < d->codes.size() && inside; ++j) {
        // For a width of 100, four pixels use the last byte: 0xFF00 >> 4 leaves 0xF0 in the low
        // byte. The trimming must come before the count, or stray bits would add to the ink total.
        std::uint8_t* row = &d->window[(j * d->windowRows + slot) * d->rowBytes];
        // Bits past the width are not part of the row.
        if (d->width % 8) row[d->rowBytes - 1] &= static_cast<std::uint8_t>(0xFF00 >> (d->width % 8));
        for (int b = 0; b < d->rowBytes; ++b) d->inkTotals[j] += __builtin_popcount(row[b]);
        if (!d->pages.AddRow(static_cast<int>(j), row)) {
            d->error = ERR_WRITE;
            return 0;
        }
    }
    // Done for rows past the print length too, so that a slot used again starts blank and the host
    // needs to set only the dots.
    for (size_t j = 0; j < d->codes.size(); ++j)
        std::memset(&d->window[(j * d->windowRows + slot) * d->rowBytes], 0, d->rowBytes);
    // The two counters part once the print length is reached: rowsSent goes on turning the ring,
    // while rowsWritten stays at the height of the page.
    if (inside) ++d->rowsWritten;
    ++d->rowsSent;
    d->error = 0;
    return 1;
}

JETDEV_EXPORT int32_t jetdevOutputExit(JETDEV_HANDLE handle) {
    Driver* d = From(handle);
    if (!d) return 0;
    if (!d->output) {
        d->error = ERR_ORDER;
        return 0;
    }
    // Cleared before the page is written, so a failed page also ends the output and a new one can
    // be started.
    d->output = false;
    d->window.clear();
    if (!d->pages.EndPage(d->rowsWritten)) {
        d->error = ERR_WRITE;
        return 0;
    }
    d->error = 0;
    return 1;
}

// Queries and settings share this entry. Queries treat `out` as an address and write there;
// settings such as the print width take `out` itself as the value. The result 1 means only that
// the code is known: refused settings blocks also return 1 and report through `in` and the error
// field.
JETDEV_EXPORT int32_t jetdevInfo(JETDEV_HANDLE handle, int32_t code, intptr_t in, intptr_t out) {
    Driver* d = From(handle);
    if (!d) return 0;
    switch (code) {
    case JETDEV_INFO_RESOLUTION:
        if (out) *reinterpret_cast<double*>(out) = d->dpi;
        return 1;
    case JETDEV_INFO_MAXWIDTH: SetInt(out, d->maxWidth); return 1;
    case JETDEV_INFO_MAXLENGTH: SetInt(out, d->maxLength); return 1;
    case JETDEV_INFO_CAPABILITIES: SetInt(out, 0x0130); return 1;
    case JETDEV_INFO_ERROR: SetInt(out, d->error); return 1;
    case JETDEV_INFO_ROWBYTES: SetInt(out, d->rowBytes); return 1;
    case JETDEV_INFO_WINDOWROWS: SetInt(out, d->windowRows); return 1;
    case JETDEV_INFO_PLANES: SetInt(out, static_cast<std::int32_t>(d->codes.size())); return 1;
    case JETDEV_INFO_PRINTWIDTH: d->printWidth = static_cast<std::int32_t>(out); return 1;
    // Zero or less means no limit. jetdevOutputOneRow reads the length at each row, so a change
    // during an output acts from the next row on.
    case JETDEV_INFO_PRINTLENGTH: d->printLength = static_cast<std::int32_t>(out); return 1;
    case JETDEV_INFO_ROWCALLBACK: d->callback = reinterpret_cast<JETDEV_ROWCALLBACK>(out); return 1;
    case JETDEV_INFO_POLL:
        // The poll may arrive from inside the row callback; it only counts.
        ++d->polls;
        return 1;
    case JETDEV_INFO_MARGINLEFT:
    case JETDEV_INFO_MARGINTOP:
    // The index is the distance from the first code, so the three margin codes must be
    // consecutive, as must the three text codes below.
    case JETDEV_INFO_MARGINBOTTOM: d->margins[code - JETDEV_INFO_MARGINLEFT] = static_cast<std::int32_t>(out); return 1;
    case JETDEV_INFO_STARTTEXT:
    case JETDEV_INFO_START2TEXT:
    case JETDEV_INFO_ENDTEXT:
        // The text is copied, so the host may release its string after the call; null stores an
        // empty text.
        d->texts[code - JETDEV_INFO_STARTTEXT] = out ? reinterpret_cast<const char*>(out) : "";
        return 1;
    // `in` carries the colour code. The total counts the dots since the job was opened, or is 0
    // for an ink without a plane. It is kept in 64 bits and capped at INT32_MAX here instead of
    // wrapping to a negative number.
    case JETDEV_INFO_INKTOTAL: {
        int plane = PlaneOf(*d, static_cast<int>(in));
        std::int64_t total = plane >= 0 ? d->inkTotals[plane] : 0;
        SetInt(out, static_cast<std::int32_t>(total > INT32_MAX ? INT32_MAX : total));
        return 1;
    }
    case JETDEV_INFO_HASMEDIASIZE:
    case JETDEV_INFO_MEDIAQUERY: SetInt(out, 0); return 1;
    case JETDEV_INFO_MEDIASIZE: return 1;  // no media sensing: the host's values stay
    case JETDEV_INFO_SETTINGSSIZE: SetInt(out, sizeof(SettingsBlock)); return 1;
    // The caller must set the size field of its block before the call; a smaller block is left
    // untouched.
    case JETDEV_INFO_GETSETTINGS: {
        auto* block = reinterpret_cast<SettingsBlock*>(out);
        bool ok = block && block->size >= sizeof(SettingsBlock);
        if (ok) *block = d->settings;
        SetInt(in, ok ? 1 : 0);
        d->error = ok ? 0 : ERR_ARGUMENT;
        return 1;
    }
    // The block is taken over whole or not at all: one failed test leaves the present settings in
    // force.
    case JETDEV_INFO_SETSETTINGS: {
        auto* block = reinterpret_cast<const SettingsBlock*>(out);
        bool ok = block && block->size == sizeof(SettingsBlock) && block->magic == kSettingsMagic &&
                  block->copies >= 1;
        if (ok) d->settings = *block;
        SetInt(in, ok ? 1 : 0);
        d->error = ok ? 0 : ERR_ARGUMENT;
        return 1;
    }
    case JETDEV_INFO_EDITSETTINGS: SetInt(out, 0); return 1;  // no dialog of its own: nothing changed
    case JETDEV_INFO_CANCOPY: SetInt(out, 0); return 1;
    case JETDEV_INFO_COPIES:
        // Counts below 1 are ignored, which keeps the rule that SETSETTINGS also enforces.
        if (out >= 1) d->settings.copies = static_cast<std::int32_t>(out);
        return 1;
    default: return 0;
    }
}

}  // extern "C"
