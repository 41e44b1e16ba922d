// The numbers of the primaries dialogs: 16.16 and D50, gamma positions and scrolling, primaries
// from chromaticities, the white adaptation, the record both ways, the D50 toggle, the preview
// matrices, and the refusal of values that describe no colour space.
#include "profiler/app/primaries_math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "platform/ui/win_messages.h"

namespace {

// sRGB's primaries and D65.
CPrimariesValues Srgb() {
    // xy holds x and y of red, green, blue and white in that order. The gamma positions are
    // logarithmic, gamma = 5^(position / 10000): 4899 is about 2.2, -1000 is 5^-0.1 or about 0.85,
    // and 0 is 1.
    CPrimariesValues v;
    const double xy[8] = {0.64, 0.33, 0.30, 0.60, 0.15, 0.06, 0.3127, 0.3290};
    for (int i = 0; i < 8; ++i) v.xy[i] = xy[i];
    v.positions[0] = 4899;
    v.positions[1] = -1000;
    v.positions[2] = 0;
    return v;
}

void ExpectNearMatrix(const CMatrix3& a, const CMatrix3& b, double tolerance) {
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(a(r, c), b(r, c), tolerance) << r << "," << c;
}

TEST(PrimariesMath, FixedPointAndD50) {
    EXPECT_EQ(ToFixed16(kD50[0]), 63190);
    EXPECT_EQ(ToFixed16(kD50[1]), 65536);
    EXPECT_EQ(ToFixed16(kD50[2]), 54061);
    EXPECT_TRUE(IsD50({63190, 65536, 54061}));
    EXPECT_FALSE(IsD50({63190, 65536, 54060}));
    // Halves are rounded upwards, not away from zero: 1/131072 is half a unit and gives 1, while
    // -1/131072 gives 0. A value too large for a LONG stops at the largest one, and NaN gives 0.
    struct Case {
        double v;
        LONG fixed;
    } cases[] = {{0.5, 32768}, {-0.5, -32768}, {1.0 / 131072, 1}, {-1.0 / 131072, 0}, {1e12, 0x7FFFFFFF},
                 {std::numeric_limits<double>::quiet_NaN(), 0}};
    for (const Case& c : cases) EXPECT_EQ(ToFixed16(c.v), c.fixed) << c.v;
}

TEST(PrimariesMath, GammaPositionsAndTheirRange) {
    // The position is 10000 * log5(gamma), rounded: ln 2.2 / ln 5 = 0.4899 gives 4899. Gammas
    // outside 0.2 to 5 stop at the nearer end, even 0, whose logarithm is minus infinity.
    struct Case {
        double gamma;
        int position;
    } cases[] = {{0.2, -10000}, {5.0, 10000}, {1.0, 0}, {2.2, 4899}, {0.45, -4961}, {0.0, -10000}, {100.0, 10000}};
    for (const Case& c : cases) EXPECT_EQ(PositionOfGamma(c.gamma), c.position) << c.gamma;
    for (int p : {-10000, -4961, 0, 1, 4899, 10000}) EXPECT_EQ(PositionOfGamma(GammaOfPosition(p)), p) << p;
    EXPECT_NEAR(GammaOfPosition(10000), 5.0, 1e-12);
    EXPECT_NEAR(GammaOfPosition(-10000), 0.2, 1e-12);
    for (double g : {0.2, 1.0, 5.0}) EXPECT_TRUE(IsGammaInRange(g)) << g;
    // Unlike PositionOfGamma, the range check refuses such values, NaN included, instead of moving
    // them to an end.
    for (double g : {0.19, 5.01, 0.0, -1.0, std::numeric_limits<double>::quiet_NaN()}) EXPECT_FALSE(IsGammaInRange(g)) << g;
}

TEST(PrimariesMath, ScrollingMovesByLinesPagesOrTheThumbAndStopsAtTheEnds) {
    // A line is 200 positions and a page 2000, cut off at both ends: 9900 + 200 stops at 10000. A
    // page beyond the end still reports a move, while SB_THUMBPOSITION, SB_ENDSCROLL and SB_LEFT
    // report none.
    struct Case {
        int position;
        unsigned code;
        int thumb;
        bool moves;
        int result;
    } cases[] = {
        {0, SB_LINERIGHT, 0, true, 200},         {0, SB_LINELEFT, 0, true, -200},
        {0, SB_PAGERIGHT, 0, true, 2000},        {0, SB_PAGELEFT, 0, true, -2000},
        {9900, SB_LINERIGHT, 0, true, 10000},    {-9000, SB_PAGELEFT, 0, true, -10000},
        {10000, SB_PAGERIGHT, 0, true, 10000},   {5, SB_THUMBTRACK, -3210, true, -3210},
        {5, SB_THUMBTRACK, 20000, true, 10000},  {5, SB_THUMBPOSITION, 77, false, 0},
        {5, SB_ENDSCROLL, 0, false, 0},          {5, SB_LEFT, 0, false, 0},
    };
    for (const Case& c : cases) {
        // No moving case expects -1, so a result that was never written is noticed.
        int result = -1;
        EXPECT_EQ(ScrollGammaPosition(c.position, c.code, c.thumb, &result), c.moves) << c.position << " " << c.code;
        if (c.moves) {
            EXPECT_EQ(result, c.result) << c.position << " " << c.code;
        }
    }
    // Diagram units are thousandths cut towards zero: 636.9 becomes 636, and -1.9 becomes -1,
    // where rounding down would give -2.
    EXPECT_EQ(ToDiagram(0.6369), 636);
    EXPECT_EQ(ToDiagram(-0.0019), -1);
    EXPECT_DOUBLE_EQ(FromDiagram(636), 0.636);
}

TEST(PrimariesMath, MatrixFromChromaticitiesSumsToTheWhite) {
    CMatrix3 m;
    double gammas[3];
    // Each primary is scaled so that the three rows add up to the white with Y = 1; the Y column
    // gives 0.2126 + 0.7152 + 0.0722 = 1.
    ASSERT_TRUE(ComputeMatrix(Srgb(), &m, gammas));
    // The well-known sRGB matrix (D65), one primary per row.
    const double expected[3][3] = {{0.4124, 0.2126, 0.0193}, {0.3576, 0.7152, 0.1192}, {0.1805, 0.0722, 0.9505}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(m(r, c), expected[r][c], 5e-4) << r << "," << c;
    EXPECT_NEAR(gammas[0], 2.2, 1e-4);
    EXPECT_NEAR(gammas[1], std::pow(5.0, -0.1), 1e-12);
    EXPECT_DOUBLE_EQ(gammas[2], 1.0);
}

TEST(PrimariesMath, AdaptationReachesTheTargetAndGoesBack) {
    CMatrix3 original;
    double gammas[3];
    ASSERT_TRUE(ComputeMatrix(Srgb(), &original, gammas));
    CMatrix3 m = original;
    double ws[3];
    // Without a target the white becomes D50. ws receives the white the matrix had before, as XYZ
    // with Y = 1, which makes it the target for the way back below.
    ASSERT_TRUE(AdaptToWhite(&m, nullptr, ws));
    EXPECT_NEAR(ws[0], 0.3127 / 0.3290, 1e-9);
    EXPECT_NEAR(ws[1], 1.0, 1e-9);
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(m(0, c) + m(1, c) + m(2, c), kD50[c], 1e-9) << c;
    ASSERT_TRUE(AdaptToWhite(&m, ws));
    ExpectNearMatrix(m, original, 1e-9);
    // A white whose cone response is 0 cannot be reached.
    const double black[3] = {0.0, 0.0, 0.0};
    EXPECT_FALSE(AdaptToWhite(&m, black));
    ExpectNearMatrix(m, original, 1e-9);
}

TEST(PrimariesMath, RecordRoundTripKeepsChromaticitiesAndPositions) {
    for (const CPrimariesValues& values : {Srgb(), CPrimariesValues()}) {
        LOGCOLORSPACE record{};
        // Marks in fields that are neither endpoint nor gamma show whether BuildColorSpace touches
        // them; index 259 is the last character of the file name.
        std::memset(record.lcsFilename, 'k', sizeof(record.lcsFilename));
        record.lcsSignature = 0x12345678;
        CIEXYZ white{};
        ASSERT_TRUE(BuildColorSpace(values, &record, &white));
        // Only endpoints and gammas are written.
        EXPECT_EQ(record.lcsSignature, 0x12345678u);
        EXPECT_EQ(record.lcsFilename[259], 'k');
        EXPECT_EQ(white.ciexyzY, 65536);
        EXPECT_EQ(LONG(record.lcsGammaBlue), ToFixed16(GammaOfPosition(values.positions[2])));
        // The endpoints are adapted to D50: they sum to it, up to rounding.
        const LONG sumX = record.lcsEndpoints.ciexyzRed.ciexyzX + record.lcsEndpoints.ciexyzGreen.ciexyzX +
                          record.lcsEndpoints.ciexyzBlue.ciexyzX;
        // Three endpoints, each rounded by up to half a unit, can put the sum 1.5 units off, hence
        // the tolerance of 2.
        EXPECT_NEAR(sumX, 63190, 2);
        CPrimariesValues loaded;
        loaded.positions[0] = 99;
        // The endpoints are stored relative to D50, so the original white has to come along to get
        // the original chromaticities back.
        LoadColorSpaceValues(record, white, &loaded);
        for (int i = 0; i < 8; ++i) EXPECT_NEAR(loaded.xy[i], values.xy[i], 1e-4) << i;
        for (int c = 0; c < 3; ++c) EXPECT_EQ(loaded.positions[c], values.positions[c]) << c;
    }
}

TEST(PrimariesMath, DegeneratePrimariesAreRefusedAndLeaveTheRecordAlone) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* what;
        int index;
        double value;
    } cases[] = {
        {"red y 0", 1, 0.0},       {"green x below 0", 2, -0.01}, {"blue x + y above 1", 4, 0.95},
        {"white y 0", 7, 0.0},     {"white x NaN", 6, nan},       {"green on the red-blue line", 3, 0.0},
        {"white on the red-blue edge", 7, 0.195},
    };
    for (const Case& c : cases) {
        CPrimariesValues v = Srgb();
        v.xy[c.index] = c.value;
        // This point is halfway between red (0.64, 0.33) and blue (0.15, 0.06). Three primaries on
        // one line give a matrix without an inverse.
        if (c.index == 3) {  // green = (0.395, 0.195) lies on the line from red to blue
            v.xy[2] = 0.395;
            v.xy[3] = 0.195;
        }
        // With the white on that line, red and blue alone would mix it and green's share would be
        // zero.
        if (c.index == 7) v.xy[6] = 0.395;  // the same point as the white
        EXPECT_FALSE(ArePrimariesValid(v)) << c.what;
        LOGCOLORSPACE record{};
        record.lcsGammaRed = 7;
        CIEXYZ white{1, 2, 3};
        EXPECT_FALSE(BuildColorSpace(v, &record, &white)) << c.what;
        EXPECT_EQ(record.lcsGammaRed, 7u);
        EXPECT_EQ(white.ciexyzZ, 3);
        CMatrix3 combined;
        double gammas[3];
        EXPECT_FALSE(MonitorPreviewMatrix(v, CMatrix3::Identity(), &combined, gammas)) << c.what;
    }
    EXPECT_TRUE(ArePrimariesValid(Srgb()));
    // A record of zero endpoints loads as zeros, not NaN.
    CPrimariesValues loaded;
    // With no sum to divide by, the chromaticities become 0, the white's included although D50 is
    // handed in. A gamma of 0 lands on the lowest position.
    LoadColorSpaceValues(LOGCOLORSPACE{}, kD50Fixed, &loaded);
    for (double v : loaded.xy) EXPECT_EQ(v, 0.0);
    EXPECT_EQ(loaded.positions[0], -10000);
}

