/*
 * Exercises the colour settings object in two setups: on a seeded configuration folder with the
 * program's bundle, where conversions go through built-in tables, and constructed with 1 and left
 * without Init, where fixed rules give the values. The fixture hands over the INI name and the
 * user settings first, and its tests then call Init before they read paths, links or tables. Row
 * conversions are held against the fixed-rule functions and lcms2, with tolerances that leave room
 * for table interpolation. The last tests change profiles through the setters and check the stored
 * name, the resolved path and the loaded link together.
 */
#include "colormgmt/app_settings.h"

#include <gtest/gtest.h>
#include <lcms2.h>

#include <cstdlib>
#include <vector>

#include "colormgmt/unit_table.h"
#include "colormgmt/builtin_conversions.h"
#include "colormgmt/perf_test_level.h"
#include "colormgmt/rgb_profile.h"
#include "platform/color/func_8_tab3_mft.h"
#include "platform/color/mdl_color_link.h"
#include "platform/color/mft_8.h"
#include "resources/common/color_settings_ids.h"
#include "tests/colormgmt/color_settings_env.h"
#include "tests/support/program_bundle.h"

namespace {

class AppSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        CString error;
        // A fatal failure in SetUp keeps gtest from running the test body, so no test goes on
        // without the bundle its tables come from.
        ASSERT_TRUE(AddProgramBundle("qvui7", &error)) << error.c_str();
        env = std::make_unique<ColorSettingsEnv>();
        // The environment has to exist before this line: its constructor opens the settings files
        // and creates the user settings manager whose pointer is passed next.
        settings.SetIniFileName(GetMainIniPath());
        settings.SetUserSettings(env->user.get());
    }
    // Declared before settings and therefore destroyed after it, because the settings' unit table
    // keeps the raw pointer to env->user.
    std::unique_ptr<ColorSettingsEnv> env;
    CAppSettings settings{0};
};

TEST_F(AppSettingsTest, StartsInTheConfigurationFolder) {
    // Both values are stored before Init so that the getters further down can show that Init
    // picked them up.
    env->user->PutInt(IniRasterCmyk, 0);
    IniFile.PutInt(IniPerfTestMode, 2);
    settings.Init();
    EXPECT_EQ(env->messages.AskedCount(), 0u);

    EXPECT_EQ(settings.GetProfileBasePath(), env->base.c_str());
    EXPECT_EQ(settings.GetMonitorFolder(), BuildFileName(env->base.c_str(), "Monitor"));
    EXPECT_EQ(settings.GetDensityFolder(), BuildFileName(env->base.c_str(), "Density"));
    EXPECT_EQ(settings.GetInputRgbProfilePath(), env->Profile(PROFILE_FOLDER_INPUT_RGB, "srgb.icc").c_str());
    EXPECT_NE(settings.GetMonitorColorLink(), nullptr);
    ASSERT_NE(settings.GetMonitorProfile(), nullptr);
    EXPECT_EQ(settings.GetMonitorProfile()->GetPath(), env->Profile(PROFILE_FOLDER_MONITOR, "monitor.icc").c_str());
    EXPECT_EQ(settings.GetMonitorProfile()->GetError(), 0);
    ASSERT_NE(settings.GetUnitTable(), nullptr);
    EXPECT_EQ(settings.GetUnitTable()->GetIniFile(), env->user.get());
    EXPECT_EQ(settings.GetRasterCmyk(), 0);
    EXPECT_EQ(settings.GetPerfTestLevel(), 2);
    EXPECT_EQ(GetPerfTestLevel(), 2);
    // The level is global to the process, as the free function above shows. Left at 2 it would
    // carry over into later tests of the same program.
    SetPerfTestLevel(0);

    // The built-in tables come from the program's bundle.
    EXPECT_NE(settings.GetRgbToCmykTable(), nullptr);
    EXPECT_NE(settings.GetCmykToRgbTable(), nullptr);
    EXPECT_NE(settings.GetLabToCmykTable(), nullptr);
    EXPECT_NE(settings.GetLabToRgbTable(), nullptr);
}

