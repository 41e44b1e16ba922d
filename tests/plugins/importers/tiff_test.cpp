// RdTiff: TIFF files written here with libtiff, read back through the plug-in.
#include "tests/plugins/importers/importer_test_util.h"

#include "platform/base/temp_file_mgr.h"
#include "tests/support/temp_dir.h"

#include <lcms2.h>
#include <tiffio.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>

namespace {

// Describes a TIFF in a TiffSpec, has WriteTiff store given sample values with libtiff, and checks
// what the RdTiff plug-in delivers for it. The pixel cases compare exact bytes for small images,
// the layout cases send a gradient through compressions, strips, tiles and planes, and the
// remaining tests cover resolution, profiles, row bands and files that must be refused. Files a
// normal write does not give come from HandMadeTiff or from changing bytes of a written file.
// Unsupported content is expected to fail when the bitmap is constructed, damaged pixel data only
// in OpenBits.
struct TiffSpec {
    uint32_t width = 2, height = 1;
    uint16_t bps = 8, spp = 3, photometric = PHOTOMETRIC_RGB;
    uint16_t planar = PLANARCONFIG_CONTIG;
    uint16_t compression = COMPRESSION_NONE;
    std::vector<uint16_t> extras;  // types of the extra samples
    uint16_t inkset = 0;           // 0: tag not written
    uint16_t inks = 0;             // NumberOfInks; 0: tag not written
    uint16_t sampleFormat = 0;     // 0: tag not written
    uint32_t tile = 0;             // tile edge; 0: strips of two rows
    std::vector<uint16_t> colormap;  // R, G, B tables of 1 << bps entries each
};

// Packs one run of sample values at the file's bit depth.
void Pack(const int* values, size_t count, uint16_t bps, std::vector<uint8_t>& out) {
    // Output is appended, and bit positions below count from this start, so each run begins on a
    // byte boundary.
    size_t start = out.size();
    if (bps == 8) {
        for (size_t i = 0; i < count; ++i) out.push_back(uint8_t(values[i]));
    } else if (bps == 16) {
        for (size_t i = 0; i < count; ++i) {
            uint16_t v = uint16_t(values[i]);
            uint8_t b[2];
            // Samples go out in host byte order, which is what libtiff expects from its caller.
            std::memcpy(b, &v, 2);
            out.insert(out.end(), b, b + 2);
        }
    } else {  // 1, 2 or 4 bits, first sample in the high bits
        // The size is rounded up to whole bytes, and the new bytes must be zero because samples
        // are combined into them with OR.
        out.resize(start + (count * bps + 7) / 8, 0);
        for (size_t i = 0; i < count; ++i) {
            const size_t bit = i * bps;
            // At 2 bits, the values 3 and 1 become 0xC0 and 0x10, together 0xD0. The mask keeps a
            // value that is too large out of its neighbours, and since 1, 2 and 4 divide 8, no
            // sample crosses a byte.
            out[start + bit / 8] |= uint8_t((values[i] & ((1 << bps) - 1)) << (8 - bps - bit % 8));
        }
    }
}

// Writes samples (width * height * spp values, pixel-interleaved) as the case describes.
void WriteTiff(const std::string& path, const TiffSpec& s, const std::vector<int>& samples,
               const std::function<void(TIFF*)>& more = {}) {
    TIFF* tif = TIFFOpen(path.c_str(), "w");
    // A failed ASSERT leaves only this function; the calling test carries on and then fails on the
    // file it tries to read.
    ASSERT_NE(tif, nullptr);
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, s.width);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, s.height);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, s.bps);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, s.spp);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, s.photometric);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, s.planar);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, s.compression);
    // TIFFSetField is variadic, so the count must be passed in the type libtiff reads, hence the
    // cast.
    if (!s.extras.empty()) TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, uint16_t(s.extras.size()), s.extras.data());
    if (s.inkset) TIFFSetField(tif, TIFFTAG_INKSET, s.inkset);
    if (s.inks) TIFFSetField(tif, TIFFTAG_NUMBEROFINKS, s.inks);
    if (s.sampleFormat) TIFFSetField(tif, TIFFTAG_SAMPLEFORMAT, s.sampleFormat);
    if (!s.colormap.empty()) {
        // The table is one block with all reds, then all greens, then all blues; libtiff wants a
        // pointer to each third.
        size_t n = s.colormap.size() / 3;
        TIFFSetField(tif, TIFFTAG_COLORMAP, s.colormap.data(), s.colormap.data() + n, s.colormap.data() + 2 * n);
    }
    // These tags belong to the JPEG codec and are known to libtiff only after the compression has
    // been set above.
    if (s.compression == COMPRESSION_JPEG) {
        TIFFSetField(tif, TIFFTAG_JPEGQUALITY, 95);
        // Lets the samples be handed over as RGB, with the codec converting to YCbCr. Without it
        // the codec would expect data that is already converted and subsampled.
        if (s.photometric == PHOTOMETRIC_YCBCR) TIFFSetField(tif, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
    }
    // Runs after the common tags and before the first pixel is written, since libtiff refuses
    // changes to most tags once writing has begun.
    if (more) more(tif);
    const bool planar = s.planar == PLANARCONFIG_SEPARATE;
    // Separate planes are written as spp images of one sample per pixel, an interleaved file as
    // one image with all samples.
    const uint32_t planes = planar ? s.spp : 1, perPlane = planar ? 1 : s.spp;
    // The samples of plane p for pixels [x, x + n) of row y; zeros outside the image.
    auto piece = [&](uint32_t p, uint32_t x0, uint32_t y, uint32_t n) {
        std::vector<int> v;
        for (uint32_t x = x0; x < x0 + n; ++x)
            for (uint32_t k = 0; k < perPlane; ++k) {
                bool inside = x < s.width && y < s.height;
                // Either p or k is 0 here, as a file has several planes or several samples per
                // plane, not both. For plane 2 of three, pixel x = 1 in row 0 reads samples[1 * 3
                // + 2].
                v.push_back(inside ? samples[(size_t(y) * s.width + x) * s.spp + p + k] : 0);
            }
        std::vector<uint8_t> bytes;
        Pack(v.data(), v.size(), s.bps, bytes);
        return bytes;
    };
    if (s.tile) {
        TIFFSetField(tif, TIFFTAG_TILEWIDTH, s.tile);
        TIFFSetField(tif, TIFFTAG_TILELENGTH, s.tile);
        for (uint32_t p = 0; p < planes; ++p)
            for (uint32_t ty = 0; ty < s.height; ty += s.tile)
                for (uint32_t tx = 0; tx < s.width; tx += s.tile) {
                    std::vector<uint8_t> buf;
                    for (uint32_t r = 0; r < s.tile; ++r) {
                        // Edge tiles are stored at full size: at width 37 and tile 16, the tile at
                        // x = 32 has 5 real columns and 11 of zeros, which the reader must not
                        // deliver.
                        std::vector<uint8_t> row = piece(p, tx, ty + r, s.tile);
                        buf.insert(buf.end(), row.begin(), row.end());
                    }
                    ASSERT_GE(TIFFWriteTile(tif, buf.data(), tx, ty, 0, uint16_t(p)), 0);
                }
    } else {
        // JPEG strips need a multiple of 8 rows times the vertical subsampling, so 16; the other
        // compressions get two-row strips, so that even small images have several.
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, s.compression == COMPRESSION_JPEG ? 16u : 2u);
        // Plane by plane and top to bottom, because compressed strips can only be written in
        // sequence.
        for (uint32_t p = 0; p < planes; ++p)
            for (uint32_t y = 0; y < s.height; ++y) {
                std::vector<uint8_t> row = piece(p, 0, y, s.width);
                ASSERT_EQ(TIFFWriteScanline(tif, row.data(), y, uint16_t(p)), 1);
            }
    }
    // The directory with all the tags is written on closing; before this the file cannot be read
    // back.
    TIFFClose(tif);
}

