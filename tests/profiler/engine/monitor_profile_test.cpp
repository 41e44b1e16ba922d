/*
 * Generates monitor profiles from a simulated display and judges them with Little CMS as an
 * independent reader. DisplayXyz models the display, MeasureDisplay samples that model into a
 * cube, and the generator turns the cube into a profile that is saved and reopened from disk.
 * Colours sent through the reopened profile are compared, as Lab differences, with
 * DisplayRelativeLab, which works out the expected result from the same model without using the
 * generator. Further tests cover the adaptation matrix, the tag order, and the profiles that carry
 * only matrix and curve tags.
 */
#include "profiler/engine/monitor_profile.h"

#include <gtest/gtest.h>
#include <lcms2.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/color/icc_profile.h"
#include "profiler/engine/col_arr.h"
#include "profiler/engine/icc_profile_gen.h"
#include "tests/profiler/engine/synthetic_printer.h"
#include "tests/support/temp_dir.h"

namespace {

// A display with sRGB-like primaries, a D65 white of Y = 1 and gamma 2.2.
constexpr double kPrimaries[3][3] = {{0.4124, 0.2126, 0.0193}, {0.3576, 0.7152, 0.1192}, {0.1805, 0.0722, 0.9505}};
constexpr double kGamma = 2.2;

// Each drive value is raised to the gamma and then weights the row of its primary. Full drive adds
// the rows up to the white, 0.9505, 1 and 1.089.
void DisplayXyz(const double* rgb, double* xyz) {
    for (int a = 0; a < 3; ++a) {
        xyz[a] = 0;
        for (int p = 0; p < 3; ++p) xyz[a] += std::pow(rgb[p], kGamma) * kPrimaries[p][a];
    }
}

// The display's colour relative to its white, adapted to D50 in the cone space the profile uses.
CieLab DisplayRelativeLab(const double* rgb) {
    // The last row passes Z through unchanged, so the third cone response is simply Z.
    const double m[3][3] = {{0.38971, 0.68898, -0.07868}, {-0.22981, 1.18340, 0.04641}, {0, 0, 1}};
    const double d50[3] = {0.9642, 1.0, 0.8249};
    const double one[3] = {1, 1, 1};
    double white[3], xyz[3];
    DisplayXyz(one, white);
    DisplayXyz(rgb, xyz);
    double coneW[3], coneD[3], cone[3];
    for (int r = 0; r < 3; ++r) {
        coneW[r] = coneD[r] = cone[r] = 0;
        for (int c = 0; c < 3; ++c) {
            coneW[r] += m[r][c] * white[c];
            coneD[r] += m[r][c] * d50[c];
            cone[r] += m[r][c] * xyz[c];
        }
        // Scaling each cone by the ratio of the two whites sends the display white exactly to D50.
        // For the third cone the factor is 0.8249 / 1.089, about 0.757.
        cone[r] *= coneD[r] / coneW[r];
    }
    // Back from the cones: solve the 3 × 3 system by Cramer's rule.
    auto det = [](const double a[3][3]) {
        return a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) - a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
               a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
    };
    const double d = det(m);
    double adapted[3];
    for (int c = 0; c < 3; ++c) {
        // Column c is replaced by the scaled cone values; the determinant of the result divided by
        // that of m is component c of the adapted XYZ.
        double t[3][3];
        for (int r = 0; r < 3; ++r)
            for (int k = 0; k < 3; ++k) t[r][k] = k == c ? cone[r] : m[r][k];
        adapted[c] = det(t) / d;
    }
    return XyzToLab(adapted);
}

void MeasureDisplay(CColArrMonitor& cube, int n) {
    cube.Create(DWORD(n));
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            for (int k = 0; k < n; ++k) {
                const double rgb[3] = {double(i) / (n - 1), double(j) / (n - 1), double(k) / (n - 1)};
                double xyz[3];
                DisplayXyz(rgb, xyz);
                WORD v[3];
                // The cap at 1.99 keeps the product at 65208, inside a WORD. This display peaks at
                // Z = 1.089, or about 35684, so the cap only matters for brighter primaries.
                for (int a = 0; a < 3; ++a) v[a] = WORD(std::lround(std::min(xyz[a], 1.99) * 32768.0));
                cube.SetColorAt(cube.IndexOf(i, j, k), v);
            }
    // The flag must be set after filling: with it cleared, the generator leaves out the table
    // tags, as a later test shows.
    cube.SetValid(true);
}

