// The job document: opening, saving, the sheet-size check, placing, selecting and the load callback.
#include "app/undo_manager.h"
#include "colormgmt/app_settings.h"
#include "engine/image_events.h"
#include "engine/job_tag_file.h"
#include "engine/tile_group.h"
#include "platform/base/ini_entries.h"
#include "platform/base/paths.h"
#include "platform/base/user_settings_mgr.h"
#include "resources/qvui7/job_doc_ids.h"
#include "tests/app/job_fixtures.h"

#include <filesystem>
#include <functional>

namespace {

// Calls watch with every question before the recorder answers it.
class WatchingService : public IMessageService {
public:
    WatchingService(IMessageService& inner, std::function<void(const CMessageRequest&)> watch)
        : m_inner(inner), m_watch(std::move(watch)) {}
    // The watcher runs first and sees the program's state at the moment of the question; the
    // answer still comes from the inner service alone.
    int Show(const CMessageRequest& request) override {
        m_watch(request);
        return m_inner.Show(request);
    }

private:
    // Held by reference, so the wrapped service must outlive this object.
    IMessageService& m_inner;
    std::function<void(const CMessageRequest&)> m_watch;
};

// Returns bare file names without going into subfolders. The order of directory_iterator is
// unspecified, so comparing the result with a list only works while at most one file is expected.
std::vector<std::string> FilesIn(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
    return names;
}

}  // namespace

// A file of zero bytes counts as a valid empty job and raises no message, while a file that does
// not exist makes the open return FALSE with one message that names it.
TEST_F(JobDocTest, AZeroByteJobOpensEmptyAndAMissingOneFails) {
    recorder.AcknowledgeOkBoxes(true);
    const std::string empty = home.dir().file("empty.qvj");
    WriteWholeFile(empty, "");
    // The item is there so that IsEmpty() after the open proves that the earlier content was
    // dropped. A document that started empty would pass without that.
    Put(0, 0, 0, 10, 10);
    EXPECT_TRUE(Doc().OnOpenDocument(empty.c_str()));
    EXPECT_TRUE(Doc().IsEmpty());
    EXPECT_FALSE(Doc().IsModified());
    EXPECT_EQ(recorder.AskedCount(), 0u);

    EXPECT_FALSE(Doc().OnOpenDocument(home.dir().file("missing.qvj").c_str()));
    ASSERT_EQ(recorder.AskedCount(), 1u);
    // Find() gives -1 when the text is absent, so this requires the file name somewhere in the
    // message without fixing its wording.
    EXPECT_NE(recorder.Asked()[0].text.Find("missing.qvj"), -1);
    EXPECT_TRUE(Doc().IsEmpty());
}

TEST_F(JobDocTest, ASaveReplacesTheFileWholeAndAFailedOneKeepsTheOldFileAndTheChanges) {
    recorder.AcknowledgeOkBoxes(true);
    const std::string path = home.dir().file("job.qvj");
    // Set by hand so that the cleared flag after the save is an effect of the save and not the
    // state of a new document.
    Doc().SetModifiedFlag(TRUE);
    ASSERT_TRUE(Doc().OnSaveDocument(path.c_str()));
    EXPECT_FALSE(Doc().IsModified());
    // The bytes of the good save are kept to compare with the file after the failed one.
    const std::string saved = ReadWholeFile(path);
    ASSERT_FALSE(saved.empty());

    // The test image cannot write itself: the save fails half way.
    Put(0, 0, 0, 10, 10);
    EXPECT_FALSE(Doc().OnSaveDocument(path.c_str()));
    EXPECT_EQ(ReadWholeFile(path), saved);
    EXPECT_TRUE(Doc().IsModified());
    // The job file must be the only one left in the folder, so a failed save may not leave a
    // partial or temporary file beside it.
    EXPECT_EQ(FilesIn(home.dir().path()), std::vector<std::string>{"job.qvj"});
    ASSERT_EQ(recorder.AskedCount(), 1u);
    EXPECT_NE(recorder.Asked()[0].text.Find("job.qvj"), -1);

    // What was saved loads again.
    CJobDoc again;
    // This document lives on the stack, so the framework must not delete it.
    again.m_bAutoDelete = FALSE;
    EXPECT_TRUE(again.OnOpenDocument(path.c_str()));
    EXPECT_TRUE(again.IsEmpty());
    // Still the one message of the failed save: loading the file again asked nothing.
    EXPECT_EQ(recorder.AskedCount(), 1u);
}

