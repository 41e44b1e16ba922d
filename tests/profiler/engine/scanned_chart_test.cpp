// Grids read from scanned charts through the importer plug-ins.
#include <gtest/gtest.h>
#include <tiffio.h>

#include <cstring>
#include <vector>

#include "platform/measure/rgb_from_bitim.h"
#include "profiler/engine/col_arr_grid.h"
#include "tests/support/temp_dir.h"

namespace {

// Ten patches in two rows of five. The tests draw their images as 2 x 5 cells to match, and
// ExpectPatchColors walks indexes 0 to 9.
const char* const kChart = "CGR1\nid 3\nrows 2\ncolumns 5\nchannels 3\nsteps 2\nP 0 1 1 1 0 0 0\nP 2 9 9 9 1 2 3\nF 2\n";

constexpr int kCell = 8;  // pixels per patch side

// The colour of patch p: distinct for every patch; a border pixel of each cell is off by 90, which the
// middle-half mean must not see.
void PatchColor(int p, BYTE* rgb) {
    // For the ten patches red runs from 5 to 185, green from 250 down to 70 and blue from 100 to
    // 109, so none of these sums leaves the byte range.
    rgb[0] = BYTE(20 * p + 5);
    rgb[1] = BYTE(250 - 20 * p);
    rgb[2] = BYTE(100 + p);
}

std::vector<BYTE> ChartPixels(int rows, int columns) {
    // For 2 x 5 cells this is 16 lines of 40 pixels, 1920 bytes of packed RGB with the top line
    // first.
    std::vector<BYTE> pixels(size_t(rows * kCell) * size_t(columns * kCell) * 3);
    for (int y = 0; y < rows * kCell; ++y)
        for (int x = 0; x < columns * kCell; ++x) {
            BYTE rgb[3];
            PatchColor((y / kCell) * columns + x / kCell, rgb);
            // Only the leftmost pixel column of a cell is changed. In patch 9, 185 + 90 = 275 is
            // stored as 19, which would still pull a mean over the whole cell away from 185.
            if (x % kCell == 0) rgb[0] = BYTE(rgb[0] + 90);
            std::memcpy(&pixels[(size_t(y) * size_t(columns * kCell) + size_t(x)) * 3], rgb, 3);
        }
    return pixels;
}

void WriteTiff(const std::string& path, int width, int height, const std::vector<BYTE>& pixels) {
    TIFF* tif = TIFFOpen(path.c_str(), "w");
    // The assertion returns from the enclosing function, so this helper has to return void.
    ASSERT_NE(tif, nullptr);
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, width);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, height);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    // The whole image is one strip, and the loop below fills it line by line from the top.
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, height);
    for (int y = 0; y < height; ++y)
        TIFFWriteScanline(tif, const_cast<BYTE*>(&pixels[size_t(y) * size_t(width) * 3]), uint32_t(y), 0);
    // Closing writes out the buffered strip and the directory, so it must happen before a test
    // loads the file.
    TIFFClose(tif);
}

// A packed 24-bit bottom-up DIB: header, then BGR rows padded to 4 bytes.
std::vector<BYTE> PackedDib(int width, int height, const std::vector<BYTE>& pixels) {
    // Rounds the row up to a multiple of 4: 40 pixels take 120 bytes as they are, while 3 pixels
    // would take 9 and get 12.
    const size_t stride = (size_t(width) * 3 + 3) & ~size_t(3);
    // The zero fill also supplies the header fields not set below, among them compression 0, which
    // means plain uncompressed rows.
    std::vector<BYTE> dib(40 + stride * size_t(height), 0);
    auto put32 = [&dib](size_t at, uint32_t v) { std::memcpy(&dib[at], &v, 4); };
    put32(0, 40);
    put32(4, uint32_t(width));
    // A positive height marks the rows as bottom-up.
    put32(8, uint32_t(height));
    // Planes and bit count are 16-bit little-endian fields, so setting the low byte is enough.
    dib[12] = 1;
    dib[14] = 24;
    put32(20, uint32_t(stride * size_t(height)));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const BYTE* rgb = &pixels[(size_t(y) * size_t(width) + size_t(x)) * 3];
            BYTE* bgr = &dib[40 + size_t(height - 1 - y) * stride + size_t(x) * 3];
            bgr[0] = rgb[2];
            bgr[1] = rgb[1];
            bgr[2] = rgb[0];
        }
    return dib;
}

void ExpectPatchColors(const CColArrGrid& grid) {
    EXPECT_TRUE(grid.IsValid());
    for (int p = 0; p < 10; ++p) {
        BYTE rgb[3];
        PatchColor(p, rgb);
        WORD got[3] = {0, 0, 0};
        ASSERT_TRUE(grid.GetColorAt(p, got)) << p;
        // Multiplying by 257 spreads a byte over the 16-bit range, so 255 becomes 65535. The
        // comparison is exact and leaves no room for the altered border pixels.
        for (int c = 0; c < 3; ++c) EXPECT_EQ(got[c], rgb[c] * 257) << p << " " << c;
    }
}

// The same pixels go in top-down as RGB and bottom-up as BGR. A row or channel mix-up in either
// path would give a different colour, since every patch has its own.
TEST(ScannedChart, PatchesFromATiffAndAPackedDib) {
    TempDir dir;
    const std::vector<BYTE> pixels = ChartPixels(2, 5);
    const std::string path = dir.file("chart.tif");
    WriteTiff(path, 5 * kCell, 2 * kCell, pixels);
    CColArrGrid fromTiff;
    ASSERT_TRUE(fromTiff.CreateFromDesc(kChart));
    ASSERT_EQ(fromTiff.LoadFromTiff(path.c_str()), 0);
    ExpectPatchColors(fromTiff);

    const std::vector<BYTE> dib = PackedDib(5 * kCell, 2 * kCell, pixels);
    CColArrGrid fromDib;
    ASSERT_TRUE(fromDib.CreateFromDesc(kChart));
    ASSERT_EQ(fromDib.LoadFromDib(dib.data(), dib.size()), 0);
    ExpectPatchColors(fromDib);
}

TEST(ScannedChart, ImagesThatCannotHoldTheChartAreRefused) {
    TempDir dir;
    const std::string tiny = dir.file("tiny.tif");
    // Three pixels across cannot give each of the five chart columns a pixel of its own.
    WriteTiff(tiny, 3, 2, std::vector<BYTE>(3 * 2 * 3, 0));
    CColArrGrid grid;
    ASSERT_TRUE(grid.CreateFromDesc(kChart));
    EXPECT_EQ(grid.LoadFromTiff(tiny.c_str()), RGBBITIM_TOO_SMALL);
    EXPECT_FALSE(grid.IsValid());
    // Read as a header, these bytes give a size field of 0x07070707 instead of 40.
    const std::vector<BYTE> garbage(100, 7);
    EXPECT_EQ(grid.LoadFromDib(garbage.data(), garbage.size()), RGBBITIM_NO_IMAGE);
    EXPECT_FALSE(grid.IsValid());
    // A scan whose rows end early: its header promises more than the buffer holds.
    std::vector<BYTE> cut = PackedDib(5 * kCell, 2 * kCell, ChartPixels(2, 5));
    // Of 1960 bytes 980 remain: the header is whole, but only 940 of the 1920 pixel bytes follow
    // it.
    cut.resize(cut.size() / 2);
    EXPECT_NE(grid.LoadFromDib(cut.data(), cut.size()), RGBBITIM_OK);
    EXPECT_FALSE(grid.IsValid());
}

}  // namespace
