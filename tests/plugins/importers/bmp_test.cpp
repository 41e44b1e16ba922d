// RdBmp: bitmaps put together byte by byte here, read back through the plug-in.
#include "tests/plugins/importers/importer_test_util.h"

#include "tests/support/temp_dir.h"

#include <cstring>
#include <string>

namespace {

// Tests describe a bitmap as a Bmp, have Build turn it into bytes, and open those through
// CBitimBase with the RdBmp library, from a temporary file or from memory. Build writes the fields
// as given and does not check that they agree, so a test can declare four rows and store one.
// Make, Rows and Palette shorten the case table by starting from a 2 x 1 24-bit header and
// supplying the padding and byte order of the format. Readable bitmaps are compared by size and
// decoded RGB, damaged ones by the error code after construction or after OpenBits.
struct Bmp {
    uint32_t headerSize = 40;
    int32_t width = 2, height = 1;
    uint16_t bits = 24;
    uint32_t compression = 0;
    int32_t xppm = 0;
    uint32_t colorsUsed = 0;
    std::vector<uint32_t> masks;     // R, G, B[, A]
    std::vector<uint8_t> palette;    // the colour table as stored
    std::vector<uint8_t> pixels;     // the bits as stored
    std::vector<uint8_t> profile;    // V5: embedded after the bits
};

// Low byte first; bits above the sixteenth are dropped. A negative height cast to uint32_t
// therefore comes out of Put32 as two's complement: -2 becomes FE FF FF FF.
void Put16(std::string& s, uint32_t v) { s += char(v & 0xFF), s += char((v >> 8) & 0xFF); }
void Put32(std::string& s, uint32_t v) { Put16(s, v & 0xFFFF), Put16(s, v >> 16); }

// The DIB (header, masks, colour table, bits, profile) with or without the file header.
std::string Build(const Bmp& b, bool fileHeader = true) {
    std::string h;
    Put32(h, b.headerSize);
    if (b.headerSize == 12) {
        // The 12-byte header has 16-bit sizes and ends after the bit count (4 + 4 * 2), so
        // compression, xppm and colorsUsed have no effect here.
        Put16(h, uint32_t(b.width)), Put16(h, uint32_t(b.height)), Put16(h, 1), Put16(h, b.bits);
    } else {
        Put32(h, uint32_t(b.width)), Put32(h, uint32_t(b.height)), Put16(h, 1), Put16(h, b.bits);
        Put32(h, b.compression), Put32(h, uint32_t(b.pixels.size())), Put32(h, uint32_t(b.xppm)), Put32(h, uint32_t(b.xppm));
        Put32(h, b.colorsUsed), Put32(h, 0);
        if (b.headerSize >= 52) {
            // From 52 bytes on the masks belong to the header itself, and the fourth one only from
            // 56 bytes on. Masks the test did not give are written as zero to keep later fields at
            // their offsets.
            for (size_t i = 0; i < 4; ++i)
                if (i < 3 || b.headerSize >= 56) Put32(h, i < b.masks.size() ? b.masks[i] : 0);
        }
        while (h.size() < b.headerSize) h += '\0';
    }
    std::string masks;
    // A 40-byte header has no room for masks, so they follow it as a separate block that bitsAt
    // must count: four masks without a table put the bits at 14 + 40 + 16 = 70.
    if (b.headerSize == 40)
        for (uint32_t m : b.masks) Put32(masks, m);
    const std::string palette(b.palette.begin(), b.palette.end());
    const std::string pixels(b.pixels.begin(), b.pixels.end());
    const size_t bitsAt = (fileHeader ? 14 : 0) + h.size() + masks.size() + palette.size();
    if (b.headerSize == 124 && !b.profile.empty()) {
        std::string v5 = h;
        uint32_t cs = 0x4D424544;  // embedded
        std::memcpy(&v5[56], &cs, 4);
        // The profile offset counts from the start of the DIB header, not of the file, so the 14
        // bytes of the file header stay out of it. With a 124-byte header and 8 bytes of pixels it
        // is 132.
        uint32_t offset = uint32_t(h.size() + masks.size() + palette.size() + pixels.size());
        uint32_t size = uint32_t(b.profile.size());
        std::memcpy(&v5[112], &offset, 4);
        std::memcpy(&v5[116], &size, 4);
        h = v5;
    }
    std::string out;
    if (fileHeader) {
        out = "BM";
        // The file size field stays zero, and the readable cases are expected to open all the
        // same. Only the last field, the position of the bits, carries a value.
        Put32(out, 0), Put32(out, 0), Put32(out, uint32_t(bitsAt));
    }
    out += h + masks + palette + pixels + std::string(b.profile.begin(), b.profile.end());
    return out;
}

// Rows as stored: each padded to four bytes.
std::vector<uint8_t> Rows(std::initializer_list<std::vector<uint8_t>> rows) {
    std::vector<uint8_t> out;
    for (const auto& r : rows) {
        // Padding by the total length works because every row starts at a multiple of four: a
        // 6-byte row gets two zeros and the next one starts at 8.
        out.insert(out.end(), r.begin(), r.end());
        while (out.size() % 4) out.push_back(0);
    }
    return out;
}

// BGR0 colour table entries from RGB triples.
std::vector<uint8_t> Palette(std::initializer_list<int> rgb, int entrySize = 4) {
    std::vector<int> v(rgb);
    std::vector<uint8_t> out;
    // An incomplete triple at the end is ignored. {10, 20, 30} is stored as 30, 20, 10, 0.
    for (size_t i = 0; i + 2 < v.size(); i += 3) {
        out.push_back(uint8_t(v[i + 2])), out.push_back(uint8_t(v[i + 1])), out.push_back(uint8_t(v[i]));
        if (entrySize == 4) out.push_back(0);
    }
    return out;
}

// Lets a case change a few fields of a default Bmp inside an initialiser list, where no statements
// can stand.
template <class F>
Bmp Make(F change) {
    Bmp b;
    change(b);
    return b;
}

// The name also becomes part of the test's name, so it must be unique and made of letters and
// digits. The height is the one the reader reports, positive even where the stored height is
// negative.
struct BmpCase {
    const char* name;
    Bmp bmp;
    int width, height;
    std::vector<uint8_t> expected;  // RGB, top row first
};

// GoogleTest finds this overload by argument type and prints the name instead of dumping the bytes
// of the struct.
void PrintTo(const BmpCase& c, std::ostream* os) { *os << c.name; }

std::vector<BmpCase> Cases() {
    // Indices are packed from the high bits down: 0xA0 is 1, 0, 1 at one bit and 0x21 is 2, 1 at
    // four. Narrow channels are scaled to the full range with rounding, so blue 16 of 31 gives 16
    // * 255 / 31 = 131.6, expected as 132. The 12-byte header has no colour count, hence its full
    // table of 256 triples.
    return {
        {"Rgb24BottomUp", Make([](Bmp& b) { b.height = 2; b.pixels = Rows({Bytes({3, 2, 1, 6, 5, 4}), Bytes({9, 8, 7, 12, 11, 10})}); }),
         2, 2, Bytes({7, 8, 9, 10, 11, 12, 1, 2, 3, 4, 5, 6})},
        {"Rgb24TopDown", Make([](Bmp& b) { b.height = -2; b.pixels = Rows({Bytes({3, 2, 1, 6, 5, 4}), Bytes({9, 8, 7, 12, 11, 10})}); }),
         2, 2, Bytes({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12})},
        {"Palette1", Make([](Bmp& b) { b.bits = 1; b.width = 3; b.palette = Palette({0, 0, 0, 250, 251, 252}); b.pixels = Rows({Bytes({0xA0})}); }),
         3, 1, Bytes({250, 251, 252, 0, 0, 0, 250, 251, 252})},
        {"Palette4", Make([](Bmp& b) { b.bits = 4; b.width = 3; b.colorsUsed = 3; b.palette = Palette({1, 2, 3, 4, 5, 6, 7, 8, 9}); b.pixels = Rows({Bytes({0x21, 0x00})}); }),
         3, 1, Bytes({7, 8, 9, 4, 5, 6, 1, 2, 3})},
        {"Palette8", Make([](Bmp& b) { b.bits = 8; b.colorsUsed = 2; b.palette = Palette({10, 20, 30, 40, 50, 60}); b.pixels = Rows({Bytes({1, 0})}); }),
         2, 1, Bytes({40, 50, 60, 10, 20, 30})},
        {"IndexBeyondTheTableIsBlack", Make([](Bmp& b) { b.bits = 8; b.colorsUsed = 1; b.palette = Palette({10, 20, 30}); b.pixels = Rows({Bytes({0, 200})}); }),
         2, 1, Bytes({10, 20, 30, 0, 0, 0})},
        {"Core24", Make([](Bmp& b) { b.headerSize = 12; b.pixels = Rows({Bytes({3, 2, 1, 6, 5, 4})}); }), 2, 1, Bytes({1, 2, 3, 4, 5, 6})},
        {"Core8WithTripleTable", Make([](Bmp& b) { b.headerSize = 12; b.bits = 8; b.width = 1; b.palette.resize(256 * 3); b.palette[3] = 9, b.palette[4] = 8, b.palette[5] = 7; b.pixels = Rows({Bytes({1})}); }),
         1, 1, Bytes({7, 8, 9})},
        {"Rgb16Default555", Make([](Bmp& b) { b.bits = 16; b.pixels = Rows({Bytes({0x00, 0x7C, 0x1F, 0x00})}); }), 2, 1, Bytes({255, 0, 0, 0, 0, 255})},
        {"Bitfields565", Make([](Bmp& b) { b.bits = 16; b.compression = 3; b.masks = {0xF800, 0x07E0, 0x001F}; b.pixels = Rows({Bytes({0xE0, 0x07, 0x10, 0x00})}); }),
         2, 1, Bytes({0, 255, 0, 0, 0, 132})},
        {"Rgb32IgnoresTheFourthByte", Make([](Bmp& b) { b.bits = 32; b.pixels = Rows({Bytes({3, 2, 1, 0, 6, 5, 4, 77})}); }), 2, 1, Bytes({1, 2, 3, 4, 5, 6})},
        // Alpha over white: 0 gives paper, 255 the colour.
        {"V4AlphaOverWhite", Make([](Bmp& b) { b.headerSize = 108; b.bits = 32; b.compression = 3; b.masks = {0xFF0000, 0xFF00, 0xFF, 0xFF000000};
                                              // The first pixel is blue 0, green 100, red 200,
                                              // alpha 128. Red gives (200 * 128 + 255 * 127) / 255
                                              // = 227, green 177 and blue 127.
                                              b.pixels = Rows({Bytes({0, 100, 200, 128, 9, 9, 9, 0})}); }),
         2, 1, Bytes({227, 177, 127, 255, 255, 255})},
        {"InfoWithAlphaBitfields", Make([](Bmp& b) { b.bits = 32; b.compression = 6; b.masks = {0xFF0000, 0xFF00, 0xFF, 0xFF000000}; b.width = 1;
                                                    b.pixels = Rows({Bytes({1, 2, 3, 255})}); }),
         1, 1, Bytes({3, 2, 1})},
        // RLE8: a run of 3, an absolute run of 3 (padded), end of line; a delta skips a row; end of bitmap.
        {"Rle8", Make([](Bmp& b) { b.bits = 8; b.compression = 1; b.width = 6; b.height = 3; b.colorsUsed = 3; b.palette = Palette({0, 0, 0, 100, 100, 100, 200, 200, 200});
                                  // Stored rows run from the bottom up. After the end of line the
                                  // position is column 0 of the middle row; the delta 1, 1 moves
                                  // it to column 1 of the top row, where a run of one writes index
                                  // 2. Pixels passed over come out black.
                                  b.pixels = Bytes({3, 1, 0, 3, 2, 1, 2, 0, 0, 0, 0, 2, 1, 1, 1, 2, 0, 1}); }),
         6, 3, Bytes({0, 0, 0, 200, 200, 200, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,     // top row: only the pixel after the delta
                      0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,             // skipped row
                      100, 100, 100, 100, 100, 100, 100, 100, 100, 200, 200, 200, 100, 100, 100, 200, 200, 200})},
        // RLE4: a run alternating two indices, an absolute run of 3 nibbles (two bytes), end of bitmap.
        {"Rle4", Make([](Bmp& b) { b.bits = 4; b.compression = 2; b.width = 7; b.height = 1; b.colorsUsed = 3; b.palette = Palette({0, 0, 0, 10, 10, 10, 20, 20, 20});
                                  // The run 4, 0x12 gives indices 1, 2, 1, 2; the absolute run
                                  // takes 2, 1, 2 from 0x21 0x20 and ignores the last nibble.
                                  // Together they fill the seven columns.
                                  b.pixels = Bytes({4, 0x12, 0, 3, 0x21, 0x20, 0, 1}); }),
         7, 1, Bytes({10, 10, 10, 20, 20, 20, 10, 10, 10, 20, 20, 20, 20, 20, 20, 10, 10, 10, 20, 20, 20})},
    };
}

class BmpPixels : public testing::TestWithParam<BmpCase> {};

TEST_P(BmpPixels, DeliversRgbRowsTopDown) {
    const BmpCase& c = GetParam();
    TempDir dir;
    const std::string path = dir.file("case.bmp");
    WriteWholeFile(path, Build(c.bmp));
    // Declared before the bitmap so that it is destroyed after it; the bitmap works through this
    // library pointer.
    auto lib = LoadImporter("RdBmp.dll");
    CBitimBase bitmap(lib.get(), path.c_str(), nullptr);
    ASSERT_TRUE(bitmap.IsValid()) << bitmap.GetErrorCode();
    EXPECT_EQ(bitmap.GetWidth(), c.width);
    EXPECT_EQ(bitmap.GetHeight(), c.height);
    EXPECT_EQ(bitmap.GetColorModel(), 0);
    EXPECT_EQ(bitmap.GetBytesPerPixel(), 3);
    EXPECT_EQ(DecodeAll(bitmap), c.expected) << bitmap.GetErrorCode();
}

INSTANTIATE_TEST_SUITE_P(Cases, BmpPixels, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<BmpCase>& info) { return std::string(info.param.name); });

