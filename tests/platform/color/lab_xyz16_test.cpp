/*
 * Checks the 8-bit and 16-bit Lab encodings, the conversions between Lab16, XYZ relative to white
 * and ICC XYZ, and the chroma and hue lookup. lcms2's floating point formulas serve as the
 * reference for single colours, and round trips cover a coarse lattice of the Lab range.
 * Tolerances follow from the step sizes of the encodings on either side.
 */
#include "platform/color/lab_xyz16.h"

#include <gtest/gtest.h>
#include <lcms2.h>

#include <cmath>
#include <cstdlib>

#include "platform/color/chroma_hue.h"
#include "platform/color/lab_encoding.h"

namespace {

TEST(LabEncoding, BytesRoundTripThroughLab16) {
    for (int v = 0; v < 256; ++v) {
        // The third byte runs the other way, so mixing up a and b would show.
        const BYTE lab8[3] = {BYTE(v), BYTE(v), BYTE(255 - v)};
        WORD lab16[3];
        Lab8ToLab16(lab8, lab16);
        // L fills the whole range, 255 × 257 = 65535, while a and b are shifted by eight bits, so
        // byte 128 becomes 0x8000, the neutral value.
        EXPECT_EQ(lab16[0], v * 257);
        EXPECT_EQ(lab16[1], v * 256);
        BYTE back[3];
        Lab16ToLab8(lab16, back);
        EXPECT_EQ(back[0], lab8[0]);
        EXPECT_EQ(back[1], lab8[1]);
        EXPECT_EQ(back[2], lab8[2]);
    }
    // Lab16 to bytes and back lands on the nearest byte step.
    for (unsigned v = 0; v <= 65535; v += 97) {
        const WORD lab16[3] = {WORD(v), WORD(v), WORD(v)};
        BYTE lab8[3];
        WORD back[3];
        Lab16ToLab8(lab16, lab8);
        Lab8ToLab16(lab8, back);
        // L steps are 257 apart, so the nearest one is at most 129 away. Steps of a and b are 256
        // apart, at most 128 away, except above 0xFF00, where byte 255 is the last: 65535 comes
        // back as 65280, 255 lower.
        EXPECT_LE(std::abs(int(back[0]) - int(v)), 129) << v;
        EXPECT_LE(std::abs(int(back[1]) - int(v)), v > 0xFF00 ? 255 : 128) << v;
    }
}

// CLabXYZ16 against lcms2's own Lab conversion, with XYZ16 = XYZ / white × 65535.
TEST(LabXYZ16, AgreesWithTheCieFormulas) {
    struct Case {
        double L, a, b;
    } cases[] = {{100, 0, 0}, {50, 0, 0}, {0, 0, 0}, {8, 0, 0}, {62.5, 40, -30}, {30, -60, 50}, {85, 10, 90}};
    const CLabXYZ16 converter;
    for (const Case& c : cases) {
        const double lab[3] = {c.L, c.a, c.b};
        WORD lab16[3], xyz16[3], back[3];
        FloatToLab16(lab, lab16);
        converter.Trn(lab16, xyz16);
        cmsCIELab labIn;
        // The reference starts from the already rounded Lab16 values, so their rounding does not
        // count as an error of the converter. The three doubles of cmsCIELab are filled through
        // the address of the first.
        Lab16ToFloat(lab16, &labIn.L);
        cmsCIEXYZ xyz;
        cmsLab2XYZ(cmsD50_XYZ(), &xyz, &labIn);
        EXPECT_NEAR(xyz16[0], xyz.X / cmsD50_XYZ()->X * 65535, 1.0) << c.L << " " << c.a << " " << c.b;
        EXPECT_NEAR(xyz16[1], xyz.Y * 65535, 1.0);
        EXPECT_NEAR(xyz16[2], xyz.Z / cmsD50_XYZ()->Z * 65535, 1.0);
        // And back: the Lab of the XYZ16 values as lcms2 computes it.
        EXPECT_TRUE(converter.Inv(xyz16, back));
        // The reference again starts from the rounded values, here xyz16, which leaves only the
        // converter's own rounding to check.
        const cmsCIEXYZ xyzIn = {xyz16[0] / 65535.0 * cmsD50_XYZ()->X, xyz16[1] / 65535.0, xyz16[2] / 65535.0 * cmsD50_XYZ()->Z};
        cmsCIELab labOut;
        cmsXYZ2Lab(cmsD50_XYZ(), &labOut, &xyzIn);
        WORD expected[3];
        FloatToLab16(&labOut.L, expected);
        for (int i = 0; i < 3; ++i) EXPECT_LE(std::abs(int(back[i]) - int(expected[i])), 1) << c.L;
    }
    // The D50 white is 65535 on every component.
    const WORD white[3] = {65535, 0x8000, 0x8000};
    WORD xyz[3];
    converter.Trn(white, xyz);
    EXPECT_EQ(xyz[0], 65535);
    EXPECT_EQ(xyz[1], 65535);
    EXPECT_EQ(xyz[2], 65535);
    WORD lab[3];
    converter.Inv(xyz, lab);
    EXPECT_EQ(lab[0], 65535);
    EXPECT_EQ(lab[1], 0x8000);
    EXPECT_EQ(lab[2], 0x8000);
}

TEST(LabXYZ16, RoundTripsAcrossTheLabRange) {
    const CLabXYZ16 converter;
    int worst = 0;
    // 4369 is 65535 / 15, so sixteen lightness levels are visited, both ends included.
    for (unsigned L = 0; L <= 65535; L += 4369)
        for (int a = -100; a <= 100; a += 25)
            for (int b = -100; b <= 100; b += 25) {
                const WORD lab[3] = {WORD(L), WORD(0x8000 + a * 256), WORD(0x8000 + b * 256)};
                WORD xyz[3], back[3];
                if (!converter.Trn(lab, xyz)) continue;  // outside what XYZ16 holds
                converter.Inv(xyz, back);
                for (int i = 0; i < 3; ++i) worst = std::max(worst, std::abs(int(back[i]) - int(lab[i])));
            }
    EXPECT_LE(worst, 40);  // XYZ16 steps near black are coarse in Lab16's a and b
}

TEST(XYZRelToIcc, ScalesTheWhiteToTheIccEncoding) {
    const CXYZRelToIcc converter;
    const WORD white[3] = {65535, 65535, 65535};
    WORD icc[3], back[3];
    EXPECT_TRUE(converter.Trn(white, icc));
    // In this encoding 1.0 is 32768, so the D50 white 0.9642, 1.0, 0.8249 becomes 31595, 32768 and
    // 27030.
    EXPECT_EQ(icc[0], 31595);
    EXPECT_EQ(icc[1], 32768);
    EXPECT_EQ(icc[2], 27030);
    EXPECT_TRUE(converter.Inv(icc, back));
    // One ICC step covers two or more counts of the relative value, so the way back cannot be
    // exact.
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(back[i], 65535, 2);
}

TEST(ChromaHue, QuarterChromaAndHueInHalfTurnParts) {
    struct Case {
        BYTE a, b;
        int chroma, hue;
    } cases[] = {{128, 128, 0, 0},    {228, 128, 400, 0},    {128, 228, 400, 512},
                 {28, 128, 400, 1024}, {128, 28, 400, -512}, {178, 178, 283, 256}};
    for (const Case& c : cases) {
        int chroma = -1, hue = -1;
        ChromaHue.Trn(c.a, c.b, &chroma, &hue);
        EXPECT_EQ(chroma, c.chroma) << int(c.a) << " " << int(c.b);
        EXPECT_EQ(hue, c.hue) << int(c.a) << " " << int(c.b);
    }
}

}  // namespace