TEST(PrimariesMath, D50ToggleKeepsTheSavedWhiteAndRestoresIt) {
    CPrimariesValues v = Srgb();
    const CPrimariesValues before = v;
    int d50 = 0;
    CIEXYZ saved{};
    ToggleD50(&v, &d50, &saved, true);
    EXPECT_EQ(d50, 1);
    EXPECT_NEAR(saved.ciexyzX / 65536.0, 0.3127 / 0.3290, 1e-4);
    EXPECT_NEAR(v.xy[6], 0.3457, 1e-4);
    EXPECT_NEAR(v.xy[7], 0.3585, 1e-4);
    EXPECT_GT(std::fabs(v.xy[0] - before.xy[0]), 1e-3);  // the primaries follow the white
    // On again: the saved white stays what it was.
    const CIEXYZ kept = saved;
    ToggleD50(&v, &d50, &saved, true);
    // Saving the white a second time would store D50, and switching off could no longer bring the
    // first white back.
    EXPECT_EQ(saved.ciexyzX, kept.ciexyzX);
    ToggleD50(&v, &d50, &saved, false);
    EXPECT_EQ(d50, 0);
    for (int i = 0; i < 8; ++i) EXPECT_NEAR(v.xy[i], before.xy[i], 1e-4) << i;
    for (int c = 0; c < 3; ++c) EXPECT_EQ(v.positions[c], before.positions[c]);
    // Values that are no colour space keep their primaries; only the white follows.
    CPrimariesValues bad = Srgb();
    bad.xy[1] = 0.0;
    d50 = 0;
    ToggleD50(&bad, &d50, &saved, true);
    EXPECT_EQ(bad.xy[0], 0.64);
    EXPECT_NEAR(bad.xy[6], 0.3457, 1e-4);
}

