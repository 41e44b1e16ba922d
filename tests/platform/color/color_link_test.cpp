/*
 * Builds colour links from profile files, runs pixels through them and compares the bytes with a
 * reference: transicc's output, lcms2's floating-point transform, a Neugebauer model or fixed
 * values. A link takes its profiles in order through AddProfile, each with a role; Prepare then
 * fixes the pixel formats and channel counts, and Transform or TransformDisplayRow converts
 * pixels. The tests hold a link to writing nothing until Prepare has succeeded. Four profiles are
 * written once into a shared temporary directory and looked up by key. Pixels are bytes while
 * transicc works in percentages and Lab units, so helpers convert in both directions.
 */
#include "platform/color/mdl_color_link.h"

#include <gtest/gtest.h>
#include <lcms2.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/base/cstring.h"
#include "platform/color/func_8_neugebauer.h"
#include "tests/platform/color/color_fixtures.h"
#include "tests/support/temp_dir.h"

namespace {

class ColorLinkTest : public ::testing::Test {
protected:
    // Runs once for the whole suite, so the tests share these profiles and must not overwrite
    // them; a test that needs another file writes it under a name of its own. The directory has to
    // exist before the first Path call, which dereferences it.
    static void SetUpTestSuite() {
        dir = new TempDir;
        WriteSrgbProfile(Path("srgb"));
        WriteLabIdentityProfile(Path("lab"));
        WriteCmykPrinterProfile(Path("cmyk"));
        WriteSixColorProfile(Path("six"));
    }
    static void TearDownTestSuite() {
        delete dir;
        dir = nullptr;
    }
    static std::string Path(const std::string& key) { return dir->file(key + ".icc"); }

    using Profiles = std::vector<std::pair<std::string, int>>;
    // Adds the profiles in the order given, which matters to Prepare, and leaves the link
    // unprepared. A refused profile is recorded with EXPECT because ASSERT needs a function that
    // returns void; the test then goes on with the incomplete link.
    static std::unique_ptr<CMdlColorLink> Link(const Profiles& profiles) {
        std::unique_ptr<CMdlColorLink> link = CreateMdlColorLink();
        for (const auto& [key, role] : profiles) EXPECT_TRUE(link->AddProfile(Path(key).c_str(), role)) << key;
        return link;
    }

