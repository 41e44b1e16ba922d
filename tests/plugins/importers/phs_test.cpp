// RdPhs: raster EPS files written here in the image editor's layout, read back through the plug-in.
#include "tests/plugins/importers/importer_test_util.h"

#include "tests/support/temp_dir.h"

#include <cstdio>
#include <jpeglib.h>

#include <cstring>
#include <string>

namespace {

// Builds raster EPS files from an Eps description, opens them through the RdPhs plug-in and
// compares what comes back. Build turns the description into PostScript text with an image data
// line, an optional resource block written as hex comments, and the pixel data after the marker
// line. Resource and Resolution make the binary resources, Jpeg the compressed data, and DosEps
// wraps a finished file in a binary header. Open stores the bytes in a temporary folder and
// returns the plug-in and bitmap together. Most faults are expected when the bitmap is
// constructed, but a bad hex digit only when OpenBits decodes the data.
std::string Hex(const std::vector<uint8_t>& bytes, size_t perLine = 32) {
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    for (size_t i = 0; i < bytes.size(); ++i) {
        out += digits[bytes[i] >> 4];
        out += digits[bytes[i] & 15];
        if ((i + 1) % perLine == 0) out += '\n';
    }
    return out;
}

// Image resources are big-endian, unlike the DOS header further down: 1005 is stored as 03 ED.
void Be16(std::vector<uint8_t>& v, uint32_t x) { v.push_back(uint8_t(x >> 8)), v.push_back(uint8_t(x)); }
void Be32(std::vector<uint8_t>& v, uint32_t x) { Be16(v, x >> 16), Be16(v, x & 0xFFFF); }

// One image resource with an empty name.
std::vector<uint8_t> Resource(uint16_t id, const std::vector<uint8_t>& data) {
    std::vector<uint8_t> r = {'8', 'B', 'I', 'M'};
    Be16(r, id);
    r.push_back(0), r.push_back(0);  // empty name, padded
    // The length is that of the data alone. Three bytes of data are recorded as 3 and followed by
    // one zero, so that the next resource starts on an even offset.
    Be32(r, uint32_t(data.size()));
    r.insert(r.end(), data.begin(), data.end());
    if (data.size() & 1) r.push_back(0);
    return r;
}

// displayUnit 2 is centimetres: only how an editor shows the value, which stays pixels per inch.
std::vector<uint8_t> Resolution(uint32_t dpi, uint16_t displayUnit = 1) {
    std::vector<uint8_t> d;
    // Resolutions are 16.16 fixed point, so 300 becomes 0x012C0000. Horizontal and vertical parts
    // have the same layout, 16 bytes in all.
    Be32(d, dpi << 16), Be16(d, displayUnit), Be16(d, 1), Be32(d, dpi << 16), Be16(d, displayUnit), Be16(d, 1);
    return d;
}

// The defaults describe two RGB pixels in one row, binary and pixel-interleaved, on a box of 2 by
// 1 points, so a case changes only what it is about. The tests use mode 1 for grey and bilevel, 2
// for Lab, 3 for RGB and 4 for CMYK, and encoding 1 for binary, 2 for hex and 6 for JPEG. A block
// equal to the width stores each row channel by channel.
struct Eps {
    uint32_t width = 2, height = 1, bits = 8, mode = 3, pad = 0, block = 1, encoding = 1;
    std::vector<uint8_t> data;        // as stored after the marker line (hex already as text)
    std::vector<uint8_t> resources;   // the resource block
    std::string box = "0 0 2 1";
    const char* eol = "\n";
};

std::string Build(const Eps& e) {
    auto line = [&](const std::string& s) { return s + e.eol; };
    std::string out = line("%!PS-Adobe-3.0 EPSF-3.0") + line("%%Creator: Adobe Photoshop Version 7.0") +
                      line("%%BoundingBox: " + e.box) + line("%%EndComments");
    char data[160];
    // In this format string the doubled percent sign prints as one, so the line starts with a
    // single one; the plain literals above keep both of theirs.
    std::snprintf(data, sizeof data, "%%ImageData: %u %u %u %u %u %u %u \"beginimage\"", e.width, e.height, e.bits, e.mode,
                  e.pad, e.block, e.encoding);
    out += line(data);
    if (!e.resources.empty()) {
        // The count is that of the resource bytes, not of the hex text that follows, which is more
        // than twice as long.
        out += line("%BeginPhotoshop: " + std::to_string(e.resources.size()));
        std::string hex = Hex(e.resources);
        size_t p = 0;
        // Each line of Hex output gets its own comment prefix, without which PostScript would try
        // to run the digits. The last line has no line feed unless the size is a multiple of 32,
        // so the end of the text then closes it.
        while (p < hex.size()) {
            size_t n = hex.find('\n', p);
            if (n == std::string::npos) n = hex.size();
            out += line("% " + hex.substr(p, n - p));
            p = n + 1;
        }
        out += line("%EndPhotoshop");
    }
    out += line("gsave") + line("%%BeginBinary: " + std::to_string(e.data.size())) + line("beginimage");
    // Built from iterators, so zero bytes in the data do not end the string.
    out += std::string(e.data.begin(), e.data.end());
    out += line("") + line("%%EndBinary") + line("grestore") + line("%%EOF");
    return out;
}

// The DOS EPS header around a PostScript section.
std::string DosEps(const std::string& ps) {
    std::string out = "\xC5\xD0\xD3\xC6";
    auto put32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) out += char((v >> (8 * i)) & 0xFF);
    };
    // The PostScript section starts at byte 30: 4 of signature, 24 of these six numbers and 2 of
    // checksum. The two zero pairs say that there is no preview.
    put32(30), put32(uint32_t(ps.size())), put32(0), put32(0), put32(0), put32(0);
    out += "\xFF\xFF";
    return out + ps;
}