// The saved job is 2400 pixels wide at 200 dpi, which is 12 inches or 1200 pixels at the
// application's 100 dpi. That is still wider than the 1000 pixel sheet, so the question comes even
// after rescaling.
TEST_F(JobDocTest, AJobOfAnotherResolutionIsRescaledBeforeTheSheetQuestion) {
    const std::string path = home.dir().file("fine.qvj");
    {
        // The defaults are static and a new document takes its sheet and resolution from them, so
        // they are changed before fine is made and put back before the job is opened.
        CJobDoc::SetNewJobDefaults(CSize(2400, 0), 200.0);
        CJobDoc fine;
        fine.m_bAutoDelete = FALSE;
        ASSERT_TRUE(fine.OnSaveDocument(path.c_str()));
        CJobDoc::SetNewJobDefaults(CSize(1000, 600), 100.0);
    }
    ASSERT_TRUE(Doc().OnOpenDocument(path.c_str()));
    // Opening keeps the resolution stored in the job; the change to 100 dpi happens later, inside
    // CheckSheetSize().
    EXPECT_EQ(Layout().GetResolution(), 200.0);

    double resolutionAsked = 0;
    // The resolution is read while the question is being asked. Checking it only after the call
    // could not tell whether the rescaling came before or after the question.
    WatchingService watching(recorder, [&](const CMessageRequest&) { resolutionAsked = Layout().GetResolution(); });
    // Put on top of the fixture's own service. It is declared after watching and so is destroyed
    // first, which means the wrapper is never installed after its end.
    CScopedMessageService scoped(watching);
    recorder.Expect(IDS_ASK_SHEET_SIZE, IDYES);
    EXPECT_TRUE(Doc().CheckSheetSize(TRUE, FALSE));
    EXPECT_EQ(resolutionAsked, 100.0);
    // After the Yes the sheet has the default size of 1000 x 600 pixels.
    EXPECT_EQ(Layout().GetSheetWidth(), 1000);
    EXPECT_EQ(Layout().GetSheetHeight(), 600);
    // The defaults stay those of the application.
    EXPECT_EQ(CJobDoc::GetDefaultSheetSize(), CSize(1000, 600));
}

TEST_F(JobDocTest, AJobWithinTheSheetAsksNothingAndAWideOneAsksUntilNo) {
    Put(0, 100, 0, 300, 200);
    EXPECT_TRUE(Doc().CheckSheetSize(TRUE, FALSE));
    EXPECT_EQ(recorder.AskedCount(), 0u);

    // The item runs from x = 900 to 1200, past the sheet width of 1000, while its bottom edge at
    // 500 still fits the height of 600.
    Put(0, 900, 300, 300, 200);
    recorder.Expect(IDS_ASK_ADAPT_BEFORE_PRINT, IDNO);
    EXPECT_FALSE(Doc().CheckSheetSize(FALSE, FALSE));
    // A No makes the check return FALSE but leaves both items in the job.
    EXPECT_EQ(Items().size(), 2u);
}