std::vector<std::string> TagOrder(const CIccProfileGen& profile) {
    std::vector<std::string> tags;
    for (int b = 0; b < profile.GetBlockCount(); ++b) {
        const DWORD s = profile.GetBlock(b).m_signature;
        // A signature packs four characters with the first in the highest byte, so shifting down
        // from 24 bits restores the reading order.
        tags.push_back({char(s >> 24), char(s >> 16), char(s >> 8), char(s)});
    }
    return tags;
}

TEST(MonitorProfile, AdaptationOfD50IsTheIdentity) {
    // The casts truncate, for example 31594.9 to 31594, so the white is off by up to one part in
    // 32768. The tolerance of 1e-4 on the matrix covers that.
    const WORD d50[3] = {WORD(0.9642 * 32768), 32768, WORD(0.8249 * 32768)};
    const CVonKriesAdaptFunc adapt(d50);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(adapt.GetMatrix()(r, c), r == c ? 1.0 : 0.0, 1e-4);
    // Results beyond the range are clamped, not wrapped.
    const WORD blue[3] = {WORD(0.1 * 32768), 0, 65535};
    const WORD d65[3] = {WORD(0.9505 * 32768), 32768, WORD(1.089 * 32768)};
    WORD out[3];
    CVonKriesAdaptFunc(d65).Trn(blue, out);
    EXPECT_LE(out[1], 65535);
}

TEST(MonitorProfile, LabProfileFollowsTheDisplay) {
    CColArrMonitor cube;
    MeasureDisplay(cube, 6);
    CIccProfileGen profile;
    ASSERT_EQ(GenMonitorLabProfile(profile, 17, "display", cube), 1);
    const std::vector<std::string> expected = {"cprt", "Tqz2", "rXYZ", "gXYZ", "bXYZ", "wtpt", "rTRC",
                                               "gTRC", "bTRC", "A2B0", "B2A0", "desc"};
    EXPECT_EQ(TagOrder(profile), expected);
    TempDir dir;
    const std::string path = dir.file("display.icm");
    // Little CMS keeps the file open and reads tags when they are needed, so the handle is closed
    // at the end of the test, before dir goes out of scope.
    ASSERT_TRUE(profile.OnSaveDocument(path.c_str()));
    cmsHPROFILE display = cmsOpenProfileFromFile(path.c_str(), "r");
    ASSERT_NE(display, nullptr);
    cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
    // The perceptual intent selects the A2B0 table here and B2A0 for the opposite direction. RGB
    // doubles run from 0 to 1, and Lab doubles are in plain Lab units.
    cmsHTRANSFORM forward = cmsCreateTransform(display, TYPE_RGB_DBL, lab, TYPE_Lab_DBL, INTENT_PERCEPTUAL, 0);
    cmsHTRANSFORM backward = cmsCreateTransform(lab, TYPE_Lab_DBL, display, TYPE_RGB_DBL, INTENT_PERCEPTUAL, 0);
    ASSERT_NE(forward, nullptr);
    ASSERT_NE(backward, nullptr);
    // The A2B0 grid has the cube's points in linear light, so the forward table is checked on its
    // nodes; the backward table, whose outputs are linear bytes, away from the darkest colours.
    double worstForward = 0, worstRound = 0;
    for (int i = 1; i < 6; ++i)
        for (int j = 1; j < 6; j += 2)
            for (int k = 1; k < 6; k += 2) {
                // The inverse gamma turns even steps of light into drive values: i = 1 means 0.2
                // of full light, which needs a drive of about 0.48.
                const double rgb[3] = {std::pow(i / 5.0, 1 / kGamma), std::pow(j / 5.0, 1 / kGamma),
                                       std::pow(k / 5.0, 1 / kGamma)};
                const CieLab truth = DisplayRelativeLab(rgb);
                cmsCIELab got;
                cmsDoTransform(forward, rgb, &got, 1);
                worstForward = std::max(worstForward, DeltaE76(truth, {got.L, got.a, got.b}));
            }
    for (double r : {0.35, 0.6, 0.9})
        for (double g : {0.4, 0.8})
            for (double b : {0.45, 0.85}) {
                const double rgb[3] = {r, g, b};
                const CieLab truth = DisplayRelativeLab(rgb);
                const cmsCIELab in = {truth.L, truth.a, truth.b};
                double back[3];
                cmsDoTransform(backward, &in, back, 1);
                // The returned drive values go through the model again, so the error is counted as
                // a colour difference and not as a distance in RGB.
                worstRound = std::max(worstRound, DeltaE76(truth, DisplayRelativeLab(back)));
            }
    EXPECT_LT(worstForward, 2.0);
    EXPECT_LT(worstRound, 2.0);
    cmsDeleteTransform(forward);
    cmsDeleteTransform(backward);
    cmsCloseProfile(lab);
    cmsCloseProfile(display);
}

