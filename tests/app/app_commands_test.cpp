// The application commands' work apart from the application object: the options write-back order,
// the adoption of a job's print settings, the colour book's hues, scale and page insertion, and the
// start of the companion programs.
#include "app/apply_print_record.h"
#include "app/color_book_job.h"
#include "app/options_command.h"
#include "app/program_start.h"
#include "app/selection.h"
#include "colormgmt/app_settings.h"
#include "colormgmt/unit_table.h"
#include "engine/job_print_rec.h"
#include "engine/placed_img.h"
#include "platform/base/config_folder.h"
#include "platform/base/ini_entries.h"
#include "platform/base/ini_file.h"
#include "tests/app/app_cmd_fakes.h"
#include "tests/app/job_fixtures.h"

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {

// The tests call the command functions directly with recording devices, settings, dialogs and page
// callbacks, then compare the results and the logged calls. The options tests fill a set of
// values, change some and store them against the values first read, which shows what is written
// and when. The print record and colour book tests check which steps go on after one of them
// fails. The program start tests run a real script in a temporary directory.
std::string Key(const _INIENTRY& entry) { return std::string(entry.section) + "/" + entry.key; }

class OptionsTest : public ::testing::Test {
protected:
    // The settings files must be open before their paths are asked for, and the settings must be
    // attached to the colour settings before Init.
    void SetUp() override {
        CString error;
        ASSERT_TRUE(AddProgramBundle("qvui7", &error)) << error.c_str();
        ASSERT_TRUE(OpenSettingsFiles(&error)) << error.c_str();
        settings = std::make_unique<CRecordingSettings>(GetUserIniPath().c_str(), &IniFile, log);
        colors.SetIniFileName(GetMainIniPath().c_str());
        colors.SetUserSettings(settings.get());
        colors.Init();
        for (const char* key : {"mm", "cm", "in"}) colors.GetUnitTable()->AddUnit(key, key, 25.4, 1);
        // Drops whatever the set-up itself wrote, so that a test's log begins with its own
        // actions.
        log.clear();
    }
    // The context refers to the fixture's members and its callbacks capture this, so it must not
    // outlive the test. The callbacks log as well, which fixes their place among the setting
    // writes.
    COptionsContext Context(bool cutter) {
        COptionsContext context(*settings, colors, device);
        context.cutterPresent = cutter;
        context.printEnvironment = "Proofer";
        // 3600 / 360 gives a device width of 10 inches. The job size limits count 1800 to the
        // inch, hence the 1800 to 18000 expected from FillOptions.
        context.resolution = 360;
        context.maxWidth = 3600;
        context.maxLength = 0;
        context.recomputeJobSizeLimits = [this] { log.push_back("limits"); };
        context.limitSnapshotPool = [this](int size) { log.push_back("pool " + std::to_string(size)); };
        return context;
    }

    // The order of these members matters. The log comes before the settings and the device that
    // refer to it, and the settings come before colors, which is given a plain pointer to them.
    // Destruction runs the other way, so the users go first and the temporary home last.
    ScopedConfigHome home;
    std::vector<std::string> log;
    std::unique_ptr<CRecordingSettings> settings;
    CAppSettings colors{1};
    CRecordingCmdDevice device{log};
};

}  // namespace

TEST_F(OptionsTest, FillsThePagesFromTheSettingsAndTheDevice) {
    settings->PutInt(IniJobWidth, 9000);
    // Whether the print log is on follows from the path alone: a stored path reads back as
    // enabled, and storing it switched off leaves the path empty.
    settings->PutString(IniQvPrintLog, "/var/log/prints.tsv");
    COptionsValues values;
    FillOptions(values, Context(false));
    EXPECT_EQ(values.jobSize.width, 9000);
    // One inch up to the device's width; no length range for a device without a length limit.
    EXPECT_EQ(values.jobSize.minWidth, 1800);
    EXPECT_EQ(values.jobSize.maxWidth, 18000);
    EXPECT_EQ(values.jobSize.minHeight, 0);
    EXPECT_EQ(values.jobSize.maxHeight, 0);
    EXPECT_TRUE(values.printLog.enabled);
    EXPECT_EQ(values.printLog.path, "/var/log/prints.tsv");
    EXPECT_EQ(values.cutting.printEnvironment, "Proofer");
    EXPECT_EQ(values.display.units, colors.GetUnitTable());
}

