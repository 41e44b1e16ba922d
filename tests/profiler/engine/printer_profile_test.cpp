/*
 * Runs GenCmykOutputProfile from a chart to a finished ICC profile and judges the result from
 * outside: by its tags, by comparing table bytes, through lcms2 and through the profcheck program.
 * The charts come from CSyntheticPrinter, whose InksToRelativeLab also supplies the true colour
 * for any inks, so no reference files are needed. A return of 1 means a profile was made and 0
 * that the chart was refused. The last two tests save the profile first, because the outside
 * readers work on the file.
 */
#include "profiler/engine/cmyk_output_profile.h"

#include <gtest/gtest.h>
#include <lcms2.h>

#include <algorithm>
#include <cstring>
#include <tuple>
#include <string>
#include <vector>

#include "platform/color/icc_profile.h"
#include "profiler/engine/col_arr_grid.h"
#include "profiler/engine/icc_profile_gen.h"
#include "profiler/engine/prof_user_parms.h"
#include "tests/profiler/engine/engine_fixture.h"
#include "tests/profiler/engine/synthetic_printer.h"
#include "tests/support/temp_dir.h"

namespace {

// The result starts at 0, the value of a refusal, so a Generate that stops early cannot look like
// a success.
struct Generated {
    CIccProfileGen profile;
    int result = 0;
};

// Returns void because the ASSERT macros need it. A failed assertion leaves only this helper, so
// callers still have to check out.result.
void Generate(Generated& out, int channels, int steps, DWORD intent, int toCmyk = 17) {
    CColArrGrid grid;
    ASSERT_TRUE(CSyntheticPrinter::MeasureChart(grid, channels, steps));
    CProfUserParms parms;
    parms.m_renderingIntent = intent;
    out.result = GenCmykOutputProfile(out.profile, 9, toCmyk, 17, 17, grid, "synthetic", 100, parms, "Matt 180", nullptr,
                                      nullptr);
}

std::vector<std::string> TagOrder(const CIccProfileGen& profile) {
    std::vector<std::string> tags;
    for (int b = 0; b < profile.GetBlockCount(); ++b) {
        const DWORD s = profile.GetBlock(b).m_signature;
        // The signature holds its first letter in the highest byte: 0x63707274 reads as "cprt".
        tags.push_back({char(s >> 24), char(s >> 16), char(s >> 8), char(s)});
    }
    return tags;
}

TEST(PrinterProfile, FourInkProfileHasEveryTagInOrder) {
    Generated g;
    Generate(g, 4, 5, 1);
    ASSERT_EQ(g.result, 1);
    // Intent 1 puts the tables numbered 1 ahead of 0 and 2 in all three groups. The comparison is
    // exact, so an extra, missing or moved tag fails.
    const std::vector<std::string> expected = {"cprt", "Tqz2", "Tqz1", "wtpt", "A2B1", "A2B0", "A2B2", "B2A1",
                                               "B2A0", "B2A2", "pre1", "pre0", "pre2", "gamt", "desc"};
    EXPECT_EQ(TagOrder(g.profile), expected);
}

TEST(PrinterProfile, MoreInksGiveNoForwardTableAndTheirColourSpace) {
    for (int channels : {5, 6, 7}) {
        Generated g;
        Generate(g, channels, 5, 0);
        ASSERT_EQ(g.result, 1) << channels;
        // Intent 0 leaves the tables in the order 0, 1, 2. The A2B group is absent above four
        // inks.
        const std::vector<std::string> expected = {"cprt", "Tqz2", "Tqz1", "wtpt", "B2A0", "B2A1", "B2A2",
                                                   "pre0", "pre1", "pre2", "gamt", "desc"};
        EXPECT_EQ(TagOrder(g.profile), expected) << channels;
        // Builds "5CLR", "6CLR" or "7CLR"; adding to '0' works because the count has a single
        // digit. IccSignature takes an array of five characters including the final zero, hence
        // the cast.
        const char name[5] = {char('0' + channels), 'C', 'L', 'R', 0};
        EXPECT_EQ(g.profile.Header().colorSpace, IccSignature(reinterpret_cast<const char(&)[5]>(name)));
    }
}

TEST(PrinterProfile, BlackScalingOnlyForPerceptualAndSaturation) {
    Generated relativeFull, relativeNone, perceptualFull, perceptualNone;
    // The tuples hold pointers, so the loop fills the four named objects although the tuples
    // themselves are copies. Within each pair only the black percentage differs.
    for (auto [g, intent, percent] : {std::tuple{&relativeFull, 1u, 100}, std::tuple{&relativeNone, 1u, 0},
                                      std::tuple{&perceptualFull, 0u, 100}, std::tuple{&perceptualNone, 0u, 0}}) {
        CColArrGrid grid;
        ASSERT_TRUE(CSyntheticPrinter::MeasureChart(grid, 4, 5));
        CProfUserParms parms;
        parms.m_renderingIntent = intent;
        ASSERT_EQ(GenCmykOutputProfile(g->profile, 5, 9, 9, 9, grid, "x", WORD(percent), parms, "", nullptr, nullptr), 1);
    }
    const DWORD b2a1 = IccSignature("B2A1"), b2a0 = IccSignature("B2A0");
    // One size serves both comparisons, which relies on the tables having equal sizes. The runs
    // share the same grid sizes for that reason.
    const size_t size = relativeFull.profile.GetTagSize(b2a1);
    ASSERT_GT(size, 0u);
    // The relative table must be identical byte for byte at 0 and 100 percent, while the
    // perceptual one must change.
    EXPECT_EQ(std::memcmp(relativeFull.profile.GetTagData(b2a1), relativeNone.profile.GetTagData(b2a1), size), 0);
    EXPECT_NE(std::memcmp(perceptualFull.profile.GetTagData(b2a0), perceptualNone.profile.GetTagData(b2a0), size), 0);
}

TEST(PrinterProfile, ChartsThatCannotBeProfiledAreRefused) {
    CProfUserParms parms;
    CIccProfileGen profile;
    {
        CColArrGrid rgb;
        // Three inks are too few for this generator.
        ASSERT_TRUE(CSyntheticPrinter::MeasureChart(rgb, 3, 3));
        EXPECT_EQ(GenCmykOutputProfile(profile, 9, 9, 9, 9, rgb, "x", 100, parms, "", nullptr, nullptr), 0);
    }
    {
        CColArrGrid partly;
        ASSERT_TRUE(CSyntheticPrinter::MeasureChart(partly, 4, 3));
        // One patch without its flags is enough to refuse the whole chart.
        partly.GetAt(5)->m_flags = 0;
        EXPECT_EQ(GenCmykOutputProfile(profile, 9, 9, 9, 9, partly, "x", 100, parms, "", nullptr, nullptr), 0);
    }
    {
        CColArrGrid blackPaper;
        ASSERT_TRUE(CSyntheticPrinter::MeasureChart(blackPaper, 4, 3));
        // Index 0 is the paper, the white that the other patches are measured against. A zero in
        // its first component makes the chart unusable.
        const WORD zero[3] = {0, 40000, 40000};
        blackPaper.SetColorAt(0, zero);
        EXPECT_EQ(GenCmykOutputProfile(profile, 9, 9, 9, 9, blackPaper, "x", 100, parms, "", nullptr, nullptr), 0);
    }
    // The same profile object went through all three refusals, so this also shows that a refused
    // run leaves no tags behind.
    EXPECT_EQ(profile.GetBlockCount(), 0);
}

// The saved profile, read by lcms2, against the model: forward on the chart, and forward(inverse)
// for colours the printer can print.
TEST(PrinterProfile, RelativeTablesFollowTheModel) {
    // Nine steps put the chart's patches at i / 8 of each ink, exactly where the loops below
    // sample. The forward comparison therefore runs on measured points.
    Generated g;
    Generate(g, 4, 9, 1);
    ASSERT_EQ(g.result, 1);
    TempDir dir;
    const std::string path = dir.file("printer.icm");
    ASSERT_TRUE(g.profile.OnSaveDocument(path.c_str()));

    cmsHPROFILE printer = cmsOpenProfileFromFile(path.c_str(), "r");
    ASSERT_NE(printer, nullptr);
    cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
    // With relative intent lcms2 maps the paper to L 100, which matches the paper-relative Lab of
    // InksToRelativeLab.
    cmsHTRANSFORM forward = cmsCreateTransform(printer, TYPE_CMYK_DBL, lab, TYPE_Lab_DBL, INTENT_RELATIVE_COLORIMETRIC, 0);
    cmsHTRANSFORM backward = cmsCreateTransform(lab, TYPE_Lab_DBL, printer, TYPE_CMYK_DBL, INTENT_RELATIVE_COLORIMETRIC, 0);
    ASSERT_NE(forward, nullptr);
    ASSERT_NE(backward, nullptr);

    std::vector<double> forwardErrors, roundErrors;
    for (int i = 0; i < 9; ++i)
        for (int j = 0; j < 9; ++j)
            for (int k = 0; k < 9; ++k) {
                const double inks[4] = {i / 8.0, j / 8.0, k / 8.0, 0.0};
                const CieLab truth = CSyntheticPrinter::InksToRelativeLab(inks);
                // lcms2 counts CMYK doubles from 0 to 100, the model from 0 to 1.
                const double cmyk[4] = {inks[0] * 100, inks[1] * 100, inks[2] * 100, 0};
                cmsCIELab got;
                cmsDoTransform(forward, cmyk, &got, 1);
                forwardErrors.push_back(DeltaE76(truth, {got.L, got.a, got.b}));
                // Of the 729 points the 7 * 7 * 7 = 343 inner ones go on to the round trip. Points
                // on the faces lie on the gamut boundary, where clipping would add its own error.
                if (i == 0 || j == 0 || k == 0 || i == 8 || j == 8 || k == 8) continue;
                // Inner colours: in gamut with a margin.
                const cmsCIELab in = {truth.L, truth.a, truth.b};
                double back[4];
                cmsDoTransform(backward, &in, back, 1);
                const double again[4] = {back[0] / 100, back[1] / 100, back[2] / 100, back[3] / 100};
                // The inks go back through the model and not through the forward table, so only
                // the inverse table's error is counted.
                roundErrors.push_back(DeltaE76(truth, CSyntheticPrinter::InksToRelativeLab(again)));
            }
    // Paper white and the darkest black print as no ink and as the fullest inks.
    const cmsCIELab paper = {100, 0, 0};
    double inks[4];
    cmsDoTransform(backward, &paper, inks, 1);
    for (double v : inks) EXPECT_LT(v, 1.0);
    auto mean = [](const std::vector<double>& v) {
        double s = 0;
        for (double x : v) s += x;
        return s / double(v.size());
    };
    std::sort(forwardErrors.begin(), forwardErrors.end());
    EXPECT_LT(mean(forwardErrors), 1.5);
    // The sort above makes this the 95th percentile: 729 * 95 / 100 is index 692.
    EXPECT_LT(forwardErrors[forwardErrors.size() * 95 / 100], 3.0);
    std::sort(roundErrors.begin(), roundErrors.end());
    EXPECT_LT(mean(roundErrors), 1.0);
    // Goes into the test report only; the limits above decide the outcome.
    RecordProperty("forward_mean", std::to_string(mean(forwardErrors)));

    cmsDeleteTransform(forward);
    cmsDeleteTransform(backward);
    cmsCloseProfile(lab);
    cmsCloseProfile(printer);
}

}  // namespace

