// Fuzz target: arbitrary text as a built-in chart drawn by the colour-grid importer from its grid
// options. The first byte picks the layout mode, part size and part index; the rest is the chart.
#include "platform/image/bitim_base.h"
#include "platform/image/imp_lib.h"
#include "plugins/sdk/grid_parms.h"
#include "tests/fuzz/fuzz_target.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static std::unique_ptr<CImpLib> importer = [] {
        std::uint16_t status = 260;
        auto lib = std::make_unique<CImpLib>(nullptr, &status, "RdCgr.dll");
        if (status == 0) std::abort();  // CALDERINE_BIN_DIR must name the build's program folder
        return lib;
    }();
    if (size < 1) return 0;
    const int modes[] = {CGR_LAYOUT_PLAIN, CGR_LAYOUT_PAIRS, CGR_LAYOUT_STRIP, 1};
    const std::uint32_t sizes[] = {0, 6, 24, 1};
    const std::vector<std::uint8_t> chart(data + 1, data + size);
    CBitimParmsDescr options(sizeof(CgrGridParms));
    CgrGridParms parms{};
    parms.size = sizeof(parms);
    parms.layoutMode = modes[data[0] & 3];
    parms.chartData = chart.empty() ? nullptr : chart.data();
    parms.chartSize = chart.size();
    parms.partSize = sizes[(data[0] >> 2) & 3];
    parms.partIndex = data[0] >> 4;
    std::memcpy(options.GetData(), &parms, sizeof(parms));
    CBitimBase bitmap(importer.get(), "", &options);
    if (!bitmap.IsValid()) return 0;
    constexpr std::uint64_t kMaxDecoded = std::uint64_t(16) << 20;
    if (std::uint64_t(bitmap.GetWidth()) * bitmap.GetHeight() * bitmap.GetBytesPerPixel() > kMaxDecoded) return 0;
    if (!bitmap.OpenBits()) return 0;
    volatile BYTE sink = 0;
    for (int y = 0; y < bitmap.GetHeight(); ++y) {
        const BYTE* row = bitmap.GetRowAddress(y);
        if (!row) std::abort();  // an open bitmap has every row
        sink = BYTE(sink ^ row[0]);
    }
    bitmap.CloseBits();
    return 0;
}

std::vector<std::string> FuzzSeeds() {
    return {std::string("\x14") + "CGR1\nrows 3\ncolumns 9\nchannels 4\nF 3\n",
            std::string("\x05") + "CGR1\nname Ramp\nrows 1\ncolumns 3\nchannels 3\nsteps 3\n"
                                  "P 0 0 0 0 0 0 0\nP 0 1 0 0 127 0 0\nP 0 2 0 0 255 0 0\n"};
}
