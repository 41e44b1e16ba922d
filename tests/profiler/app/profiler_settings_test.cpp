/*
 * Checks how the profiler's settings object keeps its held values in step with two INI files, the
 * user file in env and the installation-wide IniFile. The plain tests seed entries, load, and
 * compare the getters. The parameterized suite calls one density setter per row and compares the
 * held sizes and the user file separately, since a setter could update one and miss the other.
 * Loading comes before any setter, because the sizes a setter leaves alone are the ones held from
 * the load.
 */
#include "profiler/app/profiler_settings.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/colormgmt/color_settings_env.h"

namespace {

class ProfilerSettingsTest : public ::testing::Test {
protected:
    // Both files have to be attached before LoadSettings, which every test calls itself after
    // seeding its entries.
    void SetUp() override {
        settings.SetIniFileName(GetMainIniPath());
        settings.SetUserSettings(env.user.get());
    }
    // The sizes as the user file holds them.
    struct Stored {
        int fromCmyk, toCmyk, gamut, preview, scanner, monitor, steps;
    };
    // Reads the file directly and not through settings, so a value that is held but was never
    // written shows up. The order of the braces must follow Stored: IniClpMonitorMess lands in
    // steps.
    Stored StoredSizes() const {
        CIniFile& u = *env.user;
        return {u.GetInt(IniClpFromCmyk), u.GetInt(IniClpToCmyk), u.GetInt(IniClpGamut), u.GetInt(IniClpPreview),
                u.GetInt(IniClpScanner),  u.GetInt(IniClpMonitor), u.GetInt(IniClpMonitorMess)};
    }

