// The printer profile wizard end to end over its real pages: measuring the simulated chart, keeping
// and loading XYZ grid files, the intent, the media record, the test and the Lab-to-CMYK export.
#include "profiler/app/printer_pr_sh.h"

#include <lcms2.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QMetaObject>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/base/archive.h"
#include "platform/base/file.h"
#include "platform/color/func_8_tab3_mft.h"
#include "platform/color/icc_profile.h"
#include "platform/measure/dlg_select_cgr.h"
#include "platform/media/media_store.h"
#include "platform/ui/dialog_service.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/modal_script.h"
#include "profiler/app/intent_dlg.h"
#include "profiler/app/measure_chart.h"
#include "profiler/app/patch_table_dlg.h"
#include "profiler/app/printer_test_launch.h"
#include "profiler/app/tag_mft_func.h"
#include "profiler/engine/col_arr_grid.h"
#include "profiler/engine/data_docs.h"
#include "profiler/engine/icc_profile_gen.h"
#include "profiler/engine/prof_docs.h"
#include "profiler/engine/prof_user_parms.h"
#include "resources/huel7/measure_chart_ids.h"
#include "resources/huel7/printer_wizard_ids.h"
#include "tests/profiler/app/wizard_fixture.h"
#include "tests/profiler/engine/synthetic_printer.h"

namespace {

// What the last test run was given.
struct TestRun {
    int calls = 0;
    PrinterTestInputs inputs;
};
// Global because the runner is installed as a plain function pointer and cannot carry a test's
// state. A test that reads it has to reset it first.
TestRun g_testRun;

// Stands in for the real test dialog. The 1 it returns differs from the 0 that RunPrinterTest
// gives when no runner is installed. The copied inputs still point into the document, so they are
// good only while that document and its grid live.
int RecordTestRun(CWnd*, const PrinterTestInputs& inputs) {
    ++g_testRun.calls;
    g_testRun.inputs = inputs;
    return 1;
}

// Each test drives a real CPrinterPrSh over doc, with files kept in the folders of the base
// fixture. A step that opens a modal dialog needs its script queued before the click or button
// press, because the dialog runs inside that call. Messages are announced beforehand in the same
// way, through env.messages.
class PrinterWizardTest : public WizardTest {
protected:
    void SetUp() override {
        WizardTest::SetUp();
        settings.SetColorimeterPort("sim");
        AfxClearModalScripts();
        ASSERT_TRUE(doc.OnNewDocument());
    }
    // A script left over means that a dialog the test counted on never opened, so it fails the
    // test; clearing it then keeps it out of the next one. The media store is handed a null user
    // before the base fixture goes, as a test may have given it env.user.
    void TearDown() override {
        EXPECT_FALSE(AfxHasModalScript()) << "a queued modal script was not used";
        AfxClearModalScripts();
        CString none = "x";
        InitializeDescRecord(nullptr, none, nullptr);
        WizardTest::TearDown();
    }

