// The information sheets: the job sheet's file and image pages in the unlimited form with the name
// handed back on OK, the image sheet's pages with and without a document, and the preview page
// drawing a 400 x 100 picture 200 x 50 at the top-left of a 200 x 200 area.
#include "app/info_dialogs.h"
#include "app/preview_page.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/dc.h"
#include "platform/ui/modal_script.h"
#include "platform/ui/property_sheet.h"
#include "postscript/dsc_info.h"
#include "resources/qvui7/info_ids.h"
#include "tests/support/program_bundle.h"
#include "tests/support/temp_dir.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// Each test queues a script and then opens a modal sheet. While the sheet is up, the script reads
// its controls by id, edits them and presses a button, which lets the modal call return. The test
// then checks what came back in the info structure or from the recording picture. The script has
// to be queued before the call that opens the sheet, because that call does not return until a
// button ends it.
class InfoSheetsTest : public ::testing::Test {
protected:
    void SetUp() override {
        CString error;
        ASSERT_TRUE(AddProgramBundle("qvui7", &error)) << error.c_str();
    }
    // Drops scripts that a failed test left queued, so that they cannot run in a later test's
    // dialog.
    void TearDown() override { AfxClearModalScripts(); }

    // The cast to a reference throws std::bad_cast when the open window is not a property sheet,
    // instead of yielding a null pointer.
    static CPropertySheet& Sheet(CWnd& w) { return dynamic_cast<CPropertySheet&>(w); }
    static std::string Text(CWnd& w, int id) {
        CString s;
        w.GetDlgItemText(id, s);
        return s.c_str();
    }
    // isHidden tells whether the control itself was hidden. isVisible would also be false for a
    // control whose page is not showing.
    static bool Hidden(CWnd& w, int id) { return w.GetDlgItemWidget(id)->isHidden(); }
};

TEST_F(InfoSheetsTest, JobSheetShowsTheUnlimitedFormAndKeepsTheNameTyped) {
    TempDir dir;
    // The content is filler: the file page has to show the length on disk, so 1234 characters give
    // "1234 bytes".
    WriteWholeFile(dir.file("poster.job"), std::string(1234, 'x'));
    CJobInfo info;
    info.caption = "Information on poster.job";
    info.path = dir.file("poster.job").c_str();
    info.name = "Poster";
    // A count of 0 marks an unlimited sheet, the same value GatherJobInfo reports for one.
    info.sheetCount = 0;
    info.sheetSize = CSize(3600, 9000);
    info.imageCount = 2;
    info.imageNames = {"/images/a.tif", "/images/b.eps"};
    // Capturing by reference works because the script runs inside ShowJobInfo, while the locals
    // are alive. An ASSERT in the script leaves only the lambda, not the test.
    AfxQueueModalScript([&](CWnd& w) {
        CPropertySheet& sheet = Sheet(w);
        ASSERT_EQ(sheet.GetPageCount(), 2);
        CPropertyPage& file = *sheet.GetPage(0);
        EXPECT_EQ(Text(file, IDC_INFO_VALUE1), dir.path().string());
        EXPECT_EQ(Text(file, IDC_INFO_VALUE2), "1234 bytes");
        EXPECT_FALSE(Text(file, IDC_INFO_VALUE4).empty());
        EXPECT_EQ(Text(file, IDC_INFO_NAME), "Poster");
        qobject_cast<QLineEdit*>(file.GetDlgItemWidget(IDC_INFO_NAME))->setText("Fair poster");
        // The name typed on page 0 has to survive the change of page until OK is pressed.
        ASSERT_TRUE(sheet.SetActivePage(1));
        CPropertyPage& images = *sheet.GetPage(1);
        EXPECT_TRUE(Hidden(images, IDC_INFO_VALUE7));
        EXPECT_TRUE(Hidden(images, IDC_INFO_VALUE8));
        EXPECT_FALSE(Hidden(images, IDC_INFO_VALUE5));
        EXPECT_EQ(Text(images, IDC_INFO_VALUE3), "2");
        auto* list = images.GetDlgItemAs<CListBox>(IDC_INFO_LIST);
        ASSERT_EQ(list->GetCount(), 2);
        CString second;
        list->GetText(1, second);
        EXPECT_EQ(second, "/images/b.eps");
        // The horizontal extent is the width a list box can scroll to. Left at 0, a path wider
        // than the box could not be scrolled into view.
        EXPECT_GT(list->GetHorizontalExtent(), 0);
        sheet.PressButton(PSBTN_OK);
    });
    CInfoSheets sheets;
    ASSERT_TRUE(sheets.ShowJobInfo(info));
    EXPECT_EQ(info.name, "Fair poster");
}

