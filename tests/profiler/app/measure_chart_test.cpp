/*
 * Measures test charts into a colour grid document and shows the result as a patch table.
 * MeasureFromCgrFile lets the operator choose a chart, has the colorimeter named by the port
 * setting measure it, and stores the values as 16-bit numbers relative to D50. Small charts built
 * in memory differ only in the resources they carry, and a fake colorimeter supplies exact or
 * extreme readings. Modal dialogs are answered by scripts that must be queued before the call that
 * opens them.
 */
#include "profiler/app/measure_chart.h"

#include <gtest/gtest.h>

#include <QApplication>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "platform/base/res_chain.h"
#include "platform/measure/dlg_select_cgr.h"
#include "platform/measure/grid_desc.h"
#include "platform/measure/mdl_colorimeter.h"
#include "platform/measure/sim_chart_colorimeter.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/modal_script.h"
#include "profiler/app/patch_table_dlg.h"
#include "profiler/app/profiler_settings.h"
#include "profiler/app/profiler_context.h"
#include "profiler/engine/col_arr_grid.h"
#include "profiler/engine/data_docs.h"
#include "resources/huel7/measure_chart_ids.h"
#include "tests/colormgmt/color_settings_env.h"
#include "tests/platform/base/res_fixture.h"

namespace {

// Chart ids that stand for resource variants: kButtons has a flags word of 1, kNoButtons one of 0,
// and the other two have no flags at all. kNoTable also lacks the patch table entry.
constexpr DWORD kButtons = 901, kNoButtons = 902, kNoFlags = 903, kNoTable = 904;

// A CMYK chart of 4 rows and 6 columns; patch i prints cyan 10 i and black i.
std::string ChartText(DWORD id) {
    std::string text = "CGR1\nid " + std::to_string(id) + "\nname Test chart\nrows 4\ncolumns 6\nchannels 4\n";
    // For patch 23 the line reads "P 2 23 0 0 230 0 0 23".
    for (int i = 0; i < 24; ++i) text += "P 2 " + std::to_string(i) + " 0 0 " + std::to_string(10 * i) + " 0 0 " + std::to_string(i) + "\n";
    return text;
}

// Low byte first, as the resource words are stored: 902, or 0x0386, becomes the bytes 86 03.
std::string Word(WORD w) { return std::string{char(w & 0xFF), char(w >> 8)}; }

// Gives null when the assembled bytes do not load as a resource file.
std::shared_ptr<CResFile> ChartBundle() {
    ResBytesWriter res = NewResFile();
    for (DWORD id : {kButtons, kNoButtons, kNoFlags, kNoTable}) {
        AppendResEntry(res, CHART_RES_DESC, "", uint16_t(id), "", ChartText(id));
        if (id != kNoTable) AppendResEntry(res, CHART_RES_PATCH_TABLE, "", uint16_t(id), "", Word(IDD_PATCH_TABLE));
        AppendResEntry(res, CHART_RES_GRID_LABELS, "", uint16_t(id), "", Word(1));
    }
    AppendResEntry(res, CHART_RES_FLAGS, "", uint16_t(kButtons), "", Word(1));
    AppendResEntry(res, CHART_RES_FLAGS, "", uint16_t(kNoButtons), "", Word(0));
    auto bundle = std::make_shared<CResFile>();
    if (!bundle->LoadBytes(res.Str())) return nullptr;
    return bundle;
}

// Patch 0 measures first, every other patch rest; or the measurement fails.
class CFakeColorimeter : public CMdlColorimeter {
public:
    // The values are placed by absolute patch number, three doubles each, also when firstPatch is
    // above 0. A failing run is counted but leaves xyz untouched.
    int Measure(CWnd*, const CGridDesc1& desc, double* xyz, int firstPatch, int d50Normalized) override {
        ++measured;
        normalized = d50Normalized;
        if (fail) return 0;
        for (int p = firstPatch; p < desc.GetPatchCount(); ++p)
            for (int c = 0; c < 3; ++c) xyz[3 * p + c] = p == 0 ? first[c] : rest;
        return 1;
    }
    // Static because the registered factory creates the object and the tests never hold it. The
    // values thus outlive a test: SetUp resets fail, measured and rest, and the test that relies
    // on first sets it itself.
    static inline double first[3] = {0, 0, 0};
    static inline double rest = 0.5;
    static inline bool fail = false;
    static inline int measured = 0;
    static inline int normalized = -1;
};

class MeasureChartTest : public ::testing::Test {
protected:
    void SetUp() override {
        CString error;
        AfxGetResourceChain().Clear();
        ASSERT_TRUE(AfxGetResourceChain().AddFile(CALDERINE_HUEL7_BUNDLE, &error)) << error.c_str();
        AfxGetResourceChain().Add(ChartBundle());
        // The ini file and the user settings must be in place before LoadSettings reads them.
        settings.SetIniFileName(GetMainIniPath());
        settings.SetUserSettings(env.user.get());
        settings.LoadSettings();
        AfxGetProfilerContext().settings = &settings;
        AfxClearModalScripts();
        // Tests choose this backend by setting the colorimeter port to "fake".
        RegisterColorimeterBackend("fake", [](CCommonSettingsBase&) { return std::make_unique<CFakeColorimeter>(); });
        CFakeColorimeter::fail = false;
        CFakeColorimeter::measured = 0;
        CFakeColorimeter::rest = 0.5;
    }
    void TearDown() override {
        // A script left over would answer a dialog of a later test, and shows that an expected
        // dialog did not open.
        EXPECT_FALSE(AfxHasModalScript()) << "a queued modal script was not used";
        AfxClearModalScripts();
        RegisterColorimeterBackend("fake", nullptr);
        // The context holds a plain pointer to a member of this fixture, which is about to be
        // destroyed.
        AfxGetProfilerContext().settings = nullptr;
        AfxGetResourceChain().Clear();
    }