// Samples are in the file's own range, up to 65535, and expected holds host bytes. The colour
// models used are 0 for RGB, 1 for CMYK, 2 for a single ink, 6 for Lab and 7 for three inks.
struct PixelCase {
    const char* name;
    TiffSpec spec;
    std::vector<int> samples;
    int model;
    int channels;
    std::vector<int> expected;
};

std::vector<uint16_t> Colormap(std::initializer_list<int> rgb8, size_t entries) {
    std::vector<int> v(rgb8);
    std::vector<uint16_t> map(entries * 3, 0);
    // Multiplying by 257 spreads 8 bits over 16, so that 250 becomes 64250 and 255 becomes 65535.
    // Entries beyond the given colours stay black.
    for (size_t i = 0; i < v.size() / 3; ++i)
        for (int c = 0; c < 3; ++c) map[c * entries + i] = uint16_t(v[i * 3 + c] * 257);
    return map;
}

TiffSpec Spec(uint16_t bps, uint16_t spp, uint16_t photometric) {
    TiffSpec s;
    s.bps = bps;
    s.spp = spp;
    s.photometric = photometric;
    return s;
}

// The spec is taken by value, so a case can alter a copy of a basic Spec inside the table.
template <class F>
TiffSpec With(TiffSpec s, F change) {
    change(s);
    return s;
}