TEST_F(InfoSheetsTest, ImageSheetHasADocumentPageOnlyWithADocumentAndCancelKeepsTheName) {
    CDscInfo document;
    document.m_pdfVersion = 1.4f;
    document.m_title = "Flyer";
    // The round with nullptr expects two pages, the round with a document three. Each round queues
    // its own script and opens its own sheet.
    for (const CDscInfo* doc : std::vector<const CDscInfo*>{nullptr, &document}) {
        CItemInfo info;
        info.caption = "Information on flyer";
        info.sourceName = "/no/such/file.pdf";
        info.fileName = "/no/such/file.pdf";
        info.sourceSize = CSize(640, 480);
        info.modelText = "CMYK PDF";
        info.documentInfo = doc;
        AfxQueueModalScript([&](CWnd& w) {
            CPropertySheet& sheet = Sheet(w);
            ASSERT_EQ(sheet.GetPageCount(), doc ? 3 : 2);
            // A file that cannot be read shows no file values.
            EXPECT_EQ(Text(*sheet.GetPage(0), IDC_INFO_VALUE2), "");
            // Typed so that Cancel has something to discard: info.fileName must still hold the old
            // path afterwards.
            qobject_cast<QLineEdit*>(sheet.GetPage(0)->GetDlgItemWidget(IDC_INFO_NAME))->setText("/elsewhere.pdf");
            ASSERT_TRUE(sheet.SetActivePage(1));
            EXPECT_EQ(Text(*sheet.GetPage(1), IDC_INFO_VALUE1), "640 x 480 Pixel");
            EXPECT_EQ(Text(*sheet.GetPage(1), IDC_INFO_VALUE2), "CMYK PDF");
            EXPECT_TRUE(Hidden(*sheet.GetPage(1), IDC_INFO_VALUE4));
            if (doc) {
                ASSERT_TRUE(sheet.SetActivePage(2));
                EXPECT_EQ(Text(*sheet.GetPage(2), IDC_INFO_VALUE1), "Flyer");
            }
            sheet.PressButton(PSBTN_CANCEL);
        });
        CInfoSheets sheets;
        EXPECT_FALSE(sheets.ShowItemInfo(info));
        EXPECT_EQ(info.fileName, "/no/such/file.pdf");
    }
}

// A picture of one colour, recording where it was drawn.
class CFlatPicture : public IPreviewPicture {
public:
    CSize GetRawSize() const override { return CSize(400, 100); }
    void Draw(CDC* dc, const CRect& rect) const override {
        drawnAt = rect;
        dc->FillSolidRect(&rect, RGB(200, 0, 0));
    }
    // Draw is const, so the record must be mutable. It keeps only the latest rectangle.
    mutable CRect drawnAt;
};

TEST_F(InfoSheetsTest, PreviewDrawsThePictureFittedAtTheTopLeft) {
    CFlatPicture picture;
    // The page and the picture are declared before the sheet that uses them, so they are destroyed
    // after it.
    CPreviewPage page(CSize(400, 100), "RGB TIFF", &picture);
    CPropertySheet sheet("Preview");
    sheet.AddPage(&page);
    AfxQueueModalScript([&](CWnd& w) {
        EXPECT_TRUE(Hidden(page, IDC_INFO_VALUE3));
        auto* area = qobject_cast<QLabel*>(page.GetDlgItemWidget(IDC_INFO_VALUE4));
        ASSERT_NE(area, nullptr);
        // The label's frame takes room from its contents. With a frame of 1 pixel on each side the
        // difference is 2 x 2, and the label must be 202 x 202 to leave 200 x 200 for the picture.
        const QSize frame = area->size() - area->contentsRect().size();
        area->resize(QSize(200, 200) + frame);
        page.UpdatePicture();
        // The smaller of 200/400 and 200/100 sets the scale: 0.5 turns 400 x 100 into 200 x 50.
        EXPECT_EQ(page.GetDrawnSize(), CSize(200, 50));
        EXPECT_EQ(picture.drawnAt, CRect(0, 0, 200, 50));
        // The pixmap is only as large as the fitted picture, so it is the label's alignment that
        // puts it at the top left of the area.
        EXPECT_EQ(area->pixmap().size(), QSize(200, 50));
        EXPECT_EQ(area->alignment(), Qt::AlignLeft | Qt::AlignTop);
        Sheet(w).PressButton(PSBTN_OK);
    });
    EXPECT_EQ(sheet.DoModal(), IDOK);
}

// The screenshot for reviewers (test app_info_screenshots): a job's information sheet.
TEST_F(InfoSheetsTest, DISABLED_Screenshot) {
    // googletest skips tests named DISABLED_ unless told to run them, and this one also needs the
    // target folder from the environment.
    const char* folder = std::getenv("CALDERINE_SCREENSHOT_DIR");
    ASSERT_NE(folder, nullptr);
    TempDir dir;
    WriteWholeFile(dir.file("poster.job"), std::string(52311, 'x'));
    CJobInfo info;
    info.caption = "Information on poster.job";
    info.path = dir.file("poster.job").c_str();
    info.name = "Fair poster";
    info.sheetCount = 2;
    info.sheetSize = CSize(75600, 180000);
    info.imageCount = 3;
    info.imageNames = {"/images/photos/harbour at dawn, full resolution scan.tif", "/images/logo.eps", "/images/map.pdf"};
    AfxQueueModalScript([&](CWnd& w) {
        CPropertySheet& sheet = Sheet(w);
        sheet.SetActivePage(1);
        // Lets pending layout and paint events run after the page change, before the window is
        // grabbed.
        for (int i = 0; i < 10; ++i) QApplication::processEvents();
        QDir().mkpath(folder);
        EXPECT_TRUE(w.GetSafeHwnd()->grab().save(QDir(folder).filePath("job_info_sheet.png")));
        sheet.PressButton(PSBTN_CANCEL);
    });
    CInfoSheets sheets;
    sheets.ShowJobInfo(info);
}

}  // namespace
