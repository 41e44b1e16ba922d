// The values of the information pages and dialogs: the file page's folder and size, the two forms of
// the job page, the picture fitted by aspect, the PostScript, EPS and PDF forms of the document page
// and its details with their resource tree, the stored print settings and the print information.
#include "app/info_fields.h"
#include "colormgmt/unit_table.h"
#include "engine/job_print_rec.h"
#include "platform/base/file.h"
#include "postscript/dsc_info.h"
#include "resources/qvui7/info_ids.h"
#include "tests/support/program_bundle.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The field builders fill a CDlgFields by control id without opening a dialog, so the tests read
// texts and hidden flags directly. The same ids carry different meanings from page to page.
class InfoFieldsTest : public ::testing::Test {
protected:
    void SetUp() override {
        CString error;
        ASSERT_TRUE(AddProgramBundle("qvui7", &error)) << error.c_str();
    }
    // Converts to std::string, so that texts compare with plain literals and print readably on
    // failure.
    static std::string T(const CDlgFields& f, int id) { return f.Text(id).c_str(); }
};

TEST_F(InfoFieldsTest, FilePageShowsTheFolderTheSizeInBytesAndBothTimes) {
    struct Case {
        const char* path;
        const char* folder;
    } cases[] = {
        {"/data/jobs/poster.tif", "/data/jobs"},
        {"C:\\poster.tif", "C:\\"},           // a drive root keeps its backslash
        {"C:\\jobs\\poster.tif", "C:\\jobs"},
        {"/poster.tif", "/"},
    };
    // Both separators are accepted. The folder loses its trailing one except at a root, where
    // removing it would change the meaning.
    for (const Case& c : cases) {
        CFileStatus status;
        status.m_szFullName = c.path;
        status.m_size = 5000000000LL;  // beyond 32 bits
        // The two stamps lie an hour apart, so their texts differ although the date may be the
        // same.
        status.m_ctime = 1700000000;
        status.m_mtime = 1700003600;
        const CDlgFields f = FileInfoFields(status);
        EXPECT_EQ(T(f, IDC_INFO_VALUE1), c.folder) << c.path;
        EXPECT_EQ(T(f, IDC_INFO_VALUE2), "5000000000 bytes");
        // Long date and time, separated by a blank, and different for the two stamps.
        EXPECT_NE(T(f, IDC_INFO_VALUE3).find(' '), std::string::npos);
        EXPECT_NE(T(f, IDC_INFO_VALUE3), T(f, IDC_INFO_VALUE4));
    }
}

TEST_F(InfoFieldsTest, JobPageHasASheetFormAndAnUnlimitedForm) {
    CUnitTable units;
    // 25.4 of this unit make an inch, shown with one decimal. Two inches therefore read 50.8 and
    // not 51.
    units.SetCurrentUnit(units.AddUnit("mm", "mm", 25.4, 1));
    // 1800 per inch: 3600 = 50.8 mm, 9000 = 127.0 mm.
    const CDlgFields sheets = ImageInfoFields(2, 3600, 9000, 3, units);
    EXPECT_EQ(T(sheets, IDC_INFO_VALUE1), "2");
    EXPECT_EQ(T(sheets, IDC_INFO_VALUE2), "50.8 x 127.0 mm");
    EXPECT_EQ(T(sheets, IDC_INFO_VALUE3), "3");
    // Both flags must hold in each check: the sheet form hides 5 and 6 and shows 7 and 8, and the
    // unlimited form does the reverse.
    EXPECT_TRUE(sheets.IsHidden(IDC_INFO_VALUE5) && sheets.IsHidden(IDC_INFO_VALUE6));
    EXPECT_FALSE(sheets.IsHidden(IDC_INFO_VALUE7) || sheets.IsHidden(IDC_INFO_VALUE8));

    // A sheet count of 0 selects the unlimited form. The first two values then change their
    // meaning from count and size to width and height, each with its own unit.
    const CDlgFields unlimited = ImageInfoFields(0, 3600, 9000, 1, units);
    EXPECT_EQ(T(unlimited, IDC_INFO_VALUE1), "50.8 mm");
    EXPECT_EQ(T(unlimited, IDC_INFO_VALUE2), "127.0 mm");
    EXPECT_TRUE(unlimited.IsHidden(IDC_INFO_VALUE7) && unlimited.IsHidden(IDC_INFO_VALUE8));
    EXPECT_FALSE(unlimited.IsHidden(IDC_INFO_VALUE5) || unlimited.IsHidden(IDC_INFO_VALUE6));
}