// Two pixels per case; every case names its host pixels exactly.
std::vector<PixelCase> PixelCases() {
    // Sixteen bits are divided by 257 and rounded: 32768 gives 127.5 and so 128, while 128 gives
    // 0. Alpha 128 over white turns 200 into 200 * 128 / 255 + 127 = 227; with associated alpha
    // the colour is already multiplied, so 100 + 127 gives the same. For CMYK, paper is 0, so
    // alpha 0 leaves no ink. In 16-bit CIELab, a and b are in 1/256 steps: 2560 is 10, stored as
    // 138, and 0x7FFF rounds up but is held at 255.
    return {
        {"Rgb8", Spec(8, 3, PHOTOMETRIC_RGB), {10, 20, 30, 40, 50, 60}, 0, 3, {10, 20, 30, 40, 50, 60}},
        {"Rgb16RoundsToEightBits", Spec(16, 3, PHOTOMETRIC_RGB), {0, 65535, 32768, 257 * 77, 128, 127}, 0, 3,
         {0, 255, 128, 77, 0, 0}},
        {"GreyMinIsBlack", Spec(8, 1, PHOTOMETRIC_MINISBLACK), {0, 200}, 0, 3, {0, 0, 0, 200, 200, 200}},
        {"GreyMinIsWhite16", Spec(16, 1, PHOTOMETRIC_MINISWHITE), {0, 65535}, 0, 3, {255, 255, 255, 0, 0, 0}},
        {"BilevelMinIsBlack", Spec(1, 1, PHOTOMETRIC_MINISBLACK), {1, 0}, 0, 3, {255, 255, 255, 0, 0, 0}},
        {"BilevelMinIsWhite", Spec(1, 1, PHOTOMETRIC_MINISWHITE), {1, 0}, 0, 3, {0, 0, 0, 255, 255, 255}},
        {"Palette8", With(Spec(8, 1, PHOTOMETRIC_PALETTE), [](TiffSpec& s) { s.colormap = Colormap({1, 2, 3, 250, 128, 7}, 256); }),
         {1, 0}, 0, 3, {250, 128, 7, 1, 2, 3}},
        {"Palette1", With(Spec(1, 1, PHOTOMETRIC_PALETTE), [](TiffSpec& s) { s.colormap = Colormap({9, 8, 7, 6, 5, 4}, 2); }),
         {0, 1}, 0, 3, {9, 8, 7, 6, 5, 4}},
        {"Grey2", Spec(2, 1, PHOTOMETRIC_MINISBLACK), {3, 1}, 0, 3, {255, 255, 255, 85, 85, 85}},
        {"Grey4MinIsWhite", Spec(4, 1, PHOTOMETRIC_MINISWHITE), {0, 5}, 0, 3, {255, 255, 255, 170, 170, 170}},
        {"Palette2", With(Spec(2, 1, PHOTOMETRIC_PALETTE), [](TiffSpec& s) { s.colormap = Colormap({0, 0, 0, 1, 1, 1, 2, 2, 2, 40, 50, 60}, 4); }),
         {3, 2}, 0, 3, {40, 50, 60, 2, 2, 2}},
        {"Palette4", With(Spec(4, 1, PHOTOMETRIC_PALETTE), [](TiffSpec& s) { s.colormap = Colormap({1, 2, 3, 250, 128, 7}, 16); }),
         {1, 0}, 0, 3, {250, 128, 7, 1, 2, 3}},
        {"Cmyk", Spec(8, 4, PHOTOMETRIC_SEPARATED), {0, 64, 128, 255, 1, 2, 3, 4}, 1, 4, {0, 64, 128, 255, 1, 2, 3, 4}},
        {"CmykWithSpotInk", With(Spec(8, 5, PHOTOMETRIC_SEPARATED), [](TiffSpec& s) { s.inkset = INKSET_CMYK; s.inks = 5; }),
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 1, 5, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {"CmykSpotInkAndAlpha",
         With(Spec(8, 6, PHOTOMETRIC_SEPARATED), [](TiffSpec& s) { s.inks = 5; s.extras = {EXTRASAMPLE_UNASSALPHA}; }),
         {1, 2, 3, 4, 5, 0, 6, 7, 8, 9, 10, 255}, 1, 5, {0, 0, 0, 0, 0, 6, 7, 8, 9, 10}},
        // Without an ink count a fifth sample is not known to be an ink.
        {"FifthSampleWithoutInkCountIsDropped", Spec(8, 5, PHOTOMETRIC_SEPARATED),
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 1, 4, {1, 2, 3, 4, 6, 7, 8, 9}},
        {"ThreeInkSeparation", With(Spec(8, 3, PHOTOMETRIC_SEPARATED), [](TiffSpec& s) { s.inkset = INKSET_MULTIINK; }),
         {1, 2, 3, 4, 5, 6}, 7, 3, {1, 2, 3, 4, 5, 6}},
        {"OneInk", Spec(8, 1, PHOTOMETRIC_SEPARATED), {0, 99}, 2, 1, {0, 99}},
        // a and b are signed in CIELab: -128 and 127 become 0 and 255, 0 becomes 128.
        {"CieLab8", Spec(8, 3, PHOTOMETRIC_CIELAB), {255, 0x80, 0x7F, 100, 0, 0}, 6, 3, {255, 0, 255, 100, 128, 128}},
        {"CieLab16", Spec(16, 3, PHOTOMETRIC_CIELAB), {65535, 0x8000, 2560, 0, 0xFFFF, 0x7FFF}, 6, 3,
         {255, 0, 138, 0, 128, 255}},
        {"IccLab8", Spec(8, 3, PHOTOMETRIC_ICCLAB), {255, 0, 255, 100, 128, 128}, 6, 3, {255, 0, 255, 100, 128, 128}},
        {"IccLab16", Spec(16, 3, PHOTOMETRIC_ICCLAB), {65535, 32768, 0, 0, 257 * 3, 65535}, 6, 3, {255, 128, 0, 0, 3, 255}},
        // Alpha over white: 0 gives paper, 255 the colour, 128 a mix.
        {"RgbUnassociatedAlpha", With(Spec(8, 4, PHOTOMETRIC_RGB), [](TiffSpec& s) { s.extras = {EXTRASAMPLE_UNASSALPHA}; }),
         {200, 100, 0, 128, 1, 2, 3, 0}, 0, 3, {227, 177, 127, 255, 255, 255}},
        {"RgbAssociatedAlpha", With(Spec(8, 4, PHOTOMETRIC_RGB), [](TiffSpec& s) { s.extras = {EXTRASAMPLE_ASSOCALPHA}; }),
         {100, 50, 0, 128, 5, 6, 7, 255}, 0, 3, {227, 177, 127, 5, 6, 7}},
        {"CmykAlphaIsNoInk", With(Spec(8, 5, PHOTOMETRIC_SEPARATED), [](TiffSpec& s) { s.extras = {EXTRASAMPLE_UNASSALPHA}; }),
         {200, 100, 50, 255, 0, 9, 9, 9, 9, 255}, 1, 4, {0, 0, 0, 0, 9, 9, 9, 9}},
        {"GreyAlpha16", With(Spec(16, 2, PHOTOMETRIC_MINISBLACK), [](TiffSpec& s) { s.extras = {EXTRASAMPLE_UNASSALPHA}; }),
         {0, 0, 0, 65535}, 0, 3, {255, 255, 255, 0, 0, 0}},
        {"UnspecifiedExtraSampleIsDropped", With(Spec(8, 4, PHOTOMETRIC_RGB), [](TiffSpec& s) { s.extras = {EXTRASAMPLE_UNSPECIFIED}; }),
         {1, 2, 3, 200, 4, 5, 6, 0}, 0, 3, {1, 2, 3, 4, 5, 6}},
        {"PlanarRgb", With(Spec(8, 3, PHOTOMETRIC_RGB), [](TiffSpec& s) { s.planar = PLANARCONFIG_SEPARATE; }),
         {10, 20, 30, 40, 50, 60}, 0, 3, {10, 20, 30, 40, 50, 60}},
        {"PlanarCmyk16WithAlpha",
         With(Spec(16, 5, PHOTOMETRIC_SEPARATED), [](TiffSpec& s) { s.planar = PLANARCONFIG_SEPARATE; s.extras = {EXTRASAMPLE_ASSOCALPHA}; }),
         {257, 514, 771, 1028, 65535, 0, 0, 0, 65535, 65535}, 1, 4, {1, 2, 3, 4, 0, 0, 0, 255}},
    };
}

void PrintTo(const PixelCase& c, std::ostream* os) { *os << c.name; }

class TiffPixels : public testing::TestWithParam<PixelCase> {};

TEST_P(TiffPixels, DeliversHostPixels) {
    const PixelCase& c = GetParam();
    TempDir dir;
    const std::string path = dir.file("case.tif");
    WriteTiff(path, c.spec, c.samples);
    auto lib = LoadImporter("RdTiff.dll");
    CBitimBase bitmap(lib.get(), path.c_str(), nullptr);
    ASSERT_TRUE(bitmap.IsValid()) << bitmap.GetErrorCode();
    EXPECT_EQ(bitmap.GetWidth(), int(c.spec.width));
    EXPECT_EQ(bitmap.GetHeight(), int(c.spec.height));
    EXPECT_EQ(bitmap.GetColorModel(), c.model);
    // Stops here when the pixel size is wrong, as a comparison of all bytes would then say nothing
    // useful.
    ASSERT_EQ(bitmap.GetBytesPerPixel(), c.channels);
    std::vector<uint8_t> expected(c.expected.begin(), c.expected.end());
    EXPECT_EQ(DecodeAll(bitmap), expected) << bitmap.GetErrorCode();
}

INSTANTIATE_TEST_SUITE_P(Cases, TiffPixels, testing::ValuesIn(PixelCases()),
                         [](const testing::TestParamInfo<PixelCase>& info) { return std::string(info.param.name); });

// A smooth gradient; at 37 x 29 not a multiple of the tile or strip sizes in either direction.
std::vector<int> Gradient(uint32_t w, uint32_t h, uint32_t spp) {
    std::vector<int> v;
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x)
            for (uint32_t c = 0; c < spp; ++c) v.push_back(int((x * 3 + y * 2 + c * 30) & 0xFF));
    return v;
}