// An image 2500 pixels wide on sheets of 1000 is cut into three tiles, as two cover only 2000. Its
// height of 500 fits the 600 of a sheet, so one row is enough.
TEST_F(JobDocTest, AnImageLargerThanTheSheetBecomesATileGroupWithEveryTileSelected) {
    CSelection placed;
    EXPECT_TRUE(Doc().InsertItem(NewPlaced(0, 0, 2500, 500, "poster"), nullptr, &placed, CJobDoc::HINT_INSERTED));
    ASSERT_EQ(placed.GetCount(), 3);
    CTileGroup* group = placed[0].item->GetTileGroup();
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(Items().size(), 3u);
    for (CPlacedImg* tile : Items()) EXPECT_EQ(tile->GetTileGroup(), group);
    EXPECT_EQ(Doc().GetCurrentItem(), placed[0].item);

    CSelection whole;
    // TRUE widens the selection from the current tile to its whole group, with the current tile
    // first; FALSE below gives the current item alone.
    ASSERT_TRUE(Doc().GetSelection(whole, TRUE));
    ASSERT_EQ(whole.GetCount(), 3);
    EXPECT_EQ(whole[0].item, placed[0].item);
    CSelection one;
    ASSERT_TRUE(Doc().GetSelection(one, FALSE));
    EXPECT_EQ(one.GetCount(), 1);

    // An image that fits goes where there is room, on a new sheet when it must.
    CSelection small;
    Doc().InsertItem(NewPlaced(0, 0, 900, 500), nullptr, &small, CJobDoc::HINT_ADDED);
    ASSERT_EQ(small.GetCount(), 1);
    // The sheet noted in the selection is compared with the one that really holds the item, so the
    // test does not depend on which sheet was chosen.
    EXPECT_EQ(small[0].sheet, SheetOf(small[0].item));
    EXPECT_EQ(Doc().GetCurrentItem(), small[0].item);
}

TEST_F(JobDocTest, SelectNextAndPreviousWrapOverTheSheets) {
    // A new job already has one sheet, so two more give the indices 0 to 2. Sheet 1 stays without
    // items to show that the selection steps over it.
    Layout().AddSheet();
    Layout().AddSheet();
    CPlacedImg* a = Put(0, 0, 0, 100, 100);
    CPlacedImg* b = Put(0, 200, 0, 100, 100);
    CPlacedImg* c = Put(2, 0, 0, 100, 100);

    Doc().SelectNext();  // from c, the last item of the last sheet
    EXPECT_EQ(Doc().GetCurrentItem(), a);
    Doc().SelectNext();
    EXPECT_EQ(Doc().GetCurrentItem(), b);
    Doc().SelectNext();  // sheet 1 is empty
    EXPECT_EQ(Doc().GetCurrentItem(), c);
    Doc().SelectPrevious();
    EXPECT_EQ(Doc().GetCurrentItem(), b);
    Doc().SelectFirstOf(CSelection(a, 0));
    // Stepping back from the first item of the first sheet wraps to the last item of the last
    // sheet.
    Doc().SelectPrevious();
    EXPECT_EQ(Doc().GetCurrentItem(), c);

    // Removing the current item selects the last item of the last sheet that has one.
    Doc().SelectFirstOf(CSelection(a, 0));
    Doc().RemoveItems(CSelection(a, 0));
    // RemoveItems() takes the item out of the job without freeing it, so the test deletes it. The
    // fixture's count of live images fails if this is left out or done twice.
    delete a;
    EXPECT_EQ(Doc().GetCurrentItem(), c);

    // Alone in the job, an item stays current; without items nothing is.
    Doc().RemoveItems(CSelection(c, 2));
    delete c;
    Doc().SelectNext();
    EXPECT_EQ(Doc().GetCurrentItem(), b);
    Doc().RemoveItems(CSelection(b, 0));
    delete b;
    Doc().SelectNext();
    EXPECT_EQ(Doc().GetCurrentItem(), nullptr);
}