TEST_F(InfoFieldsTest, PreviewFitsThePictureByAspectAndHidesTheOtherControl) {
    // The smaller of the two scales wins: 400 x 100 in 200 x 200 is halved to 200 x 50, while 300
    // x 300 in 200 x 100 is limited by the height to 100 x 100. A zero side gives an empty size
    // and no division by zero.
    struct Case {
        CSize raw, area, drawn;
    } cases[] = {
        {{400, 100}, {200, 200}, {200, 50}},
        {{100, 400}, {200, 200}, {50, 200}},
        {{300, 300}, {200, 100}, {100, 100}},
        {{0, 100}, {200, 200}, {0, 0}},
        {{100, 0}, {200, 200}, {0, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FitSnapshot(c.raw, c.area), c.drawn) << c.raw.cx << " x " << c.raw.cy;

    // The last argument says whether there is a picture. It swaps the controls 3 and 4, so exactly
    // one of them is visible, while the size text is set either way.
    const CDlgFields with = PreviewFields(CSize(640, 480), "RGB TIFF", true);
    EXPECT_EQ(T(with, IDC_INFO_VALUE1), "640 x 480 Pixel");
    EXPECT_EQ(T(with, IDC_INFO_VALUE2), "RGB TIFF");
    EXPECT_TRUE(with.IsHidden(IDC_INFO_VALUE3));
    EXPECT_FALSE(with.IsHidden(IDC_INFO_VALUE4));
    const CDlgFields without = PreviewFields(CSize(640, 480), "", false);
    EXPECT_TRUE(without.IsHidden(IDC_INFO_VALUE4));
    EXPECT_FALSE(without.IsHidden(IDC_INFO_VALUE3));
}

// A version of 0 means that the document is not of that kind; the combination of the three selects
// the form the page takes.
CDscInfo Document(float dsc, float epsf, float pdf, int pages, int orientation) {
    CDscInfo info;
    info.m_dscLevel = dsc;
    info.m_epsfVersion = epsf;
    info.m_pdfVersion = pdf;
    info.m_pageCount = pages;
    info.m_orientation = orientation;
    // One fractional side among whole ones: the expected text "0 0 595.5 842" keeps the fraction
    // and adds no decimals to the others.
    info.m_boundingBox.Set(0, 0, 595.5, 842);
    return info;
}

TEST_F(InfoFieldsTest, DetailsShowTheEpsPostScriptAndPdfForms) {
    struct Case {
        const char* what;
        CDscInfo info;
        const char *v1, *v2, *v4;
        std::vector<int> hidden, shown;
    } cases[] = {
        {"EPS", Document(3, 3, 0, 1, 1), "3.0", "3.0", "-", {IDC_INFO_VALUE9, IDC_INFO_VALUE6}, {IDC_INFO_VALUE5, IDC_INFO_VALUE7}},
        {"PostScript without pages", Document(2, 0, 0, 0, 2), "2.0", "-", "1", {IDC_INFO_VALUE9, IDC_INFO_VALUE5}, {IDC_INFO_VALUE6}},
        {"PostScript of 12 pages", Document(3, 0, 0, 12, 0), "3.0", "-", "12", {IDC_INFO_VALUE9, IDC_INFO_VALUE6}, {IDC_INFO_VALUE5}},
        // The sign of the PDF version is ignored.
        {"PDF", Document(0, 0, -1.4f, 3, 0), "1.4", "", "3",
         {IDC_INFO_VALUE7, IDC_INFO_VALUE8, IDC_INFO_VALUE2, IDC_INFO_VALUE6}, {IDC_INFO_VALUE9}},
    };
    for (const Case& c : cases) {
        const CDlgFields f = PostScriptDetailsFields(c.info);
        EXPECT_EQ(T(f, IDC_INFO_VALUE1), c.v1) << c.what;
        EXPECT_EQ(T(f, IDC_INFO_VALUE2), c.v2) << c.what;
        EXPECT_EQ(T(f, IDC_INFO_VALUE3), "0 0 595.5 842") << c.what;
        EXPECT_EQ(T(f, IDC_INFO_VALUE4), c.v4) << c.what;
        // The lists name only the ids that matter to a case; an id in neither list is not checked.
        for (int id : c.hidden) EXPECT_TRUE(f.IsHidden(id)) << c.what << " " << id;
        for (int id : c.shown) EXPECT_FALSE(f.IsHidden(id)) << c.what << " " << id;
    }
    // No orientation shows "-" in the portrait place.
    EXPECT_EQ(T(PostScriptDetailsFields(Document(3, 0, 0, 1, 0)), IDC_INFO_VALUE5), "-");
}

TEST_F(InfoFieldsTest, DetailsTreeHasAllAndNeededResourcesWithNoneForAnEmptyGroup) {
    // The first branch holds all resources and the second the needed ones, each with fonts,
    // procedure sets and files in that order. Only a font is needed here, so the other two groups
    // of the second branch must show the placeholder.
    CDscInfo ps = Document(3, 0, 0, 1, 0);
    ps.m_allFonts = {"Helvetica", "Times-Roman"};
    ps.m_neededFonts = {"Helvetica"};
    ps.m_allProcSets.push_back(CDscResource("Adobe_Illustrator", 7, 0));
    ps.m_allFiles = {"logo.eps"};
    const auto tree = PostScriptDetailsTree(ps);
    // The sizes are asserted and not just expected, because the indexing below would run past the
    // end of a shorter tree.
    ASSERT_EQ(tree.size(), 2u);
    EXPECT_EQ(tree[0].name, "All resources");
    EXPECT_EQ(tree[1].name, "Needed resources");
    ASSERT_EQ(tree[1].groups.size(), 3u);
    EXPECT_EQ(tree[0].groups[0].items, (std::vector<CString>{"Helvetica", "Times-Roman"}));
    // Name, version and revision are joined by blanks into one item.
    EXPECT_EQ(tree[0].groups[1].items, (std::vector<CString>{"Adobe_Illustrator 7 0"}));
    EXPECT_EQ(tree[1].groups[1].name, "ProcSets");
    EXPECT_EQ(tree[1].groups[1].items, (std::vector<CString>{"(none)"}));
    EXPECT_EQ(tree[1].groups[2].items, (std::vector<CString>{"(none)"}));

    // PDF: fonts only.
    CDscInfo pdf = Document(0, 0, 1.7f, 1, 0);
    pdf.m_allFonts = {"Arial"};
    const auto pdfTree = PostScriptDetailsTree(pdf);
    // A PDF keeps both branches, even with no needed fonts, but each group list shrinks to the
    // fonts.
    ASSERT_EQ(pdfTree.size(), 2u);
    ASSERT_EQ(pdfTree[0].groups.size(), 1u);
    EXPECT_EQ(pdfTree[0].groups[0].name, "Fonts");
    EXPECT_EQ(pdfTree[1].groups[0].items, (std::vector<CString>{"(none)"}));
}

TEST_F(InfoFieldsTest, DocumentPageShowsThePdfAndPostScriptFields) {
    CDscInfo pdf = Document(0, 0, 1.4f, 1, 0);
    pdf.m_title = "Poster";
    pdf.m_subject = "Fair";
    pdf.m_producer = "Writer";
    pdf.m_creationDate = "D:2023 (unreadable)";
    // A set time takes precedence over the date text. The creation time is left unset, so that
    // both paths are covered by one document.
    pdf.m_modificationTime = 1700000000;
    pdf.m_modificationDate = "ignored when the time is set";
    const CDlgFields f = PostScriptInfoFields(pdf);
    EXPECT_EQ(T(f, IDC_INFO_VALUE1), "Poster");
    EXPECT_EQ(T(f, IDC_INFO_VALUE2), "Fair");
    EXPECT_EQ(T(f, IDC_INFO_VALUE7), "Writer");
    // Without a creation time the creation date text stands.
    EXPECT_EQ(T(f, IDC_INFO_VALUE8), "D:2023 (unreadable)");
    EXPECT_NE(T(f, IDC_INFO_VALUE9), "ignored when the time is set");
    // The formatted time depends on locale and time zone, so the test only asks that it is present
    // and is not the raw text.
    EXPECT_FALSE(T(f, IDC_INFO_VALUE9).empty());

    CDscInfo ps = Document(3, 0, 0, 1, 0);
    ps.m_title = "Flyer";
    // Filled on purpose: the PostScript form must leave the second field empty even when a subject
    // exists.
    ps.m_subject = "not shown for PostScript";
    ps.m_copyright = "(c) Studio";
    ps.m_creationDate = "Mon Jan 1 2024";
    const CDlgFields p = PostScriptInfoFields(ps);
    EXPECT_EQ(T(p, IDC_INFO_VALUE1), "Flyer");
    EXPECT_EQ(T(p, IDC_INFO_VALUE2), "");
    EXPECT_EQ(T(p, IDC_INFO_VALUE5), "(c) Studio");
    EXPECT_EQ(T(p, IDC_INFO_VALUE8), "Mon Jan 1 2024");
}

TEST_F(InfoFieldsTest, StoredSettingsAndPrintInformationNameTheirFilesOrSayNone) {
    CJobPrintRec record;
    record.copies = 3;
    // The text is a comma-separated list whose second item is the printer name shown on the page.
    record.printEnvironment = "jetdrv,Proofer 44";
    record.ditherMethod = "Diffusion";
    record.printerProfile = "/profiles/Printer/glossy.icc";
    record.colourLimit = 280;
    CDlgFields f = StoredSettingsFields(record);
    EXPECT_EQ(T(f, IDC_INFO_NAME), "3");
    EXPECT_EQ(T(f, IDC_INFO_VALUE1), "Proofer 44");
    EXPECT_EQ(T(f, IDC_INFO_VALUE2), "Diffusion");
    // The record sets no file for this field, which gives the general placeholder. A missing
    // printer profile has a wording of its own, checked further down.
    EXPECT_EQ(T(f, IDC_INFO_VALUE3), "(none)");
    // Only the file name is shown; the folders of the profile path are dropped.
    EXPECT_EQ(T(f, IDC_INFO_VALUE4), "glossy.icc");
    EXPECT_EQ(T(f, IDC_INFO_VALUE5), "280%");
    // A printer text without a second item leaves the printer empty.
    record.printEnvironment = "Proofer";
    record.printerProfile = "";
    f = StoredSettingsFields(record);
    // Looks for the entry itself: the id is left out of the texts altogether, which is not the
    // same as an entry with an empty string.
    EXPECT_EQ(f.texts.count(IDC_INFO_VALUE1), 0u);
    EXPECT_EQ(T(f, IDC_INFO_VALUE4), "(no printer profile)");

    // Filled by position, so the order of the members matters: name, port, dither method,
    // resolution, density file, printer profile and colour limit.
    CPrintDeviceInfo device{"Proofer 44", "/dev/usb/lp0", "Diffusion", 720.0, "/density/matte.dns", "", 300};
    const CDlgFields p = PrintInfoFields(device);
    // The resolution is a floating-point number but is shown without decimals.
    EXPECT_EQ(T(p, IDC_INFO_VALUE5), "720 dpi");
    EXPECT_EQ(T(p, IDC_INFO_VALUE6), "matte.dns");
    EXPECT_EQ(T(p, IDC_INFO_VALUE7), "(no printer profile)");
    EXPECT_EQ(T(p, IDC_INFO_VALUE8), "300%");
}

TEST_F(InfoFieldsTest, OnlyADifferentSetColourLimitIsWorthAQuestion) {
    // Equal limits leave no choice to make, and 0 in the first argument means that no limit was
    // set. Only a set value that differs, such as 260 against 300, calls for the question.
    EXPECT_FALSE(AskColorLimit(300, 300));
    EXPECT_FALSE(AskColorLimit(0, 300));
    EXPECT_TRUE(AskColorLimit(260, 300));
}

}  // namespace