TEST_F(OptionsTest, AnAcceptedSheetIsStoredInTheFixedOrder) {
    std::vector<std::string> cutCalls;
    CSettingsDialogs dialogs;
    // Reports Plotter A as the current cutter. The test picks Plotter B and leaves the port alone,
    // so the store must pass on the new name with the port read here.
    dialogs.getCutDevice = [](CDeviceEnv*, std::vector<CString>& cutters, CString& name, CString& port) {
        cutters = {"Plotter A", "Plotter B"};
        name = "Plotter A";
        port = "/dev/ttyS0";
        return TRUE;
    };
    dialogs.setCutDevice = [this](CDeviceEnv*, const CString& name, const CString& port) {
        log.push_back("cut device " + name.str() + " " + port.str());
        return TRUE;
    };
    // The dialogs are shared beyond this test and one of the lambdas captures the fixture. The
    // previous set is put back after the store, or later code would call into a destroyed object.
    const CSettingsDialogs previous = SetSettingsDialogs(dialogs);
    const COptionsContext context = Context(true);
    // Kept as the state before editing. StoreOptions gets both sets and compares them, for example
    // to leave an unchanged job size unwritten.
    COptionsValues read;
    FillOptions(read, context);
    COptionsValues values = read;
    values.cutting.cutter = "Plotter B";
    values.cutting.forCutting = 1;
    // Inside the 1800 to 18000 range. Changing the width alone still writes both size keys, and
    // the limits are recomputed after them.
    values.jobSize.width = 3600;
    values.display.unit = 7;   // beyond the table: the last unit
    values.display.snapshotCache = 30;
    // Switched off with a path still filled in: the stored path must end up empty, not as the text
    // below.
    values.printLog.enabled = FALSE;
    values.printLog.path = "/var/log/kept-only-while-on.tsv";
    log.clear();
    StoreOptions(values, read, context);
    SetSettingsDialogs(previous);

    // The whole vector is compared, so an extra, missing or moved entry fails the test. The cutter
    // goes to the device first, then the cut mode, where forCutting 1 becomes mode 4, and only
    // then the setting.
    std::vector<std::string> want = {"cut device Plotter B /dev/ttyS0", "cut mode 4", Key(IniForCutting),
                                     Key(IniJobWidth), Key(IniJobHeight), "limits", Key(IniMarginX), Key(IniMarginY)};
    for (const _INIENTRY* mark : {&IniPrintMarksEnable, &IniPrintMarksCut, &IniPrintMarksDistance, &IniCropMarkThickness,
                                  &IniCropMarkLength, &IniHeadingHeight, &IniCropMarkNachInnen, &IniInkControlWidth,
                                  &IniInkControlDistImg, &IniInkControlEnable})
        want.push_back(Key(*mark));
    for (const _INIENTRY* entry : {&IniDefaultUnit, &IniQvShowImages, &IniQvShowRulers, &IniQvSnapshotAutoUpdate,
                                   &IniSnapshotSize, &IniThumbnailSize, &IniSnapshotCache})
        want.push_back(Key(*entry));
    // The pool is resized straight after the cache size is written, with the new value 30.
    want.push_back("pool 30");
    for (const _INIENTRY* entry : {&IniRasterCmyk, &IniRasterForceOpi, &IniQvPrintLog, &IniColorimeterPort,
                                   &IniColorimeterID, &IniColorimeterNoBeep})
        want.push_back(Key(*entry));
    EXPECT_EQ(log, want);
    // Unit 7 is not rejected but brought down to the last valid index, the count less one.
    EXPECT_EQ(colors.GetUnitTable()->GetCurrentUnit(), colors.GetUnitTable()->GetUnitCount() - 1);
    EXPECT_EQ(settings->GetString(IniQvPrintLog), "");
    // An instrument port left alone keeps its stored text.
    EXPECT_EQ(settings->GetString(IniColorimeterPort), "");
}