    // The chart selection answers with the printer chart.
    static void QueueChartChoice() {
        // The chart is found by its item data, so neither its position in the list nor its text
        // matters. A different dialog makes the reference cast throw instead of being answered by
        // mistake.
        AfxQueueModalScript([](CWnd& modal) {
            auto& dlg = dynamic_cast<CDlgSelectCgr&>(modal);
            CListBox* list = dlg.GetDlgItemAs<CListBox>(IDC_CGR_LIST);
            for (int i = 0; i < list->GetCount(); ++i)
                if (list->GetItemData(i) == CHART_PRINTER_CMYK) list->SetCurSel(i);
            dlg.OnOK();
        });
    }
    // The intent dialog: the button it opened on goes to shown; then button (or Cancel).
    static void QueueIntent(int button, int* shown, bool ok = true) {
        // The script runs after this method has returned, so shown must point to a variable that
        // outlives the dialog. It is left untouched when none of the three buttons is checked,
        // which is why callers start it at -1.
        AfxQueueModalScript([button, shown, ok](CWnd& modal) {
            auto& dlg = dynamic_cast<CIntentDlg&>(modal);
            for (int b = 0; b < 3; ++b)
                if (dlg.IsDlgButtonChecked(IDC_INTENT_FIRST + b) == BST_CHECKED) *shown = b;
            // Cancelling leaves before the new button is set, so button has no effect when ok is
            // false.
            if (!ok) {
                dlg.OnCancel();
                return;
            }
            dlg.CheckRadioButton(IDC_INTENT_FIRST, IDC_INTENT_FIRST + 2, IDC_INTENT_FIRST + button);
            dlg.OnOK();
        });
    }
    static void Click(CWnd& page, int id) { qobject_cast<QAbstractButton*>(page.GetDlgItemWidget(id))->click(); }
    // Picks a list entry as a user would. Qt does not emit activated when the index is set from
    // code, so the signal is invoked by hand, and directly, so that the page has reacted before
    // this returns. A missing entry ends this helper but not the calling test.
    static void Choose(CWnd& page, const QString& text) {
        auto* list = qobject_cast<QComboBox*>(page.GetDlgItemWidget(IDC_WIZ_FILES));
        const int index = list->findText(text);
        ASSERT_GE(index, 0) << text.toStdString();
        list->setCurrentIndex(index);
        QMetaObject::invokeMethod(list, "activated", Qt::DirectConnection, Q_ARG(int, index));
    }
    // Qt reports a widget as hidden while its parent is hidden, so a true answer also needs the
    // page itself to be on show. Ask this of the active page.
    static bool Visible(CWnd& page, int id) { return page.GetDlgItemWidget(id)->isVisible(); }
    static bool Checked(CWnd& page, int id) { return page.IsDlgButtonChecked(id) == BST_CHECKED; }
    // Back from the last page, whose Finish text hides the Back button: the page's answer, then the
    // move the sheet makes with it.
    static void BackFromLastPage(CPrinterPrSh& sheet) {
        const LRESULT to = sheet.m_page4.OnWizardBack();
        ASSERT_EQ(to, LRESULT(IDD_XYZ_GRID1));
        ASSERT_TRUE(sheet.SetActivePage(&sheet.m_page2));
    }

    // A measurement of the synthetic printer, stored as an XYZ grid file of the document folder.
    void StoreGridFile(const char* name) {
        CXyzColorGridDoc grid;
        ASSERT_TRUE(grid.OnNewDocument());
        auto colors = std::make_unique<CColArrGrid>();
        ASSERT_TRUE(CSyntheticPrinter::MeasureChart(*colors, 4, 5));
        grid.SetData(std::move(colors));
        grid.SetDescription("Synthetic chart");
        ASSERT_TRUE(grid.OnSaveDocument(DocFile(std::string(name) + ".XyzCgr").c_str()));
    }
    // A printer document with that grid, generated with small tables and stored under name.
    void StoreGeneratedDoc(const char* name) {
        COutputProfDoc stored;
        ASSERT_TRUE(stored.OnNewDocument());
        auto colors = std::make_unique<CColArrGrid>();
        ASSERT_TRUE(CSyntheticPrinter::MeasureChart(*colors, 4, 5));
        static_cast<CXyzColorGridDoc*>(stored.GetSlot(1))->SetData(std::move(colors));
        stored.SetGridMeasured();
        stored.SetClutSizes(5, 9, 9, 9, 9, 9);
        ASSERT_TRUE(stored.Generate());
        ASSERT_TRUE(stored.SetProfileName(name));
        ASSERT_TRUE(stored.OnSaveDocument(DocFile(std::string(name) + ".PrtProf").c_str()));
    }
    // Full path of a file in the printer folder of the settings, where the tests look for the
    // finished profiles.
    std::string PrinterFile(const std::string& name) const {
        return BuildFileName(settings.GetPrinterFolder(), name.c_str()).c_str();
    }