// A tile of 0 means strips. The tolerance is the largest difference allowed for any single sample,
// so the lossless layouts use 0.
struct LayoutCase {
    const char* name;
    uint16_t compression;
    uint16_t photometric;
    uint16_t planar;
    uint32_t tile;
    int tolerance;  // JPEG is lossy
};

void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

class TiffLayouts : public testing::TestWithParam<LayoutCase> {};

TEST_P(TiffLayouts, ReadsEveryPixel) {
    const LayoutCase& c = GetParam();
    TempDir dir;
    const std::string path = dir.file("layout.tif");
    TiffSpec s = Spec(8, 3, c.photometric);
    s.width = 37;
    s.height = 29;
    s.compression = c.compression;
    s.planar = c.planar;
    s.tile = c.tile;
    std::vector<int> samples = Gradient(s.width, s.height, 3);
    WriteTiff(path, s, samples);
    auto lib = LoadImporter("RdTiff.dll");
    CBitimBase bitmap(lib.get(), path.c_str(), nullptr);
    ASSERT_TRUE(bitmap.IsValid()) << bitmap.GetErrorCode();
    std::vector<uint8_t> pixels = DecodeAll(bitmap);
    // The sizes must agree before the loop below indexes both vectors.
    ASSERT_EQ(pixels.size(), samples.size()) << bitmap.GetErrorCode();
    int worst = 0;
    for (size_t i = 0; i < samples.size(); ++i) worst = std::max(worst, std::abs(int(pixels[i]) - samples[i]));
    EXPECT_LE(worst, c.tolerance);
}

