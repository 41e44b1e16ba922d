/*
 * Checks the calculations of the printer test without a dialog: a requested Lab goes into
 * UpdateColor, and the tests read the text for each control id, the swatch colours and the flags
 * from the output it returns. Two printers are prepared once for the suite, one with four inks
 * generated through the document and one with six inks from a synthetic chart. Each test builds
 * its own models, so a changed search budget does not reach the next test. Clamping, chroma, hue
 * and byte conversion are static and also called directly.
 */
#include "profiler/app/printer_test_model.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/color/mdl_color_link.h"
#include "profiler/engine/cmyk_output_profile.h"
#include "profiler/engine/col_arr_grid.h"
#include "profiler/engine/prof_user_parms.h"
#include "resources/huel7/printer_test_ids.h"
#include "tests/profiler/app/printer_test_fixture.h"
#include "tests/profiler/engine/synthetic_printer.h"

namespace {

// Points per axis of the generated tables and the default size for Model. Neighbouring points lie
// 255 / 16, or about 16, byte steps apart.
constexpr unsigned kGrid = 17;

// A generated profile with the functions of its B2A0 and gamt tags.
struct Printer {
    std::unique_ptr<CFunc_8Tab3Mft> b2a0, gamt;
    // Not owned: it points at the chart given to Take, which has to outlive this object.
    const CColArrGrid* grid = nullptr;

    // TagFunction returns null when the tag is absent or is no three-channel table, and the result
    // is false if either function is null.
    bool Take(const CIccProfileGen& profile, const CColArrGrid& chart) {
        b2a0 = PrinterTestWorld::TagFunction(profile, IccSignature("B2A0"));
        gamt = PrinterTestWorld::TagFunction(profile, IccSignature("gamt"));
        grid = &chart;
        return b2a0 && gamt;
    }
    std::unique_ptr<CPrinterTestModel> Model(unsigned n = kGrid) const {
        return std::make_unique<CPrinterTestModel>(*grid, n, *b2a0, *gamt, 100);
    }
};

class PrinterTestModelTest : public ::testing::Test {
protected:
    // Four inks: the printer chart on the simulated colorimeter, through the document as the wizard
    // generates it. Six inks: the synthetic printer's chart.
    static void SetUpTestSuite() {
        // The world comes first because it sets up the resources, the settings and the simulated
        // colorimeter that measuring the chart uses.
        world = new PrinterTestWorld;
        fourInkDoc = new COutputProfDoc;
        ASSERT_TRUE(PrinterTestWorld::MakeGenerated(*fourInkDoc, kGrid));
        ASSERT_TRUE(fourInk.Take(*fourInkDoc->GetProfile(), *fourInkDoc->GetXyzGrid()));

        sixInkChart = new CColArrGrid;
        ASSERT_TRUE(CSyntheticPrinter::MeasureChart(*sixInkChart, 6, 5));
        sixInkProfile = new CIccProfileGen;
        CProfUserParms parms;
        parms.m_renderingIntent = 1;
        ASSERT_EQ(GenCmykOutputProfile(*sixInkProfile, 5, kGrid, 9, 9, *sixInkChart, "six", 100, parms, "", nullptr,
                                       nullptr),
                  1);
        ASSERT_TRUE(sixInk.Take(*sixInkProfile, *sixInkChart));
    }
    static void TearDownTestSuite() {
        // Assigning empty printers frees the tables and drops the pointers to the charts before
        // the charts are deleted. The world goes last, since it was there before everything else.
        fourInk = Printer();
        sixInk = Printer();
        delete sixInkProfile;
        delete sixInkChart;
        delete fourInkDoc;
        delete world;
    }
    void SetUp() override {
        // A failed generation ends SetUpTestSuite early and leaves a table null; Model would
        // dereference it.
        if (!fourInk.b2a0 || !sixInk.b2a0) GTEST_SKIP() << "no generated profiles";
    }

    // Tells a control the output says nothing about, a null pointer, from one that is given an
    // empty text.
    static std::string Text(const PrinterTestOutput& out, int control) {
        const CString* text = out.Text(control);
        return text ? text->c_str() : "<not written>";
    }
    // Leading spaces are skipped, and a dash or a text not written counts as 0, so compare Text
    // where 0 is the expected value.
    static int Number(const PrinterTestOutput& out, int control) { return std::atoi(Text(out, control).c_str()); }