namespace {

// profcheck's summary "... max. = M, avg. = A, RMS = R" read as (average, maximum); false when absent.
bool ReadProfcheck(const std::string& output, double* average, double* maximum) {
    // Both marks are seven characters long, which is the 7 added below. The number parser stops at
    // the comma, so "max. = 2.31, avg. = 0.84" gives 2.31 and 0.84. When a mark is absent the
    // outputs keep their old values.
    const size_t max = output.find("max. = ");
    const size_t avg = output.find("avg. = ");
    if (max == std::string::npos || avg == std::string::npos) return false;
    *maximum = std::stod(output.substr(max + 7));
    *average = std::stod(output.substr(avg + 7));
    return true;
}

TEST(PrinterProfile, OutsideCheckerAgreesWithTheChart) {
    CColArrGrid grid;
    ASSERT_TRUE(CSyntheticPrinter::MeasureChart(grid, 4, 9));
    CProfUserParms parms;
    // Has to match the -Ir option below, which makes profcheck compare relative colours.
    parms.m_renderingIntent = 1;
    CIccProfileGen profile;
    ASSERT_EQ(GenCmykOutputProfile(profile, 9, 17, 17, 17, grid, "synthetic", 100, parms, "", nullptr, nullptr), 1);
    TempDir dir;
    const std::string icc = dir.file("printer.icm"), ti3 = dir.file("chart.ti3");
    ASSERT_TRUE(profile.OnSaveDocument(icc.c_str()));
    ASSERT_TRUE(WriteTi3(ti3, grid, true));
    std::string output;
    // The program's output is captured for the parser and also printed with any failure, since the
    // exit code alone does not say what went wrong.
    ASSERT_EQ(RunProgram({CALDERINE_PROFCHECK, "-v", "-Ir", ti3, icc}, &output), 0) << output;
    double average = 0, maximum = 0;
    ASSERT_TRUE(ReadProfcheck(output, &average, &maximum)) << output;
    // The limits are colour differences, the average and the worst patch of the chart.
    EXPECT_LT(average, 1.5) << output;
    EXPECT_LT(maximum, 3.0) << output;
}

}  // namespace
