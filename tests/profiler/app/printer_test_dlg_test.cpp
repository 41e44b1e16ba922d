/*
 * Drives the printer test dialog by setting edit texts and clicking the grid mode box, then reads
 * back texts, swatch colours and enabled states. The world, a document generated with 9 points per
 * axis and its two tables are built once and shared by the tests. Each test gets its own model and
 * dialog. The model is handed over to the dialog, while the fixture keeps a plain pointer to it,
 * to ask for expected values or to change its search budget.
 */
#include "profiler/app/printer_test_dlg.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>

#include <cstdlib>
#include <memory>
#include <string>

#include "resources/huel7/printer_test_ids.h"
#include "tests/profiler/app/printer_test_fixture.h"

namespace {

class PrinterTestDlgTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        world = new PrinterTestWorld;
        doc = new COutputProfDoc;
        // Leaving here keeps both table pointers null, so the assertions in SetUp fail each test
        // before a null table is dereferenced.
        if (!PrinterTestWorld::MakeGenerated(*doc, 9)) return;
        b2a0 = PrinterTestWorld::TagFunction(*doc->GetProfile(), IccSignature("B2A0")).release();
        gamt = PrinterTestWorld::TagFunction(*doc->GetProfile(), IccSignature("gamt")).release();
    }
    static void TearDownTestSuite() {
        delete b2a0;
        delete gamt;
        delete doc;
        delete world;
    }
    void SetUp() override {
        ASSERT_NE(b2a0, nullptr);
        ASSERT_NE(gamt, nullptr);
        auto owned = std::make_unique<CPrinterTestModel>(*doc->GetXyzGrid(), 9, *b2a0, *gamt, 100);
        ASSERT_TRUE(owned->IsValid());
        // Taken before the move, because owned is null afterwards; the object itself stays where
        // it is.
        model = owned.get();
        dlg = std::make_unique<CPrinterTestDlg>(std::move(owned), nullptr);
        ASSERT_TRUE(dlg->Create(IDD_PRINTER_TEST, nullptr)) << dlg->GetCreateError().c_str();
    }
    void TearDown() override {
        // TearDown also runs when an assertion ended SetUp early, so there may be no dialog yet.
        if (dlg) dlg->DestroyWindow();
        dlg.reset();
    }

    std::string Text(int id) const {
        CString text;
        dlg->GetDlgItemText(id, text);
        return text.c_str();
    }
    int Number(int id) const { return std::atoi(Text(id).c_str()); }
    // The tests read the results straight after this call without processing events, so the dialog
    // has to update while the text is being set.
    void Type(int id, const char* text) { dlg->SetDlgItemText(id, text); }
    void ClickGridMode() {
        auto* box = qobject_cast<QAbstractButton*>(dlg->GetDlgItemWidget(IDC_PT_GRID_MODE));
        ASSERT_NE(box, nullptr);
        box->click();
        QApplication::processEvents();
    }
    bool Enabled(int id) const { return dlg->GetDlgItem(id)->IsWindowEnabled() != FALSE; }

    static inline PrinterTestWorld* world = nullptr;
    static inline COutputProfDoc* doc = nullptr;
    static inline CFunc_8Tab3Mft* b2a0 = nullptr;
    static inline CFunc_8Tab3Mft* gamt = nullptr;
    CPrinterTestModel* model = nullptr;
    std::unique_ptr<CPrinterTestDlg> dlg;
};

TEST_F(PrinterTestDlgTest, OpensOnBlackWithTheVolumeAndTheMonitorSwatches) {
    EXPECT_EQ(Text(IDC_PT_REQ_L), "   0");
    EXPECT_EQ(Text(IDC_PT_REQ_C), "   0");
    EXPECT_NE(Text(IDC_PT_CLIP_L), "");
    EXPECT_EQ(std::atof(Text(IDC_PT_VOLUME).c_str()), model->GetVolume());
    EXPECT_GT(model->GetVolume(), 0.0);
    Type(IDC_PT_L, "100");
    // The configuration's monitor profile is sRGB: the paper white shows white.
    const COLORREF white = dlg->GetRequestedButton().GetColor();
    for (int shift : {0, 8, 16}) EXPECT_GE((white >> shift) & 0xFF, 250u) << std::hex << white;
    EXPECT_NE(dlg->GetPrintedButton().GetColor(), 0u);
    EXPECT_NE(dlg->GetClippedButton().GetColor(), 0u);
}