TEST(BmpImporter, ResolutionAndEmbeddedProfile) {
    Bmp b;
    b.headerSize = 124;
    b.xppm = 11811;  // 300 dpi
    b.pixels = Rows({Bytes({3, 2, 1, 6, 5, 4})});
    b.profile = FakeProfile("RGB ");
    TempDir dir;
    const std::string path = dir.file("v5.bmp");
    WriteWholeFile(path, Build(b));
    auto lib = LoadImporter("RdBmp.dll");
    CBitimBase bitmap(lib.get(), path.c_str(), nullptr);
    ASSERT_TRUE(bitmap.IsValid());
    // The header stores pixels per metre: 11811 * 0.0254 = 299.9994, hence the tolerance.
    EXPECT_NEAR(bitmap.GetResolution(), 300.0, 0.01);
    ASSERT_EQ(bitmap.GetIccProfileSize(), b.profile.size());
    // The profile is handed over as a file on disk, so its content is read back by name and
    // compared byte for byte.
    EXPECT_EQ(ReadWholeFile(bitmap.GetIccProfileName().str()), std::string(b.profile.begin(), b.profile.end()));
    EXPECT_EQ(DecodeAll(bitmap), Bytes({1, 2, 3, 4, 5, 6}));

    // Zero pixels per metre means no resolution is given, and it has to be reported as 0 rather
    // than replaced by a default.
    b.xppm = 0;
    WriteWholeFile(path, Build(b));
    EXPECT_EQ(CBitimBase(lib.get(), path.c_str(), nullptr).GetResolution(), 0.0);

    // A profile of another colour space than the pixels is dropped.
    b.profile = FakeProfile("CMYK");
    WriteWholeFile(path, Build(b));
    CBitimBase cmyk(lib.get(), path.c_str(), nullptr);
    ASSERT_TRUE(cmyk.IsValid());
    EXPECT_EQ(cmyk.GetIccProfile(), nullptr);
}

