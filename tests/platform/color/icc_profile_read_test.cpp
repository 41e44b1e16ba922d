// The primaries and gammas of RGB matrix profiles made with lcms2: a pure power curve gives its own
// exponent, sRGB's curve its best-fitting gamma; profiles without them are refused.
#include "platform/color/icc_profile_read.h"

#include <gtest/gtest.h>
#include <lcms2.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "tests/platform/color/color_fixtures.h"
#include "tests/support/temp_dir.h"

namespace {

const cmsCIExyY kD65{0.3127, 0.3290, 1.0};
// Each primary is given as x, y and a luminance of 1.0. Red's x of 0.64 is the value the first
// test looks for again after adaptation.
const cmsCIExyYTRIPLE kAdobePrimaries{{0.64, 0.33, 1.0}, {0.21, 0.71, 1.0}, {0.15, 0.06, 1.0}};

// The profile must be saved before it is closed. lcms2 copies the curves into the profile, so the
// three built here still belong to this function and are freed separately.
void WriteGammaProfile(const std::string& path, const double gammas[3]) {
    cmsToneCurve* curves[3];
    for (int c = 0; c < 3; ++c) curves[c] = cmsBuildGamma(nullptr, gammas[c]);
    cmsHPROFILE profile = cmsCreateRGBProfile(&kD65, &kAdobePrimaries, curves);
    ASSERT_TRUE(profile);
    ASSERT_TRUE(cmsSaveProfileToFile(profile, path.c_str()));
    cmsCloseProfile(profile);
    for (cmsToneCurve* curve : curves) cmsFreeToneCurve(curve);
}

// The gammas start at -1, which no profile here holds, so a read that writes nothing cannot pass
// for a result.
struct Read {
    BOOL ok;
    CMatrix3 matrix;
    double gammas[3] = {-1, -1, -1};
};

Read ReadProfile(const std::string& path) {
    CIccProfileUse profile;
    Read r{FALSE, CMatrix3()};
    // When Open fails, GetMatrixAndGammas is not called and ok stays FALSE.
    if (profile.Open(path.c_str())) r.ok = profile.GetMatrixAndGammas(&r.matrix, r.gammas);
    return r;
}

TEST(IccProfileRead, PureGammasComeOutAsStoredAndTheColorantsSumToTheD50White) {
    TempDir dir;
    // 1.8 × 65536 is 117964.8, stored as 117965 and read back as about 1.800003. The check
    // therefore compares with the rounded value, not with 1.8 itself.
    const double gammas[3] = {1.8, 2.2, 1.0};
    WriteGammaProfile(dir.file("gamma.icc"), gammas);
    const Read r = ReadProfile(dir.file("gamma.icc"));
    ASSERT_TRUE(r.ok);
    // A parametric curve of lcms2's v4 profiles holds its gamma in 16.16.
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(r.gammas[c], std::round(gammas[c] * 65536) / 65536, 1e-9) << c;
    const double d50[3] = {0.9642, 1.0, 0.8249};
    // Each sum runs down one column, adding X, Y or Z over red, green and blue, which is the
    // colour of full white.
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(r.matrix(0, i) + r.matrix(1, i) + r.matrix(2, i), d50[i], 2e-3) << i;
    // Rows are the primaries: red's chromaticity after adaptation stays near its red.
    const double sum = r.matrix(0, 0) + r.matrix(0, 1) + r.matrix(0, 2);
    // X / (X + Y + Z) is the chromaticity x. The tolerance leaves room for the shift from D65 to
    // D50.
    EXPECT_NEAR(r.matrix(0, 0) / sum, 0.64, 0.02);
}

TEST(IccProfileRead, SrgbCurveGivesItsBestFittingGamma) {
    TempDir dir;
    WriteSrgbProfile(dir.file("srgb.icc"));
    const Read r = ReadProfile(dir.file("srgb.icc"));
    ASSERT_TRUE(r.ok);
    // The sRGB curve is a straight piece followed by an offset 2.4 power, so no single exponent
    // matches it exactly and the tolerance is wide.
    for (double g : r.gammas) EXPECT_NEAR(g, 2.2, 0.06);
    EXPECT_NEAR(r.matrix(0, 1) + r.matrix(1, 1) + r.matrix(2, 1), 1.0, 2e-3);
}

TEST(IccProfileRead, ProfilesWithoutMatrixAndGammasAreRefused) {
    TempDir dir;
    WriteLabIdentityProfile(dir.file("lab.icc"));
    WriteCmykPrinterProfile(dir.file("cmyk.icc"));
    std::ofstream(dir.file("junk.icc")) << "not a profile";
    for (const char* name : {"lab.icc", "cmyk.icc"}) {
        CIccProfileUse profile;
        // Both files open, so the refusal comes from GetMatrixAndGammas, which must leave the 7s
        // and the identity matrix untouched.
        ASSERT_TRUE(profile.Open(dir.file(name).c_str())) << name;
        CMatrix3 matrix = CMatrix3::Identity();
        double gammas[3] = {7, 7, 7};
        EXPECT_FALSE(profile.GetMatrixAndGammas(&matrix, gammas)) << name;
        EXPECT_EQ(gammas[0], 7.0);
        EXPECT_EQ(matrix(0, 0), 1.0);
    }
    CIccProfileUse profile;
    for (const std::string& path : {dir.file("junk.icc"), dir.file("missing.icc"), std::string()})
        EXPECT_FALSE(profile.Open(path.c_str())) << path;
    EXPECT_FALSE(profile.IsOpen());
    CMatrix3 matrix;
    double gammas[3];
    EXPECT_FALSE(profile.GetMatrixAndGammas(&matrix, gammas));
}

TEST(IccProfileRead, BestFitGammaOfPowerSamples) {
    for (double g : {0.45, 1.0, 2.2, 3.0}) {
        std::vector<float> samples(256);
        for (int i = 0; i < 256; ++i) samples[size_t(i)] = float(std::pow(i / 255.0, g));
        EXPECT_NEAR(BestFitGamma(samples.data(), 256), g, 1e-3) << g;
    }
    // Without samples the fit falls back to the neutral exponent 1.0.
    EXPECT_EQ(BestFitGamma(nullptr, 256), 1.0);
}

}  // namespace
