// Small valid TIFF, BMP and raster EPS files, the seeds of the importers' smoke and fuzz tests.
#pragma once

#include "tests/support/temp_dir.h"

#include <tiffio.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace importer_seeds {

// Each builder returns a finished file as a byte string whose content follows from its arguments
// alone. TiffSeed goes through libtiff, so it needs a path: it writes the file there, closes it
// and reads it back. BmpSeed and EpsSeed append their bytes in memory instead, the former with
// Put16 and Put32 for its little-endian fields. Raw and Pattern make plain byte runs of the kind
// these two take as table, pixels or data.
inline std::string TiffSeed(const std::string& path, uint16_t spp, uint16_t photometric, uint16_t bps, uint16_t compression,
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
    // The map holds 256 reds, then 256 greens, then 256 blues; the products wrap at 16 bits, so
    // entry 676 is 65572 - 65536 = 36.
    std::vector<uint16_t> map(3 * 256);
    for (size_t i = 0; i < map.size(); ++i) map[i] = uint16_t(i * 97);
    // This tag belongs to the JPEG codec, so libtiff knows it only once the compression is set.
    // With it the codec takes RGB samples and converts them itself.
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
        // JPEG strips need a row count that is a multiple of 8 times the vertical subsampling,
        // hence 16; at 13 rows the image is then a single strip.
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, compression == COMPRESSION_JPEG ? 16u : 4u);
        // The division rounds down: 19 one-bit pixels give 2 bytes where 3 are needed. The 8 spare
        // bytes cover that.
        std::vector<uint8_t> row(size_t(w) * perPlane * bps / 8 + 8);
        for (uint32_t p = 0; p < planes; ++p)
            for (uint32_t y = 0; y < h; ++y) {
                for (size_t i = 0; i < row.size(); ++i) row[i] = uint8_t(i * 5 + y * 11);
                TIFFWriteScanline(tif, row.data(), y, uint16_t(p));
            }
    }
    // Closing writes the directory, so it has to come before the file is read back.
    TIFFClose(tif);
    return ReadWholeFile(path);
}

inline void Put16(std::string& s, uint32_t v) { s += char(v & 0xFF), s += char((v >> 8) & 0xFF); }
inline void Put32(std::string& s, uint32_t v) { Put16(s, v & 0xFFFF), Put16(s, v >> 16); }

inline std::string BmpSeed(uint32_t headerSize, uint16_t bits, uint32_t compression, const std::string& table, const std::string& pixels,
                    int32_t height = 6) {
    std::string h;
    if (headerSize == 12) {
        Put32(h, 12), Put16(h, 7), Put16(h, uint32_t(height)), Put16(h, 1), Put16(h, bits);
        std::string out = "BM";
        Put32(out, 0), Put32(out, 0), Put32(out, uint32_t(14 + h.size() + table.size()));
        return out + h + table + pixels;
    }
    // A negative height keeps its two's complement bits in the cast, which is how BMP marks rows
    // stored top down.
    Put32(h, headerSize), Put32(h, 7), Put32(h, uint32_t(height)), Put16(h, 1), Put16(h, bits), Put32(h, compression);
    Put32(h, uint32_t(pixels.size())), Put32(h, 2835), Put32(h, 2835), Put32(h, uint32_t(table.size() / 4)), Put32(h, 0);
    if (headerSize >= 108) Put32(h, 0xFF0000), Put32(h, 0xFF00), Put32(h, 0xFF), Put32(h, 0xFF000000);
    // The fields up to here take 40 bytes, or 56 with the four masks; zeros fill the rest of a
    // longer header.
    h.resize(headerSize, '\0');
    std::string out = "BM";
    Put32(out, 0), Put32(out, 0), Put32(out, uint32_t(14 + h.size() + table.size()));
    return out + h + table + pixels;
}

inline std::string Raw(std::initializer_list<int> bytes) {
    std::string s;
    for (int b : bytes) s += char(b);
    return s;
}

inline std::string Pattern(size_t n, int k) {
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i) s[i] = char(i * k + 3);
    return s;
}

inline std::string EpsSeed(int encoding, const std::string& data) {
    std::string s = "%!PS-Adobe-3.0 EPSF-3.0\n%%Creator: Adobe Photoshop Version 7.0\n%%BoundingBox: 0 0 5 4\n";
    // The numbers are width, height, bits, mode, pad channels and block, so unencoded data needs 5
    // * 4 * (3 + 1) = 80 bytes.
    s += "%ImageData: 5 4 8 3 1 5 " + std::to_string(encoding) + " \"beginimage\"\n";
    s += "%BeginPhotoshop: 28\n% 3842494D03ED000000000010012C000000010001012C00000001\n% 0001\n%EndPhotoshop\n";
    return s + "beginimage\n" + data + "\n%%EOF\n";
}

}  // namespace importer_seeds