TEST_F(AppSettingsTest, BuiltInTablesFollowTheirRules) {
    settings.Init();
    ASSERT_NE(settings.GetRgbToCmykTable(), nullptr);
    // Every 15th value on each axis, against the rules the tables were made from.
    std::vector<BYTE> rgb, cmyk;
    // Steps of 15 from 0 reach 255 exactly, which gives 18 values per axis and 18 * 18 * 18 = 5832
    // colours, the corners of the cube included.
    for (int r = 0; r < 256; r += 15)
        for (int g = 0; g < 256; g += 15)
            for (int b = 0; b < 256; b += 15) rgb.insert(rgb.end(), {BYTE(r), BYTE(g), BYTE(b)});
    size_t n = rgb.size() / 3;
    std::vector<BYTE> viaTable(4 * n), viaRule(4 * n), back(3 * n), backRule(3 * n);
    settings.RgbToCmykRow(rgb.data(), viaTable.data(), n);
    RgbToCmykFixedRow(rgb.data(), viaRule.data(), n);
    int worst = 0;
    for (size_t i = 0; i < viaTable.size(); ++i) worst = std::max(worst, std::abs(viaTable[i] - viaRule[i]));
    // The table interpolates between grid points while the rule is exact, so single bytes may
    // differ by up to 4.
    EXPECT_LE(worst, 4);

    // The input is the rule's CMYK, not the table's, so errors of the first table do not add to
    // those of the second.
    settings.CmykToRgbRow(viaRule.data(), back.data(), n);
    CmykToRgbFixedRow(viaRule.data(), backRule.data(), n);
    worst = 0;
    for (size_t i = 0; i < back.size(); ++i) worst = std::max(worst, std::abs(back[i] - backRule[i]));
    EXPECT_LE(worst, 1);

    // Lab through the tables against lcms2's own Lab -> sRGB (unoptimised): close on average, and on the
    // neutral axis; a grid cannot follow the clipping at the gamut's edge exactly.
    cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    // Without the flag lcms2 may replace the conversion by a precomputed grid, and the reference
    // would then carry interpolation errors of its own.
    cmsHTRANSFORM xform =
        cmsCreateTransform(lab, TYPE_Lab_8, srgb, TYPE_RGB_8, INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_NOOPTIMIZE);
    ASSERT_NE(xform, nullptr);
    std::vector<BYTE> labRow;
    for (int L = 0; L < 256; L += 5)
        for (int a = 0; a < 256; a += 9)
            for (int b = 0; b < 256; b += 9) labRow.insert(labRow.end(), {BYTE(L), BYTE(a), BYTE(b)});
    size_t greys = 0;
    // The 256 neutral colours go in last, after the coarse cube, because compare finds them by
    // their position at the end of the row.
    for (int L = 0; L < 256; ++L, ++greys) labRow.insert(labRow.end(), {BYTE(L), 128, 128});
    size_t m = labRow.size() / 3;
    std::vector<BYTE> reference(3 * m), ours(3 * m), cmykOurs(4 * m), cmykReference(4 * m);
    cmsDoTransform(xform, labRow.data(), reference.data(), cmsUInt32Number(m));
    cmsDeleteTransform(xform);
    cmsCloseProfile(lab);
    cmsCloseProfile(srgb);
    // The CMYK reference is lcms2's sRGB result put through the fixed rule, so the Lab to CMYK
    // table is judged against that two-step path.
    RgbToCmykFixedRow(reference.data(), cmykReference.data(), m);
    settings.LabToRgbRow(labRow.data(), ours.data(), m);
    settings.LabToCmykRow(labRow.data(), cmykOurs.data(), m);
    auto compare = [&](const std::vector<BYTE>& got, const std::vector<BYTE>& want, size_t channels) {
        double sum = 0;
        int worstGrey = 0;
        for (size_t i = 0; i < got.size(); ++i) {
            int d = std::abs(got[i] - want[i]);
            sum += d;
            // The index counts bytes, so the grey tail starts at (m - greys) * channels; for RGB
            // it is the last 256 * 3 = 768 bytes.
            if (i >= (m - greys) * channels) worstGrey = std::max(worstGrey, d);
        }
        EXPECT_LE(sum / double(got.size()), 1.0);
        EXPECT_LE(worstGrey, 2);
    };
    compare(ours, reference, 3);
    compare(cmykOurs, cmykReference, 4);
}