std::vector<uint8_t> AsText(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

std::vector<uint8_t> Jpeg(const std::vector<uint8_t>& pixels, uint32_t w, uint32_t h, int components, J_COLOR_SPACE space) {
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* mem = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &mem, &size);
    c.image_width = w;
    c.image_height = h;
    c.input_components = components;
    c.in_color_space = space;
    // The defaults depend on the input colour space, so that must be set first: RGB is converted
    // to YCbCr, CMYK is stored as it is.
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 100, TRUE);
    jpeg_start_compress(&c, TRUE);
    for (uint32_t y = 0; y < h; ++y) {
        JSAMPROW row = const_cast<JSAMPROW>(&pixels[size_t(y) * w * components]);
        jpeg_write_scanlines(&c, &row, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    // The buffer and its size are final only after jpeg_finish_compress. libjpeg allocated the
    // memory with malloc, so it is copied and then freed here.
    std::vector<uint8_t> out(mem, mem + size);
    std::free(mem);
    return out;
}

// Members are destroyed in reverse order, so the bitmap, which was given a raw pointer to the
// library, goes first. Keep lib declared before it.
struct Opened {
    std::unique_ptr<CImpLib> lib;
    std::unique_ptr<CBitimBase> bitmap;
};

Opened Open(const std::string& bytes, TempDir& dir) {
    // The name is fixed, so a second Open in the same folder writes to the same path.
    const std::string path = dir.file("image.eps");
    WriteWholeFile(path, bytes);
    Opened o;
    o.lib = LoadImporter("RdPhs.dll");
    o.bitmap = std::make_unique<CBitimBase>(o.lib.get(), path.c_str(), nullptr);
    return o;
}

struct EpsCase {
    const char* name;
    Eps eps;
    int model;
    int channels;
    std::vector<uint8_t> expected;
};

// GoogleTest finds this by argument-dependent lookup and prints the name instead of a byte dump of
// the case.
void PrintTo(const EpsCase& c, std::ostream* os) { *os << c.name; }

template <class F>
Eps Make(F change) {
    Eps e;
    change(e);
    return e;
}

// Model 0 is RGB, 1 CMYK and 6 Lab; grey and bilevel arrive as RGB with three equal bytes. The CR
// LF case starts its pixels with 10 and 13, so a reader that skips more than one line end loses
// data. The bilevel byte 0xA0 begins with bits 1, 0, 1, giving white, black, white.
std::vector<EpsCase> Cases() {
    return {
        {"RgbBinaryInterleaved", Make([](Eps& e) { e.data = Bytes({1, 2, 3, 4, 5, 6}); }), 0, 3, Bytes({1, 2, 3, 4, 5, 6})},
        {"RgbBinaryCrLf", Make([](Eps& e) { e.eol = "\r\n"; e.data = Bytes({10, 13, 3, 4, 5, 6}); }), 0, 3, Bytes({10, 13, 3, 4, 5, 6})},
        // Line-interleaved rows of R, G, B and a pad channel, in hex.
        {"RgbHexLinesWithPadChannel", Make([](Eps& e) { e.height = 2; e.pad = 1; e.block = 2; e.encoding = 2;
                                                       // With block 2 the first row holds 01 02 for red, 03
                                                       // 04 for green and 05 06 for blue, so its pixels are
                                                       // 1, 3, 5 and 2, 4, 6; the FFFF pad is dropped.
                                                       e.data = AsText("0102 0304 0506 FFFF\n0708 090A 0B0C FFFF"); }),
         0, 3, Bytes({1, 3, 5, 2, 4, 6, 7, 9, 11, 8, 10, 12})},
        {"Lab", Make([](Eps& e) { e.mode = 2; e.data = Bytes({255, 128, 128, 0, 0, 255}); }), 6, 3, Bytes({255, 128, 128, 0, 0, 255})},
        {"Cmyk", Make([](Eps& e) { e.mode = 4; e.data = Bytes({0, 50, 100, 255, 1, 2, 3, 4}); }), 1, 4, Bytes({0, 50, 100, 255, 1, 2, 3, 4})},
        {"Grey", Make([](Eps& e) { e.mode = 1; e.data = Bytes({0, 200}); }), 0, 3, Bytes({0, 0, 0, 200, 200, 200})},
        {"Bilevel", Make([](Eps& e) { e.mode = 1; e.bits = 1; e.width = 3; e.block = 1; e.data = Bytes({0xA0}); }), 0, 3,
         Bytes({255, 255, 255, 0, 0, 0, 255, 255, 255})},
    };
}

class EpsPixels : public testing::TestWithParam<EpsCase> {};

TEST_P(EpsPixels, DeliversHostPixels) {
    const EpsCase& c = GetParam();
    TempDir dir;
    Opened o = Open(Build(c.eps), dir);
    ASSERT_TRUE(o.bitmap->IsValid()) << o.bitmap->GetErrorCode();
    EXPECT_EQ(o.bitmap->GetWidth(), int(c.eps.width));
    EXPECT_EQ(o.bitmap->GetHeight(), int(c.eps.height));
    EXPECT_EQ(o.bitmap->GetColorModel(), c.model);
    ASSERT_EQ(o.bitmap->GetBytesPerPixel(), c.channels);
    EXPECT_EQ(DecodeAll(*o.bitmap), c.expected) << o.bitmap->GetErrorCode();
}

INSTANTIATE_TEST_SUITE_P(Cases, EpsPixels, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<EpsCase>& info) { return std::string(info.param.name); });

