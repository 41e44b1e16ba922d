/*
 * Checks which colours CGamutChecker reports as outside a printer's gamut. The suite writes one
 * sRGB and one small CMYK printer profile into a shared temporary folder; the printer profile is
 * loaded again before each test. The tests then pair it with RGB, Lab or adapted RGB sources in
 * Create and compare the answers with fixed colours or with a second checker. A checker that has
 * no link, because Create failed or Release ran, must answer FALSE.
 */
#include "colormgmt/gamut_checker.h"

#include "colormgmt/image_profile.h"
#include "colormgmt/printer_profile.h"
#include "platform/color/mdl_color_link.h"
#include "platform/image/color_adapt.h"
#include "tests/platform/color/color_fixtures.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

class GamutCheckerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir = std::make_unique<TempDir>();
        WriteSrgbProfile(dir->file("srgb.icc"));
        WriteCmykPrinterProfile(dir->file("small-gamut.icc"));
    }
    static void TearDownTestSuite() { dir.reset(); }

    // A fatal failure here makes GoogleTest skip the test body, so no test runs with an unloaded
    // printer profile.
    void SetUp() override { ASSERT_TRUE(printer.LoadIccFile(dir->file("small-gamut.icc").c_str())); }

    // Declared before the printer, so the scoped home exists before the printer is constructed and
    // outlives it.
    ScopedConfigHome home;
    CPrinterProfile printer{4};
    static inline std::unique_ptr<TempDir> dir;
};

TEST_F(GamutCheckerTest, SaturatedRgbIsOutsideASmallPrinterGamut) {
    CImageProfile source;
    source.SetRgb(3);
    ASSERT_TRUE(source.LoadIccFile(dir->file("srgb.icc").c_str()));
    CGamutChecker checker;
    ASSERT_TRUE(checker.Create(&source, &printer));
    EXPECT_EQ(checker.GetInFormat(), LINK_FORMAT_RGB);
    EXPECT_GT(checker.GetThreshold(), 0);

    struct Case { BYTE rgb[3]; BOOL out; };
    const Case cases[] = {
        {{128, 128, 128}, FALSE}, {{200, 190, 180}, FALSE}, {{160, 120, 110}, FALSE},
        {{0, 0, 255}, TRUE}, {{0, 255, 0}, TRUE}, {{255, 0, 255}, TRUE},
    };
    for (const Case& c : cases)
        EXPECT_EQ(checker.IsOutOfGamut(c.rgb), c.out) << int(c.rgb[0]) << "," << int(c.rgb[1]) << "," << int(c.rgb[2]);

    checker.Release();
    EXPECT_FALSE(checker.HasLink());
    // Pure blue gave TRUE above, so FALSE here can only come from the released link.
    EXPECT_FALSE(checker.IsOutOfGamut(cases[3].rgb));
}

TEST_F(GamutCheckerTest, LabSourceNeedsNoSourceProfile) {
    CImageProfile source;
    source.SetLab(3);
    CGamutChecker checker;
    ASSERT_TRUE(checker.Create(&source, &printer));
    // The threshold comes from the probe (L 0, a -128, b 127), itself far outside any gamut, so a Lab
    // checker flags only colours about as extreme: L 50, a -128, b 127 is.
    const BYTE grey[3] = {128, 128, 128};
    // Eight-bit Lab scales L from 0..100 to 0..255 and offsets a and b by 128, so the grey above
    // is L 50, a 0, b 0.
    const BYTE extremeGreen[3] = {128, 0, 255};
    EXPECT_FALSE(checker.IsOutOfGamut(grey));
    EXPECT_TRUE(checker.IsOutOfGamut(extremeGreen));
}

// Without a link every colour counts as inside.
TEST_F(GamutCheckerTest, MissingProfilesGiveNoLink) {
    CImageProfile withoutFile;
    withoutFile.SetRgb(3);
    CImageProfile source;
    source.SetRgb(3);
    ASSERT_TRUE(source.LoadIccFile(dir->file("srgb.icc").c_str()));
    CPrinterProfile noPrinterFile(4);
    CImageProfile unset;

    CGamutChecker checker;
    // Each call spoils one partner and keeps the other usable: a source without a file, a printer
    // without a file, then a source with no colour model.
    EXPECT_FALSE(checker.Create(&withoutFile, &printer));
    EXPECT_FALSE(checker.Create(&source, &noPrinterFile));
    EXPECT_FALSE(checker.Create(&unset, &printer));
    const BYTE blue[3] = {0, 0, 255};
    EXPECT_FALSE(checker.IsOutOfGamut(blue));
}

// An adapted source is tested as its adapted colour, by the adaptation the profile had at Create.
TEST_F(GamutCheckerTest, AdaptedColoursAreTestedAfterTheAdaptation) {
    CImageProfile plain;
    plain.SetRgb(3);
    ASSERT_TRUE(plain.LoadIccFile(dir->file("srgb.icc").c_str()));
    CImageProfile adapted = plain;
    CColorAdapt adapt;
    adapt.LookupSetHellKontr(0, 100);
    adapt.LookupSetFarbBalance(-100, -100, 100);
    adapted.SetColorAdapt(adapt);

    CGamutChecker reference, checker;
    ASSERT_TRUE(reference.Create(&plain, &printer));
    ASSERT_TRUE(checker.Create(&adapted, &printer));
    // Resetting the source after Create shows that the checker does not read the adaptation from
    // it later.
    adapted.SetColorAdapt(CColorAdapt());

    int differ = 0;
    // Steps of 51 hit both 0 and 255, giving 6 values per channel and 216 colours.
    for (int r = 0; r < 256; r += 51)
        for (int g = 0; g < 256; g += 51)
            for (int b = 0; b < 256; b += 51) {
                const BYTE rgb[3] = {BYTE(r), BYTE(g), BYTE(b)};
                BYTE moved[3];
                adapt.AdaptRgbRow(rgb, moved, 1);
                EXPECT_EQ(checker.IsOutOfGamut(rgb), reference.IsOutOfGamut(moved)) << r << "," << g << "," << b;
                // Counts colours whose answer the adaptation changes; with none, the comparison
                // above would prove nothing.
                differ += checker.IsOutOfGamut(rgb) != reference.IsOutOfGamut(rgb);
            }
    EXPECT_GT(differ, 0) << "the adaptation moves some colours across the gamut border";
}

}  // namespace