TEST_F(OptionsTest, WithoutACutterAndAnUnchangedSizeNeitherCutModeNorSizeIsWritten) {
    const COptionsContext context = Context(false);
    COptionsValues read;
    FillOptions(read, context);
    COptionsValues values = read;
    values.cutting.forCutting = 1;   // a page without the plug-in stores nothing
    StoreOptions(values, read, context);
    // Stops the test here if nothing was logged, since front() on an empty vector is undefined.
    ASSERT_FALSE(log.empty());
    // The margins are written even when nothing changed. With a margin as the first entry, no
    // cutter or size entry can have come before it.
    EXPECT_EQ(log.front(), Key(IniMarginX));
    EXPECT_EQ(std::count(log.begin(), log.end(), "limits"), 0);
    EXPECT_EQ(std::count(log.begin(), log.end(), Key(IniForCutting)), 0);
}

namespace {

// The text after the comma in printer is what gets compared with the device's friendly name.
// Without a comma no printer is named and the record is accepted.
CJobPrintRec Record(const char* printer) {
    CJobPrintRec record;
    record.printEnvironment = printer;
    record.ditherMethod = "Ordered";
    record.densityFile = "/profiles/Density/matt.dns";
    record.printerProfile = "/profiles/Printer/matt.icc";
    record.colourLimit = 280;
    record.sharpen = 1;
    record.mirror = 0;
    return record;
}

}  // namespace

TEST(ApplyPrintRecordTest, TakesOverTheSettingsOfThisPrinterAndReportsWhatDoesNotFit) {
    CString error;
    ASSERT_TRUE(AddProgramBundle("qvui7", &error)) << error.c_str();
    // One row per record: boxes lists the help ids of the expected messages in order, calls the
    // expected device log. In the last row "Stochastic" is not among the device's methods, so
    // there is no dither entry but message 16424. The density load then fails with 16394, and the
    // profile and the rest still follow.
    struct Case {
        const char* what;
        const char* printer;
        const char* dither;
        bool densityLoads;
        BOOL result;
        std::vector<unsigned> boxes;
        std::vector<std::string> calls;
    } cases[] = {
        {"another printer changes nothing", "Poster,Big Plotter", "Ordered", true, FALSE, {16423}, {}},
        {"the same printer in another case", "Poster,PROOFER", "Ordered", true, TRUE, {},
         {"dither Ordered", "density /profiles/Density/matt.dns", "profile /profiles/Printer/matt.icc", "colour limit 280",
          "sharpen 1", "mirror 0"}},
        {"no printer named", "Poster", "Ordered", true, TRUE, {}, {}},
        {"an unknown dither and a broken density go on", "Poster,Proofer", "Stochastic", false, TRUE, {16424, 16394},
         {"density /profiles/Density/matt.dns", "profile /profiles/Printer/matt.icc", "colour limit 280", "sharpen 1",
          "mirror 0"}},
    };
    for (const Case& c : cases) {
        CMessageRecorder messages;
        messages.AcknowledgeOkBoxes(true);
        CScopedMessageService scoped(messages);
        std::vector<std::string> log;
        CRecordingCmdDevice device(log);
        device.densityLoads = c.densityLoads;
        CJobPrintRec record = Record(c.printer);
        record.ditherMethod = c.dither;
        EXPECT_EQ(ApplyPrintRecordTo(device, record), c.result) << c.what;
        std::vector<unsigned> boxes;
        for (const CMessageRequest& request : messages.Asked()) boxes.push_back(request.helpId);
        EXPECT_EQ(boxes, c.boxes) << c.what;
        // An empty list is not compared here. A refused record has its log checked for emptiness
        // below, and the record without a printer is judged by its result and messages.
        if (!c.calls.empty()) {
            EXPECT_EQ(log, c.calls) << c.what;
        }
        if (!c.result) {
            EXPECT_TRUE(log.empty()) << c.what;
            ASSERT_EQ(messages.Asked().size(), 1u);
            EXPECT_NE(messages.Asked()[0].text.Find("Big Plotter"), -1) << messages.Asked()[0].text.c_str();
        }
        if (c.densityLoads == false) {
            // The fake set 211 when the load failed, so 0 shows that ClearError was called.
            EXPECT_EQ(device.error, 0) << "the density error is cleared";
            // The second message, because the one about the dither method comes first.
            EXPECT_NE(messages.Asked()[1].text.Find("matt.dns"), -1);
        }
    }
}