TEST(EpsImporter, BehindTheDosEpsHeader) {
    TempDir dir;
    Opened o = Open(DosEps(Build(Make([](Eps& e) { e.data = Bytes({1, 2, 3, 4, 5, 6}); }))), dir);
    ASSERT_TRUE(o.bitmap->IsValid()) << o.bitmap->GetErrorCode();
    EXPECT_EQ(DecodeAll(*o.bitmap), Bytes({1, 2, 3, 4, 5, 6}));
}

TEST(EpsImporter, JpegData) {
    const uint32_t w = 24, h = 16;
    std::vector<uint8_t> rgb, cmyk;
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) {
            // The largest values are 202 here and 219 for CMYK, so nothing wraps and the gradients
            // stay smooth enough for JPEG to keep them closely.
            for (uint32_t c = 0; c < 3; ++c) rgb.push_back(uint8_t(40 + x * 4 + y * 2 + c * 20));
            for (uint32_t c = 0; c < 4; ++c) cmyk.push_back(uint8_t(30 + x * 3 + y * 3 + c * 25));
        }
    // The editor stores CMYK inverted in its JPEG data; the importer gives ink amounts back.
    std::vector<uint8_t> stored = cmyk;
    // An ink amount of 30 is stored as 225 and must come back as about 30.
    for (uint8_t& v : stored) v = uint8_t(255 - v);
    struct Case {
        uint32_t mode;
        std::vector<uint8_t> jpeg;
        std::vector<uint8_t> expected;
        int model;
    } cases[] = {{3, Jpeg(rgb, w, h, 3, JCS_RGB), rgb, 0}, {4, Jpeg(stored, w, h, 4, JCS_CMYK), cmyk, 1}};
    for (const Case& c : cases) {
        Eps e;
        e.width = w, e.height = h, e.mode = c.mode, e.encoding = 6, e.data = c.jpeg, e.box = "0 0 24 16";
        TempDir dir;
        Opened o = Open(Build(e), dir);
        ASSERT_TRUE(o.bitmap->IsValid()) << o.bitmap->GetErrorCode();
        EXPECT_EQ(o.bitmap->GetColorModel(), c.model);
        std::vector<uint8_t> pixels = DecodeAll(*o.bitmap);
        ASSERT_EQ(pixels.size(), c.expected.size()) << o.bitmap->GetErrorCode();
        int worst = 0;
        for (size_t i = 0; i < pixels.size(); ++i) worst = std::max(worst, std::abs(int(pixels[i]) - int(c.expected[i])));
        EXPECT_LE(worst, 6) << "mode " << c.mode;
    }
}