TEST(BmpImporter, PackedDibInMemory) {
    Bmp b;
    b.bits = 8;
    b.colorsUsed = 2;
    b.palette = Palette({10, 20, 30, 40, 50, 60});
    b.pixels = Rows({Bytes({1, 0})});
    // Without the file header there is no stored position of the bits; it has to follow from the
    // header and the colour table, here 40 + 2 * 4 = 48.
    const std::string dib = Build(b, false);
    auto lib = LoadImporter("RdBmp.dll");
    CBitimBase bitmap(lib.get(), dib.data(), dib.size());
    ASSERT_TRUE(bitmap.IsValid()) << bitmap.GetErrorCode();
    EXPECT_EQ(DecodeAll(bitmap), Bytes({40, 50, 60, 10, 20, 30}));
}

TEST(BmpImporter, DamagedFilesAreRefused) {
    TempDir dir;
    auto lib = LoadImporter("RdBmp.dll");
    const std::string path = dir.file("bad.bmp");
    // IMP_ERR_OPEN stands for data that is not a bitmap, IMP_ERR_READ for a bitmap with broken or
    // missing content, and IMP_ERR_UNSUPPORTED for a header size or compression the importer does
    // not handle. The broken mask 0xF00F has two separate groups of bits, and the short header
    // keeps 16 of its 40 bytes.
    struct Case {
        const char* name;
        std::string bytes;
        int error;
    } cases[] = {
        {"not a bitmap", "GIF89a and so on", IMP_ERR_OPEN},
        {"pixels cut short", Build(Make([](Bmp& b) { b.height = 4; b.pixels = Rows({Bytes({1, 2, 3, 4, 5, 6})}); })), IMP_ERR_READ},
        {"JPEG inside", Build(Make([](Bmp& b) { b.compression = 4; b.pixels = Bytes({1, 2, 3, 4}); })), IMP_ERR_UNSUPPORTED},
        {"unknown header", Build(Make([](Bmp& b) { b.headerSize = 64; b.pixels = Rows({Bytes({1, 2, 3, 4, 5, 6})}); })), IMP_ERR_UNSUPPORTED},
        {"zero width", Build(Make([](Bmp& b) { b.width = 0; b.pixels = Bytes({0, 0, 0, 0}); })), IMP_ERR_READ},
        {"broken mask", Build(Make([](Bmp& b) { b.bits = 16; b.compression = 3; b.masks = {0xF00F, 0x07E0, 0x001F}; b.pixels = Bytes({0, 0, 0, 0}); })), IMP_ERR_READ},
        {"header cut short", Build(Bmp()).substr(0, 30), IMP_ERR_READ},
    };
    for (const Case& c : cases) {
        WriteWholeFile(path, c.bytes);
        CBitimBase bitmap(lib.get(), path.c_str(), nullptr);
        EXPECT_FALSE(bitmap.IsValid()) << c.name;
        EXPECT_EQ(bitmap.GetErrorCode(), c.error) << c.name;
    }
    // Run-length data that ends before the last row fails when the bits are opened.
    WriteWholeFile(path, Build(Make([](Bmp& b) { b.bits = 8; b.compression = 1; b.height = 2; b.colorsUsed = 1; b.palette = Palette({0, 0, 0}); b.pixels = Bytes({2, 0, 0, 0}); })));
    // The data is one run of two pixels and an end of line, which fills the bottom row only. The
    // header and table are sound, so the constructor succeeds and the shortage shows up in
    // decoding.
    CBitimBase rle(lib.get(), path.c_str(), nullptr);
    ASSERT_TRUE(rle.IsValid());
    EXPECT_FALSE(rle.OpenBits());
    EXPECT_EQ(rle.GetErrorCode(), IMP_ERR_READ);
}

}  // namespace

