// Inserting image files into a job: TIFF, EPS and a raster EPS retried as PostScript, each undone by
// one Undo; files that cannot be inserted; the recent images; files dropped through the job shell;
// and the job information's counts.
#include "app/app_job_shell.h"
#include "app/image_info_sheets.h"
#include "app/orva_app.h"
#include "app/tiff_export_service.h"
#include "app/undo_manager.h"
#include "engine/job_import_mgr.h"
#include "engine/raster_cache.h"
#include "engine/tile_group.h"
#include "platform/base/res_chain.h"
#include "platform/image/write_tiff.h"
#include "platform/ui/dialog_service.h"
#include "resources/qvui7/locator_ids.h"
#include "resources/qvui7/main_frame_ids.h"
#include "tests/app/job_fixtures.h"
#include "tests/app/orva_fixture.h"

namespace {

// Small TIFF and EPS files are written to a temporary folder and put into a job through the
// document, its menu commands or the job shell. Each test then looks at the items, the undo count,
// the recent images and the messages the recorder collected. The fixture gives the document its
// import manager before anything is inserted. Fakes for the information sheets, the TIFF export
// and the file dialog are registered globally by the tests that need them and removed at their
// end.
const char* const kEps = "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 72 36\n%%EndComments\nnewpath\n%%EOF\n";
// Says it comes from the image editor, but holds no image data its importer could read.
const char* const kEditorEps =
    "%!PS-Adobe-3.0 EPSF-3.0\n%%Creator: Adobe Photoshop Version 7.0\n%%BoundingBox: 0 0 72 36\n%%EndComments\n"
    "newpath\n%%EOF\n";

// Stands in for the sheets: it first copies what the document offered, then writes newName into
// the structure whatever ok says. A caller that took the name without looking at the result would
// therefore be caught by the cancelled case.
class FakeInfoSheets : public IImageInfoSheets {
public:
    BOOL ShowItemInfo(CItemInfo& info) override {
        item = info;
        info.fileName = newName;
        return ok;
    }
    BOOL ShowJobInfo(CJobInfo& info) override {
        job = info;
        info.name = newName;
        return ok;
    }
    CItemInfo item;
    CJobInfo job;
    CString newName;
    BOOL ok = TRUE;
};

// The export is registered as a plain function pointer, so it records its calls in this global.
std::vector<CPlacedImg*> g_exported;
int FakeExport(CPlacedImg* item, CWnd*) {
    g_exported.push_back(item);
    return 1;
}

class InsertTest : public JobDocTest {
protected:
    void SetUp() override {
        JobDocTest::SetUp();
        // PostScript images keep their rasters there.
        if (!GetRasterCache().IsOpen()) {
            ASSERT_TRUE(GetRasterCache().Open(cache.path().c_str()));
        }
        // The document reaches the importer through these services, so they are set before a test
        // inserts anything.
        CJobDocServices services;
        services.importManager = &manager;
        SetJobDocServices(services);
    }

    // An RGB TIFF at 100 dpi.
    std::string Tiff(const char* name, int width, int height) {
        const std::string path = home.dir().file(name);
        CWriteTiff tiff(width, height);
        EXPECT_TRUE(tiff.Open(3, 0, path.c_str(), 100, 100));
        // Fills each row with its own number, three bytes to a pixel. The number wraps at 256, so
        // row 256 holds 0 again.
        for (int y = 0; y < height; ++y) std::fill_n(tiff.lpRow(y), width * 3, BYTE(y));
        EXPECT_NE(tiff.Close(), 0);
        return path;
    }
    std::string Text(const char* name, const char* text) {
        const std::string path = home.dir().file(name);
        WriteWholeFile(path, text);
        return path;
    }
    int UndoCount() { return Doc().GetUndoManager().GetUndoCount(); }