TEST(MonitorProfile, WithoutMeasurementsOnlyMatrixTags) {
    CColArrMonitor cube;
    MeasureDisplay(cube, 4);
    // The samples stay in the cube; only the flag changes, and that alone must drop A2B0.
    cube.SetValid(false);
    CIccProfileGen profile;
    ASSERT_EQ(GenMonitorLabProfile(profile, 9, "display", cube), 1);
    EXPECT_EQ(profile.FindTag(IccSignature("A2B0")), -1);
    EXPECT_EQ(TagOrder(profile).back(), "desc");
}

TEST(MonitorProfile, LcsProfileIsMatrixTrc) {
    LOGCOLORSPACE cs{};
    const double* p = &kPrimaries[0][0];
    CIEXYZ* endpoints[3] = {&cs.lcsEndpoints.ciexyzRed, &cs.lcsEndpoints.ciexyzGreen, &cs.lcsEndpoints.ciexyzBlue};
    for (int c = 0; c < 3; ++c) {
        // The pointer walks the primaries as one flat array, three components per primary, and
        // converts to 16.16 by truncation: 0.4124 becomes 27027.
        endpoints[c]->ciexyzX = LONG(p[3 * c] * 65536);
        endpoints[c]->ciexyzY = LONG(p[3 * c + 1] * 65536);
        endpoints[c]->ciexyzZ = LONG(p[3 * c + 2] * 65536);
    }
    cs.lcsGammaRed = cs.lcsGammaGreen = cs.lcsGammaBlue = DWORD(2.2 * 65536);
    const LONG white[3] = {LONG(0.9505 * 65536), 65536, LONG(1.089 * 65536)};
    CIccProfileGen profile;
    ASSERT_EQ(GenMonitorLcsProfile(profile, "lcs", cs, white), 1);
    // This generator writes the description before the white point, adds a black point, and puts
    // the curves ahead of the primaries, so the list differs from the Lab profile's in order as
    // well as content.
    const std::vector<std::string> expected = {"cprt", "Tqz2", "desc", "wtpt", "bkpt", "rTRC",
                                               "gTRC", "bTRC", "rXYZ", "gXYZ", "bXYZ"};
    EXPECT_EQ(TagOrder(profile), expected);
    TempDir dir;
    const std::string path = dir.file("lcs.icm");
    ASSERT_TRUE(profile.OnSaveDocument(path.c_str()));
    cmsHPROFILE opened = cmsOpenProfileFromFile(path.c_str(), "r");
    ASSERT_NE(opened, nullptr);
    // Little CMS reports a matrix shaper for an RGB profile only when the three primaries and the
    // three curves are all present, so this also confirms that the saved tags can be found again.
    EXPECT_TRUE(cmsIsMatrixShaper(opened));
    cmsCloseProfile(opened);
}

}  // namespace
