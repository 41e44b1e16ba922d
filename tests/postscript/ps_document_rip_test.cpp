// Ripping of PostScript documents against the stand-in interpreter library: the plate loop and what
// stops it, the error it reports, the raster size of a run, and the result codes.
#include "postscript/ps_document.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/raster_cache.h"
#include "platform/base/config_folder.h"
#include "platform/base/ini_entries.h"
#include "platform/base/ini_file.h"
#include "tests/postscript/gs_fake.h"
#include "tests/postscript/ps_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// The sign alone does not pick the error: -1 and -100 become the interpreter error, but -6 is a
// plain rip failure like 4, 9 and 250. The codes 1 to 3 share the missing interpreter error, and 7
// is the one result that reports an empty box.
TEST(PsDocumentRipResult, RunnerResultsBecomeDocumentErrors) {
    const struct {
        int result, error;
    } cases[] = {
        {-6, psErrRipFailed},  {1, psErrNoInterpreter}, {2, psErrNoInterpreter}, {3, psErrNoInterpreter},
        {7, psErrEmptyBox},    {4, psErrRipFailed},     {9, psErrRipFailed},     {250, psErrRipFailed},
        {-100, psErrInterpreter}, {-1, psErrInterpreter},
    };
    for (const auto& c : cases) EXPECT_EQ(CPsDocument::MapRipResult(c.result), c.error) << c.result;
}

class PsDocumentRipTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(fake.IsOpen());
        ASSERT_TRUE(OpenSettingsFiles());
        // The interpreter library is found through this setting, which lets a case swap the fake
        // for a path that does not exist.
        IniFile.PutString(IniMordaxName, FAKE_GSDLL);
        IniFile.PutString(IniMordaxProlog, WriteFixture(home.dir(), "prolog.ps", "% prolog\n").c_str());
        // Uncached documents keep their temporary rasters in the cache's folder.
        fs::create_directories(home.dir().path() / "rasters");
        ASSERT_EQ(GetRasterCache().Open((home.dir().path() / "rasters").c_str()), 1);
    }

    // A DCS document whose plates are separate files beside it; plate files that exist are written.
    std::unique_ptr<CPsDocument> MakeDcs(const std::string& cyanFile, int noCache = 1) {
        const std::string main = "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 20 10\n"
                                 "%%CyanPlate: " + cyanFile + "\n%%MagentaPlate: m.eps\n%%YellowPlate: y.eps\n"
                                 "%%EndComments\nshowpage\n";
        // Each plate has the main file's 20 x 10 box, so the plates and the document agree in
        // size.
        const std::string plate = "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 20 10\n0 setgray 0 0 5 5 rectfill\n";
        // These three files are written whatever cyanFile says. With "gone.eps" the cyan plate
        // therefore has no file, while "../c.eps" points out of the folder although a c.eps exists
        // inside it.
        for (const char* name : {"c.eps", "m.eps", "y.eps"}) WriteFixture(home.dir(), name, plate);
        auto doc = std::make_unique<CPsDocument>(WriteFixture(home.dir(), "doc.eps", main).c_str(), &converter, 1.0, noCache);
        // EXPECT is used because the ASSERT macros return without a value, which does not compile
        // in a function that returns the document.
        EXPECT_EQ(doc->m_error, 0);
        EXPECT_EQ(doc->GetSeparationMode(), psSepPlates);
        doc->m_progress = &progress;
        return doc;
    }
    // Counts interpreter runs by their start notes. A run counts even if it fails afterwards: with
    // the library missing there is still one start.
    size_t Runs() const { return box.OfKind(PRGNFY_START).size(); }

    FakeGsLib fake;
    ScopedConfigHome home;
    RecordingBox box;
    // Holds the address of box, so box has to be declared before it and is destroyed after it.
    CProgress progress{&box};
    CRipRowConverter* converter = nullptr;
};