    COutputProfDoc doc;
};

// Walks the longest way through the wizard: measure on page 2, keep the grid on page 3, finish on
// page 4. The results are then read back from disk, through fresh documents and through lcms2, so
// nothing is taken from the wizard's own memory.
TEST_F(PrinterWizardTest, MakesAProfileFromTheSimulatedChartKeptAsAGridFile) {
    CPrinterPrSh sheet(&doc, nullptr);
    ASSERT_TRUE(sheet.Create());
    ASSERT_TRUE(sheet.PressButton(PSBTN_NEXT));

    // No measurement yet: measure the chart; keeping the present one is not offered.
    ASSERT_EQ(sheet.GetActivePage(), &sheet.m_page2);
    EXPECT_FALSE(Visible(sheet.m_page2, IDC_XYZ_KEEP));
    EXPECT_TRUE(Checked(sheet.m_page2, IDC_WIZ_CHOICE));
    EXPECT_TRUE(Visible(sheet.m_page2, IDC_XYZ_MEASURE_TEXT));
    EXPECT_FALSE(Visible(sheet.m_page2, IDC_WIZ_FILES));
    EXPECT_FALSE(Visible(sheet.m_page2, IDC_XYZ_SHOW_PATCHES));
    // Next starts the measurement and the chart selection opens inside that call, so its answer
    // must already be waiting.
    QueueChartChoice();
    ASSERT_TRUE(sheet.PressButton(PSBTN_NEXT));
    EXPECT_EQ(doc.GetState().measured, 1u);

    // Kept as a grid file under a name and description.
    ASSERT_EQ(sheet.GetActivePage(), &sheet.m_page3);
    EXPECT_FALSE(Visible(sheet.m_page3, IDC_XYZ_MEASURE_TEXT));
    Click(sheet.m_page3, IDC_WIZ_CHOICE_OPEN);
    EXPECT_TRUE(Visible(sheet.m_page3, IDC_XYZ_MEASURE_TEXT));
    // The name is typed into the combo box instead of chosen with Choose, since no such file
    // exists yet.
    sheet.m_page3.SetDlgItemText(IDC_WIZ_FILES, "Chart A");
    sheet.m_page3.SetDlgItemText(IDC_WIZ_DESCRIPTION, "Printed Monday");
    ASSERT_TRUE(sheet.PressButton(PSBTN_NEXT));
    ASSERT_EQ(sheet.GetActivePage(), &sheet.m_page4);
    CXyzColorGridDoc kept;
    ASSERT_TRUE(kept.OnOpenDocument(DocFile("Chart A.XyzCgr").c_str()));
    EXPECT_EQ(std::string(kept.GetDescription().c_str()), "Printed Monday");
    EXPECT_EQ(kept.GetGridDescId(), DWORD(CHART_PRINTER_CMYK));

    // Intent 1, then Finish: the media record is made after the profile, the files are written.
    EXPECT_FALSE(Visible(sheet.m_page4, IDC_PRINTER_EXPORT));
    // With -1 as the start value, the 0 checked below proves both that the dialog opened and that
    // it opened on the first button.
    int shown = -1;
    QueueIntent(1, &shown);
    Click(sheet.m_page4, IDC_PRINTER_INTENT);
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(static_cast<CProfUserParms*>(doc.GetSlot(4))->m_renderingIntent, 1u);
    sheet.m_page4.SetDlgItemText(IDC_WIZ_FILES, "Matt");
    ASSERT_TRUE(sheet.PressButton(PSBTN_FINISH));
    EXPECT_FALSE(sheet.IsWindow());
    // No question was asked on the way: the names were new, so there was nothing to replace.
    EXPECT_EQ(env.messages.AskedCount(), 0u);

    CDescRecord record;
    ASSERT_TRUE(GetDescRecord("Matt", &record));
    EXPECT_EQ(record.inkLimit, 0);
    COutputProfDoc saved;
    ASSERT_TRUE(saved.OnOpenDocument(DocFile("Matt.PrtProf").c_str()));
    EXPECT_EQ(std::string(saved.m_mediaRecord.c_str()), "Matt");
    EXPECT_EQ(saved.GetState().generated, 1u);
    // The wizard took the table size and the black percentage from the settings, unlike
    // StoreGeneratedDoc, which sets its own small sizes.
    EXPECT_EQ(saved.GetSize(CDescDoc::kToCmyk), unsigned(settings.GetToCmykSize()));
    EXPECT_EQ(saved.GetBlackPercent(), settings.GetBlackPercent());

    cmsHPROFILE profile = cmsOpenProfileFromFile(PrinterFile("Matt.icm").c_str(), "r");
    ASSERT_NE(profile, nullptr);
    EXPECT_EQ(cmsGetHeaderRenderingIntent(profile), 1u);
    cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
    // Relative colorimetric maps Lab white to the paper, so L 100 should call for next to no ink.
    // In TYPE_CMYK_8 a channel runs from 0 for no ink to 255 for full ink, so the four channels of
    // a colour can add up to 1020; the limits below are 20 for white and 100 for grey.
    cmsHTRANSFORM toCmyk = cmsCreateTransform(lab, TYPE_Lab_DBL, profile, TYPE_CMYK_8, INTENT_RELATIVE_COLORIMETRIC, 0);
    ASSERT_NE(toCmyk, nullptr);
    const cmsCIELab colours[3] = {{100, 0, 0}, {50, 0, 0}, {50, -40, -40}};
    BYTE cmyk[3][4] = {};
    cmsDoTransform(toCmyk, colours, cmyk, 3);
    cmsDeleteTransform(toCmyk);
    cmsCloseProfile(lab);
    cmsCloseProfile(profile);
    // Paper white takes (almost) no ink; mid grey takes some; a blue-green takes more cyan than yellow.
    EXPECT_LT(cmyk[0][0] + cmyk[0][1] + cmyk[0][2] + cmyk[0][3], 20);
    EXPECT_GT(cmyk[1][0] + cmyk[1][1] + cmyk[1][2] + cmyk[1][3], 100);
    EXPECT_GT(cmyk[2][0], cmyk[2][2] + 40);
    EXPECT_TRUE(std::filesystem::exists(BuildFileName(settings.GetPsRenderFolder(), "Matt.ps").c_str()));
}

TEST_F(PrinterWizardTest, AGridFileSkipsTheKeepPageAndAnUnreadableOneKeepsTheMeasurement) {
    StoreGridFile("Chart A");
    WriteWholeFile(DocFile("Damaged.XyzCgr"), "not a document");
    // A stored document that has no measured grid at all.
    COutputProfDoc bare;
    ASSERT_TRUE(bare.OnNewDocument());
    // Emptying slot 1 before saving means that opening this document brings no grid with it, so
    // page 2 starts without a measurement.
    bare.SetSlot(1, nullptr);
    ASSERT_TRUE(bare.OnSaveDocument(DocFile("Bare.PrtProf").c_str()));
    CPrinterPrSh sheet(&doc, nullptr, "Bare");
    ASSERT_TRUE(sheet.Create());
    ASSERT_TRUE(sheet.PressButton(PSBTN_NEXT));
    ASSERT_EQ(sheet.GetActivePage(), &sheet.m_page2);

    // Without any measurement an unreadable file keeps the page.
    Click(sheet.m_page2, IDC_WIZ_CHOICE_OPEN);
    EXPECT_TRUE(Visible(sheet.m_page2, IDC_WIZ_FILES));
    EXPECT_TRUE(Visible(sheet.m_page2, IDC_XYZ_SHOW_PATCHES));
    EXPECT_FALSE(Visible(sheet.m_page2, IDC_XYZ_MEASURE_TEXT));
    Choose(sheet.m_page2, "Damaged");
    // PressButton gives true even though the page refuses to move on, so the active page has to be
    // checked to see the refusal.
    ASSERT_TRUE(sheet.PressButton(PSBTN_NEXT));
    EXPECT_EQ(sheet.GetActivePage(), &sheet.m_page2);
    EXPECT_EQ(doc.GetState().measured, 0u);

    // A grid that already comes from a file need not be kept as one again, so Next goes from page
    // 2 straight to page 4.
    Choose(sheet.m_page2, "Chart A");
    ASSERT_TRUE(sheet.PressButton(PSBTN_NEXT));
    ASSERT_EQ(sheet.GetActivePage(), &sheet.m_page4);
    EXPECT_EQ(doc.GetState().measured, 1u);
    ASSERT_NE(doc.GetXyzGrid(), nullptr);
    BackFromLastPage(sheet);

    // Now the measurement is there: the page offers to keep it; an unreadable file leaves it as it was.
    EXPECT_TRUE(Checked(sheet.m_page2, IDC_XYZ_KEEP));
    EXPECT_TRUE(Visible(sheet.m_page2, IDC_XYZ_KEEP));
    // The pointer is remembered to show that the failed load leaves the very same grid object in
    // place, not an equal copy.
    const CColArrGrid* before = doc.GetXyzGrid();
    Click(sheet.m_page2, IDC_WIZ_CHOICE_OPEN);
    Choose(sheet.m_page2, "Damaged");
    // Taking another file would throw the present measurement away, so the page asks first. Even
    // after the Yes, the old grid has to survive when the new file turns out to be unreadable.
    env.messages.Expect(IDS_WIZ_DISCARD, IDYES);
    ASSERT_TRUE(sheet.PressButton(PSBTN_NEXT));
    ASSERT_EQ(sheet.GetActivePage(), &sheet.m_page4);
    EXPECT_EQ(doc.GetXyzGrid(), before);
    // 125 is the patch count of the grid from Chart A, so the failed load has not emptied it
    // either.
    EXPECT_EQ(doc.GetXyzGrid()->GetCount(), 125u);
    // Page 3 was skipped on the way forward, so Back has to lead to page 2 and not to the page
    // before in number.
    EXPECT_EQ(sheet.m_page4.GetPreviousPage(), IDD_XYZ_GRID1);
}

// Looking at the patches of a file must not load it into the document: afterwards the document has
// no grid, is not marked as measured, and the page's grid document is unmodified.
TEST_F(PrinterWizardTest, ShowingPatchesOfAChosenFileChangesNothing) {
    {
        CXyzColorGridDoc measured;
        ASSERT_TRUE(measured.OnNewDocument());
        QueueChartChoice();
        // The chart is measured by a direct call here, without a wizard, to get a grid file whose
        // patches can be shown.
        ASSERT_NE(MeasureFromCgrFile(measured, nullptr), 0);
        ASSERT_TRUE(measured.OnSaveDocument(DocFile("Chart A.XyzCgr").c_str()));
    }
    CPrinterPrSh sheet(&doc, nullptr);
    ASSERT_TRUE(sheet.Create());
    ASSERT_TRUE(sheet.PressButton(PSBTN_NEXT));
    Click(sheet.m_page2, IDC_WIZ_CHOICE_OPEN);
    Choose(sheet.m_page2, "Chart A");
    int patches = 0;
    AfxQueueModalScript([&patches](CWnd& modal) {
        auto& table = dynamic_cast<CPatchTableDlg&>(modal);
        ++patches;
        table.EndDialog(IDCANCEL);
    });
    Click(sheet.m_page2, IDC_XYZ_SHOW_PATCHES);
    EXPECT_EQ(patches, 1);
    EXPECT_EQ(doc.GetXyzGrid(), nullptr);
    EXPECT_FALSE(sheet.m_page2.GetGridDoc()->IsModified());
    EXPECT_EQ(doc.GetState().measured, 0u);
    EXPECT_EQ(sheet.GetActivePage(), &sheet.m_page2);
}

TEST_F(PrinterWizardTest, AStoredMeasuredDocumentKeepsItsMeasurementAndTheBoxDecidesThePageAfter) {
    StoreGeneratedDoc("Stored");
    // The folder in this path is not the document folder, yet the stored document is found: the
    // name Stored is what selects it.
    CPrinterPrSh sheet(&doc, nullptr, "/somewhere/Stored.PrtProf");
    ASSERT_TRUE(sheet.Create());
    EXPECT_TRUE(Checked(sheet.m_page1, IDC_WIZ_CHOICE_OPEN));
    ASSERT_TRUE(sheet.PressButton(PSBTN_NEXT));
    ASSERT_EQ(sheet.GetActivePage(), &sheet.m_page2);
    EXPECT_EQ(std::string(doc.GetProfileName().c_str()), "Stored");

    EXPECT_TRUE(Checked(sheet.m_page2, IDC_XYZ_KEEP));
    EXPECT_TRUE(Visible(sheet.m_page2, IDC_XYZ_SAVE_SEPARATELY));
    EXPECT_TRUE(Visible(sheet.m_page2, IDC_XYZ_SHOW_PATCHES));
    EXPECT_FALSE(Visible(sheet.m_page2, IDC_WIZ_FILES));
    EXPECT_FALSE(Checked(sheet.m_page2, IDC_XYZ_SAVE_SEPARATELY));
    // With the box clear, Next skips page 3. Going back and ticking it makes the same Next stop
    // there, so the box is read at each press and not once on entry.
    ASSERT_TRUE(sheet.PressButton(PSBTN_NEXT));
    EXPECT_EQ(sheet.GetActivePage(), &sheet.m_page4);
    BackFromLastPage(sheet);
    sheet.m_page2.CheckDlgButton(IDC_XYZ_SAVE_SEPARATELY, BST_CHECKED);
    ASSERT_TRUE(sheet.PressButton(PSBTN_NEXT));
    EXPECT_EQ(sheet.GetActivePage(), &sheet.m_page3);
    // Keeping the measurement unchanged takes nothing of the generated state.
    EXPECT_EQ(doc.GetState().generated, 1u);
}

TEST_F(PrinterWizardTest, TheIntentChangesTheDocumentOnlyWhenItDiffers) {
    StoreGeneratedDoc("Stored");
    CPrinterPrSh sheet(&doc, nullptr, "Stored");
    ASSERT_TRUE(sheet.Create());
    ASSERT_TRUE(sheet.PressButton(PSBTN_NEXT));
    ASSERT_TRUE(sheet.PressButton(PSBTN_NEXT));
    ASSERT_EQ(sheet.GetActivePage(), &sheet.m_page4);
    auto* parms = static_cast<CProfUserParms*>(doc.GetSlot(4));
    // The rows run in order on one document, and each starts from the intent the row before left.
    // The intent goes 0, 0, 3, 1, 1, so the fourth row opens on button 2, which stands for intent
    // 3, and the fifth on button 1.
    struct Case {
        int button;
        bool ok;
        int shown;  // the button the dialog opens on
        DWORD intent;
        bool changed;
    } cases[] = {
        {0, true, 0, 0, false},   // the same intent again
        {2, false, 0, 0, false},  // cancelled
        {2, true, 0, 3, true},
        {1, true, 2, 1, true},
        {1, true, 1, 1, false},
    };
    for (const Case& c : cases) {
        // Cleared before each row, so that IsModified tells about this row alone.
        doc.SetModifiedFlag(false);
        const DWORD generatedBefore = doc.GetState().generated;
        int shown = -1;
        QueueIntent(c.button, &shown, c.ok);
        Click(sheet.m_page4, IDC_PRINTER_INTENT);
        EXPECT_EQ(shown, c.shown) << c.button;
        EXPECT_EQ(parms->m_renderingIntent, c.intent) << c.button;
        EXPECT_EQ(doc.IsModified(), c.changed) << c.button;
        // A changed intent makes the generated tables out of date and resets the state to 0. An
        // equal or cancelled choice leaves it as it was, which after the third row is already 0.
        EXPECT_EQ(doc.GetState().generated, c.changed ? 0u : generatedBefore) << c.button;
    }
    // Values outside the table: an unknown intent such as 7 falls back to the first button, while
    // -1, no button at all, stays -1.
    EXPECT_EQ(IntentButton(7), 0);
    EXPECT_EQ(IntentOfButton(-1), -1);
}

TEST_F(PrinterWizardTest, TheTestOpensOnADoubleClickOnlyOverAGeneratedProfile) {
    StoreGeneratedDoc("Stored");
    // The runner is shared by the whole program, so the one found here is put back at the end of
    // the test.
    const PrinterTestRunner before = SetPrinterTestRunner(&RecordTestRun);
    g_testRun = TestRun();
    CPrinterPrSh sheet(&doc, nullptr, "Stored");
    ASSERT_TRUE(sheet.Create());
    ASSERT_TRUE(sheet.PressButton(PSBTN_NEXT));
    ASSERT_TRUE(sheet.PressButton(PSBTN_NEXT));
    ASSERT_EQ(sheet.GetActivePage(), &sheet.m_page4);
    QWidget* test = sheet.m_page4.GetDlgItemWidget(IDC_PRINTER_TEST);

    Click(sheet.m_page4, IDC_PRINTER_TEST);
    EXPECT_EQ(g_testRun.calls, 0);
    // The double click is sent as the command message a button would give, with the control in the
    // low word and the notification in the high word. The single click before it must start
    // nothing.
    sheet.m_page4.OnCommand(MAKEWPARAM(IDC_PRINTER_TEST, BN_DOUBLECLICKED), LPARAM(test));
    ASSERT_EQ(g_testRun.calls, 1);
    // The inputs hold the document's own objects and not copies, so the test works on the grid and
    // parameters the wizard shows.
    EXPECT_EQ(g_testRun.inputs.grid, doc.GetXyzGrid());
    EXPECT_EQ(g_testRun.inputs.gridSize, 9u);
    EXPECT_EQ(g_testRun.inputs.userParms, doc.GetSlot(4));
    EXPECT_EQ(g_testRun.inputs.blackPercent, doc.GetBlackPercent());
    ASSERT_NE(g_testRun.inputs.toDevice, nullptr);
    ASSERT_NE(g_testRun.inputs.gamut, nullptr);

    // Without the generated tables, or with a table of one point, it says why and opens nothing.
    unsigned sizes[6];
    doc.GetClutSizes(&sizes[0], &sizes[1], &sizes[2], &sizes[3], &sizes[4], &sizes[5]);
    doc.SetClutSizes(sizes[0], 1, sizes[2], sizes[3], sizes[4], sizes[5]);
    env.messages.Expect(IDS_PRINTER_TEST_NO_PROFILE, IDOK);
    sheet.m_page4.OnCommand(MAKEWPARAM(IDC_PRINTER_TEST, BN_DOUBLECLICKED), LPARAM(test));
    // The sizes are restored before the profile is emptied, so the second refusal can come only
    // from the missing tables and not from the size of 1.
    doc.SetClutSizes(sizes[0], sizes[1], sizes[2], sizes[3], sizes[4], sizes[5]);
    doc.GetProfile()->DeleteContents();
    env.messages.Expect(IDS_PRINTER_TEST_NO_PROFILE, IDOK);
    sheet.m_page4.OnCommand(MAKEWPARAM(IDC_PRINTER_TEST, BN_DOUBLECLICKED), LPARAM(test));
    EXPECT_EQ(g_testRun.calls, 1);

    // No runner installed: the operator is told.
    SetPrinterTestRunner(nullptr);
    // Empty inputs will do, because without a runner nothing gets to read them.
    PrinterTestInputs inputs;
    env.messages.Expect(IDS_PRINTER_TEST_UNAVAILABLE, IDOK);
    EXPECT_EQ(RunPrinterTest(nullptr, inputs), 0);
    EXPECT_EQ(env.messages.Remaining(), 0u);
    SetPrinterTestRunner(before);
}

TEST_F(PrinterWizardTest, AMissingMediaRecordRefusesFinishNamingIt) {
    StoreGeneratedDoc("Stored");
    CPrinterPrSh sheet(&doc, nullptr, "Stored");
    ASSERT_TRUE(sheet.Create());
    ASSERT_TRUE(sheet.PressButton(PSBTN_NEXT));
    // Set after the first Next, which loads the stored document; set any earlier, the name would
    // be replaced by the stored one.
    doc.SetMediaRecord("Photo Gloss 260");
    ASSERT_TRUE(sheet.PressButton(PSBTN_NEXT));
    ASSERT_EQ(sheet.GetActivePage(), &sheet.m_page4);

    // A name the page refuses is reported as such, before any record is looked for.
    sheet.m_page4.SetDlgItemText(IDC_WIZ_FILES, " ");
    env.messages.Expect(IDS_WIZ_NO_NAME, IDOK);
    sheet.PressButton(PSBTN_FINISH);
    ASSERT_TRUE(sheet.IsWindow());
    sheet.m_page4.SetDlgItemText(IDC_WIZ_FILES, "Stored");

    env.messages.Expect(IDS_MEDIA_RECORD_MISSING, IDOK);
    sheet.PressButton(PSBTN_FINISH);
    ASSERT_TRUE(sheet.IsWindow());
    // The message has to quote the name of the record, so that the operator knows which one is
    // missing.
    EXPECT_NE(std::string(env.messages.Asked().back().text.c_str()).find("\"Photo Gloss 260\""), std::string::npos);
    // The refusal comes before anything is written, so no profile file may be left behind.
    EXPECT_FALSE(std::filesystem::exists(PrinterFile("Stored.icm")));

    // Once the record exists the finish goes on; the stored document is replaced after a Yes.
    CString bind = "x";
    ASSERT_TRUE(InitializeDescRecord(env.user.get(), bind, nullptr));
    ASSERT_TRUE(PutDescRecord({"Photo Gloss 260", 280}));
    // The sheet stayed open after both refusals, so the same Finish is simply pressed again.
    // Stored.PrtProf has been on disk since the start of the test, hence the question about
    // replacing it.
    env.messages.Expect(IDS_WIZ_REPLACE, IDYES);
    ASSERT_TRUE(sheet.PressButton(PSBTN_FINISH));
    EXPECT_FALSE(sheet.IsWindow());
    EXPECT_TRUE(std::filesystem::exists(PrinterFile("Stored.icm")));
    EXPECT_EQ(env.messages.Remaining(), 0u);
}

TEST_F(PrinterWizardTest, ExportsTheLabToCmykTableAndReportsAFileThatCannotBeWritten) {
    StoreGeneratedDoc("Stored");
    ASSERT_TRUE(doc.OnOpenDocument(DocFile("Stored.PrtProf").c_str()));
    auto owned = std::make_unique<CScriptedDialogService>();
    // The reference stays good after the move, since the service object itself does not move. It
    // ends with the AfxSetDialogService(nullptr) on the last line, so files must not be used after
    // that.
    CScriptedDialogService& files = *owned;
    AfxSetDialogService(std::move(owned));
    const std::string good = PrinterFile("LabToCmyk.mft");
    const std::string bad = PrinterFile("missing/LabToCmyk.mft");
    // The answers are used in the order given: the first export gets a path that can be written,
    // the second one in a folder that does not exist.
    files.AnswerFile({CString(good)});
    files.AnswerFile({CString(bad)});
    // The 3 opens the sheet directly on its fourth page. No stored name is passed, as doc has
    // already been opened above.
    CPrinterPrSh sheet(&doc, nullptr, "", 3);
    ASSERT_TRUE(sheet.Create());

    sheet.m_page4.OnExport();
    ASSERT_EQ(files.Requests().size(), 1u);
    // This refers into the list of requests, so it is read here, before the second export adds
    // another entry.
    const CFileRequest& asked = files.Requests()[0].file;
    EXPECT_EQ(std::string(asked.fileName.c_str()), "LabToCmyk");
    EXPECT_EQ(std::string(asked.filter.c_str()), "LabToCmyk-Mft (*.mft)|*.mft||");
    EXPECT_EQ(asked.flags & (OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY),
              DWORD(OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY));
    // The file is the profile's table as one archive object.
    std::unique_ptr<CFunc_8Tab3Mft> expected = CreateTagMftFunc(*doc.GetProfile(), IccSignature("B2A0"));
    ASSERT_NE(expected, nullptr);
    const std::string bytes = ReadWholeFile(good);
    CMemFile file(bytes.data(), bytes.size());
    CArchive ar(&file, CArchive::load);
    // The object is read as its base class CFunc_8, and the cast then checks that the archive
    // created the derived table. loaded keeps ownership; table only points at it.
    std::unique_ptr<CObject> loaded(ar.ReadObject(RUNTIME_CLASS(CFunc_8)));
    auto* table = dynamic_cast<CFunc_8Tab3Mft*>(loaded.get());
    ASSERT_NE(table, nullptr);
    // Both tables are prepared before their first Trn and then compared by what they compute, not
    // by their bytes in the file.
    table->Prepare();
    expected->Prepare();
    // In the 8-bit Lab encoding of ICC, 255, 128, 128 is white: L is 100 at 255, and a and b are 0
    // at 128. The other two are darker colours off the neutral axis.
    const BYTE inputs[][3] = {{255, 128, 128}, {128, 100, 160}, {40, 140, 90}};
    for (const auto& in : inputs) {
        BYTE got[4] = {}, want[4] = {};
        table->Trn(in, got);
        expected->Trn(in, want);
        // The strings are built from a range of four bytes, so an ink value of 0 does not cut the
        // comparison short.
        EXPECT_EQ(std::string(got, got + 4), std::string(want, want + 4));
    }

    env.messages.Expect(IDS_MFT_EXPORT_FAILED, IDOK);
    sheet.m_page4.OnExport();
    EXPECT_NE(std::string(env.messages.Asked().back().text.c_str()).find(bad), std::string::npos);

    // A profile without the table asks nothing.
    doc.GetProfile()->DeleteContents();
    sheet.m_page4.OnExport();
    // Still 2, one request for each of the two exports above: with no table to write, the export
    // ends before it asks for a file name.
    EXPECT_EQ(files.Requests().size(), 2u);
    AfxSetDialogService(nullptr);
}

}  // namespace
