/*
 * Drives CJetDevice through construction, settings, jobs and row output, with fixture libraries
 * standing in for printer driver, dither method and cutter. Settings are written to OutputEnv and
 * reach the device through its environment; the fixtures record the calls they receive as text
 * lines, and the tests compare those lines, often in exact order. An output runs from StartOutput
 * through GetRowBuffer, which also sends earlier rows, to FinishOutput. Failures show as a stored
 * code that GetError reads and TakeError reads and clears. Records pile up until ClearRecords, so
 * its place decides which calls a test sees.
 */
#include "output/jet_device.h"

#include <cstring>

#include <gtest/gtest.h>

#include "colormgmt/printer_profile.h"
#include "output/cutter_plugin.h"
#include "output/ink_converter.h"
#include "tests/output/output_env.h"
#include "tests/platform/color/color_fixtures.h"

namespace {

class JetDeviceTest : public ::testing::Test {
protected:
    // The test framework builds a new fixture object for each test, so settings put here do not
    // carry over to the next one.
    OutputEnv o;
};

TEST_F(JetDeviceTest, ConstructsInOrderAndExitsOnce) {
    o.Put("Dpi", 720);
    {
        CJetDevice device(o.env.get());
        EXPECT_EQ(device.GetError(), 0);
        EXPECT_EQ(device.GetPlaneCount(), 4);
        EXPECT_EQ(device.GetLogicalInkCount(), 4);
        EXPECT_EQ(device.GetStoredMaxWidth(), 5600);
        EXPECT_DOUBLE_EQ(device.GetResolution(), 720.0);
    }
    // The device has left its block by now, so the list also holds the "exit" of its destructor.
    // The whole sequence is compared: a query added to, removed from or moved within the
    // constructor fails here.
    const std::vector<std::string> expected = {"init 0", "info 7", "info 40", "info 5", "info 2",
                                               "info 2", "info 3", "info 1", "info 1", "exit"};
    EXPECT_EQ(o.Calls(), expected);
}

TEST_F(JetDeviceTest, ConstructionErrors) {
    struct Case {
        const char* name;
        std::string driver;
        int expected;
        bool exitCalled;
    };
    // A file that is not there gives 202; one that is there but has the wrong version or lacks an
    // export gives 208.
    const Case cases[] = {
        {"missing file", o.home.dir().file("none.so"), 202, false},
        {"version 0x0006", FixturePath("fixture_driver_v0006"), 208, false},
        {"version 0x0105", FixturePath("fixture_driver_v0105"), 208, false},
        {"missing export", FixturePath("fixture_driver_no_row"), 208, false},
    };
    for (const Case& c : cases) {
        // Without this, an "exit" recorded in an earlier round would count against this case.
        o.ClearRecords();
        o.Put("DriverLib", c.driver);
        { CJetDevice device(o.env.get()); EXPECT_EQ(device.GetError(), c.expected) << c.name; }
        EXPECT_TRUE(Matching(o.Calls(), "exit").empty()) << c.name << ": a driver never started is not stopped";
    }

    // A failed Init ends the construction with the driver's code, and the driver is still stopped.
    o.ClearRecords();
    o.Put("DriverLib", FixturePath("fixture_driver"));
    o.Put("InitError", 251);
    { CJetDevice device(o.env.get()); EXPECT_EQ(device.GetError(), 251); }
    // After the failed init only one query follows; the rest of the construction is skipped.
    EXPECT_EQ(o.Calls(), (std::vector<std::string>{"init 0", "info 7", "exit"}));
}

TEST_F(JetDeviceTest, LastErrorOfTheConstructionWins) {
    // No dither method: 204.
    IniFile.DeleteSection("DitherLibs");
    { CJetDevice device(o.env.get()); EXPECT_EQ(device.GetError(), 204); }
    // A density file that does not open overrides it with 212, and a profile that does not load with 90x.
    o.Put("Density", "missing.dens");
    { CJetDevice device(o.env.get()); EXPECT_EQ(device.GetError(), 212); }
    // The settings stay in place from device to device, so the faults add up: the third device has
    // no dither method, no density file and an sRGB profile, and reports only the last code, 902.
    WriteSrgbProfile(o.Printer("monitor.icc"));
    o.Put("IccProfile", "monitor.icc");
    { CJetDevice device(o.env.get()); EXPECT_EQ(device.GetError(), 902); }
}

TEST_F(JetDeviceTest, PlanesAndLogicalInks) {
    o.Put("Planes", 6);
    const int colours[6] = {10, 11, 12, 13, 14, 15};
    // With the fallback for plane 3 the logical inks are 0, 1, 2, 13, 7 and 12. Leaving out 7 and
    // 12 gives the count of 4 expected below.
    const int logical[6] = {0, 1, 2, 99, 7, 12};
    for (int j = 0; j < 6; ++j) {
        o.env->PutIndexedInt(PrEnv_Col, j, colours[j]);
        o.env->PutIndexedInt(PrEnv_LogCol, j, logical[j]);
    }
    CJetDevice device(o.env.get());
    EXPECT_EQ(device.GetPlaneLogicalInk(3), 13) << "99 takes the colour code";
    EXPECT_EQ(device.GetLogicalInkCount(), 4) << "light inks 7 to 12 do not count";
    // One entry longer than the planes: six totals are followed by a closing 0, so a caller's
    // array needs room for it. The filler -1 shows that the last entry is really written.
    int totals[7] = {-1, -1, -1, -1, -1, -1, -1};
    EXPECT_EQ(device.GetInkTotals(totals), 1);
    EXPECT_EQ((std::vector<int>(totals, totals + 7)), (std::vector<int>{1001, 1101, 1201, 1301, 1401, 1501, 0}));
}

TEST_F(JetDeviceTest, ColourLimitTable) {
    struct Case {
        int percent, before, limit;
    };
    // 100 % is 255 when the limit applies before the curves and 4095 when it applies after them.
    // The result is held between a floor and four full inks: 90 % would be 229 and becomes 256,
    // 450 % would be 1147 and becomes 1020; after the curves, 50 % becomes 4096 and 500 % becomes
    // 16380.
    const Case cases[] = {{300, 1, 765}, {90, 1, 256}, {450, 1, 1020}, {300, 0, 12285}, {50, 0, 4096}, {500, 0, 16380}};
    for (const Case& c : cases) EXPECT_EQ(CJetDevice::ComputeColourLimit(c.percent, c.before), c.limit) << c.percent;

    o.Put("ColorLimit", 300);
    CJetDevice device(o.env.get());
    ASSERT_TRUE(device.StartOutput(10));
    EXPECT_EQ(device.GetColourLimit(), 765);
}

TEST_F(JetDeviceTest, StartAndEndTextsPerCutMode) {
    // A mode can be chosen only if its cutter name is set, so all three are given here.
    o.Put("CutLater", "Later");
    o.Put("CutBefore", "Before");
    o.Put("CutAfter", "After");
    struct Case {
        int mode;
        std::vector<std::string> texts;
    };
    // The three plain texts are sent in each mode, and the texts of the mode follow them. Mode 1
    // replaces Start and Start2, modes 2 and 3 replace Start and Ende.
    const Case cases[] = {
        {0, {"info 113 Start", "info 115 Ende", "info 114 Start2"}},
        {1, {"info 113 Start", "info 115 Ende", "info 114 Start2", "info 113 StartCutLater", "info 114 Start2CutLater"}},
        {2, {"info 113 Start", "info 115 Ende", "info 114 Start2", "info 113 StartCutBefore", "info 115 EndeCutBefore"}},
        {3, {"info 113 Start", "info 115 Ende", "info 114 Start2", "info 113 StartCutAfter", "info 115 EndeCutAfter"}},
    };
    CJetDevice device(o.env.get());
    for (const Case& c : cases) {
        device.SetCutMode(c.mode);
        EXPECT_EQ(device.GetCutMode(), c.mode);
        // Cleared after the mode is set, so only the calls of StartOutput are looked at.
        o.ClearRecords();
        ASSERT_TRUE(device.StartOutput(8));
        std::vector<std::string> texts;
        // "info 113 " has 9 characters, so a longer line carries a text and one without text is
        // passed over.
        for (const std::string& line : o.Calls())
            if (line.rfind("info 11", 0) == 0 && line.size() > 9) texts.push_back(line);
        EXPECT_EQ(texts, c.texts) << "mode " << c.mode;
        // Ends the output so that the same device can start the next one.
        device.FinishOutput();
    }
}

TEST_F(JetDeviceTest, CutModesRewriteTheCutDriver) {
    o.user->PutString(Sec_CutJob, "DefaultCutDriver", "Plotter");
    // Only the first of the three names is set: one is enough for the device to have cut modes,
    // but mode 2 stays unavailable.
    o.Put("CutLater", "Later");
    CJetDevice device(o.env.get());
    EXPECT_EQ(device.HasCutModes(), 1);
    EXPECT_EQ(device.IsCutModeAvailable(2), 0);
    device.SetCutMode(1);
    EXPECT_EQ(CString(o.user->GetString(Sec_CutJob, "Driver", "")), CString("Later"));
    EXPECT_EQ(o.env->GetInt(PrEnv_LastCutMode), 1);
    // An unavailable mode keeps mode 1 and still writes its cutter name.
    o.user->PutString(Sec_CutJob, "Driver", "x");
    device.SetCutMode(2);
    EXPECT_EQ(device.GetCutMode(), 1);
    EXPECT_EQ(CString(o.user->GetString(Sec_CutJob, "Driver", "")), CString("Later"));
    // The stand-in cutter plug-in makes the cut device of the mode.
    EXPECT_NE(device.GetCutDevice(), nullptr);
    // Mode 0 puts the name from DefaultCutDriver back into Driver, undoing what mode 1 wrote.
    device.SetCutMode(0);
    EXPECT_EQ(CString(o.user->GetString(Sec_CutJob, "Driver", "")), CString("Plotter"));
}

TEST_F(JetDeviceTest, RowIsSentWhenTheRowLagFurtherDownIsAsked) {
    // Scale 2 and delay 3 make a lag of 2 * 3 = 6 rows: row 0 is sent when row 6 is asked for, and
    // row 13 when row 19 is.
    o.SetDither("s2 t3");
    CJetDevice device(o.env.get());
    ASSERT_EQ(device.GetError(), 0);
    EXPECT_EQ(device.GetDitherScale(), 2);
    // The driver's 5600 device pixels divided by the scale of 2.
    EXPECT_EQ(device.GetStoredMaxWidth(), 2800) << "max width in job pixels";
    o.ClearRecords();
    ASSERT_TRUE(device.StartOutput(100));
    // The 100 job rows are announced to the driver as 200 device rows.
    EXPECT_EQ(Matching(o.Calls(), "outputinit"), (std::vector<std::string>{"outputinit 200 10"}));
    for (int row = 0; row < 20; ++row) {
        // The plane changes from row to row, since asking for any plane of a new row moves the
        // output on.
        ASSERT_NE(device.GetRowBuffer(row, row % 4), nullptr);
        size_t sent = Matching(o.Calls(), "send").size();
        EXPECT_EQ(sent, static_cast<size_t>(row >= 6 ? row - 5 : 0)) << "after asking row " << row;
    }
    // Asking a lower row again sends nothing.
    ASSERT_NE(device.GetRowBuffer(15, 0), nullptr);
    EXPECT_EQ(Matching(o.Calls(), "send").size(), 14u);
    ASSERT_TRUE(device.FinishOutput());
    // FinishOutput sends the 6 rows still held back. Only the 20 rows that were asked for are
    // sent, not the 100 announced at the start.
    EXPECT_EQ(Matching(o.Calls(), "send").size(), 20u);
    EXPECT_EQ(o.Calls().back(), "outputexit");
}

TEST_F(JetDeviceTest, WindowFaultsFailTheOutputStart) {
    // A delay of 0 is taken as 1: the window still holds one row per device row of the scale.
    o.SetDither("s2 t0");
    {
        CJetDevice device(o.env.get());
        ASSERT_TRUE(device.StartOutput(10));
        EXPECT_EQ(device.GetDitherDelay(), 1);
        EXPECT_EQ(Matching(o.Calls(), "outputinit").back(), "outputinit 20 2");
    }
    // A window smaller than asked for, no row buffer, a capability word without output: no start.
    struct Case {
        const char* key;
        int value;
        int error;
    };
    const Case cases[] = {{"WindowShort", 1, 221}, {"NullBuffer", 1, 221}, {"Caps", 0x131, 206}, {"Caps", 0x30, 206}};
    for (const Case& c : cases) {
        o.Put(c.key, c.value);
        CJetDevice device(o.env.get());
        EXPECT_EQ(device.StartOutput(10), 0) << c.key;
        EXPECT_EQ(device.GetError(), c.error) << c.key;
        // Puts the working value back, so that the next case fails for its own reason only.
        // Comparing with a std::string compares the text and not the pointers.
        o.Put(c.key, c.key == std::string("Caps") ? 0x130 : 0);
    }
}

TEST_F(JetDeviceTest, BitUcrAndNoBlackMergeTheSentRow) {
    struct Case {
        const char* key;
        std::string sent;
    };
    // The bytes are f0, 3c, ff and 01. BitUcr moves the bits set in all three colours, f0 & 3c &
    // ff = 30, into black: c0, 0c, cf and 31. NoBlack adds the black bits to each colour and
    // empties black: f1, 3d, ff and 00.
    const Case cases[] = {{"BitUcr", "send 0 c0 0c cf 31"}, {"NoBlack", "send 0 f1 3d ff 00"}, {"None", "send 0 f0 3c ff 01"}};
    for (const Case& c : cases) {
        // Both switches are written in each round, because one left on from the round before would
        // change the result.
        o.Put("BitUcr", c.key == std::string("BitUcr") ? 1 : 0);
        o.Put("NoBlack", c.key == std::string("NoBlack") ? 1 : 0);
        CJetDevice device(o.env.get());
        ASSERT_TRUE(device.StartOutput(8));
        const std::uint8_t bytes[4] = {0xF0, 0x3C, 0xFF, 0x01};
        for (int p = 0; p < 4; ++p) *device.GetRowBuffer(0, p) = bytes[p];
        o.ClearRecords();
        // The lag is one row here, so asking for row 1 sends row 0 as it was just filled.
        device.GetRowBuffer(1, 0);
        EXPECT_EQ(Matching(o.Calls(), "send"), (std::vector<std::string>{c.sent})) << c.key;
        device.FinishOutput();
    }
}

TEST_F(JetDeviceTest, RowCallbackStopsAndPerfLevelSkipsSending) {
    // Static because a lambda converts to a plain function pointer only if it captures nothing.
    static int answer;
    CJetDevice device(o.env.get());
    device.SetRowCallback([]() -> std::int32_t { return answer; });
    EXPECT_EQ(Matching(o.Calls(), "info 107"), (std::vector<std::string>{"info 107 set"}));
    answer = 0;
    ASSERT_TRUE(device.StartOutput(8));
    device.GetRowBuffer(0, 0);
    device.GetRowBuffer(1, 0);
    // An answer of 0 stops the output: row 0 would have been sent on asking for row 1, but nothing
    // goes out.
    EXPECT_EQ(device.GetAbortFlag(), 1);
    EXPECT_TRUE(Matching(o.Calls(), "send").empty());

    answer = 1;
    IniFile.PutString("Job", "PerformanceTestMode", "1");
    // A new start clears the abort flag of the stopped output.
    ASSERT_TRUE(device.StartOutput(8));
    EXPECT_EQ(device.GetAbortFlag(), 0);
    device.GetRowBuffer(3, 0);
    EXPECT_TRUE(device.FinishOutput());
    EXPECT_TRUE(Matching(o.Calls(), "send").empty()) << "level 1 sends nothing";
}

TEST_F(JetDeviceTest, DensityThatVanishesIsAskedAboutBeforeTheOutput) {
    CDensityDoc doc;
    doc.GetDensities().Initialize(4);
    doc.SetDescription("gloss");
    ASSERT_TRUE(doc.Save(o.Density("gloss.dens").c_str()));
    o.Put("Density", "gloss.dens");
    CJetDevice device(o.env.get());
    ASSERT_EQ(device.GetError(), 0);
    // The file was there during construction, which is why no error is stored yet. StartOutput has
    // to notice that it is gone since then.
    std::filesystem::remove(o.Density("gloss.dens"));

    // Without anyone to ask, the output does not start on default curves.
    EXPECT_EQ(device.StartOutput(8), 0);
    EXPECT_EQ(device.GetError(), 212);

    static std::vector<int> asked;
    static int answer;
    // The answer decides: 1 refuses the start, 0 lets it go on.
    device.SetWarningCallback([](void*, int code) { asked.push_back(code); return answer; }, nullptr);
    answer = 1;
    o.ClearRecords();
    EXPECT_EQ(device.StartOutput(8), 0);
    EXPECT_EQ(device.GetError(), 212);
    // The question comes before the driver is told of the output, so after a refusal there is
    // nothing to close.
    EXPECT_TRUE(Matching(o.Calls(), "outputinit").empty());
    answer = 0;
    EXPECT_EQ(device.StartOutput(8), 1) << "the operator chose to go on";
    // Asked once for each of the two starts made with the callback set; the start before that had
    // no one to ask.
    EXPECT_EQ(asked, (std::vector<int>{212, 212}));
}

TEST_F(JetDeviceTest, CreateConverterFollowsTheEnvironment) {
    CJetDevice device(o.env.get());
    ASSERT_TRUE(device.StartOutput(8));
    EXPECT_NE(dynamic_cast<CInkLimitConverter*>(device.CreateConverter(8).get()), nullptr);
    // Set after StartOutput, yet it counts: the enhancer setting is read when the converter is
    // created.
    o.Put("BlackEnhanceBlack", 200);
    EXPECT_NE(dynamic_cast<CConverterChain*>(device.CreateConverter(8).get()), nullptr);
    o.Put("BlackEnhanceBlack", 0);

    // The ink shift of a limit given in the curve scale works on the 8-bit limit.
    o.Put("InkLimitMode", 1);
    o.Put("InkLimitBeforeDensity", 0);
    CJetDevice shift(o.env.get());
    ASSERT_TRUE(shift.StartOutput(8));
    // 300 % after the curves is 3 * 4095 = 12285. The shift works on the input bytes, so its
    // converter must get 3 * 255 = 765 instead.
    EXPECT_EQ(shift.GetColourLimit(), 12285);
    // The owner is kept in a variable because the cast pointer is used in later statements; a
    // temporary would already have deleted the converter.
    auto converter = shift.CreateConverter(8);
    auto* shifter = dynamic_cast<CInkShiftConverter*>(converter.get());
    ASSERT_NE(shifter, nullptr);
    EXPECT_EQ(shifter->GetColourLimit(), 765);

    // Six counted inks go to the plain channel lookup, although the ink shift is still switched
    // on.
    o.Put("Planes", 6);
    o.env->PutIndexedInt(PrEnv_Col, 4, 4);
    o.env->PutIndexedInt(PrEnv_Col, 5, 5);
    o.env->PutIndexedInt(PrEnv_LogCol, 4, 4);
    o.env->PutIndexedInt(PrEnv_LogCol, 5, 5);
    CJetDevice six(o.env.get());
    EXPECT_NE(dynamic_cast<CChannelLookup*>(six.CreateConverter(8).get()), nullptr);
}

TEST_F(JetDeviceTest, JobsSettingsAndMargins) {
    o.Put("Dpi", 720);
    CJetDevice device(o.env.get());
    // The flag decides what OpenJob passes besides the name: 1 gives the driver an empty text, 0 a
    // null pointer.
    device.SetJobOpenFlag(1);
    EXPECT_EQ(device.OpenJob("Poster"), 1);
    device.SetJobOpenFlag(0);
    EXPECT_EQ(device.OpenJob("Poster"), 1);
    device.CloseJob();
    EXPECT_EQ(Matching(o.Calls(), "job"),
              (std::vector<std::string>{"jobopen Poster empty", "jobopen Poster null", "jobclose"}));
    o.Put("OpenJobError", 260);
    EXPECT_EQ(device.OpenJob("x"), 0);
    // TakeError returns the code and clears it, so the GetError after it sees 0.
    EXPECT_EQ(device.TakeError(), 260);
    EXPECT_EQ(device.GetError(), 0);

    o.ClearRecords();
    // Margins are given in 1/1800 inch and sent in device pixels: at 720 dpi, 1800 becomes 720 and
    // 900 becomes 360. The print size is passed on unchanged.
    device.SetMarginLeft(1800);
    device.SetMarginTop(900);
    device.SetPrintSize(100, 50);
    EXPECT_EQ(Matching(o.Calls(), "info 11"), (std::vector<std::string>{"info 110 0 720", "info 111 0 360"}));
    EXPECT_EQ(Matching(o.Calls(), "info 10"), (std::vector<std::string>{"info 104 0 100", "info 105 0 50"}));

    // The size is in bytes, 12 here, which makes three words of four bytes.
    std::vector<std::uint32_t> block(static_cast<size_t>(device.GetDriverSettingsSize()) / 4);
    ASSERT_EQ(block.size(), 3u);
    // The first word carries the size of the block and has to be filled in before the call.
    block[0] = 12;
    EXPECT_EQ(device.GetDriverSettings(block.data()), 1);
    EXPECT_EQ(block[1], 0xABCDu);
}

TEST_F(JetDeviceTest, DitherSetupErrorsAndLightInks) {
    struct Case {
        const char* library;
        const char* parameters;
        int error;
    };
    // A library that is not found gives 204, a wrong version or a missing export 209, and a setup
    // that refuses its parameters 206. The last case succeeds and leaves a working dither method
    // set for the second half of the test.
    const Case cases[] = {{"nothing_here", "", 204},          {"fixture_dither_v0006", "", 209},
                          {"fixture_dither_v0105", "", 209}, {"fixture_dither_no_row", "", 209},
                          {"fixture_dither", "fail", 206},    {"fixture_dither", "", 0}};
    for (const Case& c : cases) {
        o.SetDither(c.parameters, c.library);
        CJetDevice device(o.env.get());
        EXPECT_EQ(device.GetError(), c.error) << c.library << " " << c.parameters;
    }

    o.Put("Planes", 6);
    const int logical[6] = {0, 1, 2, 3, 7, 8};
    for (int j = 0; j < 6; ++j) {
        o.env->PutIndexedInt(PrEnv_Col, j, j);
        o.env->PutIndexedInt(PrEnv_LogCol, j, logical[j]);
    }
    // These values are indexed by logical ink, not by plane. The dither method gets light inks
    // counted from 0, so 7 becomes 0 and 8 becomes 1. 150 is cut to 100, and for -1 no call is
    // made.
    o.env->PutIndexedInt(PrEnv_VMT, 7, 150);
    o.env->PutIndexedInt(PrEnv_MMT, 7, 30);
    o.env->PutIndexedInt(PrEnv_VMT, 8, 40);
    o.env->PutIndexedInt(PrEnv_MMT, 8, -1);
    o.ClearRecords();
    CJetDevice device(o.env.get());
    EXPECT_EQ(device.GetLogicalInkCount(), 4);
    std::vector<std::string> light;
    for (const std::string& line : o.DitherCalls())
        if (line.rfind("vmt", 0) == 0 || line.rfind("mmt", 0) == 0) light.push_back(line);
    EXPECT_EQ(light, (std::vector<std::string>{"vmt 0 100", "mmt 0 30", "vmt 1 40"}));
}

TEST_F(JetDeviceTest, SettersStoreOnlyWhenAsked) {
    CJetDevice device(o.env.get());
    // The second argument decides whether the value is also written to the environment: sharpen
    // changes only the device, mirror both.
    device.SetSharpen(1, 0);
    device.SetMirror(1, 1);
    EXPECT_EQ(device.GetSharpen(), 1);
    EXPECT_EQ(o.env->GetInt(PrEnv_Sharpen), 0);
    EXPECT_EQ(o.env->GetInt(PrEnv_Mirror), 1);

    CDensityDoc doc;
    doc.GetDensities().Initialize(4);
    ASSERT_TRUE(doc.Save(o.Density("matte.dens").c_str()));
    // A full path goes in, but for a file in the density folder only its name is stored.
    EXPECT_EQ(device.SetDensityFile(o.Density("matte.dens").c_str()), 1);
    EXPECT_EQ(o.env->GetString(PrEnv_Density), CString("matte.dens"));
    EXPECT_EQ(device.GetError(), 0);
    // A missing file is no failure of the call: it returns 1, loads default curves for the four
    // inks and leaves 212 as the stored error.
    EXPECT_EQ(device.SetDensityFile(o.Density("gone.dens").c_str()), 1) << "default curves";
    EXPECT_EQ(device.TakeError(), 212);
    EXPECT_EQ(device.GetDensityDoc().GetDensities().GetCount(), 4);

    WriteCmykPrinterProfile(o.Printer("cmyk.icc"));
    EXPECT_EQ(device.SetPrinterProfile(o.Printer("cmyk.icc").c_str()), 1);
    // The name is stored in two places, the user settings and the printer's environment.
    EXPECT_EQ(o.user->GetString(IniCpPrinter), CString("cmyk.icc"));
    EXPECT_EQ(o.env->GetString(PrEnv_ICCProfile), CString("cmyk.icc"));
    EXPECT_EQ(device.SetPrinterProfile(""), 1) << "no profile";
    EXPECT_EQ(device.GetPrinterProfilePath(), CString()) << "not the folder";
}

}  // namespace