    // The chart selection answers with the chart (OK) or with Cancel.
    static void QueueChartChoice(DWORD chart, bool ok = true) {
        // Captured by value, because the script runs after this function has returned.
        AfxQueueModalScript([chart, ok](CWnd& modal) {
            auto& dlg = dynamic_cast<CDlgSelectCgr&>(modal);
            if (!ok) {
                dlg.EndDialog(IDCANCEL);
                return;
            }
            CListBox* list = dlg.GetDlgItemAs<CListBox>(IDC_CGR_LIST);
            int index = -1;
            // The chart id is kept as item data, so the search depends neither on the list's order
            // nor on the chart's name.
            for (int i = 0; i < list->GetCount(); ++i)
                if (list->GetItemData(i) == chart) index = i;
            EXPECT_GE(index, 0) << "chart " << chart << " is not listed";
            // A missing chart still ends the dialog, so the failed expectation does not leave it
            // open.
            if (index < 0) {
                dlg.EndDialog(IDCANCEL);
                return;
            }
            list->SetCurSel(index);
            dlg.OnOK();
        });
    }

    // Declared before settings, which is given a pointer to env.user and so must be destroyed
    // first.
    ColorSettingsEnv env;
    CProfilerSettings settings{1};
};

TEST_F(MeasureChartTest, SimulatedColorimeterFillsTheGridOfThePrinterChart) {
    settings.SetColorimeterPort("sim");
    CXyzColorGridDoc doc;
    QueueChartChoice(CHART_PRINTER_CMYK);
    ASSERT_NE(MeasureFromCgrFile(doc, nullptr), 0);
    EXPECT_EQ(env.messages.AskedCount(), 0u);
    EXPECT_TRUE(doc.IsModified());
    ASSERT_NE(doc.GetGrid(), nullptr);
    const CColArrGrid& grid = *doc.GetGrid();
    ASSERT_TRUE(grid.IsValid());
    EXPECT_EQ(doc.GetGridDescId(), DWORD(CHART_PRINTER_CMYK));
    ASSERT_EQ(grid.GetCount(), 216u);
    // Each entry is the simulated print of its patch's device values, D50-normalised, 65535 = 1.0.
    const CGridDesc1& desc = *grid.GetDesc();
    // The first two patches, one in the middle and the last of 216. Row and column follow from the
    // patch number by division and remainder with the column count.
    for (int p : {0, 1, 107, 215}) {
        WORD values[CGridDesc1::kMaxChannels] = {};
        ASSERT_TRUE(desc.GetValue(p / desc.GetColumns(), p % desc.GetColumns(), values));
        double xyz[3];
        CSimChartColorimeter::PrintedXyz(values, desc.GetChannels(), xyz);
        WORD entry[3];
        ASSERT_TRUE(grid.GetColorAt(p, entry)) << p;
        // Fractions are cut, not rounded: a ratio of 0.5 gives 32767.5 and is stored as 32767.
        for (int c = 0; c < 3; ++c) EXPECT_EQ(entry[c], WORD(std::trunc(xyz[c] / COLORIMETER_D50[c] * 65535.0))) << p;
    }
    // The paper white is light and neutral; the darkest patch is dark.
    WORD white[3], black[3];
    // The indexes run from 0 to 5 on three axes, which gives the 216 entries; the highest corner
    // is the paper and the lowest the darkest patch.
    grid.GetColorFine(5, 5, 5, white);
    grid.GetColorFine(0, 0, 0, black);
    EXPECT_NEAR(white[0], 0.92 * 65535, 100);
    EXPECT_NEAR(white[2], 0.92 * 65535, 100);
    EXPECT_LT(black[1], 0.1 * 65535);
}

TEST_F(MeasureChartTest, ValuesAreClampedAndOneBoxTellsOfThoseAboveTheWhite) {
    settings.SetColorimeterPort("fake");
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // want belongs to patch 0 and wantRest to the others. 0.999999 gives 65534.93, stored as
    // 65534, and 0.25 gives 16383.75, stored as 16383. Values above 1 end at 65535, negative ones
    // and NaN at 0. Only values above the white bring a message, and a single one even when all 24
    // patches exceed it.
    struct Case {
        double first[3];
        double rest;
        WORD want[3];
        WORD wantRest;
        bool box;
    } cases[] = {
        {{1.0, 1.0, 1.0}, 0.5, {65535, 65535, 65535}, 32767, false},
        {{0.0, 0.999999, 1.0e-6}, 0.5, {0, 65534, 0}, 32767, false},
        {{1.2, 0.5, 1.5}, 1.1, {65535, 32767, 65535}, 65535, true},
        {{-0.1, 0.25, nan}, -3.0, {0, 16383, 0}, 0, false},
    };
    for (const Case& c : cases) {
        std::copy(c.first, c.first + 3, CFakeColorimeter::first);
        CFakeColorimeter::rest = c.rest;
        if (c.box) env.messages.Expect(IDS_CHART_ABOVE_WHITE, IDOK);
        // The recorder counts over the whole test, so each case is judged by the difference.
        const size_t before = env.messages.AskedCount();
        CXyzColorGridDoc doc;
        QueueChartChoice(kButtons);
        ASSERT_EQ(MeasureFromCgrFile(doc, nullptr), 1) << c.first[0];
        EXPECT_EQ(CFakeColorimeter::normalized, 1);
        EXPECT_EQ(env.messages.AskedCount() - before, c.box ? 1u : 0u) << c.first[0];
        WORD entry[3];
        ASSERT_TRUE(doc.GetGrid()->GetColorAt(0, entry));
        for (int k = 0; k < 3; ++k) EXPECT_EQ(entry[k], c.want[k]) << c.first[0] << " component " << k;
        // Patch 23 is the last of the chart, so the readings must have been converted to the end.
        ASSERT_TRUE(doc.GetGrid()->GetColorAt(23, entry));
        EXPECT_EQ(entry[1], c.wantRest) << c.rest;
    }
}

TEST_F(MeasureChartTest, NothingChangesWithoutAModelAChoiceOrAMeasurement) {
    auto old = std::make_unique<CColArrGrid>();
    ASSERT_TRUE(old->CreateFromDesc(ChartText(kNoButtons).c_str()));
    // Kept to compare identity later: the document must still hold this very grid, not an equal
    // copy.
    CColArrGrid* oldGrid = old.get();
    CXyzColorGridDoc doc;
    doc.SetData(std::move(old));
    // Cleared so that a set flag at the end can only come from one of the measuring attempts.
    doc.SetModifiedFlag(false);

    // A port no colorimeter serves: the operator is told, no model is used.
    settings.SetColorimeterPort("/dev/ttyS0");
    env.messages.Expect(IDS_COLORIMETER_UNSUPPORTED, IDOK);
    // TearDown demands that this script is used, so the chart selection opens even though the port
    // has no colorimeter.
    QueueChartChoice(kButtons);
    EXPECT_EQ(MeasureFromCgrFile(doc, nullptr), 0);
    ASSERT_EQ(env.messages.AskedCount(), 1u);
    EXPECT_NE(env.messages.Asked()[0].text.Find("/dev/ttyS0"), -1);

    settings.SetColorimeterPort("fake");
    QueueChartChoice(kButtons, false);
    EXPECT_EQ(MeasureFromCgrFile(doc, nullptr), 0);
    // Cancelling the selection stops before the colorimeter is asked for a reading.
    EXPECT_EQ(CFakeColorimeter::measured, 0);

    CFakeColorimeter::fail = true;
    QueueChartChoice(kButtons);
    EXPECT_EQ(MeasureFromCgrFile(doc, nullptr), 0);
    EXPECT_EQ(CFakeColorimeter::measured, 1);

    EXPECT_EQ(doc.GetGrid(), oldGrid);
    EXPECT_FALSE(doc.IsModified());
    // Still the one message about the port: neither the cancelled choice nor the failed
    // measurement adds another.
    EXPECT_EQ(env.messages.AskedCount(), 1u);
}

TEST_F(MeasureChartTest, ChartFlagsComeFromTheFirstWordAndAbsentFlagsAreSet) {
    // A resource of more than 76 bytes is read as far as its first word.
    ResBytesWriter res = NewResFile();
    // The word 6 has bits 2 and 4 set, so mask 1 must fail and mask 4 succeed. The 0xFF bytes
    // behind it would set bit 1 if they were taken into account.
    AppendResEntry(res, CHART_RES_FLAGS, "", 905, "", Word(6) + std::string(100, '\xFF'));
    AppendResEntry(res, CHART_RES_FLAGS, "", 906, "", std::string(1, '\x01'));
    auto bundle = std::make_shared<CResFile>();
    ASSERT_TRUE(bundle->LoadBytes(res.Str()));
    AfxGetResourceChain().Add(bundle);
    // A chart without flags counts as set even for mask 0, which no bit test could give. 65536 +
    // 902 would become 902 if cut to 16 bits and then find the flags word 0; the expected true
    // shows that it is treated as a chart without flags.
    struct Case {
        DWORD chart;
        WORD mask;
        bool set;
    } cases[] = {
        {kButtons, 1, true}, {kButtons, 2, false}, {kNoButtons, 1, false}, {kNoFlags, 1, true}, {kNoFlags, 0, true},
        {905, 1, false},     {905, 4, true},       {906, 1, true},         {65536 + kNoButtons, 1, true},
    };
    for (const Case& c : cases) EXPECT_EQ(ChartFlagSet(c.chart, c.mask), c.set) << c.chart << " mask " << c.mask;
}

// A grid of the chart with patches 0 (the paper white) and 5 measured.
std::unique_ptr<CColArrGrid> MeasuredGrid(DWORD chart) {
    auto grid = std::make_unique<CColArrGrid>();
    if (!grid->CreateFromDesc(ChartText(chart).c_str())) return nullptr;
    const WORD white[3] = {58981, 60293, 59636}, patch[3] = {20000, 21000, 15000};
    grid->SetColorAt(0, white);
    grid->SetColorAt(5, patch);
    // Marked valid although 22 of the 24 patches have no colour, so the table shows both measured
    // and grey buttons.
    grid->SetValid(true);
    return grid;
}

TEST_F(MeasureChartTest, PatchTableHasButtonsAsTheChartFlagsSay) {
    struct Case {
        DWORD chart;
        bool buttons;
    } cases[] = {{kButtons, true}, {kNoButtons, false}, {kNoFlags, true}};
    for (const Case& c : cases) {
        std::unique_ptr<CColArrGrid> grid = MeasuredGrid(c.chart);
        ASSERT_NE(grid, nullptr);
        bool ran = false;
        // Capturing by reference works because ShowPatchTable runs the dialog before it returns,
        // while c and ran still exist.
        AfxQueueModalScript([&](CWnd& modal) {
            auto& dlg = dynamic_cast<CPatchTableDlg&>(modal);
            ran = true;
            EXPECT_EQ(dlg.GetPatchCount(), 24);
            CColorButton* first = dlg.GetPatchButton(0);
            // Without buttons the table still reports its 24 patches; only the button pointer is
            // null.
            EXPECT_EQ(first != nullptr, c.buttons) << c.chart;
            if (first) {
                EXPECT_TRUE(first->IsWindow());
                EXPECT_EQ(first->GetDlgCtrlID(), IDC_PATCH_BUTTON_FIRST);
                ASSERT_NE(dlg.GetPatchButton(23), nullptr);
                // Control ids are consecutive: patch i has the first id plus i.
                EXPECT_EQ(dlg.GetPatchButton(23)->GetDlgCtrlID(), IDC_PATCH_BUTTON_FIRST + 23);
                // Unmeasured patches stay grey; measured ones show their colour on the monitor
                // (sRGB in the test settings), the paper white as white.
                EXPECT_EQ(dlg.GetPatchButton(1)->GetColor(), 0xC0C0C0u);
                EXPECT_NE(dlg.GetPatchButton(5)->GetColor(), 0xC0C0C0u);
                const COLORREF white = dlg.GetPatchButton(0)->GetColor();
                // The stored white is only about 0.90 to 0.92 of full scale, so 250 or more shows
                // that colours are scaled to the paper. The margin allows for rounding in the
                // conversion.
                EXPECT_GE(std::min({GetRValue(white), GetGValue(white), GetBValue(white)}), 250u) << std::hex << white;
            }
            dlg.EndDialog(IDOK);
        });
        ShowPatchTable(*grid, nullptr);
        // The checks sit inside the script, so without this one a table that never opened would
        // pass them all unnoticed.
        EXPECT_TRUE(ran) << c.chart;
    }
}

TEST_F(MeasureChartTest, ChartWithoutPatchTableTemplateTellsSo) {
    std::unique_ptr<CColArrGrid> grid = MeasuredGrid(kNoTable);
    ASSERT_NE(grid, nullptr);
    // No modal script is queued here, because the message takes the place of the dialog.
    env.messages.Expect(IDS_NO_PATCH_TABLE, IDOK);
    ShowPatchTable(*grid, nullptr);
    ASSERT_EQ(env.messages.AskedCount(), 1u);
    EXPECT_EQ(env.messages.Asked()[0].Icon(), MB_ICONEXCLAMATION);
}

}  // namespace
