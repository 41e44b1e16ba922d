/*
 * Runs the patch table dialog modelessly over a chart built in memory and reads back what it
 * shows. The fixture loads the resource bundle, points the shared profiler context at its own
 * settings and undoes both afterwards. A test hands patch values to the dialog before its window
 * is created, picks cells through messages to the grid, and compares the text fields, the current
 * patch number and the button colours. The values field is parsed back into numbers, so its
 * wording is checked along with its figures.
 */
#include "profiler/app/patch_table_dlg.h"

#include <gtest/gtest.h>

#include <QApplication>

#include <array>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/res_chain.h"
#include "platform/measure/grid_desc.h"
#include "profiler/app/profiler_settings.h"
#include "profiler/app/profiler_context.h"
#include "resources/huel7/measure_chart_ids.h"
#include "tests/colormgmt/color_settings_env.h"

namespace {

// A CMYK chart of 4 rows and 6 columns; patch i prints cyan 10 i and black i.
std::string ChartText() {
    std::string text = "CGR1\nid 901\nname Test chart\nrows 4\ncolumns 6\nchannels 4\n";
    // The largest inks are 230 and 23, at patch 23, so the values stay within a byte and no two
    // patches share the same ones.
    for (int i = 0; i < 24; ++i) text += "P 2 " + std::to_string(i) + " 0 0 " + std::to_string(10 * i) + " 0 0 " + std::to_string(i) + "\n";
    return text;
}

struct Shown {
    double x, y, z, L, a, b;
};

class PatchTableDlgTest : public ::testing::Test {
protected:
    void SetUp() override {
        CString error;
        AfxGetResourceChain().Clear();
        ASSERT_TRUE(AfxGetResourceChain().AddFile(CALDERINE_HUEL7_BUNDLE, &error)) << error.c_str();
        settings.SetIniFileName(GetMainIniPath());
        settings.SetUserSettings(env.user.get());
        AfxGetProfilerContext().settings = &settings;
        ASSERT_TRUE(desc.IsValid()) << desc.GetError().c_str();
    }
    void TearDown() override {
        // The context holds a bare pointer to a member of the fixture, so it is cleared here,
        // before the members are destroyed.
        AfxGetProfilerContext().settings = nullptr;
        AfxGetResourceChain().Clear();
    }

    // A modeless table with the grid's first notification taken.
    std::unique_ptr<CPatchTableDlg> Open(const std::vector<std::pair<unsigned, std::array<double, 3>>>& patches) {
        auto dlg = std::make_unique<CPatchTableDlg>(4, 6, 1, IDC_PATCH_BUTTON_FIRST, nullptr, 0, IDD_PATCH_TABLE, nullptr,
                                                    &desc);
        // Values go in before Create, because the grid's first notification already makes the
        // dialog show patch 0.
        for (const auto& [index, v] : patches) dlg->SetPatchValue(index, v.data());
        if (!dlg->Create(IDD_PATCH_TABLE, nullptr)) return nullptr;
        QApplication::processEvents();
        return dlg;
    }
    static CString Text(CPatchTableDlg& dlg, int id) {
        CString text;
        dlg.GetDlgItemText(id, text);
        return text;
    }
    static Shown Values(CPatchTableDlg& dlg) {
        Shown s{};
        const CString text = Text(dlg, IDC_PATCH_VALUES);
        EXPECT_EQ(std::sscanf(text.c_str(), "XYZ: %lf %lf %lf\r\nLab: %lf %lf %lf", &s.x, &s.y, &s.z, &s.L, &s.a, &s.b), 6)
            << text.c_str();
        return s;
    }
    // The grid selects a cell as a click would.
    static LRESULT SelectInGrid(CPatchTableDlg& dlg, int row, int column) {
        // The row travels in the low word and the column in the high word; the shift binds tighter
        // than the or. Row 2, column 0 gives 2, and row 0, column 1 gives 0x10000.
        return dlg.GetGridCtl().SendMessage(GCM_SELECTCELL, 0, LPARAM(row | column << 16));
    }