    static TempDir* dir;
};

TempDir* ColorLinkTest::dir = nullptr;

// Test pixels of a format: a coarse grid over the bytes.
std::vector<BYTE> Pixels(int format, int channels) {
    // Lab gives 16 × 11 × 11 = 1936 pixels. The a and b values run from 28 to 228 in steps of 20,
    // so they include the neutral 128, and together with L = 255 the grid contains white.
    std::vector<BYTE> pixels;
    if (format == LINK_FORMAT_LAB) {
        for (int L = 0; L <= 255; L += 17)
            for (int a = 28; a <= 228; a += 20)
                for (int b = 28; b <= 228; b += 20) pixels.insert(pixels.end(), {BYTE(L), BYTE(a), BYTE(b)});
        return pixels;
    }
    // A grid over six channels would be too large (even 6 steps each make 46656 pixels), so 500
    // random pixels stand in for it. The fixed seed gives the same pixels on every run, and the
    // cast keeps the low byte of each number.
    if (channels > 4) {
        std::mt19937 random(17);
        for (int p = 0; p < 500; ++p)
            for (int c = 0; c < channels; ++c) pixels.push_back(BYTE(random()));
        return pixels;
    }
    // Both steps divide 255, so the grid reaches 0 and 255 exactly: 16 values per channel and 4096
    // pixels for three channels, 6 values and 1296 pixels for four.
    const int step = channels == 3 ? 17 : 51;
    const int steps = 255 / step + 1;
    int total = 1;
    for (int c = 0; c < channels; ++c) total *= steps;
    for (int p = 0; p < total; ++p) {
        // Writes p as a number in base steps, first channel fastest. With four channels p = 7
        // gives the digits 1, 1, 0, 0 and the pixel 51, 51, 0, 0. Pixel 0 is all zeros, which
        // CmykInputProfilesConnectThroughRgb relies on to find the pixel without ink.
        int rest = p;
        for (int c = 0; c < channels; ++c, rest /= steps) pixels.push_back(BYTE(rest % steps * step));
    }
    return pixels;
}

// Colours of the test printer's model, as Lab or sRGB pixels.
std::vector<BYTE> PrintedColours(int format) {
    std::vector<double> lab;
    // Twelve colours, each with cyan and yellow adding up to full ink and with black at half of
    // magenta. Coming from the printer's own model, they can be printed, so proofing should leave
    // them nearly where they are.
    for (double ink : {0.1, 0.3, 0.5, 0.7})
        for (double other : {0.0, 0.2, 0.6}) {
            const std::array<double, 3> v = PrinterModelLab(ink, other, 1 - ink, other / 2);
            lab.insert(lab.end(), v.begin(), v.end());
        }
    const size_t count = lab.size() / 3;
    std::vector<BYTE> pixels(count * 3);
    if (format == LINK_FORMAT_LAB) {
        for (size_t p = 0; p < count; ++p) {
            // The byte encoding of Lab used throughout: L* 0..100 is stretched over 0..255, while
            // a* and b* are shifted by 128. L* = 50 becomes 127.5 and rounds to 128; a* = -20
            // becomes 108.
            pixels[3 * p] = BYTE(std::lround(lab[3 * p] * 255 / 100));
            pixels[3 * p + 1] = BYTE(std::lround(lab[3 * p + 1] + 128));
            pixels[3 * p + 2] = BYTE(std::lround(lab[3 * p + 2] + 128));
        }
        return pixels;
    }
    cmsHPROFILE labProfile = cmsCreateLab4Profile(nullptr), srgb = cmsCreate_sRGBProfile();
    // Starts from the unrounded Lab values, and the flag keeps lcms2 from replacing the transform
    // with a precalculated table, so the only rounding is that to RGB bytes.
    cmsHTRANSFORM toRgb = cmsCreateTransform(labProfile, TYPE_Lab_DBL, srgb, TYPE_RGB_8, INTENT_RELATIVE_COLORIMETRIC,
                                             cmsFLAGS_NOOPTIMIZE);
    cmsDoTransform(toRgb, lab.data(), pixels.data(), cmsUInt32Number(count));
    cmsDeleteTransform(toRgb);
    cmsCloseProfile(labProfile);
    cmsCloseProfile(srgb);
    return pixels;
}

// transicc's numbers for a pixel: RGB 0..255, inks in percent, Lab as L*, a*, b*.
std::string TransiccInput(int format, const BYTE* pixel, int channels) {
    std::string line;
    for (int c = 0; c < channels; ++c) {
        // Undoes the byte encoding without rounding: an ink byte of 51 becomes 20 %, a Lab a byte
        // of 28 becomes -100, and RGB bytes pass as they are.
        double v = pixel[c];
        if (format == LINK_FORMAT_CMYK || format == LINK_FORMAT_NCOLOR) v = v * 100.0 / 255.0;
        if (format == LINK_FORMAT_LAB) v = c == 0 ? v * 100.0 / 255.0 : v - 128.0;
        line += FormatString("%.6f ", v).str();
    }
    return line;
}

// The reverse of TransiccInput for one output channel, rounded to the nearest byte. The clamp is
// needed because transicc's unbounded results can lie outside the byte range, such as an RGB value
// of -3, for which the link can at best deliver 0.
int ExpectedByte(int format, int channel, double v) {
    if (format == LINK_FORMAT_CMYK || format == LINK_FORMAT_NCOLOR) v = v * 255.0 / 100.0;
    if (format == LINK_FORMAT_LAB) v = channel == 0 ? v * 255.0 / 100.0 : v + 128.0;
    return int(std::lround(std::clamp(v, 0.0, 255.0)));
}

// One conversion described twice: the profiles with their roles and the pixel formats for the
// link, and the matching command-line options for transicc. Both descriptions must name the same
// profiles and compatible intents, or the comparison measures two different conversions.
struct AgreementCase {
    const char* name;
    std::vector<std::pair<std::string, int>> profiles;
    int inFormat, inChannels, outFormat, outChannels;
    std::vector<std::string> transicc;  // "@key" stands for the profile's path
};

// Whether an exact result was clipped to the output's range (RGB below 0 or above 255, an ink at 100 %).
bool Clipped(int format, const std::vector<double>& exact) {
    // An ink at 0 % does not count as clipped, since that is common in ordinary colours. The ink
    // limit is a little under 100 to catch values that come close to full ink. Lab output has no
    // test here, so it is reported as unclipped.
    for (double v : exact) {
        if (format == LINK_FORMAT_RGB && (v < 0 || v > 255)) return true;
        if ((format == LINK_FORMAT_CMYK || format == LINK_FORMAT_NCOLOR) && v >= 99.5) return true;
    }
    return false;
}

// The pixel itself and its neighbours two steps of the link's precalculated table away along each
// input: where one of them is clipped, the table interpolates across the gamut boundary and differs
// from the exact evaluation by more than a count.
std::vector<std::vector<BYTE>> Neighbourhood(const BYTE* pixel, int channels) {
    // The pixel itself comes first, and the caller finds the exact result at that position. The
    // size depends on the channel count alone: 7 entries for three channels, 9 for four, 1 for
    // more.
    std::vector<std::vector<BYTE>> around = {std::vector<BYTE>(pixel, pixel + channels)};
    if (channels > 4) return around;
    const int reach = channels == 3 ? 8 : 16;
    for (int c = 0; c < channels; ++c)
        for (int sign : {-1, 1}) {
            std::vector<BYTE> n(pixel, pixel + channels);
            // Clamping makes a neighbour beyond 0 or 255 stop at the end of the range, possibly
            // equal to the pixel itself. Such duplicates are kept, because the caller steps
            // through transicc's results with a fixed number of lines per pixel.
            n[size_t(c)] = BYTE(std::clamp(int(pixel[c]) + sign * reach, 0, 255));
            around.push_back(n);
        }
    return around;
}

// The input's white, which precalculated links map exactly onto the output's white.
bool IsWhite(int format, const BYTE* pixel, int channels) {
    for (int c = 0; c < channels; ++c) {
        // White is full light for RGB, full L with neutral a and b for Lab (255, 128, 128), and no
        // ink for CMYK and n-colour pixels.
        const int white = format == LINK_FORMAT_RGB || (format == LINK_FORMAT_LAB && c == 0) ? 255
                          : format == LINK_FORMAT_LAB                                     ? 128
                                                                                          : 0;
        if (pixel[c] != white) return false;
    }
    return true;
}

// Sends the same pixels through the link and through transicc and compares them byte by byte. Each
// pixel goes to transicc with its neighbours, so that colours near the gamut boundary can be
// recognised from the exact results and left out.
TEST_F(ColorLinkTest, AgreesWithTransicc) {
    const AgreementCase cases[] = {
        {"RGB to CMYK", {{"srgb", 1}, {"cmyk", 2}}, LINK_FORMAT_RGB, 3, LINK_FORMAT_CMYK, 4, {"-i@srgb", "-o@cmyk", "-t0"}},
        {"CMYK to RGB", {{"cmyk", 1}, {"srgb", 2}}, LINK_FORMAT_CMYK, 4, LINK_FORMAT_RGB, 3, {"-i@cmyk", "-o@srgb", "-t0"}},
        {"Lab to RGB", {{"srgb", 2}}, LINK_FORMAT_LAB, 3, LINK_FORMAT_RGB, 3, {"-i*Lab", "-o@srgb", "-t0"}},
        {"RGB to Lab", {{"srgb", 1}}, LINK_FORMAT_RGB, 3, LINK_FORMAT_LAB, 3, {"-i@srgb", "-o*Lab", "-t1"}},
        {"Lab to six colours", {{"six", 2}}, LINK_FORMAT_LAB, 3, LINK_FORMAT_NCOLOR, 6, {"-i*Lab", "-o@six", "-t0"}},
        {"six colours to Lab", {{"six", 1}}, LINK_FORMAT_NCOLOR, 6, LINK_FORMAT_LAB, 3, {"-i@six", "-o*Lab", "-t1"}},
        {"RGB to six colours", {{"srgb", 1}, {"six", 2}}, LINK_FORMAT_RGB, 3, LINK_FORMAT_NCOLOR, 6, {"-i@srgb", "-o@six", "-t0"}},
        {"Lab proofed on the printer", {{"cmyk", 3}}, LINK_FORMAT_LAB, 3, LINK_FORMAT_LAB, 3,
         {"-i*Lab", "-o*Lab", "-p@cmyk", "-t1", "-m1"}},
        {"RGB through the printer to the monitor", {{"srgb", 1}, {"cmyk", 3}, {"srgb", 2}}, LINK_FORMAT_RGB, 3,
         LINK_FORMAT_RGB, 3, {"-i@srgb", "-o@srgb", "-p@cmyk", "-t0", "-m0"}},
    };
    for (const AgreementCase& c : cases) {
        std::unique_ptr<CMdlColorLink> link = Link(c.profiles);
        ASSERT_TRUE(link->Prepare(c.inFormat, c.inChannels, c.outFormat, c.outChannels, 0)) << c.name;
        // A case with an intermediate profile is a proof. Its twelve printable colours replace the
        // full grid.
        bool proof = false;
        for (const auto& profile : c.profiles) proof |= profile.second == LINK_ROLE_INTERMEDIATE;
        // Proofing moves colours the printer cannot print; compare colours it prints.
        const std::vector<BYTE> in = proof ? PrintedColours(c.inFormat) : Pixels(c.inFormat, c.inChannels);
        const size_t count = in.size() / size_t(c.inChannels);
        std::vector<BYTE> out(count * size_t(c.outChannels));
        link->Transform(in.data(), out.data(), count);

        // Terse output leaves bare numbers to parse, and -c0 turns off transicc's own
        // precalculation, so that its results are exact rather than read from another table.
        std::vector<std::string> arguments = {"-n", "-c0"};
        for (std::string a : c.transicc) {
            // Replaces everything from the @ on with the path of that profile, as in -i@srgb.
            // Options without an @, such as -i*Lab for the built-in Lab profile, pass unchanged.
            const size_t at = a.find('@');
            if (at != std::string::npos) a = a.substr(0, at) + Path(a.substr(at + 1));
            arguments.push_back(a);
        }
        std::vector<std::string> lines;
        size_t around = 0;
        for (size_t p = 0; p < count; ++p) {
            const std::vector<std::vector<BYTE>> neighbourhood = Neighbourhood(&in[p * size_t(c.inChannels)], c.inChannels);
            around = neighbourhood.size();
            for (const std::vector<BYTE>& n : neighbourhood) lines.push_back(TransiccInput(c.inFormat, n.data(), c.inChannels));
        }
        const std::vector<std::vector<double>> results = RunTransicc(arguments, lines);
        // The results are addressed as p * around + n, so a missing or extra line would pair
        // pixels with the wrong colours or read past the end; the test stops here instead.
        ASSERT_EQ(results.size(), count * around) << c.name;
        int worst = 0;
        size_t worstPixel = 0, compared = 0, over = 0;
        for (size_t p = 0; p < count; ++p) {
            const std::vector<double>& exact = results[p * around];
            ASSERT_EQ(exact.size(), size_t(c.outChannels)) << c.name;
            bool nearBoundary = false;
            for (size_t n = 0; n < around; ++n) nearBoundary |= Clipped(c.outFormat, results[p * around + n]);
            // White is skipped because the link maps it exactly onto the output's white, which the
            // plain evaluation need not do. PaperWhiteStaysUnprinted checks that pixel.
            if (nearBoundary || IsWhite(c.inFormat, &in[p * size_t(c.inChannels)], c.inChannels)) continue;
            ++compared;
            int pixelWorst = 0;
            for (int ch = 0; ch < c.outChannels; ++ch) {
                const int d = std::abs(int(out[p * size_t(c.outChannels) + size_t(ch)]) -
                                       ExpectedByte(c.outFormat, ch, exact[size_t(ch)]));
                if (d > worst) worst = d, worstPixel = p;
                pixelWorst = std::max(pixelWorst, d);
            }
            // Counts pixels rather than channels: one that misses by two in three channels is
            // counted once.
            if (pixelWorst > 1) ++over;
        }
        // Precalculated 8-bit tables meet the exact evaluation within a count but for a few colours
        // near the boundary, where they may miss by up to three.
        // At least one colour in twenty stays clear of the boundary (out-of-gamut Lab leaves the fewest).
        EXPECT_GE(compared * 20, count) << c.name;
        // At most one compared colour in a hundred may miss by more than a count: of 1000
        // compared, ten may. A proof compares twelve at most, so there a single miss fails. The
        // check before it keeps this from passing on next to nothing: a Lab grid of 1936 must
        // leave at least 97.
        EXPECT_LE(over * 100, compared) << c.name;
        EXPECT_LE(worst, 3) << c.name << ", pixel " << lines[worstPixel * around];
    }
}

// White must be exact in both directions, without the tolerance of the transicc comparison: even
// one count of ink would put a tint on blank paper.
TEST_F(ColorLinkTest, PaperWhiteStaysUnprinted) {
    std::unique_ptr<CMdlColorLink> toCmyk = Link({{"srgb", 1}, {"cmyk", 2}});
    std::unique_ptr<CMdlColorLink> toRgb = Link({{"cmyk", 1}, {"srgb", 2}});
    ASSERT_TRUE(toCmyk->Prepare(LINK_FORMAT_RGB, 3, LINK_FORMAT_CMYK, 4, 0));
    ASSERT_TRUE(toRgb->Prepare(LINK_FORMAT_CMYK, 4, LINK_FORMAT_RGB, 3, 0));
    const BYTE white[3] = {255, 255, 255}, noInk[4] = {0, 0, 0, 0};
    BYTE cmyk[4], rgb[3];
    toCmyk->Transform(white, cmyk, 1);
    toRgb->Transform(noInk, rgb, 1);
    EXPECT_EQ(std::memcmp(cmyk, noInk, 4), 0);
    EXPECT_EQ(std::memcmp(rgb, white, 3), 0);
}

TEST_F(ColorLinkTest, DisplayRowsAreBgr) {
    std::unique_ptr<CMdlColorLink> toCmyk = Link({{"srgb", 1}, {"cmyk", 2}});
    ASSERT_TRUE(toCmyk->Prepare(LINK_FORMAT_RGB, 3, LINK_FORMAT_CMYK, 4, 0));
    const std::vector<BYTE> rgb = Pixels(LINK_FORMAT_RGB, 3);
    const size_t count = rgb.size() / 3;
    std::vector<BYTE> bgr = rgb;
    // Swapping red and blue in the input must be undone by TransformDisplayRow. The CMYK output
    // has no display order, so both results have to be identical.
    for (size_t p = 0; p < count; ++p) std::swap(bgr[3 * p], bgr[3 * p + 2]);
    std::vector<BYTE> plain(count * 4), display(count * 4);
    toCmyk->Transform(rgb.data(), plain.data(), count);
    toCmyk->TransformDisplayRow(bgr.data(), display.data(), count);
    EXPECT_EQ(plain, display);

    std::unique_ptr<CMdlColorLink> toMonitor = Link({{"srgb", 2}});
    ASSERT_TRUE(toMonitor->Prepare(LINK_FORMAT_LAB, 3, LINK_FORMAT_RGB, 3, 0));
    const std::vector<BYTE> lab = Pixels(LINK_FORMAT_LAB, 3);
    const size_t labCount = lab.size() / 3;
    std::vector<BYTE> monitor(labCount * 3), row(labCount * 3);
    toMonitor->Transform(lab.data(), monitor.data(), labCount);
    // The Lab input goes in unswapped: the display order concerns RGB pixels, here those of the
    // output.
    toMonitor->TransformDisplayRow(lab.data(), row.data(), labCount);
    for (size_t p = 0; p < labCount; ++p) {
        EXPECT_EQ(row[3 * p], monitor[3 * p + 2]);
        EXPECT_EQ(row[3 * p + 1], monitor[3 * p + 1]);
        EXPECT_EQ(row[3 * p + 2], monitor[3 * p]);
    }
    // In place, as the display conversion does with its work row.
    std::vector<BYTE> inPlace = lab;
    // Input and output both take three bytes per pixel, so the row can be overwritten as it is
    // read, provided that each pixel is read completely before its result is stored.
    toMonitor->TransformDisplayRow(inPlace.data(), inPlace.data(), labCount);
    EXPECT_EQ(inPlace, row);
}

BYTE GamutOf(CMdlColorLink& link, std::vector<BYTE> pixel) {
    // The start value exposes a link that writes nothing: 238 would come back and fail the checks
    // for zero.
    BYTE value = 0xEE;
    link.Transform(pixel.data(), &value, 1);
    return value;
}

// Checks the gamut value from three kinds of input: RGB, Lab and the printer's own CMYK. Printable
// colours must give exactly 0, while outside the value must be positive and grow with the
// distance.
TEST_F(ColorLinkTest, GamutValueIsZeroInsideAndAboveTheThresholdOutside) {
    std::unique_ptr<CMdlColorLink> rgb = Link({{"srgb", 1}, {"cmyk", 4}});
    ASSERT_TRUE(rgb->Prepare(LINK_FORMAT_RGB, 3, LINK_FORMAT_GAMUT, 1, 0));
    // The checker's rule: half the gamut value of saturated blue.
    const int threshold = GamutOf(*rgb, {0, 0, 255}) / 2;
    EXPECT_GT(threshold, 0);
    EXPECT_EQ(GamutOf(*rgb, {128, 128, 128}), 0);
    EXPECT_EQ(GamutOf(*rgb, {200, 190, 170}), 0);
    EXPECT_GT(GamutOf(*rgb, {0, 255, 0}), threshold);
    EXPECT_GT(GamutOf(*rgb, {255, 0, 255}), threshold);

    // Colours the printer prints are inside; vivid Lab colours beyond its primaries are outside.
    std::unique_ptr<CMdlColorLink> lab = Link({{"cmyk", 4}});
    ASSERT_TRUE(lab->Prepare(LINK_FORMAT_LAB, 3, LINK_FORMAT_GAMUT, 1, 0));
    for (double c : {0.0, 0.3, 0.7})
        for (double m : {0.1, 0.5, 0.9})
            for (double y : {0.0, 0.4, 0.8})
                for (double k : {0.0, 0.4}) {
                    const std::array<double, 3> v = PrinterModelLab(c, m, y, k);
                    // Rounding to bytes moves a colour by up to half a count from the model's
                    // value. The gamut check has to tolerate that and still answer 0.
                    const BYTE pixel[3] = {BYTE(std::lround(v[0] * 255 / 100)), BYTE(std::lround(v[1] + 128)),
                                           BYTE(std::lround(v[2] + 128))};
                    EXPECT_EQ(GamutOf(*lab, {pixel[0], pixel[1], pixel[2]}), 0) << c << " " << m << " " << y << " " << k;
                }
    // L* near 50 with a* = 60 and b* = -60. The next colour has the same lightness and hue but 100
    // and -100, further from the printer's colours, so its value must be larger.
    const int vivid = GamutOf(*lab, {BYTE(50 * 255 / 100), 128 + 60, 128 - 60});
    EXPECT_GT(vivid, 0);
    EXPECT_GT(GamutOf(*lab, {BYTE(50 * 255 / 100), 128 + 100, 128 - 100}), vivid);

    // Device data of the printer itself is inside its own gamut.
    std::unique_ptr<CMdlColorLink> cmyk = Link({{"cmyk", 1}, {"cmyk", 4}});
    ASSERT_TRUE(cmyk->Prepare(LINK_FORMAT_CMYK, 4, LINK_FORMAT_GAMUT, 1, 0));
    for (const std::vector<BYTE>& pixel : {std::vector<BYTE>{0, 0, 255, 0}, {255, 0, 0, 0}, {60, 120, 30, 90}})
        EXPECT_EQ(GamutOf(*cmyk, pixel), 0);
}

TEST_F(ColorLinkTest, CmykInputProfilesConnectThroughRgb) {
    // Corner colours as printed: paper, yellow, magenta, red, cyan, green, blue, three-colour black.
    const BYTE corners[24] = {250, 248, 240, 255, 240, 0,  230, 0,   140, 230, 30, 30,
                              0,   160, 220, 0,   150, 70, 40,  50,  150, 30,  30, 35};
    const std::string path = dir->file("cmyk-input.icc");
    WriteCmykToRgbInputProfile(path, corners);
    std::unique_ptr<CMdlColorLink> link = CreateMdlColorLink();
    ASSERT_TRUE(link->AddProfile(path.c_str(), LINK_ROLE_SOURCE));
    ASSERT_TRUE(link->AddProfile(Path("srgb").c_str(), LINK_ROLE_DESTINATION));
    ASSERT_TRUE(link->Prepare(LINK_FORMAT_CMYK, 4, LINK_FORMAT_RGB, 3, 0));
    // Uses the same corners as the profile, so the model predicts what the link should deliver for
    // each pixel.
    const CFunc_8Neugebauer model(corners);
    const std::vector<BYTE> cmyk = Pixels(LINK_FORMAT_CMYK, 4);
    const size_t count = cmyk.size() / 4;
    std::vector<BYTE> rgb(count * 3);
    link->Transform(cmyk.data(), rgb.data(), count);
    for (size_t p = 0; p < count; ++p) {
        // The model would give the paper colour 250, 248, 240 for pixel 0, but the link maps the
        // input's white to the output's white. The remaining pixels follow the model within a
        // count.
        BYTE expected[3] = {255, 255, 255};  // no ink is the output's white
        if (p > 0) model.Trn(&cmyk[4 * p], expected);
        for (int c = 0; c < 3; ++c) EXPECT_LE(std::abs(int(rgb[3 * p + c]) - int(expected[c])), 1) << p;
    }
    // Such a profile has no way back from the connection space.
    EXPECT_FALSE(CreateMdlColorLink()->AddProfile(path.c_str(), LINK_ROLE_DESTINATION));
}

// Covers both places where a link can refuse: AddProfile for an unusable file or role, and Prepare
// for profiles that are good one by one but do not fit together or the pixel formats.
TEST_F(ColorLinkTest, RefusesWhatItCannotBuild) {
    std::unique_ptr<CMdlColorLink> link = CreateMdlColorLink();
    EXPECT_FALSE(link->AddProfile(dir->file("missing.icc").c_str(), LINK_ROLE_SOURCE));
    // The roles in use run from 1 to 4, so 0 and 5 are the nearest values outside.
    EXPECT_FALSE(link->AddProfile(Path("srgb").c_str(), 0));
    EXPECT_FALSE(link->AddProfile(Path("srgb").c_str(), 5));
    const std::string damaged = dir->file("damaged.icc");
    const std::string bytes = ReadWholeFile(Path("cmyk"));
    // Cuts the last 100 bytes off a good profile, so the beginning still looks right and the
    // refusal has to come from noticing the missing end. The profile must be longer than 100
    // bytes, or the length would wrap around and nothing would be cut.
    WriteWholeFile(damaged, bytes.substr(0, bytes.size() - 100));
    EXPECT_FALSE(link->AddProfile(damaged.c_str(), LINK_ROLE_DESTINATION));

    struct Case {
        const char* name;
        Profiles profiles;
        int inFormat, inChannels, outFormat, outChannels;
    } cases[] = {
        {"CMYK pixels for an RGB source", {{"srgb", 1}, {"cmyk", 2}}, LINK_FORMAT_CMYK, 4, LINK_FORMAT_CMYK, 4},
        {"wrong channel count", {{"srgb", 1}, {"cmyk", 2}}, LINK_FORMAT_RGB, 4, LINK_FORMAT_CMYK, 4},
        {"device input without source", {{"cmyk", 2}}, LINK_FORMAT_RGB, 3, LINK_FORMAT_CMYK, 4},
        {"device output without destination", {{"srgb", 1}}, LINK_FORMAT_RGB, 3, LINK_FORMAT_RGB, 3},
        {"gamut format without gamut profile", {{"srgb", 1}, {"cmyk", 2}}, LINK_FORMAT_RGB, 3, LINK_FORMAT_GAMUT, 1},
        {"gamut profile without gamut format", {{"srgb", 1}, {"cmyk", 4}}, LINK_FORMAT_RGB, 3, LINK_FORMAT_CMYK, 4},
        {"source after destination", {{"cmyk", 2}, {"srgb", 1}}, LINK_FORMAT_RGB, 3, LINK_FORMAT_CMYK, 4},
        {"n channels for RGB", {{"cmyk", 1}, {"srgb", 2}}, LINK_FORMAT_CMYK, 4, LINK_FORMAT_NCOLOR, 4},
        {"five channels for six", {{"six", 2}}, LINK_FORMAT_LAB, 3, LINK_FORMAT_NCOLOR, 5},
        {"unknown format", {{"srgb", 1}, {"cmyk", 2}}, 7, 3, LINK_FORMAT_CMYK, 4},
        {"gamut as input", {{"cmyk", 2}}, LINK_FORMAT_GAMUT, 1, LINK_FORMAT_CMYK, 4},
    };
    for (const Case& c : cases) {
        // Link expects each profile to be accepted, even in the case with the source after the
        // destination. The refusal therefore has to come from Prepare, which sees the whole chain
        // and the formats.
        std::unique_ptr<CMdlColorLink> l = Link(c.profiles);
        EXPECT_FALSE(l->Prepare(c.inFormat, c.inChannels, c.outFormat, c.outChannels, 0)) << c.name;
        BYTE in[8] = {1, 2, 3, 4, 5, 6, 7, 8}, out[8] = {9, 9, 9, 9, 9, 9, 9, 9};
        l->Transform(in, out, 1);
        EXPECT_EQ(out[0], 9) << c.name;  // an unprepared link writes nothing
    }
}

// A link without profiles can still be prepared from Lab to Lab, and then has to hand the pixels
// back within a count. The same link is then extended to show that a preparation covers just the
// profiles present when it was made.
TEST_F(ColorLinkTest, LabWithoutProfilesAndRepreparing) {
    std::unique_ptr<CMdlColorLink> link = CreateMdlColorLink();
    ASSERT_TRUE(link->Prepare(LINK_FORMAT_LAB, 3, LINK_FORMAT_LAB, 3, 0));
    const std::vector<BYTE> lab = Pixels(LINK_FORMAT_LAB, 3);
    std::vector<BYTE> out(lab.size());
    link->Transform(lab.data(), out.data(), lab.size() / 3);
    for (size_t i = 0; i < lab.size(); ++i) EXPECT_LE(std::abs(int(out[i]) - int(lab[i])), 1) << i;

    // Adding a profile undoes the preparation until the link is prepared again.
    ASSERT_TRUE(link->AddProfile(Path("srgb").c_str(), LINK_ROLE_DESTINATION));
    BYTE pixel[3] = {255, 128, 128}, rgb[3] = {1, 1, 1};
    link->Transform(pixel, rgb, 1);
    // The untouched 1 shows that the old Lab preparation is no longer used. Had it remained, the
    // Lab white would have been copied and 255 would stand here.
    EXPECT_EQ(rgb[0], 1);
    ASSERT_TRUE(link->Prepare(LINK_FORMAT_LAB, 3, LINK_FORMAT_RGB, 3, 0));
    link->Transform(pixel, rgb, 1);
    EXPECT_GE(rgb[0], 254);
    EXPECT_GE(rgb[1], 254);
    EXPECT_GE(rgb[2], 254);
}

}  // namespace

