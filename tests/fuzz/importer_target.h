// The body of the image importer fuzz targets: the input as a file opened through the real plug-in;
// when it opens and its pixels are few enough, every row is decoded.
#pragma once

#include "platform/image/bitim_base.h"
#include "platform/image/imp_lib.h"
#include "tests/fuzz/fuzz_target.h"

#include <cstdlib>
#include <memory>

namespace fuzz {

inline int DecodeWithImporter(const char* dll, const char* extension, const std::uint8_t* data, std::size_t size) {
    static std::unique_ptr<CImpLib> importer = [dll] {
        std::uint16_t status = 260;
        auto lib = std::make_unique<CImpLib>(nullptr, &status, dll);
        if (status == 0) std::abort();  // CALDERINE_BIN_DIR must name the build's program folder
        return lib;
    }();
    constexpr std::uint64_t kMaxDecoded = std::uint64_t(16) << 20;
    CBitimBase bitmap(importer.get(), ScratchFile(data, size, extension).c_str(), nullptr);
    if (!bitmap.IsValid()) return 0;
    if (std::uint64_t(bitmap.GetWidth()) * bitmap.GetHeight() * bitmap.GetBytesPerPixel() > kMaxDecoded) return 0;
    if (!bitmap.OpenBits()) return 0;
    const std::size_t rowBytes = std::size_t(bitmap.GetWidth()) * bitmap.GetBytesPerPixel();
    volatile BYTE sink = 0;
    for (int y = 0; y < bitmap.GetHeight(); ++y) {
        const BYTE* row = bitmap.GetRowAddress(y);
        if (!row) std::abort();  // an open bitmap has every row
        sink = BYTE(sink ^ row[0] ^ row[rowBytes - 1]);
    }
    bitmap.CloseBits();
    return 0;
}

}  // namespace fuzz