// Lossless layouts must match exactly. The YCbCr files are allowed more than the RGB JPEG because
// their pixels also go through a colour conversion and back.
INSTANTIATE_TEST_SUITE_P(Cases, TiffLayouts,
                         testing::Values(LayoutCase{"Lzw", COMPRESSION_LZW, PHOTOMETRIC_RGB, PLANARCONFIG_CONTIG, 0, 0},
                                         LayoutCase{"Deflate", COMPRESSION_ADOBE_DEFLATE, PHOTOMETRIC_RGB, PLANARCONFIG_CONTIG, 0, 0},
                                         LayoutCase{"PackBits", COMPRESSION_PACKBITS, PHOTOMETRIC_RGB, PLANARCONFIG_CONTIG, 0, 0},
                                         LayoutCase{"PlanarLzw", COMPRESSION_LZW, PHOTOMETRIC_RGB, PLANARCONFIG_SEPARATE, 0, 0},
                                         LayoutCase{"Tiled", COMPRESSION_NONE, PHOTOMETRIC_RGB, PLANARCONFIG_CONTIG, 16, 0},
                                         LayoutCase{"TiledPlanarDeflate", COMPRESSION_ADOBE_DEFLATE, PHOTOMETRIC_RGB, PLANARCONFIG_SEPARATE, 16, 0},
                                         LayoutCase{"JpegRgb", COMPRESSION_JPEG, PHOTOMETRIC_RGB, PLANARCONFIG_CONTIG, 0, 12},
                                         LayoutCase{"JpegYCbCr", COMPRESSION_JPEG, PHOTOMETRIC_YCBCR, PLANARCONFIG_CONTIG, 0, 24},
                                         LayoutCase{"TiledJpegYCbCr", COMPRESSION_JPEG, PHOTOMETRIC_YCBCR, PLANARCONFIG_CONTIG, 16, 24}),
                         [](const testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.name); });

// 100 dots per centimetre are 100 * 2.54 = 254 per inch. A resolution without a unit says nothing
// about physical size, so it reads as 0, the same as a file without the tag.
TEST(TiffImporter, ResolutionInDotsPerInch) {
    struct Case {
        bool tag;
        float x;
        uint16_t unit;
        double dpi;
    } cases[] = {{true, 300, RESUNIT_INCH, 300}, {true, 100, RESUNIT_CENTIMETER, 254}, {true, 300, RESUNIT_NONE, 0}, {false, 0, 0, 0}};
    TempDir dir;
    auto lib = LoadImporter("RdTiff.dll");
    for (const Case& c : cases) {
        const std::string path = dir.file("dpi.tif");
        WriteTiff(path, Spec(8, 3, PHOTOMETRIC_RGB), {1, 2, 3, 4, 5, 6}, [&](TIFF* tif) {
            if (!c.tag) return;
            TIFFSetField(tif, TIFFTAG_XRESOLUTION, c.x);
            TIFFSetField(tif, TIFFTAG_YRESOLUTION, c.x);
            TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, c.unit);
        });
        CBitimBase bitmap(lib.get(), path.c_str(), nullptr);
        ASSERT_TRUE(bitmap.IsValid());
        EXPECT_NEAR(bitmap.GetResolution(), c.dpi, 1e-3) << c.x << " unit " << c.unit;
    }
}