namespace {

// A legal 1 KB RLE file that declares more pixels than any temporary folder holds fails at once with
// the disk code, before anything is decoded or written.
TEST(BmpImporter, DeclaredSizeBeyondTheFreeSpaceFailsBeforeDecoding) {
    Bmp b = Make([](Bmp& b) {
        b.bits = 8;
        b.compression = 1;
        b.width = 2000000;
        b.height = 2000000;  // 12 TB of RGB
        b.colorsUsed = 2;
        b.palette = Palette({0, 0, 0, 255, 255, 255});
        // 400 runs of 255 cover 102,000 pixels, a fraction of the first row; the end-of-bitmap
        // code after them makes the short data legal. The file is 14 + 40 + 8 + 802 = 864 bytes.
        for (int i = 0; i < 400; ++i) b.pixels.insert(b.pixels.end(), {255, 1});
        b.pixels.insert(b.pixels.end(), {0, 1});
    });
    TempDir dir;
    const std::string path = dir.file("huge.bmp");
    WriteWholeFile(path, Build(b));
    ASSERT_LT(ReadWholeFile(path).size(), 1200u);
    auto lib = LoadImporter("RdBmp.dll");
    CBitimBase bitmap(lib.get(), path.c_str(), nullptr);
    ASSERT_TRUE(bitmap.IsValid()) << bitmap.GetErrorCode();
    // The size has to be worked out in 64 bits, as the 4 * 10^12 pixels alone would wrap in 32.
    EXPECT_FALSE(bitmap.OpenBits());
    EXPECT_EQ(bitmap.GetErrorCode(), IMP_ERR_DISK);
}

}  // namespace