TEST(PrimariesMath, PreviewOfTheProfilesOwnPrimariesIsTheIdentity) {
    const CPrimariesValues v = Srgb();
    CMatrix3 primaries;
    double gammas[3];
    ASSERT_TRUE(ComputeMatrix(v, &primaries, gammas));
    // MonitorPreviewMatrix gets v unadapted but gives the identity against primaries adapted to
    // D50. Without this step the two sides would have different whites.
    ASSERT_TRUE(AdaptToWhite(&primaries, nullptr));
    CMatrix3 combined;
    double out[3];
    ASSERT_TRUE(MonitorPreviewMatrix(v, primaries, &combined, out));
    ExpectNearMatrix(combined, CMatrix3::Identity(), 1e-9);
    // The monitor side returns reciprocal exponents, 2.2 becoming about 0.4545. The scanner side
    // below takes the inverse matrix and returns the gammas themselves.
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(out[c], 1.0 / gammas[c], 1e-12);
    CMatrix3 inverse;
    ASSERT_TRUE(primaries.Invert(&inverse));
    double in[3];
    ASSERT_TRUE(ScannerPreviewMatrix(v, inverse, &combined, in));
    ExpectNearMatrix(combined, CMatrix3::Identity(), 1e-9);
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(in[c], gammas[c], 1e-12);
    // Other monitor primaries: red of the picture maps to what the monitor needs for its XYZ.
    CPrimariesValues wide = v;
    wide.xy[0] = 0.70;
    wide.xy[1] = 0.29;
    CMatrix3 monitor;
    ASSERT_TRUE(ComputeMatrix(wide, &monitor, gammas));
    ASSERT_TRUE(AdaptToWhite(&monitor, nullptr));
    ASSERT_TRUE(MonitorPreviewMatrix(wide, primaries, &combined, out));
    // Colours are row vectors here, so the combined matrix is the profile's primaries times the
    // inverse of the monitor's, and multiplying by the monitor matrix must give the primaries
    // again.
    ExpectNearMatrix(combined * monitor, primaries, 1e-9);
}

}  // namespace