// The settings count 1800 units to the inch, so at 360 dpi five units make one pixel: 450 units of
// ink strip become 90 pixels.
TEST_F(JobDocTest, PrintMarksComeFromTheSettingsInPixelsRoundedUp) {
    CUserSettingsMgr user(home.dir().file("user.ini").c_str(), &IniFile);
    GetAppSettings().SetUserSettings(&user);
    user.PutInt(IniPrintMarksEnable, 1);
    user.PutInt(IniCropMarkLength, -900);
    user.PutInt(IniCropMarkThickness, 9);
    user.PutInt(IniPrintMarksCut, -90);
    user.PutInt(IniInkControlWidth, 450);
    CJobLayout layout(1000, 0, 360.0);
    CJobDoc::LoadPrintMarks(layout);
    // The application settings keep a pointer to the local user object, so it is taken back before
    // that object goes out of scope.
    GetAppSettings().SetUserSettings(nullptr);
    const CPrintMarks& m = layout.GetMarks();
    EXPECT_EQ(m.marksEnabled, 1);
    EXPECT_EQ(m.cropMarkLength, 180);    // |-900| / 1800 x 360
    EXPECT_EQ(m.cropMarkThickness, 2);   // 1.8 rounded up
    EXPECT_EQ(m.cutDistance, -18);       // keeps its sign
    EXPECT_EQ(m.inkStripWidth, 90);
}

// The answers of the load callback to the job tag file and to image objects.
class JobLoadCallbackTest : public JobDocTest {
protected:
    // Static, because the service lambdas capture nothing and can reach only static state. The
    // values outlive a test, so a test that uses the locator sets its answer first.
    static inline int s_locatorAnswer = 0;
    static inline const CFileStatus* s_stored = nullptr;
    static inline std::vector<CString> s_listed;
    static inline CString s_listTitle;

    // The base set-up runs first. The services installed here are removed again by the base
    // TearDown(), which sets an empty set.
    void SetUp() override {
        JobDocTest::SetUp();
        recorder.AcknowledgeOkBoxes(true);
        s_listed.clear();
        CJobDocServices services;
        // Notes which status pointer came with the request and changes the name only for
        // LOCATE_FOUND, so for the other answers a changed path could only come from the callback.
        services.locateImageFile = [](CString& name, const CFileStatus* stored) {
            s_stored = stored;
            if (s_locatorAnswer == LOCATE_FOUND) name = "/found/" + SplitFileName(name);
            return s_locatorAnswer;
        };
        // Only Helvetica counts as installed; other names are returned in the order they came.
        services.missingFonts = [](const std::vector<CString>& fonts) {
            std::vector<CString> missing;
            for (const CString& f : fonts)
                if (f != "Helvetica") missing.push_back(f);
            return missing;
        };
        services.showItemList = [](const char* title, const std::vector<CString>& items) {
            s_listTitle = title;
            s_listed = items;
        };
        SetJobDocServices(services);
    }
    // The callback takes its event data as an integer, so the address is cast. It works on the
    // caller's own object, which is how a test reads the corrected path afterwards.
    static CALLBACKRETURN Raise(unsigned event, void* data) {
        return CJobDoc::JobLoadCallback(event, reinterpret_cast<std::intptr_t>(data));
    }
};

TEST_F(JobLoadCallbackTest, MissingImageFilesGoToTheLocator) {
    const struct {
        int located;
        CALLBACKRETURN answer;
        const char* path;
    } cases[] = {
        {LOCATE_FOUND, CALLBACK_CONTINUE, "/found/a.tif"},
        {LOCATE_NOT_FOUND, CALLBACK_CONTINUE, "/old/a.tif"},
        {LOCATE_STOP, CALLBACK_CONTINUE_QUIET, "/old/a.tif"},
        {0, CALLBACK_REFUSE, "/old/a.tif"},
    };
    // Each answer of the locator is tried with both events: one that carries only a path and one
    // that carries a stored file status.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.located);
        s_locatorAnswer = c.located;
        // A path longer than any fixed buffer comes back whole.
        CLocateFileEvent missing{"/old/a.tif"};
        EXPECT_EQ(Raise(IMGEVENT_LOCATE_FILE, &missing), c.answer);
        EXPECT_EQ(missing.path, c.path);
        // An event with only a path has no stored status, so the locator must get a null pointer.
        EXPECT_EQ(s_stored, nullptr);

        CFileStatus stored;
        stored.m_szFullName = "/old/a.tif";
        // 5 x 2^30 = 5368709120 bytes, more than 32 bits can hold.
        stored.m_size = int64_t(5) << 30;
        EXPECT_EQ(Raise(IMGEVENT_LOCATE_IMAGE, &stored), c.answer);
        EXPECT_EQ(stored.m_szFullName, c.path);
        // The address itself is compared: the locator gets the status of the event and not a copy
        // of it.
        EXPECT_EQ(s_stored, &stored);
    }
    // Without a locator the callback goes on and shows no message.
    SetJobDocServices({});
    CLocateFileEvent missing{"/old/a.tif"};
    EXPECT_EQ(Raise(IMGEVENT_LOCATE_FILE, &missing), CALLBACK_CONTINUE);
    EXPECT_EQ(recorder.AskedCount(), 0u);
}