TEST(EpsImporter, ResolutionAndProfileFromTheResourceBlock) {
    Eps e = Make([](Eps& e) { e.data = Bytes({1, 2, 3, 4, 5, 6}); });
    const std::vector<uint8_t> icc = FakeProfile("RGB ");
    // The display unit is set to centimetres on purpose: the result must still be 300, not a
    // converted value.
    e.resources = Resource(1005, Resolution(300, 2));
    std::vector<uint8_t> profile = Resource(1039, icc);
    e.resources.insert(e.resources.end(), profile.begin(), profile.end());
    TempDir dir;
    Opened o = Open(Build(e), dir);
    ASSERT_TRUE(o.bitmap->IsValid()) << o.bitmap->GetErrorCode();
    EXPECT_DOUBLE_EQ(o.bitmap->GetResolution(), 300.0);
    ASSERT_EQ(o.bitmap->GetIccProfileSize(), icc.size());
    EXPECT_EQ(std::memcmp(o.bitmap->GetIccProfile(), icc.data(), icc.size()), 0);

    // Without the resource the bounding box gives the resolution: 2 pixels on 1/72 inch.
    Eps plain = Make([](Eps& e) { e.data = Bytes({1, 2, 3, 4, 5, 6}); e.box = "0 0 1 1"; });
    // Two pixels on one point give 2 * 72 / 1 = 144 dots per inch.
    Opened p = Open(Build(plain), dir);
    EXPECT_DOUBLE_EQ(p.bitmap->GetResolution(), 144.0);
}

// The short file declares 100 rows of 6 bytes but holds 3 bytes, and is refused on opening. The
// DOS header announces 24 bytes of PostScript, of which the cut at 40 leaves 10.
TEST(EpsImporter, RefusesWhatItCannotRead) {
    TempDir dir;
    struct Case {
        const char* name;
        std::string bytes;
        int error;
    } cases[] = {
        {"PostScript without image data", "%!PS-Adobe-3.0\n%%BoundingBox: 0 0 10 10\nshowpage\n", IMP_ERR_UNSUPPORTED},
        {"not PostScript", "GIF89a", IMP_ERR_OPEN},
        {"data cut short", Build(Make([](Eps& e) { e.height = 100; e.data = Bytes({1, 2, 3}); })), IMP_ERR_READ},
        {"sixteen bits", Build(Make([](Eps& e) { e.bits = 16; e.data = Bytes({1, 2, 3, 4, 5, 6}); })), IMP_ERR_UNSUPPORTED},
        {"DOS header pointing outside", DosEps("%!PS-Adobe-3.0 EPSF-3.0\n").substr(0, 40), IMP_ERR_READ},
    };
    for (const Case& c : cases) {
        Opened o = Open(c.bytes, dir);
        EXPECT_FALSE(o.bitmap->IsValid()) << c.name;
        EXPECT_EQ(o.bitmap->GetErrorCode(), c.error) << c.name;
    }
    // The twelve characters are the right amount for six bytes, so the open succeeds and only the
    // decode meets the bad digits.
    Opened bad = Open(Build(Make([](Eps& e) { e.encoding = 2; e.data = AsText("0102030405xy"); })), dir);
    ASSERT_TRUE(bad.bitmap->IsValid());
    EXPECT_FALSE(bad.bitmap->OpenBits());
    EXPECT_EQ(bad.bitmap->GetErrorCode(), IMP_ERR_READ);
}

}  // namespace