    // Static because the raster cache stays open from one test to the next, and its folder must
    // outlive each fixture object. The manager and the application are made anew for each test.
    static inline TempDir cache;
    CJobImportMgr manager{nullptr, [](unsigned id) { return LoadResString(id); }};
    COrvaApp app{std::make_unique<CFakeAppDevice>()};
};

TEST_F(InsertTest, TiffAndEpsFilesGoInAndOneUndoTakesEachOut) {
    struct Case {
        const char* name;
        std::string path;
        // The expected colour model, or -1 to leave it unchecked.
        int model;
    };
    const Case cases[] = {
        {"tiff", Tiff("a.tif", 200, 100), 0},
        {"eps", Text("b.eps", kEps), -1},
        {"raster eps that its importer cannot read", Text("c.eps", kEditorEps), -1},
    };
    for (const Case& c : cases) {
        CSelection out;
        ASSERT_TRUE(Doc().InsertImageFile(c.path.c_str(), -1, &out, FALSE)) << c.name;
        ASSERT_EQ(out.GetCount(), 1) << c.name;
        EXPECT_EQ(Doc().GetCurrentItem(), out[0].item) << c.name;
        EXPECT_EQ(out[0].item->GetImage()->GetSourceName().Find(SplitFileName(c.path.c_str())) >= 0, true) << c.name;
        if (c.model >= 0) {
            EXPECT_EQ(out[0].item->GetImage()->GetColorModel(), c.model) << c.name;
        }
        EXPECT_EQ(Items().size(), 1u) << c.name;
        // The raster EPS also counts as one step: the import attempt that failed before the
        // PostScript retry adds nothing to the undo list.
        EXPECT_EQ(UndoCount(), 1) << c.name;
        Doc().GetUndoManager().Undo();
        EXPECT_TRUE(Doc().IsEmpty()) << c.name;
        // Empties the list so that the next file's count starts from 0 again.
        Doc().GetUndoManager().Clear();
    }
    // The failed first attempt at the raster EPS stays silent, because the retry succeeds.
    EXPECT_EQ(recorder.AskedCount(), 0u);
    // Undoing an insertion does not take its file off the recent list.
    EXPECT_EQ(app.GetRecentImages().GetCount(), 3);
}

TEST_F(InsertTest, TheSameFileTwiceMakesTwoItemsAndOneRecentEntryAtTheFront) {
    const std::string a = Tiff("a.tif", 100, 100);
    const std::string b = Tiff("b.tif", 100, 100);
    ASSERT_TRUE(Doc().InsertImageFile(a.c_str(), -1, nullptr, FALSE));
    ASSERT_TRUE(Doc().InsertImageFile(b.c_str(), -1, nullptr, FALSE));
    ASSERT_TRUE(Doc().InsertImageFile(a.c_str(), -1, nullptr, FALSE));
    // The fourth insertion passes TRUE, and b does not move to the front. After a, b, a the list
    // reads a, b, and it still reads that way below although b went in last.
    ASSERT_TRUE(Doc().InsertImageFile(b.c_str(), -1, nullptr, TRUE));
    EXPECT_EQ(Items().size(), 4u);
    ASSERT_EQ(app.GetRecentImages().GetCount(), 2);
    EXPECT_EQ(app.GetRecentImages().Get(0), a.c_str());
    EXPECT_EQ(app.GetRecentImages().Get(1), b.c_str());

    // Insert recent image 2.
    Doc().OnCmdMsg(ID_INSERT_RECENT_IMAGE1 + 1, CN_COMMAND, nullptr, nullptr);
    EXPECT_EQ(Items().size(), 5u);
    EXPECT_EQ(app.GetRecentImages().Get(0), b.c_str());
}

TEST_F(InsertTest, AnImageLargerThanASheetGoesInAsTilesThatOneUndoRemoves) {
    // At 100 dpi the image is 1500 wide and the sheet 1000, so it has to be split.
    const std::string path = Tiff("wide.tif", 1500, 300);
    CSelection out;
    ASSERT_TRUE(Doc().InsertImageFile(path.c_str(), -1, &out, FALSE));
    ASSERT_GT(out.GetCount(), 1);
    EXPECT_TRUE(out[0].item->IsTile());
    // The selection handed back covers all the tiles, not just the first.
    EXPECT_EQ(int(Items().size()), out.GetCount());
    EXPECT_EQ(UndoCount(), 1);
    Doc().GetUndoManager().Undo();
    EXPECT_TRUE(Doc().IsEmpty());
}

TEST_F(InsertTest, FilesThatCannotBeInsertedAreReportedAndLeaveTheJobAlone) {
    const std::string cases[] = {
        Text("notes.txt", "just some text, no image"),
        home.dir().file("missing.tif"),
        Text("broken.tif", std::string("II*\0\x08\0\0\0", 8).c_str()),
    };
    size_t asked = 0;
    for (const std::string& path : cases) {
        EXPECT_FALSE(Doc().InsertImageFile(path.c_str(), -1, nullptr, FALSE)) << path;
        // The running count proves exactly one message per file, and the next check that the
        // message names that file.
        EXPECT_EQ(recorder.AskedCount(), ++asked) << path;
        EXPECT_NE(recorder.Asked().back().text.Find(SplitFileName(path.c_str())), -1) << path;
        EXPECT_TRUE(Doc().IsEmpty()) << path;
        EXPECT_EQ(UndoCount(), 0) << path;
    }
    EXPECT_EQ(app.GetRecentImages().GetCount(), 0);
}

TEST_F(InsertTest, ADroppedImageGoesInThroughTheJobShell) {
    CAppJobShell shell;
    const std::string tiff = Tiff("drop.tif", 100, 50);
    const std::string eps = Text("drop.eps", kEps);
    const std::string text = Text("drop.txt", "not an image");
    EXPECT_TRUE(shell.IsImageFile(tiff.c_str()));
    EXPECT_TRUE(shell.IsImageFile(eps.c_str()));
    EXPECT_FALSE(shell.IsImageFile(text.c_str()));
    // The extension is not enough: a missing .tif is refused as well.
    EXPECT_FALSE(shell.IsImageFile(home.dir().file("gone.tif").c_str()));

    EXPECT_TRUE(shell.InsertImageFile(&Doc(), tiff.c_str()));
    EXPECT_EQ(Items().size(), 1u);
    EXPECT_EQ(UndoCount(), 1);
    // Without a document the shell reports failure.
    EXPECT_FALSE(shell.InsertImageFile(nullptr, tiff.c_str()));
}

TEST_F(InsertTest, JobInformationCountsATileGroupOnceAndMeasuresAnUnlimitedSheet) {
    const std::string wide = Tiff("wide.tif", 1500, 300);
    const std::string small = Tiff("small.tif", 100, 80);
    ASSERT_TRUE(Doc().InsertImageFile(wide.c_str(), -1, nullptr, FALSE));
    ASSERT_TRUE(Doc().InsertImageFile(small.c_str(), -1, nullptr, FALSE));
    ASSERT_TRUE(Doc().InsertImageFile(small.c_str(), -1, nullptr, FALSE));
    CJobInfo info;
    GatherJobInfo(Layout(), info);
    // The tiles of wide.tif count as one image and small.tif counts twice, which makes 3. The
    // names are listed without repeats, which leaves 2.
    EXPECT_EQ(info.imageCount, 3);
    EXPECT_EQ(info.imageNames.size(), 2u);
    EXPECT_EQ(info.sheetCount, Layout().GetSheetCount());
    EXPECT_EQ(info.sheetSize, CSize(1000, 600));

    // An unlimited sheet: no sheet count, and the extent its images use.
    CJobDoc::SetNewJobDefaults(CSize(1000, 0), 100.0);
    Doc().DeleteContents();
    Put(0, 10, 20, 300, 200);
    Put(0, 400, 50, 100, 400);
    // The same structure is used again, so the earlier counts and size must be overwritten.
    GatherJobInfo(Layout(), info);
    EXPECT_EQ(info.sheetCount, 0);
    // The extent runs from the origin to the farthest edges: the larger of 10 + 300 and 400 + 100
    // is 500, and the larger of 20 + 200 and 50 + 400 is 450.
    EXPECT_EQ(info.sheetSize, CSize(500, 450));
    EXPECT_EQ(info.imageCount, 2);
}

TEST_F(InsertTest, InsertImageInsertsEveryChosenFileAndACancelInsertsNothing) {
    auto service = std::make_unique<CScriptedDialogService>();
    // The plain pointer is taken before ownership moves to the framework. It can be used until the
    // service is replaced at the end of the test.
    CScriptedDialogService* files = service.get();
    AfxSetDialogService(std::move(service));
    const std::string a = Tiff("a.tif", 100, 100);
    const std::string b = Text("b.eps", kEps);
    files->AnswerFile({a.c_str(), b.c_str()}, 1);
    Doc().OnCmdMsg(ID_INSERT_IMAGES, CN_COMMAND, nullptr, nullptr);
    EXPECT_EQ(Items().size(), 2u);
    // Each chosen file is a separate undo step, although one command inserted both.
    EXPECT_EQ(UndoCount(), 2);
    ASSERT_EQ(files->Requests().size(), 1u);
    const CFileRequest& request = files->Requests()[0].file;
    EXPECT_EQ(request.title, "Insert Image");
    EXPECT_TRUE(request.flags & OFN_ALLOWMULTISELECT);
    EXPECT_TRUE(request.flags & OFN_FILEMUSTEXIST);
    // The dialog offers exactly the file types the import manager can open.
    EXPECT_EQ(request.filter, manager.GetOpenFilter());

    files->CancelFile();
    Doc().OnCmdMsg(ID_INSERT_IMAGES, CN_COMMAND, nullptr, nullptr);
    EXPECT_EQ(Items().size(), 2u);
    EXPECT_EQ(recorder.AskedCount(), 0u);
    AfxSetDialogService(nullptr);
}

TEST_F(InsertTest, InformationShowsTheItemOrTheJobAndKeepsANameEditedOnOk) {
    FakeInfoSheets sheets;
    EXPECT_FALSE(UpdateOf(Doc(), ID_IMAGE_INFO).enabled);
    SetImageInfoSheets(&sheets);
    // The job is still empty here: with sheets registered, the command needs no current item
    // because it can show the job instead.
    EXPECT_TRUE(UpdateOf(Doc(), ID_IMAGE_INFO).enabled);
    ASSERT_TRUE(Doc().InsertImageFile(Tiff("info.tif", 120, 60).c_str(), -1, nullptr, FALSE));
    CPlacedImg* item = Doc().GetCurrentItem();
    item->SetRotation(90);
    // Inserting and rotating changed the job, so the flag is cleared to show what the information
    // command itself does to it.
    Doc().SetModifiedFlag(FALSE);

    sheets.newName = "/moved/info.tif";
    sheets.ok = FALSE;
    Doc().OnCmdMsg(ID_IMAGE_INFO, CN_COMMAND, nullptr, nullptr);
    // The fake wrote the new name although it returned FALSE, so the document must ignore it and
    // stay unmodified.
    EXPECT_NE(item->GetImage()->GetFileName(), "/moved/info.tif");
    EXPECT_FALSE(Doc().IsModified());
    sheets.ok = TRUE;
    Doc().OnCmdMsg(ID_IMAGE_INFO, CN_COMMAND, nullptr, nullptr);
    // The size is given as the item stands: 120 x 60 turned by 90 degrees reads 60 x 120.
    EXPECT_EQ(sheets.item.sourceSize, CSize(60, 120));
    EXPECT_EQ(sheets.item.modelText.Left(4), "RGB ");
    // The text must go on after the colour model's name.
    EXPECT_GT(sheets.item.modelText.GetLength(), 4);
    EXPECT_NE(sheets.item.caption.Find("info.tif"), -1);
    EXPECT_EQ(sheets.item.documentInfo, nullptr);
    EXPECT_EQ(item->GetImage()->GetFileName(), "/moved/info.tif");
    EXPECT_TRUE(Doc().IsModified());

    // With no current item the same command shows the job, and the edited name goes to the layout.
    Doc().ClearCurrentItem();
    sheets.newName = "Poster run";
    Doc().OnCmdMsg(ID_IMAGE_INFO, CN_COMMAND, nullptr, nullptr);
    EXPECT_EQ(sheets.job.imageCount, 1);
    EXPECT_EQ(Layout().GetName(), "Poster run");
    // The fake is a local, so it is unregistered before it goes out of scope.
    SetImageInfoSheets(nullptr);
}

TEST_F(InsertTest, ExportTiffNeedsACurrentItemAndARegisteredExport) {
    ASSERT_TRUE(Doc().InsertImageFile(Tiff("x.tif", 50, 50).c_str(), -1, nullptr, FALSE));
    // An item is current, but with no export registered the command stays disabled.
    EXPECT_FALSE(UpdateOf(Doc(), ID_EXPORT_TIFF).enabled);
    SetExportTiff(&FakeExport);
    EXPECT_TRUE(UpdateOf(Doc(), ID_EXPORT_TIFF).enabled);
    g_exported.clear();
    Doc().OnCmdMsg(ID_EXPORT_TIFF, CN_COMMAND, nullptr, nullptr);
    EXPECT_EQ(g_exported, std::vector<CPlacedImg*>{Doc().GetCurrentItem()});
    Doc().ClearCurrentItem();
    // The reverse case: the export is registered, but there is no item to hand it.
    EXPECT_FALSE(UpdateOf(Doc(), ID_EXPORT_TIFF).enabled);
    SetExportTiff(nullptr);
}

}  // namespace