TEST_F(JobLoadCallbackTest, CorrectedPlacementsAskWhetherToGoOn) {
    // The recorder gives the answers in this order, so the same event first continues and is then
    // refused.
    recorder.Expect(IDS_ASK_GO_ON, IDYES).Expect(IDS_ASK_GO_ON, IDNO);
    CAskEvent ask{"poster.eps", ASK_CORRECTED_PLACEMENT};
    EXPECT_EQ(Raise(IMGEVENT_ASK_GO_ON, &ask), CALLBACK_CONTINUE);
    EXPECT_EQ(Raise(IMGEVENT_ASK_GO_ON, &ask), CALLBACK_REFUSE);
    ASSERT_EQ(recorder.AskedCount(), 2u);
    EXPECT_NE(recorder.Asked()[0].text.Find("poster.eps"), -1);
    // Another kind of question and an unknown event number both continue without asking, so the
    // count stays at two.
    CAskEvent other{"poster.eps", 3};
    EXPECT_EQ(Raise(IMGEVENT_ASK_GO_ON, &other), CALLBACK_CONTINUE);
    EXPECT_EQ(Raise(999, &other), CALLBACK_CONTINUE);
    EXPECT_EQ(recorder.AskedCount(), 2u);
}

TEST_F(JobLoadCallbackTest, ProfilesAreCheckedAndLookedForInTheProfileFoldersOnly) {
    const std::filesystem::path base = home.dir().path() / "profiles";
    std::filesystem::create_directories(base / "Printer");
    WriteWholeFile((base / "Printer" / "gloss.icc").string(), "icc!");
    // This file lies beside the profile folder and its six bytes match the size given in the
    // "escape" case, so only its place can be the reason that it is not accepted.
    WriteWholeFile(home.dir().file("secret.icc"), "secret");
    GetAppSettings().SetBasePath(base.c_str());

    CFileStatus here;
    // The real size and time are read from the file, so the "unchanged" case matches whatever the
    // file system reports.
    ASSERT_TRUE(CFile::GetStatus((base / "Printer" / "gloss.icc").c_str(), here));
    const struct {
        const char* what;
        CString name;
        int64_t size;
        unsigned box;  // 0: none
        CString after;
    } cases[] = {
        {"unchanged", here.m_szFullName, here.m_size, 0, here.m_szFullName},
        {"changed", here.m_szFullName, here.m_size + 1, IDS_PROFILE_CHANGED, here.m_szFullName},
        {"moved", "/gone/away/Printer/gloss.icc", here.m_size, 0, here.m_szFullName},
        {"lost", "/gone/away/Printer/matt.icc", 0, IDS_PROFILE_NOT_FOUND, "/gone/away/Printer/matt.icc"},
        {"escape", "/gone/profiles/../secret.icc", 6, IDS_PROFILE_NOT_FOUND, "/gone/profiles/../secret.icc"},
        {"no name", "", 0, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The recorder collects over all the cases, so each one is measured against the count
        // before it.
        const size_t before = recorder.AskedCount();
        CFileStatus stored;
        stored.m_szFullName = c.name;
        stored.m_size = c.size;
        stored.m_mtime = here.m_mtime;
        // A changed or lost profile brings a message but never stops the load; the answer is to
        // continue in each case.
        EXPECT_EQ(Raise(IMGEVENT_LOCATE_PROFILE, &stored), CALLBACK_CONTINUE);
        EXPECT_EQ(stored.m_szFullName, c.after);
        ASSERT_EQ(recorder.AskedCount(), before + (c.box ? 1 : 0));
        if (c.box) {
            EXPECT_EQ(recorder.Asked().back().stringId, c.box);
            EXPECT_NE(recorder.Asked().back().text.Find(SplitFileName(c.name)), -1);
        }
    }
    // The settings object is shared by the whole program, so the folder of this test must not stay
    // set in it.
    GetAppSettings().SetBasePath("");
}

TEST_F(JobLoadCallbackTest, MissingFontsAreListedUnderTheDocumentsName) {
    CFontsEvent fonts{"/jobs/flyer.ps", {"Helvetica", "Frutiger", "Optima"}};
    EXPECT_EQ(Raise(IMGEVENT_MISSING_FONTS, &fonts), CALLBACK_CONTINUE);
    EXPECT_EQ(s_listTitle, "/jobs/flyer.ps");
    EXPECT_EQ(s_listed, (std::vector<CString>{"Frutiger", "Optima"}));

    // Emptied first, since the list of the first event would otherwise still be there and hide the
    // result of the second.
    s_listed.clear();
    CFontsEvent present{"/jobs/plain.ps", {"Helvetica"}};
    EXPECT_EQ(Raise(IMGEVENT_MISSING_FONTS, &present), CALLBACK_CONTINUE);
    EXPECT_TRUE(s_listed.empty());
}

TEST_F(JobLoadCallbackTest, AnOpenInstallsTheCallbackForImageEvents) {
    const std::string empty = home.dir().file("job.qvj");
    ASSERT_TRUE(Doc().OnSaveDocument(empty.c_str()));
    // Cleared so that a callback installed earlier, by the save or by the fixture, cannot make the
    // check pass.
    CAbstImg::SetImageEventCallback(nullptr);
    ASSERT_TRUE(Doc().OnOpenDocument(empty.c_str()));
    EXPECT_EQ(CAbstImg::GetImageEventCallback(), &CJobDoc::JobLoadCallback);
}

TEST_F(JobDocTest, TheMapperGetsAWorkingHeightForAnUnlimitedSheet) {
    // SetupMapper() accepts this local type, which has no base class; it needs nothing but a
    // fitting SetLayout().
    struct Mapper {
        void SetLayout(int w, int h, int n, double r) {
            width = w;
            height = h;
            count = n;
            resolution = r;
        }
        int width = 0, height = 0, count = 0;
        double resolution = 0;
    } mapper;
    Doc().SetupMapper(mapper);
    EXPECT_EQ(mapper.height, 600);

    CJobDoc::SetNewJobDefaults(CSize(1000, 0), 100.0);
    // Changed defaults reach only a new document, so the old one is dropped and the next Doc()
    // makes another. The next test's SetUp() restores the defaults.
    doc.reset();
    Doc().SetupMapper(mapper);
    EXPECT_EQ(mapper.width, 1000);
    EXPECT_EQ(mapper.height, 2000);
    EXPECT_EQ(mapper.count, 1);
    EXPECT_EQ(mapper.resolution, 100.0);
    // The item reaches from y = 2000 to 2500, below the working height of 2000 for the empty
    // sheet, so the height grows to its bottom edge.
    CPlacedImg* low = Put(0, 0, 2000, 300, 500);
    Doc().SetupMapper(mapper);
    EXPECT_EQ(mapper.height, 2500);

    // Pointing at an item selects it; pointing beside it selects nothing.
    Put(0, 400, 0, 100, 100);
    // The point lies inside the low item, which covers x 0 to 300 and y 2000 to 2500. The item
    // placed last was current until now, so the selection really has to move.
    Doc().SelectItemAt(0, CPoint(100, 2100));
    EXPECT_EQ(Doc().GetCurrentItem(), low);
    Doc().SelectItemAt(0, CPoint(900, 100));
    EXPECT_EQ(Doc().GetCurrentItem(), nullptr);
}
