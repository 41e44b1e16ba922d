/*
 * Exercises the sources that hand out colour table entries by index, and the matrix-and-curve
 * sources built from a LOGCOLORSPACE. The first tests fix how an index splits into grid
 * coordinates, how those scale to 8 and 16 bits, and which table sizes are accepted. The later
 * ones push device values through Evaluate, compare the XYZ with sums of the primaries, and send
 * one such XYZ through the reverse source to get the device values back. XYZ is held in 16 bits,
 * with 32768 standing for 1.0.
 */
#include "profiler/engine/lut_source.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "platform/color/lab_xyz16.h"
#include "profiler/engine/matrix_trc_source.h"

namespace {

// sRGB primaries adapted to D50, 16.16.
LOGCOLORSPACE SrgbLikeColorSpace(DWORD gamma) {
    LOGCOLORSPACE cs;
    std::memset(&cs, 0, sizeof cs);
    cs.lcsEndpoints.ciexyzRed = {28578, 14581, 912};
    cs.lcsEndpoints.ciexyzGreen = {25241, 46981, 6362};
    cs.lcsEndpoints.ciexyzBlue = {9376, 3972, 46799};
    cs.lcsGammaRed = cs.lcsGammaGreen = cs.lcsGammaBlue = gamma;
    return cs;
}

TEST(LutSource, DefaultPrinterSourceGivesTheCornersInIndexOrder) {
    CDefaultPrinterSource source;
    ASSERT_EQ(source.GetEntryCount(), 8u);
    for (uint32_t index = 0; index < 8; ++index) {
        BYTE b[3];
        WORD w[3];
        ASSERT_TRUE(source.GridPoint8(index, b));
        ASSERT_TRUE(source.GridPoint16(index, w));
        for (int c = 0; c < 3; ++c) {
            // Input 0 takes the highest bit: index 6 is binary 110, so the expected point is 255,
            // 255, 0.
            const int bit = (index >> (2 - c)) & 1;  // the last input runs fastest
            EXPECT_EQ(b[c], bit * 255) << index;
            EXPECT_EQ(w[c], bit * 65535) << index;
        }
        EXPECT_EQ(source.InputValue(int(index), 0), index);
        EXPECT_EQ(source.OutputValue(int(index), 2), index);
    }
}

TEST(LutSource, TruncatedAndRoundedCoordinates) {
    CGridLutSource grid(3, 17);
    WORD rounded[3], truncated[3];
    for (uint32_t k = 0; k < 17; ++k) {
        grid.GridCoords16(k, rounded);
        // The qualified name bypasses CGridLutSource's own version and reaches the base one, so a
        // single object yields both results.
        grid.CLutSource::GridCoords16(k, truncated);
        // Adding half the divisor rounds to the nearest: for k = 1, 65543 / 16 gives 4096, while
        // the plain 65535 / 16 drops to 4095.
        EXPECT_EQ(rounded[2], (k * 65535 + 8) / 16);
        EXPECT_EQ(truncated[2], k * 65535 / 16);
    }
    grid.GridCoords16(1, rounded);
    grid.CLutSource::GridCoords16(1, truncated);
    EXPECT_EQ(rounded[2], 4096);
    EXPECT_EQ(truncated[2], 4095);
    uint32_t i, j, k;
    // This is index 959: the remainder by 17 is 7, and the quotient 56 splits into 3 and 5. The
    // four-input index 65 below splits the same way in base 3.
    grid.IndexToIjk(3 * 289 + 5 * 17 + 7, &i, &j, &k);
    EXPECT_EQ(i, 3u);
    EXPECT_EQ(j, 5u);
    EXPECT_EQ(k, 7u);
    uint32_t coords[4];
    CLutSource four(4, 1, 3);
    four.IndexToCoords(2 * 27 + 1 * 9 + 0 * 3 + 2, coords);
    EXPECT_EQ(coords[0], 2u);
    EXPECT_EQ(coords[1], 1u);
    EXPECT_EQ(coords[2], 0u);
    EXPECT_EQ(coords[3], 2u);
}

TEST(LutSource, SizesOutsideTheByteRangeAreNotValid) {
    // The largest point count must still fit in a byte: 255 is accepted below and 256 is refused
    // here. A single point is refused as well, since it spans no grid cell.
    for (int points : {0, 1, 256, 300}) EXPECT_FALSE(CGridLutSource(3, points).IsValid()) << points;
    EXPECT_FALSE(CLutSource(5, 3, 9).IsValid());
    EXPECT_FALSE(CLutSource(3, 8, 9).IsValid());
    EXPECT_TRUE(CLutSource(4, 7, 255).IsValid());
}

TEST(LutSourceDeathTest, ASourceWithoutGridOperationsStopsLoudly) {
    CGridLutSource bare(3, 2);
    BYTE out[3];
    // EXPECT_DEATH runs the call in a child process and matches the pattern against its stderr, so
    // the abort does not end the test run.
    EXPECT_DEATH(bare.GridPoint8(0, out), "must override");
}

TEST(MatrixTrcSource, GammaZeroGivesLinearCurvesAndUnscaledRows) {
    const LOGCOLORSPACE cs = SrgbLikeColorSpace(0);
    CMatrixTrcSource source(9, cs);
    for (int c = 0; c < 3; ++c)
        for (int i = 0; i < 256; ++i) ASSERT_EQ(source.GetCurve(c)[i], i * 257);
    EXPECT_DOUBLE_EQ(source.GetMatrix()(0, 0), 28578 / 65536.0);
    EXPECT_DOUBLE_EQ(source.GetMatrix()(1, 1), 46981 / 65536.0);
    EXPECT_DOUBLE_EQ(source.GetMatrix()(2, 2), 46799 / 65536.0);
    // A gamma of zero is replaced by 0x10000, which is 1.0 in 16.16, and the stored colour space
    // reports the replacement rather than the zero passed in.
    EXPECT_EQ(source.GetColorSpace().lcsGammaGreen, 0x10000u);
}

TEST(MatrixTrcSource, EvaluateSumsThePrimariesAndTheWhiteScales) {
    const LOGCOLORSPACE cs = SrgbLikeColorSpace(0x23333);
    CMatrixTrcSource plain(9, cs);
    const WORD white[3] = {65535, 65535, 65535}, red[3] = {65535, 0, 0};
    WORD xyz[3];
    // The three X primaries add up to 63195, and half of that is 31597, about 0.964 of 32768.
    plain.Evaluate(white, xyz);
    // Σ primaries / 65536 × 32768.
    EXPECT_NEAR(xyz[0], (28578 + 25241 + 9376) / 2, 1);
    EXPECT_NEAR(xyz[1], (14581 + 46981 + 3972) / 2, 1);
    plain.Evaluate(red, xyz);
    EXPECT_NEAR(xyz[2], 912 / 2, 1);
    EXPECT_NEAR(plain.GetCurve(0)[128], 65535 * std::pow(128 / 255.0, 2.2), 1);

    const CIEXYZ target = {65536, 65536, 65536};
    CMatrixTrcSource scaled(9, cs, &target);
    // With a target, each axis gets its own factor: X has to rise from 31597 to 32768, while Y,
    // already at 32767, hardly moves.
    scaled.Evaluate(white, xyz);
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(xyz[c], 32768, 1);
    WORD grid[3];
    ASSERT_TRUE(scaled.GridPoint16(9 * 9 * 9 - 1, grid));
    EXPECT_NEAR(grid[1], 32768, 1);

    const CIEXYZ unreachable = {65536, 65536, 65536};
    LOGCOLORSPACE noBlue = cs;
    // This clears all three endpoints, so every axis sums to zero and no factor can bring it to
    // the target.
    noBlue.lcsEndpoints = {};
    EXPECT_FALSE(CMatrixTrcSource(9, noBlue, &unreachable).IsValid());
}

TEST(MatrixTrcSource, MonitorSourcesAndTheLabWrapper) {
    const LOGCOLORSPACE cs = SrgbLikeColorSpace(0x23333);
    CMonitorA2BSource a2b(9, cs);
    EXPECT_EQ(a2b.InputValue(255, 1), 65535u);
    EXPECT_EQ(a2b.InputValue(10, 3), 0u);
    CLabOutputSource lab(a2b);
    EXPECT_EQ(lab.GetGridPoints(), 9);
    EXPECT_EQ(lab.InputValue(255, 0), 255u);
    EXPECT_EQ(lab.InputValue(128, 0), a2b.InputValue(128, 0) >> 8);
    // Full drive is the D50 white of the primaries: L 255, a and b at 128.
    BYTE out[3];
    ASSERT_TRUE(lab.GridPoint8(9 * 9 * 9 - 1, out));
    EXPECT_GE(out[0], 254);
    EXPECT_NEAR(out[1], 128, 1);
    EXPECT_NEAR(out[2], 128, 1);
    ASSERT_TRUE(lab.GridPoint8(0, out));
    EXPECT_EQ(out[0], 0);

    CMonitorB2ASource b2a(9, cs);
    ASSERT_TRUE(b2a.IsValid());
    const WORD zero[3] = {0, 0, 0};
    WORD rgb[3];
    b2a.Evaluate(zero, rgb);
    // Zero sits at one third of 65535 and one at two thirds, which leaves codes free for results
    // below 0 and above 1.
    for (WORD v : rgb) EXPECT_EQ(v, 21845);
    // The XYZ of full red comes back as red in the extended encoding (1 → 43690).
    WORD xyz[3];
    const WORD red[3] = {65535, 0, 0};
    a2b.Evaluate(red, xyz);
    b2a.Evaluate(xyz, rgb);
    EXPECT_NEAR(rgb[0], 43690, 8);
    EXPECT_NEAR(rgb[1], 21845, 8);
    EXPECT_NEAR(rgb[2], 21845, 8);

    LOGCOLORSPACE flat = cs;
    // Two equal primaries make the matrix singular, so the reverse source has no inverse to work
    // with.
    flat.lcsEndpoints.ciexyzGreen = flat.lcsEndpoints.ciexyzRed;
    EXPECT_FALSE(CMonitorB2ASource(9, flat).IsValid());
}

}  // namespace
