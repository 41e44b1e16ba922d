// The scanner profile wizard over its real pages: the reference from the simulated chart
// colorimeter, the target scanned into a file by a synthetic scanner or by SANE's test backend, the
// plausibility question, and the primaries path.
#include "profiler/app/scanner_pr_sh.h"

#include <lcms2.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QElapsedTimer>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/base/dib.h"
#include "platform/base/file.h"
#include "platform/measure/dlg_select_cgr.h"
#include "platform/measure/twain_frame.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/dialog_service.h"
#include "platform/ui/modal_script.h"
#include "platform/ui/win_app.h"
#include "profiler/app/target_import.h"
#include "profiler/engine/col_arr_grid.h"
#include "profiler/engine/data_docs.h"
#include "profiler/engine/prof_docs.h"
#include "resources/common/scan_ids.h"
#include "resources/huel7/scanner_wizard_ids.h"
#include "tests/profiler/app/synthetic_scanner.h"
#include "tests/profiler/app/wizard_fixture.h"
#include "tests/profiler/engine/synthetic_printer.h"
#include "tests/support/qt/pump_events.h"
#include "tests/support/sane_test_scanner.h"
#include "tests/support/temp_dir.h"

namespace {

// The D50 white point as XYZ with Y at 1, the white to which the reference is scaled before it is
// compared in Lab.
constexpr double kD50[3] = {0.9642, 1.0, 0.8249};

// Supplies the scanner document, the folder for scanned files, and scripted answers for file and
// modal dialogs. Answers are queued before the click or button press that opens the dialog.
class ScannerWizardTest : public WizardTest {
protected:
    void SetUp() override {
        WizardTest::SetUp();
        // Lets GoToScanPage measure the reference without a device.
        settings.SetColorimeterPort("sim");
        // Density 2 selects a scanner table size of 17, which the first test finds again in the
        // saved profile.
        settings.SetScannerPoints(2);
        auto owned = std::make_unique<CScriptedDialogService>();
        // The pointer is taken before ownership moves to the service holder. It is only borrowed
        // and is not to be used once TearDown has replaced the service.
        files = owned.get();
        AfxSetDialogService(std::move(owned));
        AfxClearModalScripts();
        ASSERT_TRUE(doc.OnNewDocument());
    }
    void TearDown() override {
        // A script left over means that an expected dialog never opened. It is cleared as well, so
        // it cannot answer a dialog of the next test.
        EXPECT_FALSE(AfxHasModalScript()) << "a queued modal script was not used";
        AfxClearModalScripts();
        AfxSetDialogService(nullptr);
        WizardTest::TearDown();
    }

    // Picks the chart by its item data, so the order and the texts of the list may change without
    // breaking the tests.
    static void QueueChartChoice() {
        AfxQueueModalScript([](CWnd& modal) {
            auto& dlg = dynamic_cast<CDlgSelectCgr&>(modal);
            CListBox* list = dlg.GetDlgItemAs<CListBox>(IDC_CGR_LIST);
            for (int i = 0; i < list->GetCount(); ++i)
                if (list->GetItemData(i) == CHART_SCANNER_RGB) list->SetCurSel(i);
            dlg.OnOK();
        });
    }
    // Sends the command of the OK or Cancel button, as a click on it would.
    static void QueuePrimaries(int answer) {
        AfxQueueModalScript([answer](CWnd& modal) { modal.SendMessage(WM_COMMAND, WPARAM(answer), 0); });
    }
    static void Click(CWnd& page, int id) { qobject_cast<QAbstractButton*>(page.GetDlgItemWidget(id))->click(); }
    static bool Visible(CWnd& page, int id) { return page.GetDlgItemWidget(id)->isVisible(); }