TEST(TiffImporter, EmbeddedProfileBecomesARegisteredTemporaryFile) {
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    cmsUInt32Number size = 0;
    // The first call, with no buffer, only reports the size; the second fills a buffer of that
    // size.
    ASSERT_TRUE(cmsSaveProfileToMem(srgb, nullptr, &size));
    std::vector<uint8_t> icc(size);
    ASSERT_TRUE(cmsSaveProfileToMem(srgb, icc.data(), &size));
    cmsCloseProfile(srgb);

    TempDir dir;
    const std::string path = dir.file("icc.tif");
    // The size is cast because libtiff reads a 32-bit count from the variadic arguments, while
    // size() is wider on 64-bit systems.
    WriteTiff(path, Spec(8, 3, PHOTOMETRIC_RGB), {1, 2, 3, 4, 5, 6},
              [&](TIFF* tif) { TIFFSetField(tif, TIFFTAG_ICCPROFILE, uint32_t(icc.size()), icc.data()); });
    auto lib = LoadImporter("RdTiff.dll");
    CBitimBase bitmap(lib.get(), path.c_str(), nullptr);
    ASSERT_TRUE(bitmap.IsValid());
    ASSERT_NE(bitmap.GetIccProfile(), nullptr);
    ASSERT_EQ(bitmap.GetIccProfileSize(), icc.size());
    const CString name = bitmap.GetIccProfileName();
    ASSERT_FALSE(name.IsEmpty());
    EXPECT_TRUE(CTempFileMgr::Instance().IsTempFileName(name));
    EXPECT_EQ(CBitimBase(bitmap).GetIccProfileName(), name);  // copies share the one file
    // Opening the file with lcms shows that it holds a usable profile and not merely that a name
    // was made up.
    cmsHPROFILE loaded = cmsOpenProfileFromFile(name, "r");
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(cmsGetColorSpace(loaded), cmsSigRgbData);
    cmsCloseProfile(loaded);

    const std::string plain = dir.file("plain.tif");
    WriteTiff(plain, Spec(8, 3, PHOTOMETRIC_RGB), {1, 2, 3, 4, 5, 6});
    // Without a profile in the file, both the pointer and the name stay empty, so a caller can
    // test either.
    CBitimBase none(lib.get(), plain.c_str(), nullptr);
    EXPECT_EQ(none.GetIccProfile(), nullptr);
    EXPECT_TRUE(none.GetIccProfileName().IsEmpty());
}

// The file itself is consistent, with a grey profile on grey pixels. The importer expands grey to
// RGB, though, and the profile no longer describes the three-channel pixels it delivers, so it
// must not be passed on.
TEST(TiffImporter, ProfileOfAnotherColourSpaceThanThePixelsIsDropped) {
    cmsToneCurve* gamma = cmsBuildGamma(nullptr, 2.2);
    cmsHPROFILE grey = cmsCreateGrayProfile(cmsD50_xyY(), gamma);
    cmsFreeToneCurve(gamma);
    cmsUInt32Number size = 0;
    ASSERT_TRUE(cmsSaveProfileToMem(grey, nullptr, &size));
    std::vector<uint8_t> icc(size);
    ASSERT_TRUE(cmsSaveProfileToMem(grey, icc.data(), &size));
    cmsCloseProfile(grey);

    TempDir dir;
    const std::string path = dir.file("grey.tif");
    WriteTiff(path, Spec(8, 1, PHOTOMETRIC_MINISBLACK), {1, 2},
              [&](TIFF* tif) { TIFFSetField(tif, TIFFTAG_ICCPROFILE, uint32_t(icc.size()), icc.data()); });
    auto lib = LoadImporter("RdTiff.dll");
    CBitimBase bitmap(lib.get(), path.c_str(), nullptr);
    ASSERT_TRUE(bitmap.IsValid());
    EXPECT_EQ(bitmap.GetBytesPerPixel(), 3);  // grey is delivered as RGB
    EXPECT_EQ(bitmap.GetIccProfile(), nullptr);
    EXPECT_TRUE(bitmap.GetIccProfileName().IsEmpty());
}

// A little-endian TIFF of one 1 x 1 strip whose directory holds the given SHORT or LONG entries (sorted).
std::string HandMadeTiff(const std::vector<std::pair<uint16_t, uint32_t>>& entries, const std::string& strip) {
    // The explicit length keeps the zero byte; without it the string would end after three
    // characters and the header would be one byte short.
    std::string out("II*\0", 4);
    auto put16 = [&](uint32_t v) { out += char(v & 0xFF), out += char((v >> 8) & 0xFF); };
    auto put32 = [&](uint32_t v) { put16(v & 0xFFFF), put16(v >> 16); };
    put32(8);
    // Header 8, entry count 2, 12 for each entry including the two added below, and 4 for the link
    // to the next directory. With seven entries that is 8 + 2 + 108 + 4 = 122.
    const uint32_t stripOffset = uint32_t(8 + 2 + (entries.size() + 2) * 12 + 4);
    std::vector<std::pair<uint16_t, uint32_t>> all = entries;
    // Tags 273 and 279 are the strip's offset and byte count, which only this function knows;
    // callers must not pass them.
    all.push_back({273, stripOffset});
    all.push_back({279, uint32_t(strip.size())});
    // TIFF requires directory entries in ascending tag order, and the two tags just added belong
    // among the caller's.
    std::sort(all.begin(), all.end());
    put16(uint32_t(all.size()));
    for (const auto& [tag, value] : all) {
        put16(tag);
        put16(4);  // LONG
        // One value per entry: a single LONG fits into the entry's four-byte value field, so no
        // data outside the directory is needed.
        put32(1);
        put32(value);
    }
    // A zero link says that no further directory follows; the strip's bytes come right after it.
    put32(0);
    return out + strip;
}