TEST_F(PrinterTestDlgTest, TypedLabIsClampedAndChromaAndHueRewriteAAndB) {
    struct Step {
        int edit;
        const char* typed;
        int control;
        const char* shown;
    } steps[] = {
        {IDC_PT_L, "150", IDC_PT_REQ_L, " 100"},
        {IDC_PT_A, "-200", IDC_PT_REQ_A, "-128"},
        {IDC_PT_A, "10", IDC_PT_REQ_C, "  10"},
        {IDC_PT_C, "50", IDC_PT_REQ_A, "  50"},
        {IDC_PT_H, "90", IDC_PT_REQ_A, "   0"},
        {IDC_PT_L, "60", IDC_PT_REQ_B, "  50"},
    };
    // The steps share one dialog and build on each other: a = 10 with b = 0 shows chroma 10,
    // chroma 50 stretches a to 50, and hue 90 turns that into a = 0, b = 50, which the last
    // lightness change leaves alone.
    for (const Step& s : steps) {
        Type(s.edit, s.typed);
        EXPECT_EQ(Text(s.control), s.shown) << s.edit << " <- " << s.typed;
    }
    // The hue wrote a and b into their edits and spins.
    EXPECT_EQ(Number(IDC_PT_A), 0);
    EXPECT_EQ(Number(IDC_PT_B), 50);
    EXPECT_EQ(dlg->GetRequested().L, 60);
}

TEST_F(PrinterTestDlgTest, GridModeWalksTheTableAndLabModeTakesTheColourBack) {
    Type(IDC_PT_L, "50");
    Type(IDC_PT_A, "20");
    ClickGridMode();
    ASSERT_TRUE(dlg->IsGridMode());
    int indices[3];
    model->RequestedToGridIndices({50, 20, 0}, indices);
    EXPECT_EQ(Number(IDC_PT_L), indices[0]);
    EXPECT_EQ(Number(IDC_PT_A), indices[1]);
    EXPECT_FALSE(Enabled(IDC_PT_C));
    EXPECT_FALSE(Enabled(IDC_PT_H_SPIN));

    Type(IDC_PT_L, "9");  // past the last point of 9: taken as 8
    EXPECT_EQ(Number(IDC_PT_REQ_L), model->GridIndexToRequested(0, 8));
    Type(IDC_PT_A, "4");
    EXPECT_EQ(Number(IDC_PT_REQ_A), model->GridIndexToRequested(1, 4));
    // Kept before the mode changes, because the edits now hold grid indices and must hold these
    // Lab values after the click.
    const std::string L = Text(IDC_PT_REQ_L), a = Text(IDC_PT_REQ_A);

    ClickGridMode();
    EXPECT_FALSE(dlg->IsGridMode());
    EXPECT_EQ(Number(IDC_PT_L), std::atoi(L.c_str()));
    EXPECT_EQ(Number(IDC_PT_A), std::atoi(a.c_str()));
    EXPECT_EQ(Text(IDC_PT_REQ_L), L);
    EXPECT_TRUE(Enabled(IDC_PT_C));
}

TEST_F(PrinterTestDlgTest, AColourWithoutDevicePointReplacesTheLastValues) {
    Type(IDC_PT_L, "60");
    ASSERT_NE(Text(IDC_PT_DEV_1), "-");
    ASSERT_NE(Text(IDC_PT_PRINT_L), "-");
    // With no budget the search finds no device point, so the values checked above must give way
    // to dashes.
    model->SetSearchBudget(0);
    Type(IDC_PT_L, "61");
    for (int id : {IDC_PT_DEV_1, IDC_PT_BOX_2, IDC_PT_INK_1, IDC_PT_PRINT_L, IDC_PT_OUTSIDE_CLIPPED})
        EXPECT_EQ(Text(id), "-") << id;
    EXPECT_EQ(Text(IDC_PT_CLIP_L), "  61");
}

}  // namespace