    ColorSettingsEnv env;
    CProfilerSettings settings{1};
    CGridDesc1 desc{ChartText().c_str()};
};

TEST_F(PatchTableDlgTest, GridCellsSelectTheirPatchesAndOtherNotificationsAreIgnored) {
    std::unique_ptr<CPatchTableDlg> dlg = Open({{0, {0.93, 0.95, 0.85}}});
    ASSERT_NE(dlg, nullptr) << "the table did not open";
    // The grid's answer to the first selection shows patch 0 at once.
    EXPECT_EQ(Text(*dlg, IDC_PATCH_DEVICE), "   CMYK:   0   0   0   0");
    EXPECT_FALSE(dlg->GetDlgItem(IDCANCEL)->IsWindowVisible());
    EXPECT_NE(dlg->GetWindowText().Find(" - Test chart"), -1);

    // Patches run along the rows, so the number is row * 6 + column: row 3, column 5 is 23. Device
    // values appear as whole percent of 255 with the fraction dropped: patch 12 has black 12,
    // which is 4.7 percent and shows as 4, and cyan 120, which shows as 47.
    struct Case {
        int row, column;
        unsigned patch;
        const char* device;
    } cases[] = {
        {2, 0, 12, "   CMYK:  47   0   0   4"},  // cell 2
        {3, 5, 23, "   CMYK:  90   0   0   9"},
        {0, 1, 1, "   CMYK:   3   0   0   0"},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(SelectInGrid(*dlg, c.row, c.column));
        EXPECT_EQ(dlg->GetCurrentPatch(), c.patch) << c.row << "," << c.column;
        EXPECT_EQ(Text(*dlg, IDC_PATCH_DEVICE), c.device);
    }
    const CString shown = Text(*dlg, IDC_PATCH_VALUES);
    // Row 4 and column 6 are each one past the end of the chart. The refusal must leave both the
    // selection and the shown values alone.
    EXPECT_FALSE(SelectInGrid(*dlg, 4, 0));
    EXPECT_FALSE(SelectInGrid(*dlg, 0, 6));
    for (UINT code : {24u, 0xFFFFu, GCN_SETFOCUS, GCN_KILLFOCUS}) dlg->OnCommand(MAKEWPARAM(IDC_PATCH_GRID, code), 0);
    EXPECT_EQ(dlg->GetCurrentPatch(), 1u);
    EXPECT_EQ(Text(*dlg, IDC_PATCH_VALUES), shown);
    dlg->DestroyWindow();
}

TEST_F(PatchTableDlgTest, PaperWhiteShowsL100UnlessLabIsAbsolute) {
    for (int absolute : {0, 1}) {
        env.user->PutInt(IniHuelShowLabAbsolute, absolute);
        std::unique_ptr<CPatchTableDlg> dlg = Open({{0, {0.93, 0.95, 0.85}}, {5, {0.2, 0.2, 0.2}}});
        ASSERT_NE(dlg, nullptr);
        Shown white = Values(*dlg);
        // The fractions are scaled by the D50 white, 96.42, 100 and 82.49, whatever the Lab
        // setting is. Only the Lab line depends on that setting.
        EXPECT_NEAR(white.x, 0.93 * 96.42, 0.006);
        EXPECT_NEAR(white.y, 95.0, 0.006);
        EXPECT_NEAR(white.z, 0.85 * 82.49, 0.006);
        if (absolute) {
            // For Y = 0.95 this is about 98.03, so it is clearly apart from the 100 of the
            // relative case.
            EXPECT_NEAR(white.L, 116.0 * std::cbrt(0.95) - 16.0, 0.02);
            EXPECT_GT(white.b, 1.0);  // yellower than D50
        } else {
            EXPECT_DOUBLE_EQ(white.L, 100.0);
            EXPECT_DOUBLE_EQ(white.a, 0.0);
            EXPECT_DOUBLE_EQ(white.b, 0.0);
        }
        // Without a monitor link the colours are black.
        EXPECT_EQ(dlg->GetCurrentColorButton().GetColor(), 0u);
        dlg->DestroyWindow();
    }
}

// Patch 0 would serve as the paper white, but here it has no value. Patch 1 equals D50 and must
// still reach L 100, which it would not if the empty patch were taken as white.
TEST_F(PatchTableDlgTest, UnsetFirstPatchKeepsTheD50White) {
    std::unique_ptr<CPatchTableDlg> dlg = Open({{1, {1.0, 1.0, 1.0}}});
    ASSERT_NE(dlg, nullptr);
    Shown unset = Values(*dlg);
    EXPECT_DOUBLE_EQ(unset.y, 0.0);
    EXPECT_DOUBLE_EQ(unset.L, 0.0);
    ASSERT_TRUE(SelectInGrid(*dlg, 0, 1));
    Shown d50 = Values(*dlg);
    EXPECT_DOUBLE_EQ(d50.L, 100.0);
    EXPECT_DOUBLE_EQ(d50.a, 0.0);
    // An unset patch has a grey button, while a set one is black here because there is no monitor
    // link; the two states stay distinguishable.
    EXPECT_EQ(dlg->GetPatchButton(0)->GetColor(), 0xC0C0C0u);
    EXPECT_EQ(dlg->GetPatchButton(1)->GetColor(), 0u);
    dlg->DestroyWindow();
}

}  // namespace