// A missing library or a cancel ends the loop after one run, since the next plate would meet the
// same fate. A fault of one plate's own file lets the others go on, and the error it set survives
// their success.
TEST_F(PsDocumentRipTest, ThePlateLoopStopsWhereEveryPlateWouldFailAndKeepsTheFirstError) {
    struct Case {
        const char* name;
        std::string cyanFile;
        bool libraryMissing;
        // Answers handed to the progress polls in turn; {1} makes the first poll a cancel.
        std::vector<long> polls;
        int result, error;
        size_t runs;
    };
    // The run counts tell two file faults apart. A missing plate file is noticed after its run has
    // started, giving 3 starts, while a plate outside the folder is refused before its start,
    // giving 2.
    const Case cases[] = {
        {"every plate rips", "c.eps", false, {}, 1, 0, 3},
        {"no interpreter library", "c.eps", true, {}, 0, psErrNoInterpreter, 1},
        {"cancelled in the first plate", "c.eps", false, {1}, 0, psErrRipFailed, 1},
        {"the first plate's file is missing", "gone.eps", false, {}, 0, psErrRipFailed, 3},
        {"the first plate lies outside the folder", "../c.eps", false, {}, 0, psErrRipFailed, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        box.notes.clear();
        box.polls = 0;
        box.pollAnswers = c.polls;
        // Written in every pass, so that the cases after the missing library get the fake back.
        IniFile.PutString(IniMordaxName, c.libraryMissing ? home.dir().file("none.so").c_str() : FAKE_GSDLL);
        auto doc = MakeDcs(c.cyanFile);
        // The fake writes no raster itself, so without this leftover the check that a failed plate
        // leaves no file would pass without testing anything.
        WriteWholeFile(doc->m_rasterNames[0].str(), "stale");
        EXPECT_EQ(doc->RipPlates(), c.result);
        EXPECT_EQ(doc->m_error, c.error);
        EXPECT_EQ(Runs(), c.runs);
        if (c.result == 0) {
            EXPECT_FALSE(fs::exists(doc->m_rasterNames[0].c_str())) << "a failed plate leaves no raster";
        }
    }
}

// Both entry points return 0 before a run is started, and they leave the scan error in place
// instead of covering it with a rip error.
TEST_F(PsDocumentRipTest, ADocumentThatFailedItsScanIsNotRipped) {
    CPsDocument missing(home.dir().file("none.eps").c_str(), &converter, 1.0, 1);
    ASSERT_EQ(missing.m_error, psErrScanFailed);
    EXPECT_EQ(missing.EnsureRasters(), 0);
    EXPECT_EQ(missing.OpenSeparationRasters(3), 0);
    EXPECT_EQ(missing.m_error, psErrScanFailed);
    EXPECT_EQ(Runs(), 0u);
}

TEST_F(PsDocumentRipTest, EachPlateIsRippedIntoItsOwnRaster) {
    auto doc = MakeDcs("c.eps");
    fake.Reset(10000);
    ASSERT_EQ(doc->RipPlates(), 1);
    const std::string log = fake.Log();
    for (int i = 0; i < 3; ++i) {
        // The log puts brackets round each argument. Searching with them matches the whole
        // argument, so a name that merely begins with the expected one does not count.
        const std::string arg = "[-sOutputFile=" + doc->m_rasterNames[size_t(i)].str() + "]";
        EXPECT_NE(log.find(arg), std::string::npos) << arg << "\n" << log;
    }
    // Slot 3 has a raster name although the document lists no black plate. The brackets are left
    // out here so that the name is found even within a longer argument.
    EXPECT_EQ(log.find("-sOutputFile=" + doc->m_rasterNames[3].str()), std::string::npos) << "no black plate";
    EXPECT_NE(log.find("[-sDEVICE=zelq3]"), std::string::npos);
}

TEST_F(PsDocumentRipTest, UncachedRastersAreDeletedAndRippedAgainEveryTime) {
    auto doc = MakeDcs("c.eps");
    // Every slot gets a leftover, the unused black one included, to show that clearing does not
    // depend on a plate being ripped into it.
    for (const CString& name : doc->m_rasterNames) WriteWholeFile(name.str(), "stale");
    EXPECT_EQ(doc->EnsureRasters(), 1);
    EXPECT_EQ(Runs(), 3u);
    for (const CString& name : doc->m_rasterNames) EXPECT_FALSE(fs::exists(name.c_str())) << name.c_str();
    // A second call finds nothing to reuse and starts three more runs, 6 in all.
    EXPECT_EQ(doc->EnsureRasters(), 1);
    EXPECT_EQ(Runs(), 6u);
}

TEST_F(PsDocumentRipTest, ACachedPlateIsNotRippedAgain) {
    auto doc = MakeDcs("c.eps", 0);
    // The stand-in writes no raster: give the cache one for the cyan plate.
    CString cyan;
    CRasterCache& cache = GetRasterCache();
    // A miss returns 0 but still fills in the name under which the new raster is to be stored. The
    // key is path, both scales, rotation 0, mode 2 (the one GetRipPlan gives for plates) and the
    // plate name; Add below has to repeat it exactly for the rip to find the entry.
    ASSERT_EQ(cache.Find(doc->m_path, doc->m_scaleX, doc->m_scaleY, 0, 2, "Cyan", cyan), 0);
    WriteWholeFile(cyan.str(), "raster");
    cache.Add(doc->m_path, doc->m_scaleX, doc->m_scaleY, 0, 2, "Cyan", cyan);
    EXPECT_EQ(doc->RipPlates(), 1);
    // Magenta and yellow are still ripped; for cyan the document takes over the cached file's
    // name.
    EXPECT_EQ(Runs(), 2u);
    EXPECT_EQ(doc->m_rasterNames[0], cyan);
}

// The scales belong to the unturned page and the sides are swapped afterwards. For 90 degrees at
// 1.5 x 2, 101 * 1.5 = 151.5 becomes the height 151, and 31 * 2 = 62 the width.
TEST_F(PsDocumentRipTest, TheRunsRasterSizeIsTruncatedAndTurned) {
    auto doc = MakeDcs("c.eps");
    doc->m_info.m_boundingBox = doc->m_info.m_pageBox = CDblRect(0, 0, 101, 31);
    doc->Layout(1.0);
    const struct {
        int rotation;
        double fx, fy;
        int width, height;
    } cases[] = {
        {0, 1.5, 1.5, 151, 46},
        {180, 1.5, 2, 151, 62},
        {90, 1.5, 2, 62, 151},
        {270, 2, 1.5, 46, 202},
    };
    for (const auto& c : cases) {
        doc->SetScale(c.fx, c.fy);
        doc->SetRotation(c.rotation);
        int w = 0, h = 0;
        doc->GetRunDeviceSize(w, h);
        EXPECT_EQ(w, c.width) << c.rotation;
        EXPECT_EQ(h, c.height) << c.rotation;
    }
}

TEST_F(PsDocumentRipTest, APdfPageIsLaidOutTurnedByItsRotate) {
    auto doc = MakeDcs("c.eps");
    doc->m_info.m_docKind = kDscPlain;
    doc->m_info.m_pdfVersion = 1.4f;
    // Angles outside 0 to 270 are brought into one turn: -90 acts as 270 and 450 as 90. Odd
    // quarter turns swap the 100 x 40 page to 40 x 100.
    const struct {
        int pageRotate;
        int width, height;
    } cases[] = {{0, 100, 40}, {90, 40, 100}, {180, 100, 40}, {270, 40, 100}, {-90, 40, 100}, {450, 40, 100}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pageRotate);
        doc->m_info.m_rotation = c.pageRotate;
        doc->m_info.m_boundingBox = doc->m_info.m_pageBox = CDblRect(100, 200, 200, 240);
        doc->Layout(1.0);
        EXPECT_EQ(doc->GetDeviceRect().Width(), c.width);
        EXPECT_EQ(doc->GetDeviceRect().Height(), c.height);
        EXPECT_EQ(doc->m_basePageRect.Width(), c.width);
        int w = 0, h = 0;
        doc->GetRunDeviceSize(w, h);
        EXPECT_EQ(w, c.width);
        EXPECT_EQ(h, c.height);
    }
    // Only a PDF's page is turned so.
    doc->m_info.m_pdfVersion = 0;
    // The scanned box is still 100 x 40, because Layout turns its own rectangles and not m_info. A
    // width of 100 thus shows that this 90 was ignored.
    doc->m_info.m_rotation = 90;
    doc->Layout(1.0);
    EXPECT_EQ(doc->GetDeviceRect().Width(), 100);
}

}  // namespace
