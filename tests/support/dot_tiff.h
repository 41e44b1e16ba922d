// Pages of a TIFF as the stand-in driver writes them: 1-bit planes, one directory per page.
// Header-only, so only the test programs that read driver output link libtiff.
#pragma once

#include <tiffio.h>

#include <cstdint>
#include <string>
#include <vector>

struct DotPage {
    int width = 0, height = 0, samples = 0, bits = 0, planar = 0;
    // One byte per pixel and plane, 1 where a dot is; empty unless the page is 1-bit planar.
    std::vector<std::vector<std::uint8_t>> planes;

    int Count(int plane, int left, int top, int right, int bottom) const {
        int n = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x) n += planes[size_t(plane)][size_t(y) * size_t(width) + size_t(x)];
        return n;
    }
    int CountAll(int left, int top, int right, int bottom) const {
        int n = 0;
        for (int k = 0; k < int(planes.size()); ++k) n += Count(k, left, top, right, bottom);
        return n;
    }
};

inline DotPage ReadDotDirectory(TIFF* tiff) {
    DotPage page;
    uint32_t w = 0, h = 0;
    uint16_t samples = 0, bits = 0, planar = 0;
    TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &w);
    TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &h);
    TIFFGetField(tiff, TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetField(tiff, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetField(tiff, TIFFTAG_PLANARCONFIG, &planar);
    page.width = int(w), page.height = int(h), page.samples = samples, page.bits = bits, page.planar = planar;
    if (bits != 1 || planar != PLANARCONFIG_SEPARATE) return page;
    std::vector<std::uint8_t> line(size_t(TIFFScanlineSize(tiff)));
    page.planes.assign(samples, std::vector<std::uint8_t>(size_t(w) * h, 0));
    for (uint16_t k = 0; k < samples; ++k)
        for (uint32_t y = 0; y < h; ++y) {
            if (TIFFReadScanline(tiff, line.data(), y, k) != 1) break;
            std::uint8_t* out = page.planes[k].data() + size_t(y) * w;
            for (uint32_t x = 0; x < w; ++x) out[x] = (line[x / 8] >> (7 - x % 8)) & 1;
        }
    return page;
}

// Every page of the file; none when it cannot be opened.
inline std::vector<DotPage> ReadDotPages(const std::string& path) {
    std::vector<DotPage> pages;
    TIFF* tiff = TIFFOpen(path.c_str(), "r");
    if (!tiff) return pages;
    do pages.push_back(ReadDotDirectory(tiff));
    while (TIFFReadDirectory(tiff));
    TIFFClose(tiff);
    return pages;
}

// The first page; an empty page when the file cannot be opened.
inline DotPage ReadDotPage(const std::string& path) {
    TIFF* tiff = TIFFOpen(path.c_str(), "r");
    if (!tiff) return {};
    DotPage page = ReadDotDirectory(tiff);
    TIFFClose(tiff);
    return page;
}