    static inline PrinterTestWorld* world = nullptr;
    static inline COutputProfDoc* fourInkDoc = nullptr;
    static inline CColArrGrid* sixInkChart = nullptr;
    static inline CIccProfileGen* sixInkProfile = nullptr;
    static inline Printer fourInk, sixInk;
};

TEST_F(PrinterTestModelTest, TypedValuesAreClampedAndChromaAndHueTurnAAndB) {
    // Channel 0 is L with the range 0 to 100; channels 1 and 2 are a and b with -128 to 127, so
    // 128 becomes 127 but -128 stays.
    struct Clamp {
        int channel, typed, shown;
    } clamps[] = {{0, 150, 100}, {0, -1, 0}, {0, 57, 57}, {1, -200, -128}, {1, 128, 127}, {2, 300, 127}, {2, -128, -128}};
    for (const Clamp& c : clamps) EXPECT_EQ(CPrinterTestModel::ClampRequested(c.channel, c.typed), c.shown) << c.typed;

    // A grey has no hue: a chroma changes nothing.
    PrinterTestLab grey{50, 0, 0};
    // Chroma scales a and b along their direction, and at 0, 0 there is no direction to scale
    // along.
    CPrinterTestModel::ApplyChroma(grey, 40);
    EXPECT_EQ(grey.a, 0);
    EXPECT_EQ(grey.b, 0);

    struct Turn {
        PrinterTestLab start;
        int chroma, hue;
        int a, b;
    } turns[] = {
        {{50, 10, 0}, 50, 90, 0, 50},
        {{50, 3, 4}, 150, -180, -128, 0},  // chroma 150 at hue 180 is clamped to a = -128
        {{50, -20, 0}, 20, 0, 20, 0},
        {{50, 0, 30}, 30, -90, 0, -30},
    };
    std::unique_ptr<CPrinterTestModel> model = fourInk.Model();
    // The chroma is applied first and the hue then turns the result. In the second case (3, 4) has
    // chroma 5, is scaled by 30 to (90, 120), and hue -180 turns it to (-150, 0), which is clamped
    // to -128.
    for (const Turn& t : turns) {
        PrinterTestLab lab = t.start;
        CPrinterTestModel::ApplyChroma(lab, t.chroma);
        CPrinterTestModel::ApplyHue(lab, t.hue);
        EXPECT_EQ(lab.a, t.a) << t.chroma << " " << t.hue;
        EXPECT_EQ(lab.b, t.b) << t.chroma << " " << t.hue;
        // A chroma or hue change writes a and b into their edits; C and h are shown rounded.
        const PrinterTestOutput out = model->UpdateColor(lab, true, false, nullptr);
        EXPECT_EQ(Text(out, IDC_PT_A), Text(out, IDC_PT_REQ_A));
        EXPECT_EQ(Number(out, IDC_PT_A), t.a);
        EXPECT_EQ(Number(out, IDC_PT_B), t.b);
        // Null means the C edit is not part of the output, so whatever was typed there stays.
        EXPECT_EQ(out.Text(IDC_PT_C), nullptr);
    }
    // The flags are the other way round here: the C and h edits are written and those of a and b
    // left out. For a = 0, b = 50 the chroma is 50 and the hue 90.
    const PrinterTestOutput out = model->UpdateColor({50, 0, 50}, false, true, nullptr);
    EXPECT_EQ(Text(out, IDC_PT_REQ_A), "   0");
    EXPECT_EQ(Text(out, IDC_PT_REQ_B), "  50");
    EXPECT_EQ(Text(out, IDC_PT_REQ_C), "  50");
    EXPECT_EQ(Text(out, IDC_PT_REQ_H), "  90");
    EXPECT_EQ(Text(out, IDC_PT_H), "  90");
    EXPECT_EQ(out.Text(IDC_PT_A), nullptr);
}

TEST_F(PrinterTestModelTest, GridIndicesMapToBytesAndBackThroughTheInputTables) {
    // The byte is index * 255 / (n - 1), rounded: 8 of 17 points gives 127.5 and so 128, and 1 of
    // 9 gives 31.9 and so 32. Indices outside the table count as its first or last point.
    struct Case {
        int index;
        unsigned n;
        int byte;
    } cases[] = {{8, 17, 128}, {16, 17, 255}, {17, 17, 255}, {40, 17, 255}, {0, 17, 0}, {-3, 17, 0},
                 {1, 2, 255}, {4, 9, 128}, {1, 9, 32}};
    for (const Case& c : cases) EXPECT_EQ(CPrinterTestModel::GridIndexToByte(c.index, c.n), c.byte) << c.index << "/" << c.n;

    std::unique_ptr<CPrinterTestModel> model = fourInk.Model();
    for (int c = 0; c < 3; ++c) EXPECT_EQ(model->GridIndexToRequested(c, 17), model->GridIndexToRequested(c, 16)) << c;
    // Walking the grid and switching back and forth keeps the grid point.
    for (int g = 0; g < int(kGrid); ++g) {
        const PrinterTestLab lab{model->GridIndexToRequested(0, g), model->GridIndexToRequested(1, g),
                                 model->GridIndexToRequested(2, g)};
        int indices[3];
        // The Lab values are whole numbers, and that rounding must not move a point to its
        // neighbour, or each switch of the mode would shift the colour.
        model->RequestedToGridIndices(lab, indices);
        for (int c = 0; c < 3; ++c) EXPECT_EQ(indices[c], g) << "channel " << c;
    }
    const PrinterTestLab lightest{model->GridIndexToRequested(0, 16), 0, 0};
    EXPECT_EQ(lightest.L, 100);
}

TEST_F(PrinterTestModelTest, EveryLightnessSurvivesTheByteRoundTrip) {
    std::unique_ptr<CPrinterTestModel> model = fourInk.Model();
    int unchanged = 0;
    for (int L = 0; L <= 100; ++L) {
        BYTE bytes[3];
        CPrinterTestModel::RequestedBytes({L, 0, 0}, bytes);
        // Adding 128 before dividing by 255 rounds to the nearest lightness; a byte of 128 gives
        // 12928 / 255 = 50. One step in L is 2.55 bytes, which leaves room for each L to come
        // back.
        EXPECT_EQ((100 * bytes[0] + 128) / 255, L);
        const PrinterTestOutput out = model->UpdateColor({L, 0, 0}, false, false, nullptr);
        // A clipped colour may rightly differ from the requested one, so only the greys left
        // unchanged are compared.
        if (out.clippedChanged) continue;
        // Counted so that the test cannot pass by skipping nearly all of the 101 greys.
        ++unchanged;
        EXPECT_EQ(Text(out, IDC_PT_CLIP_L), Text(out, IDC_PT_REQ_L)) << L;
        EXPECT_EQ(Text(out, IDC_PT_CLIP_A), "   0");
        EXPECT_EQ(Text(out, IDC_PT_CLIP_B), "   0");
    }
    // The greys between the printer's black and its paper are inside the gamut.
    EXPECT_GT(unchanged, 60);
}

TEST_F(PrinterTestModelTest, AColourInsideTheGamutPrintsAsRequested) {
    std::unique_ptr<CPrinterTestModel> model = fourInk.Model();
    const PrinterTestOutput out = model->UpdateColor({60, 10, 10}, false, false, nullptr);
    ASSERT_TRUE(out.devicePointFound);
    EXPECT_FALSE(out.clippedChanged);
    // The distances are padded to three characters, unlike the Lab texts with four, and the
    // comparison includes the spaces.
    EXPECT_EQ(Text(out, IDC_PT_OUTSIDE_CLIPPED), "  0");
    EXPECT_EQ(Text(out, IDC_PT_OUTSIDE_REQUESTED), "  0");
    EXPECT_NEAR(Number(out, IDC_PT_PRINT_L), 60, 2);
    EXPECT_NEAR(Number(out, IDC_PT_PRINT_A), 10, 2);
    EXPECT_NEAR(Number(out, IDC_PT_PRINT_B), 10, 2);
    // The round trips through the model lose little.
    for (int control : {IDC_PT_UVW_DIFF_1, IDC_PT_UVW_DIFF_2, IDC_PT_UVW_DIFF_3, IDC_PT_LAB_DIFF_1, IDC_PT_LAB_DIFF_2,
                        IDC_PT_LAB_DIFF_3})
        EXPECT_LE(std::abs(Number(out, control)), 256) << control;
    EXPECT_EQ(Text(out, IDC_PT_U).size(), 4u);

    // A saturated blue beyond any print is moved onto the gamut and lies outside it.
    const PrinterTestOutput blue = model->UpdateColor({30, 60, -120}, false, false, nullptr);
    // The flag reports that the clipped colour differs from the requested one; the checks below
    // expect a distance above 0 and a b pulled in from -120.
    EXPECT_TRUE(blue.clippedChanged);
    EXPECT_GT(Number(blue, IDC_PT_OUTSIDE_REQUESTED), 0);
    EXPECT_LT(std::abs(Number(blue, IDC_PT_CLIP_B)), 120);
}

TEST_F(PrinterTestModelTest, ChannelsPastTheInksOfTheProfileStayEmpty) {
    constexpr int inks[7] = {IDC_PT_INK_1, IDC_PT_INK_2, IDC_PT_INK_3, IDC_PT_INK_4, IDC_PT_INK_5, IDC_PT_INK_6, IDC_PT_INK_7};
    constexpr int bytes[7] = {IDC_PT_PROF_1, IDC_PT_PROF_2, IDC_PT_PROF_3, IDC_PT_PROF_4,
                              IDC_PT_PROF_5, IDC_PT_PROF_6, IDC_PT_PROF_7};
    struct Case {
        const Printer* printer;
        int channels;
    } cases[] = {{&fourInk, 4}, {&sixInk, 6}};
    for (const Case& c : cases) {
        std::unique_ptr<CPrinterTestModel> model = c.printer->Model();
        ASSERT_TRUE(model->IsValid());
        EXPECT_EQ(model->GetSeparationChannels(), c.channels);
        EXPECT_EQ(model->GetProfileOutputs(), c.channels);
        const PrinterTestOutput out = model->UpdateColor({50, 20, -20}, false, false, nullptr);
        // There are places for seven channels, and both the ink values and the profile's bytes
        // must stop at the number of inks.
        for (int k = 0; k < 7; ++k) {
            const std::string ink = Text(out, inks[k]), byte = Text(out, bytes[k]);
            if (k < c.channels) {
                EXPECT_EQ(ink.size(), 3u) << c.channels << " inks, channel " << k + 1 << ": '" << ink << "'";
                EXPECT_EQ(byte.size(), 3u) << c.channels << " inks, byte " << k + 1 << ": '" << byte << "'";
            } else {
                // The text must be written as empty. A control left out would read as "<not
                // written>" and fail, since a dialog would then keep its old text.
                EXPECT_EQ(ink, "") << c.channels << " inks, channel " << k + 1;
                EXPECT_EQ(byte, "") << c.channels << " inks, byte " << k + 1;
            }
        }
    }
}

TEST_F(PrinterTestModelTest, SwatchesAreBlackWithoutAMonitorLink) {
    std::unique_ptr<CPrinterTestModel> model = fourInk.Model();
    const PrinterTestOutput none = model->UpdateColor({60, 10, 10}, false, false, nullptr);
    // Makes sure that the black swatches come from the absent link and not from a failed search.
    ASSERT_TRUE(none.devicePointFound);
    EXPECT_EQ(none.requested, 0u);
    EXPECT_EQ(none.clipped, 0u);
    EXPECT_EQ(none.printed, 0u);

    std::unique_ptr<CMdlColorLink> link = CreateMdlColorLink();
    ASSERT_TRUE(link->AddProfile(LINK_PROFILE_SRGB, LINK_ROLE_DESTINATION));
    // Prepare comes after the profile is added and fixes the direction, from Lab to the RGB of the
    // monitor.
    ASSERT_TRUE(link->Prepare(LINK_FORMAT_LAB, 3, LINK_FORMAT_RGB, 3, 0));
    const PrinterTestOutput lit = model->UpdateColor({100, 0, 0}, false, false, link.get());
    for (int shift : {0, 8, 16}) EXPECT_GE((lit.requested >> shift) & 0xFF, 250u) << std::hex << lit.requested;
    // Print cannot be lighter than its paper, so the clipped and printed swatches need only exceed
    // 200, while the requested white has to reach 250.
    for (COLORREF swatch : {lit.clipped, lit.printed})
        for (int shift : {0, 8, 16}) EXPECT_GT((swatch >> shift) & 0xFF, 200u) << std::hex << swatch;
}

TEST_F(PrinterTestModelTest, NoDevicePointShowsDashesNotStaleValues) {
    std::unique_ptr<CPrinterTestModel> model = fourInk.Model();
    const PrinterTestLab colour{60, 10, 10};
    // Shows that this colour has a device point with the normal budget, and leaves the model with
    // values that could go stale.
    ASSERT_TRUE(model->UpdateColor(colour, false, false, nullptr).devicePointFound);

    model->SetSearchBudget(0);
    const PrinterTestOutput out = model->UpdateColor(colour, false, false, nullptr);
    EXPECT_FALSE(out.devicePointFound);
    for (int control : {IDC_PT_DEV_1, IDC_PT_DEV_3, IDC_PT_UVW_DIFF_2, IDC_PT_LAB_DIFF_1, IDC_PT_BOX_1, IDC_PT_BOX_3,
                        IDC_PT_OUTSIDE_CLIPPED, IDC_PT_OUTSIDE_REQUESTED, IDC_PT_INK_1, IDC_PT_INK_4, IDC_PT_PRINT_L,
                        IDC_PT_PRINT_B, IDC_PT_PRINT_H})
        EXPECT_EQ(Text(out, control), "-") << control;
    // A channel the printer does not have stays empty; the dash is for values that exist but were
    // not found.
    EXPECT_EQ(Text(out, IDC_PT_INK_5), "");
    // The printed swatch turns white here, whereas an absent monitor link makes it black.
    EXPECT_EQ(out.printed, 0xFFFFFFu);
    // What needs no device point is still shown.
    EXPECT_EQ(Text(out, IDC_PT_CLIP_L), "  60");
    EXPECT_EQ(Text(out, IDC_PT_U).size(), 4u);
    EXPECT_EQ(Text(out, IDC_PT_PROF_1).size(), 3u);
}

TEST_F(PrinterTestModelTest, ModelsThatCannotBeBuiltAreRefused) {
    CColArrGrid noDescription;
    CColArrGrid partly;
    ASSERT_TRUE(CSyntheticPrinter::MeasureChart(partly, 4, 5));
    // Clearing the flags of a single patch is enough to make the whole chart count as incomplete.
    partly.GetAt(5)->m_flags = 0;
    const CColArrGrid& chart = *fourInk.grid;
    // The sizes 0, 1 and 256 are refused and 2 is the smallest accepted here; a single point would
    // leave no interval for the division by n - 1.
    struct Case {
        const char* name;
        const CColArrGrid* grid;
        unsigned n;
        CPrinterTestModel::Error error;
    } cases[] = {
        {"no table size", &chart, 0, CPrinterTestModel::kGridSize},
        {"one point", &chart, 1, CPrinterTestModel::kGridSize},
        {"too many points", &chart, 256, CPrinterTestModel::kGridSize},
        {"no chart description", &noDescription, kGrid, CPrinterTestModel::kNoChart},
        {"a patch not measured", &partly, kGrid, CPrinterTestModel::kChartIncomplete},
        {"two points", &chart, 2, CPrinterTestModel::kNone},
    };
    for (const Case& c : cases) {
        CPrinterTestModel model(*c.grid, c.n, *fourInk.b2a0, *fourInk.gamt, 100);
        EXPECT_EQ(model.GetError(), c.error) << c.name;
        // UpdateColor can be called on a refused model too and then returns an output without
        // texts; a valid model returns at least one.
        EXPECT_EQ(model.UpdateColor({50, 0, 0}, false, false, nullptr).texts.empty(), !model.IsValid()) << c.name;
    }
    // The chart and the size are valid here, so only the empty table can be the cause of the
    // error.
    CFunc_8Tab3Mft empty;
    EXPECT_EQ(CPrinterTestModel(chart, kGrid, empty, *fourInk.gamt, 100).GetError(), CPrinterTestModel::kNoTables);
}

}  // namespace
