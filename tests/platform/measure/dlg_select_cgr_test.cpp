// The chart selection dialog: which charts it lists, what it reports, and an empty choice.
#include "platform/measure/dlg_select_cgr.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/base/message_service.h"
#include "platform/ui/combo_box.h"
#include "tests/platform/base/res_fixture.h"
#include "tests/platform/measure/measure_settings_stub.h"

namespace {

// A null name leaves out the name line. The fine grid F 2 makes 2 x 2 x 2 = 8 patches, which just
// fills the 2 rows of 4 columns.
std::string Chart(unsigned id, const char* name) {
    std::string text = "CGR1\nid " + std::to_string(id) + "\n";
    if (name) text += std::string("name ") + name + "\n";
    return text + "rows 2\ncolumns 4\nchannels 4\nF 2\n";
}

// The id of the resource entry is given apart from the chart text, so a test can make it disagree
// with the id inside the text.
std::shared_ptr<CResFile> Bundle(const std::vector<std::pair<uint16_t, std::string>>& charts) {
    ResBytesWriter res = NewResFile();
    for (const auto& [id, text] : charts) AppendResEntry(res, CHART_RES_DESC, "", id, "", text);
    auto bundle = std::make_shared<CResFile>();
    // ASSERT_TRUE returns without a value and so cannot be used in a function that returns one.
    EXPECT_TRUE(bundle->LoadBytes(res.Str()));
    return bundle;
}

// The resource chain belongs to the process, so it is emptied before and after each test;
// otherwise charts added by one test would be listed in the next.
class DlgSelectCgrTest : public ::testing::Test {
protected:
    void SetUp() override {
        CString error;
        AfxGetResourceChain().Clear();
        ASSERT_TRUE(AfxGetResourceChain().AddFile(CALDERINE_MEASURE_BUNDLE, &error)) << error.c_str();
    }
    void TearDown() override { AfxGetResourceChain().Clear(); }

    static CString Text(CDialog& dlg, int id) {
        CString text;
        dlg.GetDlgItemText(id, text);
        return text;
    }

    CMessageRecorder messages;
    // Declared after the recorder it refers to, so it is destroyed first and never outlives it.
    CScopedMessageService service{messages};
    CMeasureSettingsStub settings;
};

TEST_F(DlgSelectCgrTest, ListsTheReadableChartsOnceAndReportsTheChoice) {
    // Two entries must not be listed: 9, whose text carries id 10, and 11, whose chart text is
    // incomplete.
    AfxGetResourceChain().Add(Bundle({{9, Chart(10, "Wrong id")},
                                      {7, Chart(7, nullptr)},
                                      {11, "CGR1\nrows 2\n"},
                                      {5, Chart(5, "Alpha")}}));
    // Id 5 occurs in both bundles. The list shows it once as "Alpha", so the bundle added first
    // wins.
    AfxGetResourceChain().Add(Bundle({{5, Chart(5, "Shadowed")}, {3, Chart(3, "Gamma")}}));
    // The 101 replaces the prompt of the dialog template; the other test passes 0 and keeps the
    // template's own. The last argument is the id of the chart selected at the start.
    CDlgSelectCgr dlg(nullptr, settings, 100, 101, 7);
    ASSERT_TRUE(dlg.Create(100)) << dlg.GetCreateError().c_str();
    // The ids come out in ascending order across both bundles, not in the order of the entries,
    // and the list box rows follow the same order.
    EXPECT_EQ(dlg.GetChartIds(), (std::vector<DWORD>{3, 5, 7}));
    CListBox* list = dlg.GetDlgItemAs<CListBox>(IDC_CGR_LIST);
    ASSERT_EQ(list->GetCount(), 3);
    // A chart without a name is listed by its id.
    const char* names[] = {"Gamma", "Alpha", "Chart 7"};
    for (int i = 0; i < 3; ++i) {
        CString name;
        list->GetText(i, name);
        EXPECT_EQ(name, names[i]);
    }
    EXPECT_EQ(Text(dlg, IDC_CGR_PROMPT), "Pick one");
    EXPECT_EQ(list->GetCurSel(), 2);  // the initial chart
    EXPECT_EQ(Text(dlg, IDC_CGR_INFO), "2 rows, 4 columns, 4 channels");
    // Row 1 stands for id 5, so OnOK has to turn the list position back into a chart id.
    list->SetCurSel(1);
    dlg.OnOK();
    EXPECT_EQ(dlg.GetChartId(), 5u);
    EXPECT_EQ(messages.AskedCount(), 0u);
    dlg.DestroyWindow();
}

TEST_F(DlgSelectCgrTest, WithoutChartsOkIsDisabled) {
    AfxGetResourceChain().Add(Bundle({{4, "not a chart"}}));
    CDlgSelectCgr dlg(nullptr, settings, 100, 0, 0);
    ASSERT_TRUE(dlg.Create(100));
    EXPECT_TRUE(dlg.GetChartIds().empty());
    EXPECT_EQ(Text(dlg, IDC_CGR_PROMPT), "Template prompt");
    EXPECT_EQ(Text(dlg, IDC_CGR_INFO), "No chart");
    EXPECT_FALSE(dlg.GetDlgItem(IDOK)->IsWindowEnabled());
    // Called directly, past the disabled button: without a selection OnOK must neither close the
    // dialog nor report an id.
    dlg.OnOK();
    EXPECT_EQ(dlg.GetChartId(), 0u);
    EXPECT_TRUE(dlg.IsWindow());
    dlg.DestroyWindow();
}

}  // namespace