TEST(AppSettingsWithoutTables, FixedRulesConvertRgbAndCmyk) {
    CAppSettings settings(1);
    struct {
        BYTE rgb[3];
        BYTE cmyk[4];
    } toCmyk[] = {
        {{255, 255, 255}, {0, 0, 0, 0}},
        {{0, 0, 0}, {0, 0, 0, 255}},
        {{255, 128, 0}, {0, 127, 255, 0}},
    };
    // The largest component sets black and the rest is measured from it: {255, 128, 0} has K = 255
    // - 255 = 0, hence C = 0, M = 127 and Y = 255. Pure black goes to K alone.
    for (const auto& c : toCmyk) {
        BYTE out[4] = {9, 9, 9, 9};
        settings.RgbToCmykRow(c.rgb, out, 1);
        EXPECT_EQ(std::vector<BYTE>(out, out + 4), std::vector<BYTE>(c.cmyk, c.cmyk + 4));
    }
    struct {
        BYTE cmyk[4];
        BYTE rgb[3];
    } toRgb[] = {
        {{0, 0, 0, 255}, {0, 0, 0}},
        {{255, 0, 0, 0}, {0, 255, 255}},
        {{128, 0, 0, 128}, {63, 127, 127}},
    };
    // Each ink is scaled by what black leaves over: for {128, 0, 0, 128} red is 127 * 127 / 255 =
    // 63, and green and blue are 255 * 127 / 255 = 127.
    for (const auto& c : toRgb) {
        BYTE out[3] = {9, 9, 9};
        settings.CmykToRgbRow(c.cmyk, out, 1);
        EXPECT_EQ(std::vector<BYTE>(out, out + 3), std::vector<BYTE>(c.rgb, c.rgb + 3));
    }
}

TEST(AppSettingsWithoutTables, LabRowsAreAlwaysWritten) {
    CAppSettings settings(1);
    // White, black, mid grey, a saturated red.
    const BYTE lab[] = {255, 128, 128, 0, 128, 128, 119, 128, 128, 138, 208, 195};
    BYTE rgb[12], cmyk[16];
    // The filler 77 makes a conversion that returns without writing fail, since the exact
    // expectations below contain no 77.
    std::fill(std::begin(rgb), std::end(rgb), 77);
    std::fill(std::begin(cmyk), std::end(cmyk), 77);
    settings.LabToRgbRow(lab, rgb, 4);
    settings.LabToCmykRow(lab, cmyk, 4);
    EXPECT_EQ(std::vector<BYTE>(rgb, rgb + 6), (std::vector<BYTE>{255, 255, 255, 0, 0, 0}));
    // L is stored as 0..255, so 119 stands for 119 * 100 / 255 = 46.7, which is about 110 in sRGB.
    // The three channels must also stay within 1 of the first to remain grey.
    EXPECT_NEAR(rgb[6], 110, 2);
    EXPECT_NEAR(rgb[7], rgb[6], 1);
    EXPECT_NEAR(rgb[8], rgb[6], 1);
    EXPECT_GE(rgb[9], 250);
    EXPECT_LT(rgb[10], 60);
    EXPECT_EQ(std::vector<BYTE>(cmyk, cmyk + 8), (std::vector<BYTE>{0, 0, 0, 0, 0, 0, 0, 255}));

    // Against lcms2 over the whole Lab cube.
    cmsHPROFILE labProfile = cmsCreateLab4Profile(nullptr);
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    cmsHTRANSFORM xform = cmsCreateTransform(labProfile, TYPE_Lab_8, srgb, TYPE_RGB_8, INTENT_RELATIVE_COLORIMETRIC,
                                             cmsFLAGS_NOOPTIMIZE);
    ASSERT_NE(xform, nullptr);
    std::vector<BYTE> row;
    for (int L = 0; L < 256; L += 5)
        for (int a = 0; a < 256; a += 15)
            for (int b = 0; b < 256; b += 15) row.insert(row.end(), {BYTE(L), BYTE(a), BYTE(b)});
    size_t n = row.size() / 3;
    std::vector<BYTE> ours(3 * n), theirs(3 * n);
    // The analytic function is called directly here. It has no grid, so the worst byte is limited
    // to 2 even for colours outside sRGB, where the table test only limits the average.
    LabToRgbAnalyticRow(row.data(), ours.data(), n);
    cmsDoTransform(xform, row.data(), theirs.data(), cmsUInt32Number(n));
    cmsDeleteTransform(xform);
    cmsCloseProfile(labProfile);
    cmsCloseProfile(srgb);
    int worst = 0;
    for (size_t i = 0; i < ours.size(); ++i) worst = std::max(worst, std::abs(ours[i] - theirs[i]));
    EXPECT_LE(worst, 2);
}