    // Declared before settings and so destroyed after it, because settings is given a plain
    // pointer to the user file held here.
    ColorSettingsEnv env;
    CProfilerSettings settings{1};
};

// With nothing seeded each density is 1, and the sizes are the ones the setters choose for density
// 1 in the table below: 7, 9, 9, 9 for the printer, 9 for the scanner, 5 and 2 for the monitor.
TEST_F(ProfilerSettingsTest, FreshConfigurationHasNoZeroTableSize) {
    settings.LoadSettings();
    EXPECT_EQ(settings.GetPrinterPoints(), 1);
    EXPECT_EQ(settings.GetMonitorPoints(), 1);
    EXPECT_EQ(settings.GetScannerPoints(), 1);
    EXPECT_EQ(settings.GetFromCmykSize(), 7);
    EXPECT_EQ(settings.GetToCmykSize(), 9);
    EXPECT_EQ(settings.GetGamutSize(), 9);
    EXPECT_EQ(settings.GetPreviewSize(), 9);
    EXPECT_EQ(settings.GetScannerSize(), 9);
    EXPECT_EQ(settings.GetMonitorSize(), 5);
    EXPECT_EQ(settings.GetMonitorMeasureSteps(), 2);
    EXPECT_EQ(settings.GetBlackPercent(), 100);
    // These three are the sizes from which the printer densities 1, 2 and 3 take their to-CMYK and
    // gamut tables.
    EXPECT_EQ(IniFile.GetInt(IniClpToCmykLow), 9);
    EXPECT_EQ(IniFile.GetInt(IniClpToCmykMed), 17);
    EXPECT_EQ(IniFile.GetInt(IniClpToCmykHi), 33);
}

TEST_F(ProfilerSettingsTest, LoadsItsEntriesFromTheRightFiles) {
    env.user->PutString(IniScanTiffPath, "/scans");
    env.user->PutInt(IniPointsPrinter, 3);
    env.user->PutInt(IniPointsMonitor, 2);
    env.user->PutInt(IniPointsScanner, 3);
    // Seven different values in the same order as entries and got, so two entries swapped in the
    // load cannot go unnoticed.
    const int sizes[] = {11, 12, 13, 14, 15, 16, 4};
    const _INIENTRY* entries[] = {&IniClpFromCmyk, &IniClpToCmyk,  &IniClpGamut,      &IniClpPreview,
                                  &IniClpScanner,  &IniClpMonitor, &IniClpMonitorMess};
    for (int i = 0; i < 7; ++i) env.user->PutInt(*entries[i], sizes[i]);
    // The black percentage is an installation entry: the user file's value is not read.
    env.user->PutInt(IniClpProzentSchwarzAbgleich, 10);
    // 80 differs from the user file's 10 and from the default of 100, so the result tells which
    // source was read.
    IniFile.PutInt(IniClpProzentSchwarzAbgleich, 80);
    settings.LoadSettings();
    EXPECT_EQ(settings.GetScanTiffPath(), "/scans");
    EXPECT_EQ(settings.GetBasePath(), env.base.c_str());  // the base entries come too
    EXPECT_EQ(settings.GetPrinterPoints(), 3);
    EXPECT_EQ(settings.GetMonitorPoints(), 2);
    EXPECT_EQ(settings.GetScannerPoints(), 3);
    const int got[] = {settings.GetFromCmykSize(), settings.GetToCmykSize(),   settings.GetGamutSize(),
                       settings.GetPreviewSize(),  settings.GetScannerSize(),  settings.GetMonitorSize(),
                       settings.GetMonitorMeasureSteps()};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(got[i], sizes[i]) << i;
    EXPECT_EQ(settings.GetBlackPercent(), 80);
}

// One call of a density setter and the sizes held after it. A size equal to its seed (1 to 7 in
// order) is one the setter must leave as loaded.
struct DensityCase {
    const char* kind;  // "printer", "monitor" or "scanner"
    int points;
    int fromCmyk, toCmyk, gamut, preview, scanner, monitor, steps;
};

// Takes the parameter through WithParamInterface, because TestWithParam would bring in a second
// ::testing::Test base beside the fixture's.
class DensitySetterTest : public ProfilerSettingsTest, public ::testing::WithParamInterface<DensityCase> {};

// Sizes before the setter: from-CMYK 1, to-CMYK 2, gamut 3, preview 4, scanner 5, monitor 6, steps 7;
// medium is 12 (the table defaults give low 9, high 33).
TEST_P(DensitySetterTest, WritesTheDensityAndItsSizes) {
    const DensityCase& c = GetParam();
    // Moved off its default of 17, so the printer row for density 2 shows that to-CMYK and gamut
    // come from this entry (12), while preview gets 17 on its own.
    IniFile.PutInt(IniClpToCmykMed, 12);
    const _INIENTRY* entries[] = {&IniClpFromCmyk, &IniClpToCmyk,  &IniClpGamut,      &IniClpPreview,
                                  &IniClpScanner,  &IniClpMonitor, &IniClpMonitorMess};
    for (int i = 0; i < 7; ++i) env.user->PutInt(*entries[i], i + 1);
    settings.LoadSettings();
    // Changed behind the object's back: the setter writes its sizes from the held values, others stay.
    for (int i = 0; i < 7; ++i) env.user->PutInt(*entries[i], 99);

    // Made a std::string so that == compares the text; on const char* it would compare addresses.
    std::string kind = c.kind;
    const _INIENTRY* pointsEntry = &IniPointsPrinter;
    if (kind == "printer") settings.SetPrinterPoints(c.points);
    if (kind == "monitor") settings.SetMonitorPoints(c.points), pointsEntry = &IniPointsMonitor;
    if (kind == "scanner") settings.SetScannerPoints(c.points), pointsEntry = &IniPointsScanner;

    // The density is stored as given, even for the rows 4, 0 and -1 that select no sizes.
    EXPECT_EQ(env.user->GetInt(*pointsEntry), c.points);
    Stored s = StoredSizes();
    const int want[] = {c.fromCmyk, c.toCmyk, c.gamut, c.preview, c.scanner, c.monitor, c.steps};
    const int stored[] = {s.fromCmyk, s.toCmyk, s.gamut, s.preview, s.scanner, s.monitor, s.steps};
    const int held[] = {settings.GetFromCmykSize(), settings.GetToCmykSize(),  settings.GetGamutSize(),
                        settings.GetPreviewSize(),  settings.GetScannerSize(), settings.GetMonitorSize(),
                        settings.GetMonitorMeasureSteps()};
    // Marks the sizes that belong to the setter. They are written even when the density selects
    // none: printer 4 stores the held 1, 2, 3, 4 over the 99s, while scanner, monitor and steps
    // stay 99 in the file.
    bool written[7] = {};
    if (kind == "printer") written[0] = written[1] = written[2] = written[3] = true;
    if (kind == "scanner") written[4] = true;
    if (kind == "monitor") written[5] = written[6] = true;
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(stored[i], written[i] ? want[i] : 99) << "stored " << i;
        EXPECT_EQ(held[i], want[i]) << "held " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, DensitySetterTest,
    ::testing::Values(DensityCase{"printer", 1, 7, 9, 9, 9, 5, 6, 7}, DensityCase{"printer", 2, 9, 12, 12, 17, 5, 6, 7},
                      DensityCase{"printer", 3, 9, 33, 33, 17, 5, 6, 7}, DensityCase{"printer", 4, 1, 2, 3, 4, 5, 6, 7},
                      DensityCase{"monitor", 1, 1, 2, 3, 4, 5, 5, 2}, DensityCase{"monitor", 2, 1, 2, 3, 4, 5, 9, 4},
                      DensityCase{"monitor", 3, 1, 2, 3, 4, 5, 17, 6}, DensityCase{"monitor", 0, 1, 2, 3, 4, 5, 6, 7},
                      DensityCase{"scanner", 1, 1, 2, 3, 4, 9, 6, 7}, DensityCase{"scanner", 2, 1, 2, 3, 4, 17, 6, 7},
                      DensityCase{"scanner", 3, 1, 2, 3, 4, 33, 6, 7}, DensityCase{"scanner", -1, 1, 2, 3, 4, 5, 6, 7}),
    [](const ::testing::TestParamInfo<DensityCase>& info) {
        // GoogleTest allows only letters, digits and underscores in these names, so the sign is
        // spelled out: scanner with -1 becomes scanner_minus1.
        int points = info.param.points;
        return std::string(info.param.kind) + (points < 0 ? "_minus" + std::to_string(-points) : "_" + std::to_string(points));
    });

// The second call repeats density 3 and must still read the high size again, 25 first and then 29.
// A setter that returned early for an unchanged density, or kept the size from the load, would
// fail here.
TEST_F(ProfilerSettingsTest, PrinterSizesFollowTheInstallationEachTime) {
    settings.LoadSettings();
    IniFile.PutInt(IniClpToCmykHi, 25);
    settings.SetPrinterPoints(3);
    EXPECT_EQ(settings.GetToCmykSize(), 25);
    IniFile.PutInt(IniClpToCmykHi, 29);
    settings.SetPrinterPoints(3);
    EXPECT_EQ(env.user->GetInt(IniClpGamut), 29);
}

}  // namespace
