/*
 * Runs RunPrinterTest on whole documents and checks both outcomes: over a generated profile the
 * dialog opens, and a document lacking something the test needs gets one message and the result 0.
 * A modal script queued before the call plays the operator, and the message service in the
 * fixture's world holds the expected messages. The script is used up when a modal opens, so one
 * still queued after the call proves that no dialog came up.
 */
#include "profiler/app/printer_test.h"

#include <gtest/gtest.h>

#include <memory>

#include "profiler/app/printer_test_dlg.h"
#include "resources/huel7/printer_test_ids.h"
#include "tests/profiler/app/printer_test_fixture.h"

namespace {

class PrinterTestLaunchTest : public ::testing::Test {
protected:
    // The dialog, should it open, says so and closes.
    void QueueDialog() {
        AfxQueueModalScript([this](CWnd& modal) {
            opened = dynamic_cast<CPrinterTestDlg*>(&modal) != nullptr;
            CString shown;
            modal.GetDlgItemText(IDC_PT_REQ_L, shown);
            shownL = shown.c_str();
            static_cast<CDialog&>(modal).EndDialog(IDCANCEL);
        });
    }

    PrinterTestWorld world;
    bool opened = false;
    std::string shownL;
};

TEST_F(PrinterTestLaunchTest, GeneratedProfileOpensTheTest) {
    COutputProfDoc doc;
    ASSERT_TRUE(PrinterTestWorld::MakeGenerated(doc, 9));
    // The script has to be queued first, because RunPrinterTest does not return until the dialog
    // has closed.
    QueueDialog();
    EXPECT_EQ(RunPrinterTest(nullptr, doc), IDCANCEL);
    EXPECT_TRUE(opened);
    EXPECT_EQ(shownL, "   0");
    EXPECT_EQ(world.env.messages.AskedCount(), 0u);
}

TEST_F(PrinterTestLaunchTest, MissingTablesSizeOrChartRefuseWithAMessage) {
    COutputProfDoc fresh, generated;
    ASSERT_TRUE(fresh.OnNewDocument());
    ASSERT_TRUE(PrinterTestWorld::MakeGenerated(generated, 9));
    struct Case {
        const char* name;
        void (*prepare)(COutputProfDoc&);
        bool useFresh;
        unsigned message;
    } cases[] = {
        {"never generated", [](COutputProfDoc&) {}, true, IDS_PT_NO_TABLES},
        {"no table size", [](COutputProfDoc& d) { d.SetClutSizes(9, 0, 9, 9, 9, 5); }, false, IDS_PT_GRID_SIZE},
        {"one point", [](COutputProfDoc& d) { d.SetClutSizes(9, 1, 9, 9, 9, 5); }, false, IDS_PT_GRID_SIZE},
        {"chart without measurements",
         [](COutputProfDoc& d) {
             d.SetClutSizes(9, 9, 9, 9, 9, 5);
             d.GetXyzGrid()->GetAt(3)->m_flags = 0;
         },
         false, IDS_PT_CHART_INCOMPLETE},
        {"no chart", [](COutputProfDoc& d) { d.SetSlot(1, std::make_unique<CXyzColorGridDoc>()); }, false, IDS_PT_NO_CHART},
    };
    // The cases share the generated document and their changes add up, so their order matters. The
    // chart case sets the second size back to 9, since the 1 left by the case before would still
    // be refused for its grid size.
    for (const Case& c : cases) {
        COutputProfDoc& doc = c.useFresh ? fresh : generated;
        c.prepare(doc);
        world.env.messages.Expect(c.message, IDOK);
        QueueDialog();
        EXPECT_EQ(RunPrinterTest(nullptr, doc), 0) << c.name;
        EXPECT_FALSE(opened) << c.name;
        EXPECT_TRUE(AfxHasModalScript()) << c.name;
        // The refused run left its script queued; without clearing it, the scripts would pile up
        // from case to case.
        AfxClearModalScripts();
        EXPECT_EQ(world.env.messages.Remaining(), 0u) << c.name;
    }
}

}  // namespace