// One row of 65,535 one-bit samples takes 8192 bytes, exactly the size of the strip. The data is
// therefore complete, and the refusal can only be due to the sample count.
TEST(TiffImporter, SamplesPerPixelBeyondWhatCanBeDeliveredFailAtOnce) {
    // 1-bit samples, 65,535 of them per pixel: the open fails before any pixel is unpacked.
    const std::string bytes = HandMadeTiff({{256, 1}, {257, 1}, {258, 1}, {259, 1}, {262, 1}, {277, 65535}, {278, 1}},
                                           std::string(8192, '\0'));
    TempDir dir;
    const std::string path = dir.file("samples.tif");
    WriteWholeFile(path, bytes);
    auto lib = LoadImporter("RdTiff.dll");
    CBitimBase bitmap(lib.get(), path.c_str(), nullptr);
    EXPECT_FALSE(bitmap.IsValid());
    EXPECT_EQ(bitmap.GetErrorCode(), IMP_ERR_UNSUPPORTED);
}

// Reads every strip with libtiff itself; true when it reports success for all of them.
bool LibtiffReadsEveryStrip(const std::string& path) {
    // The handlers are global to the process. They are silenced because messages are expected
    // here, and put back before returning so that other tests keep theirs.
    TIFFErrorHandler oldError = TIFFSetErrorHandler(nullptr), oldWarning = TIFFSetWarningHandler(nullptr);
    TIFF* tif = TIFFOpen(path.c_str(), "r");
    bool ok = tif != nullptr;
    if (tif) {
        std::vector<uint8_t> buf(static_cast<size_t>(TIFFStripSize(tif)));
        // After the first failure the short circuit skips the remaining reads; a negative result
        // is libtiff's sign of an error.
        for (tstrip_t s = 0; s < TIFFNumberOfStrips(tif); ++s)
            ok = ok && TIFFReadEncodedStrip(tif, s, buf.data(), tmsize_t(buf.size())) >= 0;
        TIFFClose(tif);
    }
    TIFFSetErrorHandler(oldError);
    TIFFSetWarningHandler(oldWarning);
    return ok;
}

// The first strip's offset and byte count, and where its byte count is stored in the file.
struct StripPlace {
    uint64_t offset = 0, size = 0;
};
StripPlace FirstStrip(const std::string& path) {
    TIFF* tif = TIFFOpen(path.c_str(), "r");
    StripPlace place;
    // Both fields stay 0 when the file cannot be opened, which the size checks in the calling test
    // then report.
    if (!tif) return place;
    place.offset = TIFFGetStrileOffset(tif, 0);
    place.size = TIFFGetStrileByteCount(tif, 0);
    TIFFClose(tif);
    return place;
}

// Damaged pixel data that libtiff decodes with only a message: a fax strip with bad code words and a
// JPEG strip cut short. Both must fail the decode instead of delivering wrong or grey pixels.
TEST(TiffImporter, DamagedFaxAndCutJpegFailTheDecode) {
    TempDir dir;
    auto lib = LoadImporter("RdTiff.dll");
    std::vector<int> bilevel;
    // The blocks of 5 by 3 pixels with scattered flips keep the fax coder from shrinking the
    // strips to almost nothing, so that there are code words to damage.
    for (uint32_t y = 0; y < 64; ++y)
        for (uint32_t x = 0; x < 64; ++x) bilevel.push_back(((x / 5 + y / 3) & 1) ^ (x * y % 7 == 0));

    const std::string fax = dir.file("fax.tif");
    TiffSpec f = Spec(1, 1, PHOTOMETRIC_MINISWHITE);
    f.width = f.height = 64;
    f.compression = COMPRESSION_CCITTFAX4;
    WriteTiff(fax, f, bilevel);
    {
        // The undamaged file must decode first; otherwise the failure further down could have some
        // other cause.
        CBitimBase intact(lib.get(), fax.c_str(), nullptr);
        ASSERT_EQ(DecodeAll(intact).size(), 64u * 64u * 3u) << intact.GetErrorCode();
    }
    const StripPlace faxStrip = FirstStrip(fax);
    // Makes sure that the byte changed at offset 3 lies inside the first strip.
    ASSERT_GT(faxStrip.size, 8u);
    // One byte of the first strip's code words changed: bad code words, the strip still "decodes".
    std::string bytes = ReadWholeFile(fax);
    bytes[faxStrip.offset + 3] = char(0x01);
    WriteWholeFile(fax, bytes);

    const std::string jpeg = dir.file("jpeg.tif");
    TiffSpec j = Spec(8, 3, PHOTOMETRIC_YCBCR);
    j.width = 64;
    // Sixteen rows fill exactly one JPEG strip, so the directory holds a single byte count to
    // change.
    j.height = 16;
    j.compression = COMPRESSION_JPEG;
    WriteTiff(jpeg, j, Gradient(64, 16, 3));
    const StripPlace jpegStrip = FirstStrip(jpeg);
    ASSERT_GT(jpegStrip.size, 100u);
    // Cut the strip: its byte count in the directory becomes a third.
    bytes = ReadWholeFile(jpeg);
    const uint32_t count = uint32_t(jpegStrip.size), cut = count / 3;
    // The directory comes after the strip data, so the search runs from the end; the count is
    // compared in host byte order, in which libtiff writes the file.
    const size_t at = bytes.rfind(std::string(reinterpret_cast<const char*>(&count), 4));
    ASSERT_NE(at, std::string::npos);
    ASSERT_GT(at, jpegStrip.offset + jpegStrip.size);  // in the directory, after the data
    bytes.replace(at, 4, std::string(reinterpret_cast<const char*>(&cut), 4));
    WriteWholeFile(jpeg, bytes);

    for (const std::string& path : {fax, jpeg}) {
        // A precondition of the test: libtiff must call these files good, so that the failure
        // below has to come from the plug-in's own checks.
        ASSERT_TRUE(LibtiffReadsEveryStrip(path)) << path << ": libtiff itself reports success";
        CBitimBase bitmap(lib.get(), path.c_str(), nullptr);
        ASSERT_TRUE(bitmap.IsValid()) << path;
        EXPECT_FALSE(bitmap.OpenBits()) << path;
        EXPECT_EQ(bitmap.GetErrorCode(), IMP_ERR_READ) << path;
    }
}

