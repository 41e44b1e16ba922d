/*
 * Writes the PostScript colour rendering dictionary from a generated profile and checks it twice,
 * as text and by letting Ghostscript run it. WritePsRenderDict needs two things, the profile's
 * table and the texts in the resource chain, and one test takes away each in turn. The expected
 * numbers are read from the profile's own B2A1 bytes, so they follow the model when it changes.
 */
#include "profiler/engine/ps_render_dict.h"

#include <gtest/gtest.h>
#include <lcms2.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/base/res_chain.h"
#include "platform/color/icc_profile.h"
#include "profiler/engine/cmyk_output_profile.h"
#include "profiler/engine/col_arr_grid.h"
#include "profiler/engine/icc_profile_gen.h"
#include "profiler/engine/prof_user_parms.h"
#include "tests/profiler/engine/engine_fixture.h"
#include "tests/profiler/engine/synthetic_printer.h"
#include "tests/support/temp_dir.h"

namespace {

struct CrdFixture : ::testing::Test {
    // One profile serves the whole suite, so a test must not alter it. The second size, 17, sets
    // the table grid that the tests count on.
    static void SetUpTestSuite() {
        CColArrGrid grid;
        ASSERT_TRUE(CSyntheticPrinter::MeasureChart(grid, 4, 5));
        CProfUserParms parms;
        parms.m_renderingIntent = 3;
        ASSERT_EQ(GenCmykOutputProfile(s_profile, 9, 17, 9, 9, grid, "crd", 100, parms, "", nullptr, nullptr), 1);
    }
    void SetUp() override {
        CString error;
        // Loaded again for each test and cleared in TearDown, so a test may empty the shared chain
        // without harming the next.
        ASSERT_TRUE(AfxGetResourceChain().AddFile(CALDERINE_HUEL7_BUNDLE, &error)) << static_cast<const char*>(error);
    }
    void TearDown() override { AfxGetResourceChain().Clear(); }
    static CIccProfileGen s_profile;
};

CIccProfileGen CrdFixture::s_profile;

// A missing file gives an empty string.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST_F(CrdFixture, TextCarriesTheArraysAndTheTable) {
    TempDir dir;
    const std::string path = dir.file("printer.ps");
    ASSERT_EQ(WritePsRenderDict(s_profile, path.c_str()), 1);
    const std::string text = ReadAll(path);
    // Searching backwards from position 0 can only match at the very start, so this means "begins
    // with".
    EXPECT_EQ(text.rfind("%!PS", 0), 0u);
    EXPECT_EQ(text.find('\r'), std::string::npos);
    // A comma would point to numbers written with a decimal comma, which PostScript cannot read.
    EXPECT_EQ(text.find(','), std::string::npos);
    for (const char* name : {"/LInp [ ", "/aInp [ ", "/bInp [ ", "/RenderTable [ 17 17 17 [\n<"})
        EXPECT_NE(text.find(name), std::string::npos) << name;
    // Intent 3 writes the relative table: 17 runs of 17 × 17 × 4 bytes.
    const size_t start = text.find("[\n<") + 3;
    size_t at = start;
    for (int run = 0; run < 17; ++run) {
        const size_t end = text.find('>', at);
        ASSERT_NE(end, std::string::npos);
        // A run holds 17 * 17 * 4 = 1156 bytes at two hex digits each, hence 2312 characters.
        EXPECT_EQ(end - at, 2312u) << run;
        // Steps over the closing bracket and the two characters before the next run's first digit.
        at = end + 3;
    }
    const BYTE* b2a1 = s_profile.GetTagData(IccSignature("B2A1"));
    char first[3];
    // The colour table starts after the 48-byte header and three input curves of 256 bytes, at
    // offset 816.
    std::snprintf(first, sizeof first, "%02X", b2a1[48 + 768]);
    EXPECT_EQ(text.substr(start, 2), first);
}

TEST_F(CrdFixture, MissingTableOrTextsFail) {
    TempDir dir;
    CIccProfileGen empty;
    const std::string none = dir.file("none.ps");
    EXPECT_EQ(WritePsRenderDict(empty, none.c_str()), 0);
    // Without a table no file is created at all, whereas missing texts still leave a file holding
    // the table.
    EXPECT_FALSE(std::ifstream(none).good());
    AfxGetResourceChain().Clear();
    const std::string bare = dir.file("bare.ps");
    EXPECT_EQ(WritePsRenderDict(s_profile, bare.c_str()), 0);
    EXPECT_NE(ReadAll(bare).find("/RenderTable"), std::string::npos);
}

// gs 10 takes the dictionary (it converts colour through ICC profiles and no longer renders with
// it): the resource is defined, and its procedures give the table's grid positions and inks.
TEST_F(CrdFixture, GhostscriptRunsTheDictionary) {
    TempDir dir;
    const std::string crd = dir.file("printer.ps"), job = dir.file("job.ps");
    ASSERT_EQ(WritePsRenderDict(s_profile, crd.c_str()), 1);
    {
        std::ofstream out(job, std::ios::binary);
        out << ReadAll(crd);
        // The dictionary is pasted into the job, which then fetches its procedures, runs them on
        // chosen inputs and prints one number per line. Entry 5 of RenderTable is the procedure
        // for the first ink, after three sizes, the table and the ink count.
        out << "CalderineCRD setcolorrendering\n"
               "/CalderinePrinter /ColorRendering findresource /ColorRenderingType get =\n"
               "CalderineCRD /EncodeABC get aload pop\n"
               "3 -1 roll 66 exch exec =  0 exch exec = 0 exch exec =\n"
               "CalderineCRD /RenderTable get 5 get dup 16 255 div exch exec = 239 255 div exch exec =\n";
    }
    std::string output;
    ASSERT_EQ(RunProgram({CALDERINE_GS, "-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-dNODISPLAY", job}, &output), 0)
        << output;
    std::istringstream lines(output);
    // The last two start at the opposite of what is expected, so values that were never read could
    // not pass.
    double type = 0, l = 0, a = 0, b = 0, low = 1, high = 0;
    ASSERT_TRUE(lines >> type >> l >> a >> b >> low >> high) << output;
    EXPECT_EQ(type, 1);
    const BYTE* lut = s_profile.GetTagData(IccSignature("B2A1"));
    // A = 116 fy is 66 for L 50, halfway between input bytes 127 and 128; a and b of 0 are byte 128.
    EXPECT_NEAR(l, (lut[48 + 127] + lut[48 + 128]) / 2.0 / 255.0, 1e-3);
    EXPECT_NEAR(a, lut[48 + 256 + 128] / 255.0, 1e-3);
    EXPECT_NEAR(b, lut[48 + 512 + 128] / 255.0, 1e-3);
    // Input 16 / 255 must give no ink and 239 / 255 full ink: the procedure removes the margin
    // that the table keeps for extrapolation.
    EXPECT_NEAR(low, 0.0, 1e-4);
    EXPECT_NEAR(high, 1.0, 1e-4);
}

}  // namespace