// The interpreter's package installs a large CMYK printer profile (a fine lut16 with black generation):
// CMYK links through it stay close to lcms2's exact floating-point evaluation.
TEST_F(ColorLinkTest, CmykLinksThroughALargePrinterProfileStayWithinTwoCounts) {
    const std::string large = "/usr/share/color/icc/ghostscript/default_cmyk.icc";
    ASSERT_TRUE(std::filesystem::exists(large)) << "scripts/setup installs it with the interpreter";
    // The first pair goes from the large profile back to itself, the second enters it from the
    // small test printer.
    const std::pair<std::string, std::string> cases[] = {{large, large}, {Path("cmyk"), large}};
    for (const auto& [from, to] : cases) {
        SCOPED_TRACE(from + " to " + to);
        auto link = CreateMdlColorLink();
        ASSERT_TRUE(link->AddProfile(from.c_str(), LINK_ROLE_SOURCE));
        ASSERT_TRUE(link->AddProfile(to.c_str(), LINK_ROLE_DESTINATION));
        ASSERT_TRUE(link->Prepare(LINK_FORMAT_CMYK, 4, LINK_FORMAT_CMYK, 4, 0));

        const size_t count = 20000;
        std::vector<BYTE> in(count * 4), out(count * 4);
        std::uint32_t seed = 99;
        // A linear congruential generator that wraps at 32 bits, so the pixels are the same on
        // every run. It takes the top byte because the low bits of such a generator repeat after
        // short periods.
        for (BYTE& v : in) v = BYTE((seed = seed * 1664525u + 1013904223u) >> 24);
        link->Transform(in.data(), out.data(), count);

        cmsHPROFILE a = cmsOpenProfileFromFile(from.c_str(), "r"), b = cmsOpenProfileFromFile(to.c_str(), "r");
        // The reference transform follows the rendering intent stated in the destination profile's
        // header; the link must use the same intent for the comparison to hold.
        const cmsUInt32Number intent = cmsGetHeaderRenderingIntent(b);
        cmsHTRANSFORM exact = cmsCreateTransform(a, TYPE_CMYK_DBL, b, TYPE_CMYK_DBL, intent, cmsFLAGS_NOOPTIMIZE);
        ASSERT_NE(exact, nullptr);
        std::vector<double> inks(count * 4), result(count * 4);
        // lcms2's floating-point CMYK is in percent of ink, so bytes are scaled by 100 / 255 on
        // the way in and back by 255 / 100 below.
        for (size_t i = 0; i < inks.size(); ++i) inks[i] = in[i] * 100.0 / 255.0;
        cmsDoTransform(exact, inks.data(), result.data(), cmsUInt32Number(count));
        cmsDeleteTransform(exact);
        cmsCloseProfile(a);
        cmsCloseProfile(b);

        std::vector<int> worst(count);
        for (size_t p = 0; p < count; ++p)
            for (size_t c = 0; c < 4; ++c) {
                // The bounds are long because lround returns long and clamp needs its three
                // arguments to be of one type.
                const int e = int(std::clamp(std::lround(result[4 * p + c] * 255.0 / 100.0), 0L, 255L));
                worst[p] = std::max(worst[p], std::abs(e - int(out[4 * p + c])));
            }
        std::sort(worst.begin(), worst.end());
        // With the worst error per pixel in ascending order, entry 19800 of 20000 is the 99th
        // percentile. Up to 199 pixels may therefore miss by more than two counts without failing
        // the test.
        EXPECT_LE(worst[count * 99 / 100], 2);
    }
}