    // From the first page to the scan page, the reference measured on the simulated chart.
    void GoToScanPage(CScannerPrSh& sheet) {
        ASSERT_TRUE(sheet.Create());
        ASSERT_TRUE(sheet.PressButton(PSBTN_NEXT));
        ASSERT_EQ(sheet.GetActivePage(), &sheet.m_page2);
        ASSERT_TRUE(sheet.PressButton(PSBTN_NEXT));
        ASSERT_EQ(sheet.GetActivePage(), &sheet.m_page3);
        // Next on page 3 opens the chart dialog and measures within the same press, so the choice
        // has to be queued first and the state can be checked right after it.
        QueueChartChoice();
        ASSERT_TRUE(sheet.PressButton(PSBTN_NEXT));
        ASSERT_EQ(doc.GetState().measured, 1u);
        ASSERT_EQ(sheet.GetActivePage(), &sheet.m_page4);
        ASSERT_TRUE(sheet.PressButton(PSBTN_NEXT));
        ASSERT_EQ(sheet.GetActivePage(), &sheet.m_page5);
    }
    // Slot 2 holds the scanned target, apart from the measured reference that GetXyzGrid returns.
    CRgbColorGridDoc* ScanDoc() { return dynamic_cast<CRgbColorGridDoc*>(doc.GetSlot(2)); }
    // The scanner target scanned by the synthetic scanner into a TIFF file of the temporary folder.
    std::string ScanToTiff(const char* name) {
        // The ASSERT macros need a function returning void, so this one uses EXPECT and guards the
        // later use of the grid itself.
        std::unique_ptr<CColArrGrid> grid = MakeTargetGrid(CHART_SCANNER_RGB);
        EXPECT_NE(grid, nullptr);
        const std::string path = scans.file(name);
        EXPECT_TRUE(grid && synthetic_scanner::WriteChartTiff(path, *grid->GetDesc(), 8));
        return path;
    }

