/*
 * Sends 8-bit ink pixels through the converters and compares the 16-bit planes that come out. A
 * row holds its inks side by side, and the result has one plane per ink, reached through an array
 * of pointers. Convert moves these pointers past what it wrote, so that calls can follow one
 * another, while ConvertInk leaves them where they are. Simple made-up curves keep the results
 * easy to work out by hand.
 */
#include "output/ink_converter.h"

#include <array>
#include <vector>

#include <gtest/gtest.h>

#include "platform/density/densities.h"

namespace {

// Identity curves (output = input) make the 8-bit arithmetic visible in the planes.
CDensities IdentityCurves(int count, int factor = 1) {
    // The curves lie one after another, 256 entries each: input v of curve k is entry k * 256 + v.
    // With factor 16, input 255 gives 4080.
    std::vector<std::uint16_t> outputs(static_cast<size_t>(count) * 256);
    for (int k = 0; k < count; ++k)
        for (int v = 0; v < 256; ++v) outputs[k * 256 + v] = static_cast<std::uint16_t>(v * factor);
    CDensities d;
    d.SetCurves(count, outputs.data());
    return d;
}

using Pixel = std::array<int, 4>;

// Converts a single pixel and returns its four plane values. They are read from the arrays, since
// the pointers already stand one past them after Convert.
Pixel ConvertOne(CInkConverter& converter, const Pixel& in) {
    std::uint8_t row[4] = {std::uint8_t(in[0]), std::uint8_t(in[1]), std::uint8_t(in[2]), std::uint8_t(in[3])};
    std::uint16_t planes[4][1] = {};
    std::uint16_t* pointers[4] = {planes[0], planes[1], planes[2], planes[3]};
    converter.Convert(row, pointers, 1);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(pointers[k], planes[k] + 1) << "Convert advances plane " << k;
    return {planes[0][0], planes[1][0], planes[2][0], planes[3][0]};
}

struct ConverterCase {
    const char* name;
    // The kind also sets the scale of the limit: kinds 0 and 2 compare it with the sum of the
    // 8-bit inputs, kind 1 with the sum of the curve outputs.
    int kind;  // 0 limit before, 1 limit after (curves x16), 2 shift
    int limit;
    Pixel in;
    Pixel out;
};

class InkConverterTable : public ::testing::TestWithParam<ConverterCase> {};

TEST_P(InkConverterTable, ConvertsAsSpecified) {
    const ConverterCase& c = GetParam();
    CDensities curves = IdentityCurves(4, c.kind == 1 ? 16 : 1);
    // Stays null for a kind without a line below and is then dereferenced, so a new kind needs its
    // own line.
    std::unique_ptr<CInkConverter> converter;
    if (c.kind == 0) converter = std::make_unique<CInkLimitConverter>(curves, c.limit, 1);
    if (c.kind == 1) converter = std::make_unique<CInkLimitConverter>(curves, c.limit, 0);
    // The shift takes half of the excess from each colour and adds it to black, which lowers the
    // sum by the whole excess. 200, 200, 200, 250 is 850, 85 over 765: each colour loses 42 and
    // black stops at 255.
    if (c.kind == 2) converter = std::make_unique<CInkShiftConverter>(curves, c.limit);
    EXPECT_EQ(ConvertOne(*converter, c.in), c.out);
}

// Black keeps its value and the colours share what is left. With limit 765 and four times 255, 510
// is left for 765, so each colour becomes 255 * 510 / 765 = 170. Results are cut off: 101 * 300 /
// 301 is 100.66 and gives 100. Black alone above the limit is not reduced, but leaves the colours
// 0. The names become parts of test names, so they must be unique and contain no blanks.
INSTANTIATE_TEST_SUITE_P(
    Cases, InkConverterTable,
    ::testing::Values(
        ConverterCase{"BeforeAtLimitUnscaled", 0, 765, {255, 255, 255, 0}, {255, 255, 255, 0}},
        ConverterCase{"BeforeScaledByRoomLeft", 0, 765, {255, 255, 255, 255}, {170, 170, 170, 255}},
        ConverterCase{"BeforeTruncates", 0, 300, {100, 100, 101, 0}, {99, 99, 100, 0}},
        // Curve values are input x 16; black 4080 with limit 4096 leaves 16 for 4080 x 3.
        ConverterCase{"AfterScales", 1, 4096, {255, 255, 255, 255}, {5, 5, 5, 4080}},
        ConverterCase{"AfterBlackAtLimitLeavesNothing", 1, 4080, {100, 50, 25, 255}, {0, 0, 0, 4080}},
        ConverterCase{"AfterBlackAboveLimitLeavesNothing", 1, 4096 - 17, {100, 50, 25, 255}, {0, 0, 0, 4080}},
        ConverterCase{"AfterUnderLimitUnchanged", 1, 16380, {10, 20, 30, 40}, {160, 320, 480, 640}},
        ConverterCase{"ShiftClampsBlack", 2, 765, {200, 200, 200, 250}, {158, 158, 158, 255}},
        ConverterCase{"ShiftClampsCyanAtZero", 2, 510, {10, 200, 200, 200}, {0, 150, 150, 250}},
        ConverterCase{"ShiftUnderLimitUnchanged", 2, 765, {100, 100, 100, 100}, {100, 100, 100, 100}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(InkConverter, ConvertInkTouchesOnlyItsPlane) {
    CDensities curves = IdentityCurves(4, 2);
    CInkLimitConverter converter(curves, 765, 1);
    // For a single ink the row holds one byte per pixel, so these are three pixels of ink 2, not
    // three inks of one pixel.
    std::uint8_t row[3] = {1, 2, 3};
    // The filler 0xEEEE is no result of these inputs, so an entry that still holds it was not
    // written.
    std::vector<std::uint16_t> planes(4 * 3, 0xEEEE);
    std::uint16_t* pointers[4] = {&planes[0], &planes[3], &planes[6], &planes[9]};
    converter.ConvertInk(2, row, pointers, 3);
    EXPECT_EQ(pointers[2], &planes[6]) << "ConvertInk leaves the pointers";
    EXPECT_EQ(std::vector<std::uint16_t>(planes.begin() + 6, planes.begin() + 9), (std::vector<std::uint16_t>{2, 4, 6}));
    EXPECT_EQ(planes[0], 0xEEEE);
    EXPECT_EQ(planes[9], 0xEEEE);
}

TEST(InkConverter, ChannelLookupWrapsCurvesAndSurvivesNone) {
    // Curve k adds k * 10.
    std::vector<std::uint16_t> outputs(4 * 256);
    for (int k = 0; k < 4; ++k)
        for (int v = 0; v < 256; ++v) outputs[k * 256 + v] = static_cast<std::uint16_t>(v + k * 10);
    CDensities curves;
    curves.SetCurves(4, outputs.data());
    // Six inks share four curves: ink k uses curve k modulo 4, so ink 4 starts again at curve 0.
    CChannelLookup lookup(6, curves);
    std::uint8_t row[12] = {1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2};
    std::uint16_t planes[6][2] = {};
    std::uint16_t* pointers[6];
    for (int k = 0; k < 6; ++k) pointers[k] = planes[k];
    lookup.Convert(row, pointers, 2);
    const int expected[6] = {1, 11, 21, 31, 1, 11};  // curves 0, 1, 2, 3, 0, 1
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(planes[k][0], expected[k]) << "ink " << k;
        EXPECT_EQ(planes[k][1], expected[k] + 1) << "ink " << k;
        EXPECT_EQ(pointers[k], planes[k] + 2);
    }

    // Without curves (and with fewer than four for the limit converter) the default curves apply.
    CDensities none;
    CChannelLookup fallback(2, none);
    // The limit 1020 is 4 * 255, the largest possible sum, so it never reduces anything here and
    // only the default curve shows.
    CInkLimitConverter limit(none, 1020, 1);
    std::uint8_t one[2] = {255, 255};
    std::uint16_t p[2][1] = {};
    std::uint16_t* pp[2] = {p[0], p[1]};
    fallback.Convert(one, pp, 1);
    EXPECT_EQ(p[0][0], 4095);
    EXPECT_EQ(ConvertOne(limit, {0, 0, 0, 255})[3], 4095);
}

TEST(InkConverter, BlackEnhancerUsesAStrictThreshold) {
    CBlackEnhancer enhancer(4, 200, 60, 40);
    std::uint8_t row[8] = {10, 90, 0, 230, 10, 90, 0, 200};
    // Source and target are the same row, so the enhancer must work in place. Black 230 is above
    // 200 and lifts cyan from 10 to 60, but magenta 90 already exceeds 40 and stays. Black of
    // exactly 200 changes nothing.
    enhancer.Apply(row, row, 2);
    EXPECT_EQ((std::vector<int>(row, row + 8)), (std::vector<int>{60, 90, 0, 230, 10, 90, 0, 200}));
}

TEST(InkConverter, ChainConvertsASingleInkAsAFullPixel) {
    CDensities curves = IdentityCurves(4);
    CConverterChain chain(4, std::make_unique<CBlackEnhancer>(4, 200, 60, 40),
                          std::make_unique<CInkLimitConverter>(curves, 765, 1));
    std::uint8_t black[2] = {250, 100};
    std::uint16_t planes[4][2];
    // Filled beforehand so that a 0 found later proves that the chain wrote it.
    for (auto& plane : planes) plane[0] = plane[1] = 0xEEEE;
    std::uint16_t* pointers[4] = {planes[0], planes[1], planes[2], planes[3]};
    // The black bytes are widened to full pixels with the other inks at 0, because the enhancer
    // needs somewhere to add cyan and magenta.
    chain.ConvertInk(3, black, pointers, 2);
    EXPECT_EQ(pointers[0], planes[0]) << "ConvertInk leaves the pointers";
    // Black 250 brings cyan 60 and magenta 40; black 100 stays alone; every plane is written.
    EXPECT_EQ(planes[0][0], 60);
    EXPECT_EQ(planes[1][0], 40);
    EXPECT_EQ(planes[2][0], 0);
    EXPECT_EQ(planes[3][0], 250);
    EXPECT_EQ(planes[0][1], 0);
    EXPECT_EQ(planes[3][1], 100);
}

}  // namespace
