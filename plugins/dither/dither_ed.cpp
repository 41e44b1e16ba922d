// The stand-in dither plug-in "DitherEd". Parameters: the method, "ed" (error diffusion, the default) or
// "ordered", then optional "s<N>" (scale, device pixels per job pixel, 1..8) and "t<N>" (delay in job
// rows, 1..16), separated by blanks, e.g. "ed s2 t3".
//
// Working ahead: during ditherRow(r) an instance first claims the device rows of job rows r + 1 .. r + t - 1
// (asking for their buffers, in increasing order), then writes the dots of job row r into its own device
// rows, which lie below the highest row asked for. The device sends a row only once a row scale * delay
// further down was asked for, so the rows being written are still in its window. The dots of a row depend
// on the rows above it only; the delay exercises the window without changing the dots. Claims past the
// last row of a print are rows past its length, which the driver drops.
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "plugins/dither/halftone.h"
#include "plugins/sdk/dither.h"

namespace {

enum class Method { ErrorDiffusion, Ordered };

constexpr int kMaxInks = 32;

struct Library {
    Method method = Method::ErrorDiffusion;
    int scale = 1;
    int delay = 1;
    int vmt[kMaxInks];
    int mmt[kMaxInks];
};

struct Instance {
    Library* library = nullptr;
    int inks = 0;
    int width = 0;
    int firstColumn = 0;
    void* device = nullptr;
    DITHER_ROWBUFFER rowBuffer = nullptr;
    std::vector<std::vector<std::uint16_t>> contone;
    std::vector<ErrorDiffusion> diffusion;
    int highestClaimed = -1;
};

bool ParseParameters(const char* text, Library& lib) {
    std::istringstream in(text ? text : "");
    std::string word;
    bool first = true;
    while (in >> word) {
        if (first && (word == "ed" || word == "ordered")) {
            lib.method = word == "ed" ? Method::ErrorDiffusion : Method::Ordered;
        } else if ((word[0] == 's' || word[0] == 't') && word.size() > 1 &&
                   std::all_of(word.begin() + 1, word.end(), [](unsigned char c) { return std::isdigit(c); })) {
            int value = std::atoi(word.c_str() + 1);
            if (word[0] == 's') {
                if (value < 1 || value > 8) return false;
                lib.scale = value;
            } else {
                if (value < 1 || value > 16) return false;
                lib.delay = value;
            }
        } else {
            return false;
        }
        first = false;
    }
    return true;
}

void SetInt(intptr_t out, std::int32_t value) {
    if (out) *reinterpret_cast<std::int32_t*>(out) = value;
}

}  // namespace

