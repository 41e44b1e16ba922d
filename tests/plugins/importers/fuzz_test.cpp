// Smoke fuzzing: valid TIFF, BMP and raster EPS files with random damage (flipped bytes, large words
// over offsets and counts, cuts) go through the importers. Nothing may crash or read outside its
// buffers (the sanitizer build checks that); damaged files end as invalid bitmaps or failed opens.
#include "tests/plugins/importers/importer_test_util.h"

#include "tests/support/temp_dir.h"

#include <tiffio.h>

#include <random>
#include <string>

namespace {

constexpr int kRounds = 250;                            // per seed file
constexpr uint64_t kMaxDecoded = uint64_t(16) << 20;    // larger claimed images are not decoded

std::string TiffSeed(const std::string& path, uint16_t spp, uint16_t photometric, uint16_t bps, uint16_t compression,
                     uint16_t planar, uint32_t tile, bool palette = false) {
    TIFF* tif = TIFFOpen(path.c_str(), "w");
    const uint32_t w = 19, h = 13;
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, w);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, h);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, bps);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, spp);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, photometric);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, planar);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, compression);
    if (spp == 4 && photometric == PHOTOMETRIC_RGB) {
        uint16_t extra = EXTRASAMPLE_UNASSALPHA;
        TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, 1, &extra);
    }
    std::vector<uint16_t> map(3 * 256);
    for (size_t i = 0; i < map.size(); ++i) map[i] = uint16_t(i * 97);
    if (photometric == PHOTOMETRIC_YCBCR) TIFFSetField(tif, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
    if (palette) TIFFSetField(tif, TIFFTAG_COLORMAP, map.data(), map.data() + 256, map.data() + 512);
    const uint32_t planes = planar == PLANARCONFIG_SEPARATE ? spp : 1;
    const uint32_t perPlane = planes == 1 ? spp : 1;
    if (tile) {
        TIFFSetField(tif, TIFFTAG_TILEWIDTH, tile);
        TIFFSetField(tif, TIFFTAG_TILELENGTH, tile);
        std::vector<uint8_t> buf(static_cast<size_t>(TIFFTileSize(tif)));
        for (size_t i = 0; i < buf.size(); ++i) buf[i] = uint8_t(i * 13);
        for (uint32_t p = 0; p < planes; ++p)
            for (uint32_t y = 0; y < h; y += tile)
                for (uint32_t x = 0; x < w; x += tile) TIFFWriteTile(tif, buf.data(), x, y, 0, uint16_t(p));
    } else {
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, compression == COMPRESSION_JPEG ? 16u : 4u);
        std::vector<uint8_t> row(size_t(w) * perPlane * bps / 8 + 8);
        for (uint32_t p = 0; p < planes; ++p)
            for (uint32_t y = 0; y < h; ++y) {
                for (size_t i = 0; i < row.size(); ++i) row[i] = uint8_t(i * 5 + y * 11);
                TIFFWriteScanline(tif, row.data(), y, uint16_t(p));
            }
    }
    TIFFClose(tif);
    return ReadWholeFile(path);
}

void Put16(std::string& s, uint32_t v) { s += char(v & 0xFF), s += char((v >> 8) & 0xFF); }
void Put32(std::string& s, uint32_t v) { Put16(s, v & 0xFFFF), Put16(s, v >> 16); }

std::string BmpSeed(uint32_t headerSize, uint16_t bits, uint32_t compression, const std::string& table, const std::string& pixels,
                    int32_t height = 6) {
    std::string h;
    if (headerSize == 12) {
        Put32(h, 12), Put16(h, 7), Put16(h, uint32_t(height)), Put16(h, 1), Put16(h, bits);
        std::string out = "BM";
        Put32(out, 0), Put32(out, 0), Put32(out, uint32_t(14 + h.size() + table.size()));
        return out + h + table + pixels;
    }
    Put32(h, headerSize), Put32(h, 7), Put32(h, uint32_t(height)), Put16(h, 1), Put16(h, bits), Put32(h, compression);
    Put32(h, uint32_t(pixels.size())), Put32(h, 2835), Put32(h, 2835), Put32(h, uint32_t(table.size() / 4)), Put32(h, 0);
    if (headerSize >= 108) Put32(h, 0xFF0000), Put32(h, 0xFF00), Put32(h, 0xFF), Put32(h, 0xFF000000);
    h.resize(headerSize, '\0');
    std::string out = "BM";
    Put32(out, 0), Put32(out, 0), Put32(out, uint32_t(14 + h.size() + table.size()));
    return out + h + table + pixels;
}

std::string Raw(std::initializer_list<int> bytes) {
    std::string s;
    for (int b : bytes) s += char(b);
    return s;
}

std::string Pattern(size_t n, int k) {
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i) s[i] = char(i * k + 3);
    return s;
}

std::string EpsSeed(int encoding, const std::string& data) {
    std::string s = "%!PS-Adobe-3.0 EPSF-3.0\n%%Creator: Adobe Photoshop Version 7.0\n%%BoundingBox: 0 0 5 4\n";
    s += "%ImageData: 5 4 8 3 1 5 " + std::to_string(encoding) + " \"beginimage\"\n";
    s += "%BeginPhotoshop: 28\n% 3842494D03ED000000000010012C000000010001012C00000001\n% 0001\n%EndPhotoshop\n";
    return s + "beginimage\n" + data + "\n%%EOF\n";
}

std::string Mutate(std::string bytes, std::mt19937& rng) {
    if (bytes.empty()) return bytes;
    std::uniform_int_distribution<size_t> at(0, bytes.size() - 1);
    switch (rng() % 4) {
    case 0:  // flip a few bytes
        for (int i = 0, n = 1 + int(rng() % 8); i < n; ++i) bytes[at(rng)] = char(rng());
        break;
    case 1: {  // a large or small word over what may be an offset or a count
        static const uint32_t words[] = {0, 1, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF, 0xFFFF, 0x10000, 0x7FFF};
        size_t p = at(rng) & ~size_t(1);
        uint32_t w = words[rng() % 8];
        for (int i = 0; i < 4 && p + i < bytes.size(); ++i) bytes[p + i] = char(w >> (8 * i));
        break;
    }
    case 2:  // cut
        bytes.resize(at(rng));
        break;
    default:  // both
        bytes[at(rng)] = char(rng());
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
    std::mt19937 rng(20240611);
    const std::string path = dir.file("fuzz.bin");
    int decoded = 0, refused = 0;
    for (const Seed& seed : seeds) {
        auto lib = LoadImporter(seed.dll);
        {  // the seed itself reads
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
            if (uint64_t(bitmap.GetWidth()) * bitmap.GetHeight() * bitmap.GetBytesPerPixel() > kMaxDecoded) continue;
            if (!bitmap.OpenBits()) {
                EXPECT_NE(bitmap.GetErrorCode(), 0);
                continue;
            }
            const size_t rowBytes = size_t(bitmap.GetWidth()) * bitmap.GetBytesPerPixel();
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