// The host keeps the rows a decode writes in turn resident: a row of tiles for a tiled file.
TEST(TiffImporter, TiledFileTellsTheRowsItWritesInTurn) {
    TempDir dir;
    auto lib = LoadImporter("RdTiff.dll");
    // The test calls the plug-in's functions directly, because the value it checks is reported in
    // the ImpImageInfo that open fills.
    const ImpEntryPoints* entries = lib->GetEntryPoints();
    ASSERT_NE(entries, nullptr);
    struct Case {
        uint32_t tile, height, bandRows;
    } cases[] = {{16, 37, 16}, {32, 20, 20}, {0, 37, 0}};
    for (const Case& c : cases) {
        const std::string path = dir.file("band.tif");
        TiffSpec s = Spec(8, 3, PHOTOMETRIC_RGB);
        s.width = 40;
        s.height = c.height;
        s.tile = c.tile;
        WriteTiff(path, s, Gradient(s.width, s.height, 3));
        ImpSource source{};
        source.size = sizeof(source);
        source.path = path.c_str();
        ImpImageInfo info{};
        info.size = sizeof(info);
        IMPHANDLE handle = 0;
        ASSERT_EQ(entries->open(&source, &info, &handle), IMP_OK);
        EXPECT_EQ(info.bandRows, c.bandRows) << "tile " << c.tile;
        // Closed in every round, as the next one writes a new file to the same path.
        entries->close(handle);
    }
}

TEST(TiffImporter, RefusesWhatItCannotRead) {
    TempDir dir;
    auto lib = LoadImporter("RdTiff.dll");
    const std::string text = dir.file("text.tif");
    WriteWholeFile(text, "this is no TIFF");
    EXPECT_EQ(CBitimBase(lib.get(), text.c_str(), nullptr).GetErrorCode(), IMP_ERR_OPEN);
    EXPECT_EQ(CBitimBase(lib.get(), dir.file("missing.tif").c_str(), nullptr).GetErrorCode(), IMP_ERR_OPEN);

    const std::string floats = dir.file("float.tif");
    TiffSpec f = Spec(16, 1, PHOTOMETRIC_MINISBLACK);
    // Sixteen-bit integers are accepted elsewhere, so the sample format alone must cause the
    // refusal.
    f.sampleFormat = SAMPLEFORMAT_IEEEFP;
    WriteTiff(floats, f, {0, 0});
    CBitimBase floatBitmap(lib.get(), floats.c_str(), nullptr);
    EXPECT_FALSE(floatBitmap.IsValid());
    EXPECT_EQ(floatBitmap.GetErrorCode(), IMP_ERR_UNSUPPORTED);
}

TEST(TiffImporter, TruncatedDataFailsWhenTheBitsAreOpened) {
    TempDir dir;
    const std::string path = dir.file("cut.tif");
    TiffSpec s = Spec(8, 3, PHOTOMETRIC_RGB);
    s.width = 64;
    s.height = 64;
    s.compression = COMPRESSION_LZW;
    WriteTiff(path, s, Gradient(64, 64, 3));
    // Strip data comes first in files libtiff writes; cut into it, keep the directory at the end.
    std::string bytes = ReadWholeFile(path);
    // Bytes 200 to 1999 become 0xFF, which leaves the header and the directory intact. That is why
    // the bitmap is still valid below and only the decode fails.
    for (size_t i = 200; i < 2000 && i < bytes.size(); ++i) bytes[i] = char(0xFF);
    WriteWholeFile(path, bytes);
    auto lib = LoadImporter("RdTiff.dll");
    CBitimBase bitmap(lib.get(), path.c_str(), nullptr);
    ASSERT_TRUE(bitmap.IsValid());
    EXPECT_FALSE(bitmap.OpenBits());
    EXPECT_EQ(bitmap.GetErrorCode(), IMP_ERR_READ);
    // After a failed OpenBits there must be no row to read, not even one decoded before the
    // damage.
    EXPECT_EQ(bitmap.GetRowAddress(0), nullptr);
}

}  // namespace