TEST(ColorBookTest, ScaleAndHues) {
    // Text that is no number or lies out of range falls back to 1 and is not moved to the nearest
    // limit: 250 gives 1, not 100, while 100 itself is accepted.
    const std::pair<const char*, double> scales[] = {{"0", 1.0},   {"250", 1.0}, {"0.5", 0.5}, {"0.01", 1.0},
                                                     {"100", 100}, {"abc", 1.0}, {"", 1.0},    {"-2", 1.0}};
    for (const auto& [text, scale] : scales) EXPECT_EQ(ColorBookScale(text), scale) << text;

    CColorBookValues all;
    // A full circle stops short of 360, which would repeat hue 0. Step 120 gives three hues, and
    // step 15 gives 360 / 15 = 24 with 23 * 15 = 345 as the last.
    all.hueStep = 120;
    EXPECT_EQ(ColorBookHues(all), (std::vector<int>{0, 120, 240}));
    all.hueStep = 15;
    EXPECT_EQ(ColorBookHues(all).size(), 24u);
    EXPECT_EQ(ColorBookHues(all).back(), 345);
    CColorBookValues range;
    range.hueChoice = 1;
    // Both ends belong to the range: from 10 in the default step of 15 come 10, 25 and 40.
    range.firstHue = 10;
    range.lastHue = 40;
    EXPECT_EQ(ColorBookHues(range), (std::vector<int>{10, 25, 40}));
    // A range does not run on through 360, so a first hue above the last gives no pages.
    range.firstHue = 50;
    range.lastHue = 20;
    EXPECT_TRUE(ColorBookHues(range).empty());
}

class ColorBookPagesTest : public JobDocTest {};

// A page image that takes the output size it is given.
class CPageImg : public CountedImg {
public:
    CPageImg(CSize size, const char* name) : CountedImg(size, name), m_size(size) {}
    std::unique_ptr<CAbstImg> Clone() const override { return std::make_unique<CPageImg>(*this); }
    void GetSize(CSize* out) const override { *out = m_size; }
    // The size is taken exactly as given, and keepAspect goes only to the base class. Storing it
    // in m_size makes GetSize report the new size afterwards.
    void SetSize(int cx, int cy, int keepAspect) override {
        CAbstImg::SetSize(cx, cy, keepAspect);
        m_size = CSize(cx, cy);
    }

private:
    CSize m_size;
};

