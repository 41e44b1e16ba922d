// Smoke fuzzing: valid TIFF, BMP and raster EPS files with random damage (flipped bytes, large words
// over offsets and counts, cuts) go through the importers. Nothing may crash or read outside its
// buffers (the sanitizer build checks that); damaged files end as invalid bitmaps or failed opens.
#include "tests/plugins/importers/importer_seeds.h"
#include "tests/plugins/importers/importer_test_util.h"

#include "tests/support/temp_dir.h"

#include <tiffio.h>

#include <random>
#include <string>

namespace {

using namespace importer_seeds;

// Every seed file is first opened and decoded undamaged, then damaged anew by Mutate in each round
// and opened again with the same importer. A round ends in a refusal with an error code, a skipped
// large image, a failed OpenBits, or a decode whose rows are touched at both ends. Only refusals
// and full decodes are counted, and the totals at the end show that the damage reached both paths.
constexpr int kRounds = 250;                            // per seed file
constexpr uint64_t kMaxDecoded = uint64_t(16) << 20;    // larger claimed images are not decoded

// Works on its own copy, so the seed stays intact. Empty input returns early because size() - 1
// would wrap in the distribution's upper bound.
std::string Mutate(std::string bytes, std::mt19937& rng) {
    if (bytes.empty()) return bytes;
    std::uniform_int_distribution<size_t> at(0, bytes.size() - 1);
    switch (rng() % 4) {
    case 0:  // flip a few bytes
        for (int i = 0, n = 1 + int(rng() % 8); i < n; ++i) bytes[at(rng)] = char(rng());
        break;
    case 1: {  // a large or small word over what may be an offset or a count
        static const uint32_t words[] = {0, 1, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF, 0xFFFF, 0x10000, 0x7FFF};
        // Even positions hit whole fields more often. The word is written low byte first and stops
        // at the end of the data.
        size_t p = at(rng) & ~size_t(1);
        uint32_t w = words[rng() % 8];
        for (int i = 0; i < 4 && p + i < bytes.size(); ++i) bytes[p + i] = char(w >> (8 * i));
        break;
    }
    case 2:  // cut
        // The new length is at most size() - 1, so at least one byte goes and the result can be
        // empty.
        bytes.resize(at(rng));
        break;
    default:  // both
        bytes[at(rng)] = char(rng());
        // Removes less than a quarter: of 1000 bytes at most 999 / 4 = 249, which leaves the start
        // of the file in place.
        bytes.resize(bytes.size() - at(rng) / 4);
        break;
    }
    return bytes;
}

TEST(ImporterFuzz, DamagedFilesNeverCrash) {
    TempDir dir;
    const std::string seedPath = dir.file("seed.tif");
    struct Seed {
        const char* dll;
        std::string bytes;
    };
    std::vector<Seed> seeds = {
        {"RdTiff.dll", TiffSeed(seedPath, 3, PHOTOMETRIC_RGB, 8, COMPRESSION_LZW, PLANARCONFIG_CONTIG, 0)},
        {"RdTiff.dll", TiffSeed(seedPath, 4, PHOTOMETRIC_RGB, 16, COMPRESSION_ADOBE_DEFLATE, PLANARCONFIG_SEPARATE, 16)},
        {"RdTiff.dll", TiffSeed(seedPath, 1, PHOTOMETRIC_PALETTE, 8, COMPRESSION_PACKBITS, PLANARCONFIG_CONTIG, 0, true)},
        {"RdTiff.dll", TiffSeed(seedPath, 4, PHOTOMETRIC_SEPARATED, 8, COMPRESSION_NONE, PLANARCONFIG_CONTIG, 16)},
        {"RdTiff.dll", TiffSeed(seedPath, 3, PHOTOMETRIC_CIELAB, 16, COMPRESSION_LZW, PLANARCONFIG_CONTIG, 0)},
        {"RdTiff.dll", TiffSeed(seedPath, 3, PHOTOMETRIC_YCBCR, 8, COMPRESSION_JPEG, PLANARCONFIG_CONTIG, 0)},
        {"RdTiff.dll", TiffSeed(seedPath, 1, PHOTOMETRIC_MINISWHITE, 1, COMPRESSION_CCITTFAX4, PLANARCONFIG_CONTIG, 0)},
        {"RdBmp.dll", BmpSeed(40, 24, 0, "", Pattern(24 * 6, 7))},
        {"RdBmp.dll", BmpSeed(40, 8, 1, Pattern(16 * 4, 9), Raw({3, 1, 0, 3, 2, 1, 2, 0, 0, 0, 0, 2, 1, 1, 5, 2, 0, 1}))},
        {"RdBmp.dll", BmpSeed(40, 4, 2, Pattern(16 * 4, 5), Raw({4, 0x12, 0, 3, 0x21, 0x20, 0, 0, 0, 2, 3, 1, 0, 1}), -6)},
        {"RdBmp.dll", BmpSeed(124, 32, 3, "", Pattern(28 * 6, 3))},
        {"RdBmp.dll", BmpSeed(12, 1, 0, std::string(6, '\x40'), Pattern(4 * 6, 1))},
        {"RdPhs.dll", EpsSeed(1, Pattern(5 * 4 * 4, 11))},
        {"RdPhs.dll", EpsSeed(2, "0102030405060708090A0B0C0D0E0F101112131415161718191A1B1C1D1E1F20\n"
                                 "2122232425262728292A2B2C2D2E2F303132333435363738393A3B3C3D3E3F40\n"
                                 "4142434445464748494A4B4C4D4E4F50")},
    };
    // A fixed seed makes a failure repeatable with the same standard library. The generator runs
    // on across seed files, so adding one in the middle changes the damage done to those after it.
    std::mt19937 rng(20240611);
    const std::string path = dir.file("fuzz.bin");
    int decoded = 0, refused = 0;
    for (const Seed& seed : seeds) {
        auto lib = LoadImporter(seed.dll);
        {  // the seed itself reads
            // A seed that does not read would make its rounds meaningless, so this stops the test.
            // The inner block destroys the bitmap before the file is overwritten.
            WriteWholeFile(path, seed.bytes);
            CBitimBase bitmap(lib.get(), path.c_str(), nullptr);
            ASSERT_TRUE(bitmap.IsValid()) << seed.dll << " seed " << (&seed - seeds.data());
            ASSERT_FALSE(DecodeAll(bitmap).empty()) << seed.dll << " seed " << (&seed - seeds.data()) << ": " << bitmap.GetErrorCode();
        }
        for (int round = 0; round < kRounds; ++round) {
            WriteWholeFile(path, Mutate(seed.bytes, rng));
            CBitimBase bitmap(lib.get(), path.c_str(), nullptr);
            if (!bitmap.IsValid()) {
                EXPECT_NE(bitmap.GetErrorCode(), 0);
                ++refused;
                continue;
            }
            // Damaged headers can claim huge sizes; the product is taken in 64 bits because int
            // would overflow.
            if (uint64_t(bitmap.GetWidth()) * bitmap.GetHeight() * bitmap.GetBytesPerPixel() > kMaxDecoded) continue;
            if (!bitmap.OpenBits()) {
                EXPECT_NE(bitmap.GetErrorCode(), 0);
                continue;
            }
            const size_t rowBytes = size_t(bitmap.GetWidth()) * bitmap.GetBytesPerPixel();
            // Being volatile, it keeps the compiler from dropping the row reads, which the
            // sanitizer needs to see.
            volatile uint8_t sink = 0;
            for (int y = 0; y < bitmap.GetHeight(); ++y) {
                const BYTE* row = bitmap.GetRowAddress(y);
                ASSERT_NE(row, nullptr);
                sink = sink ^ row[0] ^ row[rowBytes - 1];
            }
            bitmap.CloseBits();
            ++decoded;
        }
    }
    // The damage was neither always fatal nor always harmless.
    EXPECT_GT(decoded, 100);
    EXPECT_GT(refused, 100);
}

}  // namespace