TEST_F(AppSettingsTest, InputCmykProfileKeepsOnlyTheFilePart) {
    settings.Init();
    // The environment creates no uncoated.icc, so the setter stores the name and the getter builds
    // the path without the file being there.
    settings.SetInputCmykProfile("/somewhere/else/uncoated.icc");
    EXPECT_EQ(env->user->GetString(IniCpInputCmyk), "uncoated.icc");
    EXPECT_EQ(settings.GetInputCmykProfilePath(), env->Profile(PROFILE_FOLDER_INPUT_CMYK, "uncoated.icc").c_str());
    // Backslashes separate folders too, even though the configuration paths are built by the
    // platform's own rule.
    settings.SetInputRgbProfile("C:\\Profiles\\adobe.icc");
    EXPECT_EQ(env->user->GetString(IniCpInputRgb), "adobe.icc");
    EXPECT_EQ(settings.GetInputRgbProfilePath(), env->Profile(PROFILE_FOLDER_INPUT_RGB, "adobe.icc").c_str());
}

TEST_F(AppSettingsTest, MonitorProfileWithoutLinkStillLoadsTheProfileObject) {
    settings.Init();
    std::string bare = env->Profile(PROFILE_FOLDER_MONITOR, "bare.icc");
    WriteHeaderProfileFile(bare, cmsSigDisplayClass, cmsSigRgbData, "No tables");
    // The expectation comes before the call, because the recorder stops the test at a message it
    // was not told of.
    env->messages.Expect(IDS_MONITOR_PROFILE_FAILED, IDOK);
    settings.SetMonitorProfile(bare.c_str());
    EXPECT_EQ(settings.GetMonitorColorLink(), nullptr);
    // The second request must neither succeed nor report again; the count of one message below
    // covers the setter and both requests.
    EXPECT_EQ(settings.GetMonitorColorLink(), nullptr);
    EXPECT_EQ(env->messages.AskedCount(), 1u);
    EXPECT_EQ(env->user->GetString(IniCpMonitor), "bare.icc");
    EXPECT_EQ(settings.GetMonitorProfile()->GetPath(), bare.c_str());
    EXPECT_EQ(settings.GetMonitorProfile()->GetError(), 0);

    // A bare name is looked up in the monitor folder, and an earlier failure must not keep the new
    // profile's link from loading.
    settings.SetMonitorProfile("monitor.icc");
    EXPECT_NE(settings.GetMonitorColorLink(), nullptr);
    EXPECT_EQ(env->messages.AskedCount(), 1u);
}

}  // namespace