TEST_F(ColorBookPagesTest, OnlyAPageJustInsertedIsScaled) {
    // The second hue page cannot be inserted: the first page must keep the size of one scaling.
    std::vector<std::string> written;
    CColorBookPages pages;
    pages.writeHue = [&](int hue) {
        written.push_back("hue " + std::to_string(hue));
        return CString(("page" + std::to_string(hue)).c_str());
    };
    pages.writeGray = [&] {
        written.push_back("grey");
        return CString("grey");
    };
    // Refuses the page for hue 120. For the others the job owns the item once InsertItem succeeds;
    // after a failure it still belongs to this lambda, which deletes it.
    pages.insert = [&](const CString& path, CSelection* out) -> BOOL {
        if (path == "page120") return FALSE;
        auto* item = new CPlacedImg(std::make_unique<CPageImg>(CSize(200, 100), path.c_str()), nullptr);
        if (Doc().InsertItem(item, nullptr, out, CJobDoc::HINT_ADDED)) return TRUE;
        delete item;
        return FALSE;
    };
    // One refused page makes the result FALSE but does not end the run: the grey page is still
    // written and inserted.
    EXPECT_FALSE(InsertColorBookPages(Doc(), {0, 120}, true, 0.5, pages));
    EXPECT_EQ(written, (std::vector<std::string>{"hue 0", "hue 120", "grey"}));
    const std::vector<CPlacedImg*> items = Items();
    ASSERT_EQ(items.size(), 2u);
    for (CPlacedImg* item : items) {
        // One scaling turns 200 by 100 into 100 by 50. Had the failed second insertion scaled the
        // first page again, it would measure 50 by 25.
        EXPECT_EQ(item->GetImageRect().Width(), 100) << item->GetImage()->GetName().c_str();
        EXPECT_EQ(item->GetImageRect().Height(), 50) << item->GetImage()->GetName().c_str();
    }
    // The two pages stand apart.
    CRect overlap;
    EXPECT_FALSE(overlap.IntersectRect(items[0]->GetImageRect(), items[1]->GetImageRect()));

    // A scale of 1 leaves a page as inserted.
    Doc().SetModifiedFlag(FALSE);
    // Without hues only the grey page is inserted, next to the two already in the job, which makes
    // three.
    EXPECT_TRUE(InsertColorBookPages(Doc(), {}, true, 1.0, pages));
    ASSERT_EQ(Items().size(), 3u);
    // The page just inserted is the current item, and it keeps its full width of 200.
    EXPECT_EQ(Doc().GetCurrentItem()->GetImageRect().Width(), 200);
}

TEST(ProgramStartTest, NamesResolveBesideTheProgramOnly) {
    const struct {
        const char* name;
        const char* path;
    } cases[] = {{"", ""},
                 {"  ", ""},
                 {"huel7", "/opt/calderine/bin/huel7"},
                 {" album ", "/opt/calderine/bin/album"},
                 {"tools/album", "/opt/calderine/bin/tools/album"},
                 {"/usr/local/bin/album", "/usr/local/bin/album"}};
    // Blanks around a name are cut off, a relative name is joined to the program's directory and
    // an absolute path stays as it is. A name of blanks only gives no path.
    for (const auto& c : cases) EXPECT_EQ(ResolveProgramPath(c.name, "/opt/calderine/bin"), c.path) << c.name;
    // Without a directory a relative name gives an empty path, so nothing is looked up elsewhere.
    EXPECT_EQ(ResolveProgramPath("huel7", ""), "");
}

TEST(ProgramStartTest, StartsAProgramBesideThisOneAndNeverOneFromThePath) {
    TempDir dir;
    const std::string marker = dir.file("started");
    const std::string program = dir.file("companion");
    // Written under another name and renamed, so the marker never shows up empty.
    std::ofstream(program) << "#!/bin/sh\necho \"$#\" > '" << marker << ".part' && mv '" << marker << ".part' '"
                           << marker << "'\n";
    // A file made by a stream has no execute permission. The stream was a temporary, so the script
    // is already closed and complete here.
    chmod(program.c_str(), 0755);
    // Left without execute permission: this file is found but cannot be started, which must give
    // Failed and not NotFound.
    std::ofstream(dir.file("plain")) << "not a program\n";

    EXPECT_EQ(StartProgram("companion", dir.path().c_str()), ProgramStart::Started);
    // StartProgram does not wait for the program to finish, so the marker is polled for, up to 500
    // times 10 ms or about five seconds.
    for (int i = 0; i < 500 && !std::filesystem::exists(marker); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(std::filesystem::exists(marker));
    // No arguments reach it.
    EXPECT_EQ(ReadWholeFile(marker), "0\n");
    // "sh" is on the search path, but not beside the program.
    EXPECT_EQ(StartProgram("sh", dir.path().c_str()), ProgramStart::NotFound);
    EXPECT_EQ(StartProgram("", dir.path().c_str()), ProgramStart::NotFound);
    EXPECT_EQ(StartProgram("plain", dir.path().c_str()), ProgramStart::Failed);
}