extern "C" {

DITHER_EXPORT uint16_t ditherGetVersion(void) { return DITHER_VERSION; }

DITHER_EXPORT DITHER_LIBHANDLE ditherLibInit(const char*, const char* parameters) {
    auto* lib = new Library;
    std::fill(lib->vmt, lib->vmt + kMaxInks, -1);
    std::fill(lib->mmt, lib->mmt + kMaxInks, -1);
    if (!ParseParameters(parameters, *lib)) {
        delete lib;
        return 0;
    }
    return reinterpret_cast<DITHER_LIBHANDLE>(lib);
}

DITHER_EXPORT void ditherLibExit(DITHER_LIBHANDLE handle) { delete reinterpret_cast<Library*>(handle); }

DITHER_EXPORT int32_t ditherLibInfo(DITHER_LIBHANDLE handle, int32_t code, intptr_t in, intptr_t out) {
    auto* lib = reinterpret_cast<Library*>(handle);
    if (!lib) return 0;
    switch (code) {
    case DITHER_LIBINFO_SCALE: SetInt(out, lib->scale); return 1;
    case DITHER_LIBINFO_DELAY: SetInt(out, lib->delay); return 1;
    case DITHER_LIBINFO_LIGHTMMT:
    case DITHER_LIBINFO_LIGHTVMT: {
        // Kept for the light planes; this stand-in dithers the logical inks only.
        if (in < 0 || in >= kMaxInks || !out) return 0;
        int value = std::clamp(*reinterpret_cast<const std::int32_t*>(out), 0, 100);
        (code == DITHER_LIBINFO_LIGHTVMT ? lib->vmt : lib->mmt)[in] = value;
        return 1;
    }
    default: return 0;
    }
}

DITHER_EXPORT DITHER_HANDLE ditherCreate(DITHER_LIBHANDLE handle, int32_t inks, int32_t width, void* device,
                                         DITHER_ROWBUFFER rowBuffer) {
    auto* lib = reinterpret_cast<Library*>(handle);
    if (!lib || inks < 1 || inks > kMaxInks || width < 0 || !rowBuffer) return 0;
    auto* dither = new Instance;
    dither->library = lib;
    dither->inks = inks;
    dither->width = width;
    dither->device = device;
    dither->rowBuffer = rowBuffer;
    // One spare sample so that an empty instance still has a buffer to hand out.
    dither->contone.assign(inks, std::vector<std::uint16_t>(static_cast<size_t>(width) + 1, 0));
    dither->diffusion.resize(inks);
    for (auto& d : dither->diffusion) d.Reset(width * lib->scale);
    return reinterpret_cast<DITHER_HANDLE>(dither);
}

DITHER_EXPORT void ditherDestroy(DITHER_HANDLE handle) { delete reinterpret_cast<Instance*>(handle); }

DITHER_EXPORT void ditherSetRange(DITHER_HANDLE handle, int32_t firstColumn, int32_t width) {
    auto* dither = reinterpret_cast<Instance*>(handle);
    if (!dither || width < 0 || width > dither->width || firstColumn < 0) return;
    dither->firstColumn = firstColumn;
    dither->width = width;
    for (auto& d : dither->diffusion) d.Reset(width * dither->library->scale);
}

DITHER_EXPORT int32_t ditherGetInfo(DITHER_HANDLE handle, int32_t code, intptr_t, intptr_t out) {
    auto* dither = reinterpret_cast<Instance*>(handle);
    if (!dither) return 0;
    if (code == DITHER_INFO_WIDTH) {
        SetInt(out, dither->width);
        return 1;
    }
    return 0;
}

DITHER_EXPORT uint16_t* ditherGetContoneBuffer(DITHER_HANDLE handle, int32_t ink) {
    auto* dither = reinterpret_cast<Instance*>(handle);
    if (!dither || ink < 0 || ink >= dither->inks) return nullptr;
    return dither->contone[ink].data();
}

DITHER_EXPORT void ditherRow(DITHER_HANDLE handle, int32_t row) {
    auto* dither = reinterpret_cast<Instance*>(handle);
    if (!dither || row < 0) return;
    const Library& lib = *dither->library;
    const int s = lib.scale;
    const int devicePixels = dither->width * s;
    const int firstDevice = dither->firstColumn * s;
    const int claimTo = (row + lib.delay) * s - 1;
    // Claim the rows ahead, in increasing order; the device keeps them until they are final.
    for (int deviceRow = std::max(dither->highestClaimed + 1, (row + 1) * s); deviceRow <= claimTo; ++deviceRow)
        for (int ink = 0; ink < dither->inks; ++ink) dither->rowBuffer(dither->device, deviceRow, ink);
    dither->highestClaimed = std::max(dither->highestClaimed, claimTo);
    for (int k = 0; k < s; ++k) {
        const int deviceRow = row * s + k;
        for (int ink = 0; ink < dither->inks; ++ink) {
            std::uint8_t* bits = dither->rowBuffer(dither->device, deviceRow, ink);
            if (!bits || devicePixels == 0) continue;
            const std::uint16_t* contone = dither->contone[ink].data();
            if (lib.method == Method::ErrorDiffusion)
                dither->diffusion[ink].Row(contone, s, bits, firstDevice, deviceRow);
            else
                OrderedRow(contone, s, devicePixels, bits, firstDevice, deviceRow);
        }
    }
    // Inks a row writer does not fill (a single-ink row) are empty.
    for (auto& plane : dither->contone) std::fill(plane.begin(), plane.end(), 0);
}

}  // extern "C"
