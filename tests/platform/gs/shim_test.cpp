// The interpreter library's own pieces: argument rewriting, band encoding with plate inversion and
// erased rectangles, and the request lines in the interpreter's output.
#include <gtest/gtest.h>

#include <ghostscript/gdevdsp.h>

#include "platform/gs/band_encoder.h"
#include "platform/gs/shim_args.h"
#include "platform/gs/stdout_filter.h"
#include "postscript/rip_raster_file.h"
#include "tests/support/temp_dir.h"

namespace {

using Args = std::vector<std::string>;

// The argv entries borrow the text of the strings in `in`, so `in` has to stay unchanged until the
// call returns. No null pointer ends the array; the count alone bounds it, and an empty `in`
// passes a count of 0. The caller supplies the CShimArgs object so that it can still ask for the
// mode and output file afterwards.
Args Rewrite(const Args& in, CShimArgs& args) {
    std::vector<const char*> argv;
    for (const std::string& a : in) argv.push_back(a.c_str());
    args.Rewrite(int(argv.size()), argv.data());
    return args.GetArgs();
}

// Each expected list keeps the program name first, puts -dSAFER and -dNOPAUSE right behind it, and
// leaves the remaining arguments in their given order. The output file vanishes from the list and
// is read through GetOutputFile instead. Switches that would loosen SAFER are matched by whole
// name, with or without a value: -dNOSAFER=true is dropped while -dNOSAFERX passes.
TEST(ShimArgs, RewritesTheRasterDevicesAndKeepsTheOutputFile) {
    // The display format travels as decimal text, so the expected strings are built from the same
    // interpreter flags as the rewritten argument and not from literal numbers.
    const std::string rgb = std::to_string(unsigned(DISPLAY_COLORS_RGB) | unsigned(DISPLAY_DEPTH_8));
    const std::string cmyk = std::to_string(unsigned(DISPLAY_COLORS_CMYK) | unsigned(DISPLAY_DEPTH_8));
    const std::string gray = std::to_string(unsigned(DISPLAY_COLORS_GRAY) | unsigned(DISPLAY_DEPTH_8));
    struct {
        const char* name;
        Args in, out;
        int mode;
        const char* outputFile;
    } const cases[] = {
        {"rgb",
         {"Gswin32.exe", "-P-", "-I/a;/b", "-sFONTPATH=/f;/g", "-sDEVICE=zelq1", "-sOutputFile=/r/$1.scl"},
         {"Gswin32.exe", "-dSAFER", "-dNOPAUSE", "-P-", "-I/a:/b", "-sFONTPATH=/f:/g", "-sDEVICE=display",
          "-dDisplayFormat=" + rgb},
         CShimArgs::modeRgb, "/r/$1.scl"},
        {"cmyk", {"gs", "-sDEVICE=zelq2", "-sOutputFile=x"},
         {"gs", "-dSAFER", "-dNOPAUSE", "-sDEVICE=display", "-dDisplayFormat=" + cmyk}, CShimArgs::modeCmyk, "x"},
        {"plate", {"gs", "-sDEVICE=zelq3"},
         {"gs", "-dSAFER", "-dNOPAUSE", "-sDEVICE=display", "-dDisplayFormat=" + gray, "-dUseFastColor"},
         CShimArgs::modePlate, ""},
        {"empty folder lists are dropped", {"gs", "-I", "-sFONTPATH=", "-dX"}, {"gs", "-dSAFER", "-dNOPAUSE", "-dX"},
         CShimArgs::modeNone, ""},
        {"never unsafe", {"gs", "-dNOSAFER", "-dDELAYSAFER", "-dSAFER=false", "-dNOSAFER=true", "-dNOSAFERX"},
         {"gs", "-dSAFER", "-dNOPAUSE", "-dNOSAFERX"}, CShimArgs::modeNone, ""},
        {"other devices pass", {"gs", "-sDEVICE=zelq4", "-sDEVICE=pdfwrite"},
         {"gs", "-dSAFER", "-dNOPAUSE", "-sDEVICE=zelq4", "-sDEVICE=pdfwrite"}, CShimArgs::modeNone, ""},
        {"no program name", {}, {"gs", "-dSAFER", "-dNOPAUSE"}, CShimArgs::modeNone, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh object per case keeps a mode or output file found in one case from showing up in
        // the next.
        CShimArgs args;
        EXPECT_EQ(Rewrite(c.in, args), c.out);
        EXPECT_EQ(args.GetMode(), c.mode);
        EXPECT_EQ(args.GetOutputFile(), c.outputFile);
    }
}

// Encodes one band of the given mode and reads the raster back; unwritten pixels read as 0xEE.
std::vector<BYTE> EncodeAndRead(int mode, int width, int height, const std::vector<BYTE>& band, int raster,
                                const std::vector<CBandEncoder::Rect>& erases) {
    // Declared first and so destroyed last, after the writer and the reader that work on a file
    // inside it.
    TempDir dir;
    const std::string path = dir.file("r.krst");
    const int itemSize = CShimArgs::BytesPerPixel(mode);
    CKrstWriter writer;
    EXPECT_EQ(writer.Open(path.c_str(), width, height, itemSize), 0);
    CBandEncoder encoder;
    encoder.Reset(mode, width, height);
    // Rectangles are given in raster coordinates, not band coordinates, and are registered after
    // Reset and before the first band is encoded.
    for (const auto& r : erases) encoder.AddErase(r.x, r.y, r.w, r.h);
    // Two bands: the first row, then the rest.
    EXPECT_EQ(encoder.EncodeBand(band.data(), raster, 0, 1, writer), 0);
    // The source pointer moves on by one padded row while the start row becomes 1. With height 3
    // this band holds rows 1 and 2, so an erase at y = 2 must hit the band's second row.
    EXPECT_EQ(encoder.EncodeBand(band.data() + raster, raster, 1, height - 1, writer), 0);
    EXPECT_EQ(writer.Close(), 0);
    CRipRasterFile file(path.c_str(), nullptr, itemSize);
    // The cast on the first factor makes the whole product size_t. The filler differs from 0, so a
    // pixel that ReadRow leaves alone can be told from one written as 0.
    std::vector<BYTE> pixels(size_t(width) * height * itemSize, 0xEE);
    for (int y = 0; y < height; ++y)
        EXPECT_TRUE(file.ReadRow(pixels.data() + size_t(y) * width * itemSize, y, 0, width - 1, FALSE));
    return pixels;
}

TEST(BandEncoder, InvertsPlatesIntoInkAndLeavesErasedRectanglesUnwritten) {
    // 4 x 3 pixels; rows padded to 8 bytes per pixel column group as libgs pads them.
    const int width = 4, height = 3;
    {
        SCOPED_TRACE("plate");
        const int raster = 8;
        std::vector<BYTE> band(raster * height, 0x77);  // padding must not reach the raster
        // Ink is 255 minus grey: 128 becomes 127, 10 becomes 245 and 40 becomes 215. The erase at
        // x = 1, y = 2, two wide and five high, is cut at the last row and turns the 20 and 30
        // there into 0.
        const BYTE grey[3][4] = {{255, 0, 128, 255}, {0, 0, 0, 0}, {10, 20, 30, 40}};
        for (int y = 0; y < height; ++y) std::copy(grey[y], grey[y] + 4, band.begin() + y * raster);
        // A plate has no unwritten pixels: erased ones are no ink.
        EXPECT_EQ(EncodeAndRead(CShimArgs::modePlate, width, height, band, raster, {{1, 2, 2, 5}}),
                  (std::vector<BYTE>{0, 255, 127, 0, 255, 255, 255, 255, 245, 0, 0, 215}));
    }
    {
        SCOPED_TRACE("cmyk");
        const int raster = 16;
        std::vector<BYTE> band(raster * height);
        // The band has 16 * 3 = 48 bytes, so each one gets a different value and a shifted or
        // swapped byte shows up in the comparison.
        for (size_t i = 0; i < band.size(); ++i) band[i] = BYTE(i);
        // Clipped at the raster's edges; an empty rectangle erases nothing.
        const std::vector<BYTE> got =
            EncodeAndRead(CShimArgs::modeCmyk, width, height, band, raster, {{-5, 1, 7, 1}, {3, -1, 9, 9}, {0, 0, 0, 3}});
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                // The first rectangle spans x = -5 to 1 on row 1, which leaves columns 0 and 1.
                // The second starts at x = 3 above the raster and covers column 3 on all three
                // rows.
                const bool erased = x == 3 || (y == 1 && x < 2);
                for (int k = 0; k < 4; ++k)
                    EXPECT_EQ(got[(y * width + x) * 4 + k], erased ? 0xEE : BYTE(y * raster + x * 4 + k)) << x << "," << y;
            }
    }
}

// A request is a line that begins with ESC; the filter removes it together with its newline,
// whether or not it can be parsed. ESC anywhere else in a line stays ordinary text.
TEST(StdoutFilter, TakesEraseRequestsOutOfTheText) {
    struct {
        const char* name;
        std::vector<std::string> writes;
        std::string text;
        std::string erases;
    } const cases[] = {
        {"plain text", {"hello\n", "world"}, "hello\nworld", ""},
        {"a request", {"a\n\033ZelqErase 1 2 3 4\nb"}, "a\nb", "1 2 3 4;"},
        {"a request split over writes", {"x\n\033Zelq", "Erase -5 6 ", "70 8", "\ny"}, "x\ny", "-5 6 70 8;"},
        {"ESC inside a line is text", {"a\033ZelqErase 1 2 3 4\n"}, "a\033ZelqErase 1 2 3 4\n", ""},
        {"a damaged request is dropped", {"\033ZelqErase 1 2\n\033Nothing\nok"}, "ok", ""},
        {"at the very start", {"\033ZelqErase 0 0 1 1\n"}, "", "0 0 1 1;"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text, erases;
        // Both callbacks append, so the test does not depend on how many pieces the text arrives
        // in, only on their order.
        CStdoutFilter filter([&](const char* t, size_t n) { text.append(t, n); },
                             [&](int x, int y, int w, int h) {
                                 erases += std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(w) +
                                           " " + std::to_string(h) + ";";
                             });
        // One filter takes all the writes of a case, because an unfinished line has to survive
        // between calls. In the split case "70 8" ends a write without a newline, so the height is
        // known to be 8 only when the next write starts with one.
        for (const std::string& w : c.writes) filter.Write(w.data(), w.size());
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(erases, c.erases);
    }
}

}  // namespace