    CScannerProfDoc doc;
    CScriptedDialogService* files = nullptr;
    TempDir scans;
};

TEST_F(ScannerWizardTest, MakesAProfileFromTheMeasuredTargetAndAScannedFile) {
    env.user->PutString(IniScanTiffPath, scans.path().c_str());
    const std::string tiff = ScanToTiff("target.tif");
    CScannerPrSh sheet(&doc, nullptr);
    GoToScanPage(sheet);

    // Nothing scanned yet: Next stays.
    ASSERT_TRUE(sheet.PressButton(PSBTN_NEXT));
    EXPECT_EQ(sheet.GetActivePage(), &sheet.m_page5);

    // A file that is no picture is reported and changes nothing.
    WriteWholeFile(scans.file("notes.tif"), "not a picture");
    // Both answers are set up before the click, because the file dialog and the message about the
    // unreadable file run inside it.
    files->AnswerFile({CString(scans.file("notes.tif"))});
    env.messages.Expect(IDS_GRID_TIFF_NO_IMAGE, IDOK);
    Click(sheet.m_page5, IDC_SCANNER_SCAN_FILE);
    EXPECT_EQ(doc.GetState().target, 0u);
    EXPECT_FALSE(ScanDoc()->HasData());

    // The scanned file: the dialog starts in the scan folder, with the TIFF filter.
    files->AnswerFile({CString(tiff)});
    Click(sheet.m_page5, IDC_SCANNER_SCAN_FILE);
    EXPECT_EQ(doc.GetState().target, 1u);
    // The first request was the one answered with notes.tif.
    ASSERT_EQ(files->Requests().size(), 2u);
    const CFileRequest& first = files->Requests()[1].file;
    EXPECT_EQ(std::string(first.initialDir.c_str()), scans.path().string());
    // The file that failed to load was not kept as the source, so its name is not offered.
    EXPECT_TRUE(first.fileName.IsEmpty());
    // rfind with position 0 can match only at the start, so this checks the first filter and
    // leaves those after it open.
    EXPECT_EQ(std::string(first.filter.c_str()).rfind("TIFF files (*.tif;*.tiff)|*.tif;*.tiff|", 0), 0u);
    EXPECT_EQ(first.flags & (OFN_HIDEREADONLY | OFN_FILEMUSTEXIST), DWORD(OFN_HIDEREADONLY | OFN_FILEMUSTEXIST));
    EXPECT_EQ(std::string(ScanDoc()->m_sourcePath.c_str()), tiff);

    // The next file command offers the scanned file again; a cancel keeps the scan.
    files->CancelFile();
    Click(sheet.m_page5, IDC_SCANNER_SCAN_FILE);
    const CFileRequest& again = files->Requests()[2].file;
    EXPECT_EQ(std::string(again.fileName.c_str()), "target.tif");
    EXPECT_EQ(std::string(again.initialDir.c_str()), scans.path().string());
    EXPECT_EQ(doc.GetState().target, 1u);

    ASSERT_TRUE(sheet.PressButton(PSBTN_NEXT));
    ASSERT_EQ(sheet.GetActivePage(), &sheet.m_page6);
    // One name serves both results: Flatbed.ScnProf in the document folder and Flatbed.icm in the
    // input RGB folder.
    sheet.m_page6.SetDlgItemText(IDC_WIZ_FILES, "Flatbed");
    ASSERT_TRUE(sheet.PressButton(PSBTN_FINISH));
    EXPECT_FALSE(sheet.IsWindow());
    EXPECT_EQ(env.messages.Remaining(), 0u);

    // Opened in a second document, so the checks see what was stored and not what the wizard still
    // held.
    CScannerProfDoc saved;
    ASSERT_TRUE(saved.OnOpenDocument(DocFile("Flatbed.ScnProf").c_str()));
    EXPECT_EQ(saved.GetState().generated, 1u);
    EXPECT_EQ(saved.GetSize(CDescDoc::kScanner), 17u);
    const CColArrGrid* reference = saved.GetXyzGrid();
    const CColArrGrid* scanned = dynamic_cast<CRgbColorGridDoc*>(saved.GetSlot(2))->GetGrid();
    ASSERT_NE(reference, nullptr);
    ASSERT_NE(scanned, nullptr);

    // Through the profile the scanned patches come out near the reference.
    const std::string icm = BuildFileName(settings.GetInputRgbFolder(), "Flatbed.icm").c_str();
    cmsHPROFILE profile = cmsOpenProfileFromFile(icm.c_str(), "r");
    ASSERT_NE(profile, nullptr) << icm;
    cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
    // The 16-bit RGB input matches the WORD values of the grid. Relative colorimetric maps the
    // medium's white to Lab white, which is why the reference is divided by its own white below.
    cmsHTRANSFORM toLab = cmsCreateTransform(profile, TYPE_RGB_16, lab, TYPE_Lab_DBL, INTENT_RELATIVE_COLORIMETRIC, 0);
    ASSERT_NE(toLab, nullptr);
    WORD white[3];
    // Patch 0 serves as the white of the reference.
    ASSERT_TRUE(reference->GetColorAt(0, white));
    double sum = 0;
    for (int p = 0; p < int(reference->GetCount()); ++p) {
        WORD xyz16[3], rgb[3];
        reference->GetColorAt(p, xyz16);
        scanned->GetColorAt(p, rgb);
        double xyz[3];
        // The white patch itself gives exactly kD50 and so Lab 100, 0, 0; a patch with half the
        // white's Y gives 0.5.
        for (int c = 0; c < 3; ++c) xyz[c] = double(xyz16[c]) / white[c] * kD50[c];
        cmsCIELab got;
        cmsDoTransform(toLab, rgb, &got, 1);
        sum += DeltaE76(XyzToLab(xyz), {got.L, got.a, got.b});
    }
    // The limit is on the mean, so single patches may lie further off.
    EXPECT_LT(sum / reference->GetCount(), 3.0);
    cmsDeleteTransform(toLab);
    cmsCloseProfile(lab);
    cmsCloseProfile(profile);
}

// The rows 20479 and 20480 sit on both sides of the limit, and 20480 is run with both answers
// because the answer alone decides whether the scan is taken.
TEST_F(ScannerWizardTest, AMeanDeviationOf20480OrMoreAsksWhetherToTakeTheScan) {
    struct Case {
        int deviation;
        int answer;  // 0: no question
        BOOL taken;
    } cases[] = {{20479, 0, TRUE}, {20480, IDNO, FALSE}, {20480, IDYES, TRUE}, {30000, IDNO, FALSE}};
    for (const Case& c : cases) {
        std::unique_ptr<CColArrGrid> grid = MakeTargetGrid(CHART_SCANNER_RGB);
        ASSERT_NE(grid, nullptr);
        CColArrGrid nominal;
        // The deviation is built from the nominal colours, so a row's number is the exact distance
        // and holds nothing from the grid's earlier values.
        ASSERT_TRUE(nominal.SetNominal(*grid));
        // Every patch off by the deviation in one component.
        for (int p = 0; p < int(nominal.GetCount()); ++p) {
            WORD v[3];
            nominal.GetColorAt(p, v);
            // Moves down where there is room and otherwise up, so the WORD never wraps. With
            // 20480, a value of 30000 becomes 9520 and 10000 becomes 30480; with 30000, the
            // highest value moved up is 29999, giving 59999.
            v[1] = WORD(v[1] >= c.deviation ? v[1] - c.deviation : v[1] + c.deviation);
            grid->SetColorAt(p, v);
        }
        const size_t asked = env.messages.AskedCount();
        if (c.answer) env.messages.Expect(IDS_SCAN_IMPLAUSIBLE, c.answer);
        EXPECT_EQ(CheckScanPlausible(*grid, nullptr), c.taken) << c.deviation;
        EXPECT_EQ(env.messages.AskedCount() - asked, c.answer ? 1u : 0u) << c.deviation;
        if (c.answer) {
            const CMessageRequest question = env.messages.Asked().back();
            EXPECT_EQ(question.Buttons(), unsigned(MB_YESNO));
            EXPECT_EQ(question.Icon(), unsigned(MB_ICONEXCLAMATION));
        }
    }
}

// The first sheet has a block of its own, so it is gone before the stored profile is opened in a
// second document and sheet.
TEST_F(ScannerWizardTest, PrimariesGoStraightToTheLastPageAndHideRegenerate) {
    {
        CScannerPrSh sheet(&doc, nullptr);
        ASSERT_TRUE(sheet.Create());
        ASSERT_TRUE(sheet.PressButton(PSBTN_NEXT));
        // Selects the primaries option, the same button the second half expects to find checked
        // after loading.
        Click(sheet.m_page2, 1008);
        // Cancelling the primaries of a document not in primaries mode stays on the page.
        QueuePrimaries(IDCANCEL);
        ASSERT_TRUE(sheet.PressButton(PSBTN_NEXT));
        EXPECT_EQ(sheet.GetActivePage(), &sheet.m_page2);
        EXPECT_EQ(doc.GetState().primaries, 0u);
        QueuePrimaries(IDOK);
        ASSERT_TRUE(sheet.PressButton(PSBTN_NEXT));
        ASSERT_EQ(sheet.GetActivePage(), &sheet.m_page6);
        EXPECT_EQ(doc.GetState().primaries, 1u);
        sheet.m_page6.SetDlgItemText(IDC_WIZ_FILES, "Entered");
        ASSERT_TRUE(sheet.PressButton(PSBTN_FINISH));
        ASSERT_TRUE(std::filesystem::exists(BuildFileName(settings.GetInputRgbFolder(), "Entered.icm").c_str()));
    }
    // The stored document opens page 2 on primaries; a cancel there goes on; the box is hidden
    // although the profile was generated.
    CScannerProfDoc again;
    ASSERT_TRUE(again.OnNewDocument());
    // Given the stored name, the sheet loads that profile on the way from the first page to the
    // second, which is why generated is already 1 there.
    CScannerPrSh sheet(&again, nullptr, "Entered");
    ASSERT_TRUE(sheet.Create());
    ASSERT_TRUE(sheet.PressButton(PSBTN_NEXT));
    ASSERT_EQ(sheet.GetActivePage(), &sheet.m_page2);
    EXPECT_EQ(again.GetState().generated, 1u);
    EXPECT_EQ(sheet.m_page2.IsDlgButtonChecked(1008), UINT(BST_CHECKED));
    QueuePrimaries(IDCANCEL);
    ASSERT_TRUE(sheet.PressButton(PSBTN_NEXT));
    ASSERT_EQ(sheet.GetActivePage(), &sheet.m_page6);
    EXPECT_FALSE(Visible(sheet.m_page6, IDC_WIZ_REGENERATE));
    // Back has to skip the measuring and scanning pages that this path never showed, so it names
    // page 2 and not page 5.
    EXPECT_EQ(sheet.m_page6.OnWizardBack(), LRESULT(IDD_SCANNER_PAGE2));
}

// With the main frame scanning through SANE's test backend.
class ScannerWizardSaneTest : public ScannerWizardTest {
protected:
    void SetUp() override {
        // Skipped before anything is set up. GoogleTest still calls TearDown after a skip, so
        // TearDown checks that the frame has a window.
        if (!SaneTestScanner::Available()) GTEST_SKIP() << "SANE's test backend is not installed";
        ScannerWizardTest::SetUp();
        ASSERT_TRUE(frame.Create(nullptr, "Huel"));
        // The sheet is created without a parent, so the application's main window is its way to
        // the frame that scans.
        app.m_pMainWnd = &frame;
    }
    void TearDown() override {
        if (frame.IsWindow()) frame.ResignAcquire();
        // The frame is declared after the application object and destroyed before it, so the
        // pointer must not stay behind.
        app.m_pMainWnd = nullptr;
        ScannerWizardTest::TearDown();
    }
    // The scan advances only while events are processed. The wait ends after 60 seconds at the
    // latest, and the caller's checks then show an unfinished scan. The final pump delivers what
    // the end of the scan has queued.
    void WaitForScan() {
        QElapsedTimer timer;
        timer.start();
        while (frame.IsAcquiring() && timer.elapsed() < 60000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        PumpEvents();
    }

    CWinApp app{"Huel test"};
    CMDITwainFrame frame;
};

TEST_F(ScannerWizardSaneTest, AScanTakenAfterTheQuestionMovesTheWizardOnByItself) {
    SaneTestScanner scanner("test-picture \"Solid black\"\n");
    CScannerPrSh sheet(&doc, nullptr);
    GoToScanPage(sheet);
    // An old path is planted so that the check for an empty one below proves that a scan clears
    // it.
    ScanDoc()->m_sourcePath = "/old/scan.tif";
    // A black picture is far from the target's colours.
    env.messages.Expect(IDS_SCAN_IMPLAUSIBLE, IDYES);
    Click(sheet.m_page5, IDC_SCANNER_SCAN);
    // The click only starts the scan; frame and page both report it as running until the event
    // loop has finished it.
    EXPECT_TRUE(frame.IsAcquiring());
    EXPECT_TRUE(sheet.m_page5.IsAcquiring());
    WaitForScan();
    EXPECT_EQ(env.messages.Remaining(), 0u);
    EXPECT_EQ(doc.GetState().target, 1u);
    EXPECT_TRUE(ScanDoc()->m_sourcePath.IsEmpty());
    // The picture has been taken over and released: neither the frame nor the page still holds
    // one.
    EXPECT_EQ(frame.m_imageCount, 0);
    EXPECT_EQ(sheet.m_page5.m_image, nullptr);
    // No button was pressed since the scan began; accepting it moved the sheet from page 5 to page
    // 6.
    EXPECT_EQ(sheet.GetActivePage(), &sheet.m_page6);

    // After a scan the file command starts in the scan folder again, with no file.
    ASSERT_TRUE(sheet.SetActivePage(&sheet.m_page5));
    files->CancelFile();
    Click(sheet.m_page5, IDC_SCANNER_SCAN_FILE);
    EXPECT_TRUE(files->Requests().back().file.fileName.IsEmpty());
}

TEST_F(ScannerWizardSaneTest, AScanNotTakenOrLeftUnfinishedChangesNothing) {
    CScannerPrSh sheet(&doc, nullptr);
    GoToScanPage(sheet);
    {
        // Lives only in this block, so its options are gone before the slow scanner below is set
        // up.
        SaneTestScanner scanner("test-picture \"Solid black\"\n");
        env.messages.Expect(IDS_SCAN_IMPLAUSIBLE, IDNO);
        Click(sheet.m_page5, IDC_SCANNER_SCAN);
        WaitForScan();
        // Answering No leaves the document as it was before the scan, without data in the grid,
        // and the wizard stays on the page.
        EXPECT_EQ(doc.GetState().target, 0u);
        EXPECT_FALSE(ScanDoc()->HasData());
        EXPECT_EQ(sheet.GetActivePage(), &sheet.m_page5);
    }
    // A slow scan, given up when the page is left.
    SaneTestScanner scanner(SaneTestScanner::kSlowScan);
    Click(sheet.m_page5, IDC_SCANNER_SCAN);
    ASSERT_TRUE(frame.IsAcquiring());
    // Pressed without waiting, while the scan is still running; leaving the page has to end it in
    // both the frame and the page.
    ASSERT_TRUE(sheet.PressButton(PSBTN_BACK));
    EXPECT_EQ(sheet.GetActivePage(), &sheet.m_page4);
    EXPECT_FALSE(frame.IsAcquiring());
    EXPECT_FALSE(sheet.m_page5.IsAcquiring());
    // Events still queued from the abandoned scan are delivered now, and must not fill the target
    // afterwards.
    PumpEvents();
    EXPECT_EQ(doc.GetState().target, 0u);
    EXPECT_EQ(env.messages.Remaining(), 0u);
}

}  // namespace
