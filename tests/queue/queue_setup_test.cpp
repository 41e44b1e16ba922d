/*
 * Installs and removes queues in a temporary folder tree and checks the places that must agree:
 * the Programs entry, the autostart entry, the registry key and the printer-port entry in the
 * settings file. The fixture fills a QueueSetupPlaces with paths below its root and pointers to
 * its own registry and settings, and each test adapts the QueueSetupInfo that Local returns. A
 * result of 0 means success; the failure tests compare the other codes and then look at what is
 * left on disk and in the registry.
 */
#include "queue/queue_setup.h"

#include "platform/base/ini_entries.h"
#include "platform/base/ini_file.h"
#include "queue/job_queue.h"
#include "queue/queue_registry.h"
#include "tests/queue/queue_fixture.h"
#include "tests/support/program_bundle.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

class QueueSetupTest : public ::testing::Test {
protected:
    void SetUp() override {
        CString error;
        ASSERT_TRUE(AddProgramBundle("qvqueue7", &error)) << error.c_str();
        CRegistryStore store(root.file("registry.txt"));
        ASSERT_EQ(store.CreateKey(registry.GetBaseKey() + "\\Setup"), ERROR_SUCCESS);
        // The group name must be there before any install; without it InstallQueue returns 3, as a
        // later test shows.
        ASSERT_EQ(store.SetString(registry.GetBaseKey() + "\\Setup", "GroupName", "Calderine"), ERROR_SUCCESS);
        places.program = root.file("bin/qvqueue7").c_str();
        places.applications = root.file("share/applications").c_str();
        places.autostart = root.file("config/autostart").c_str();
        places.registry = &registry;
        places.settings = &settings;
        // Only the spool folder is made here. The folders for the entries do not exist yet, so an
        // install has to create them.
        fs::create_directories(spool);
    }
    QueueSetupInfo Local(const char* name) {
        QueueSetupInfo info;
        info.name = name;
        info.spoolDir = spool.c_str();
        info.port = "Plotter";
        return info;
    }
    // Programs entries sit in a folder named after the group, autostart entries directly in
    // theirs.
    std::string ProgramsEntry(const std::string& name) const { return root.file("share/applications/Calderine/" + name + ".desktop"); }
    std::string StartupEntry(const std::string& name) const { return root.file("config/autostart/" + name + ".desktop"); }

    // Declared first because the registry, the settings and the spool path below are initialised
    // from it, and members are built in the order of declaration.
    TempDir root;
    CQueueRegistry registry{IDS_REGISTRY_KEY, kRegistryVersion, CRegistryStore(root.file("registry.txt"))};
    CIniFile settings{root.file("QvUser.ini").c_str()};
    QueueSetupPlaces places;
    fs::path spool = root.path() / "spool";
};

TEST_F(QueueSetupTest, LocalInstallWritesEntriesKeyAndPortThenRemovalTakesThemAway) {
    ASSERT_EQ(InstallQueue(Local("Plotter A"), places), 0);
    std::string entry = ReadWholeFile(ProgramsEntry("Plotter A"));
    // The group name in the Comment line marks an entry as the setup's own; removal leaves an
    // entry with another comment alone.
    EXPECT_NE(entry.find("Comment=Calderine\n"), std::string::npos);
    // Program and queue name are quoted separately, so the space in "Plotter A" does not split the
    // argument.
    EXPECT_NE(entry.find("Exec=\"" + root.file("bin/qvqueue7") + "\" \"Plotter A\"\n"), std::string::npos);
    EXPECT_EQ(ReadWholeFile(StartupEntry("Plotter A")), entry);
    bool monitor = true;
    CString dir, port;
    ASSERT_TRUE(registry.ReadQueue("Plotter A", monitor, dir, port));
    EXPECT_FALSE(monitor);
    EXPECT_EQ(dir, spool.c_str());
    EXPECT_EQ(port, "Plotter");
    // The port section is keyed by the spool folder, not by the queue's name.
    EXPECT_EQ(settings.SectionKeys(IniPrinterPorts), std::vector<CString>{CString(spool.c_str())});

    // Removal with the folder: only the state file and print files go, then the folder.
    CJobQueue queue(spool.c_str(), 1000);
    ASSERT_EQ(queue.CheckAccess(1000), kQueueDone);
    WriteWholeFile((spool / "a.jet").string(), "x");
    QueueSetupInfo removal = Local("Plotter A");
    removal.mode = 1;
    removal.deleteDirectory = 1;
    ASSERT_EQ(UninstallQueue(removal, places), 0);
    EXPECT_FALSE(fs::exists(ProgramsEntry("Plotter A")));
    EXPECT_FALSE(fs::exists(StartupEntry("Plotter A")));
    EXPECT_FALSE(registry.ReadQueue("Plotter A", monitor, dir, port));
    EXPECT_FALSE(fs::exists(spool));
}

TEST_F(QueueSetupTest, MonitorInstallAndRemovalKeepTheOtherComputersFolder) {
    QueueSetupInfo info = Local("Remote");
    info.monitor = 1;
    info.port = "";
    // This drops the autostart entry only; the Programs entry is still written.
    info.autostart = 0;
    ASSERT_EQ(InstallQueue(info, places), 0);
    EXPECT_TRUE(fs::exists(ProgramsEntry("Remote")));
    EXPECT_FALSE(fs::exists(StartupEntry("Remote")));
    bool monitor = false;
    CString dir, port;
    ASSERT_TRUE(registry.ReadQueue("Remote", monitor, dir, port));
    EXPECT_TRUE(monitor);

    // The file stands for the state of a queue run elsewhere. Its text is compared after removal,
    // so rewriting it would fail the test as much as deleting it.
    WriteWholeFile((spool / "$$sync$$").string(), "live");
    info.mode = 1;
    info.deleteDirectory = 1;  // left over from a local queue's page: never for a monitor
    ASSERT_EQ(UninstallQueue(info, places), 0);
    EXPECT_FALSE(fs::exists(ProgramsEntry("Remote")));
    EXPECT_EQ(ReadWholeFile((spool / "$$sync$$").string()), "live");
}

TEST_F(QueueSetupTest, AFailedStepLeavesNothingBehind) {
    // The autostart folder cannot be made: the Programs entry goes again.
    WriteWholeFile(root.file("config"), "a file");
    EXPECT_EQ(InstallQueue(Local("Q"), places), 6);
    EXPECT_FALSE(fs::exists(ProgramsEntry("Q")));
    // The printer-port entry cannot be written: entries and key go again.
    fs::remove(root.file("config"));
    // A folder in the place of the settings file makes that file impossible to write. By then both
    // entries and the key exist, so all of them have to be taken back.
    fs::create_directories(root.file("QvUser.ini"));
    EXPECT_EQ(InstallQueue(Local("Q"), places), kSetupPortEntry);
    EXPECT_FALSE(fs::exists(ProgramsEntry("Q")));
    EXPECT_FALSE(fs::exists(StartupEntry("Q")));
    bool monitor;
    CString dir, port;
    EXPECT_FALSE(registry.ReadQueue("Q", monitor, dir, port));
    // Without a group name nothing is written at all.
    CRegistryStore(root.file("registry.txt")).DeleteValue(registry.GetBaseKey() + "\\Setup", "GroupName");
    EXPECT_EQ(InstallQueue(Local("Q"), places), 3);
    // The earlier installs in this test had put a Programs entry below this folder, so its absence
    // also shows that undoing an install removes the folders it made.
    EXPECT_FALSE(fs::exists(root.file("share")));
}

TEST_F(QueueSetupTest, TypedNamesThatWouldEscapeAreRefused) {
    // Besides path parts, the list holds characters with a meaning in an Exec line (quote, dollar,
    // backquote, percent), a leading dash that would read as an option, and a leading dot that
    // hides the file.
    for (const char* name : {"", ".", "..", "../x", "a/b", "a\\b", "a\"b", "$(id)", "`id`", "-x", ".hidden", "50%"})
        EXPECT_EQ(InstallQueue(Local(name), places), kSetupBadName) << name;
    EXPECT_FALSE(fs::exists(root.file("share")));
    EXPECT_TRUE(IsValidSetupName("Plotter 2 (A0)"));
    // A program path is escaped rather than refused: inside the double quotes the dollar sign gets
    // a backslash.
    EXPECT_EQ(QuoteExecArgument("/opt/my $dir/q"), "\"/opt/my \\$dir/q\"");
}

TEST_F(QueueSetupTest, RemovalKeepsForeignEntriesAndStubbornFolders) {
    ASSERT_EQ(InstallQueue(Local("Q"), places), 0);
    // An autostart entry made by hand (another comment) stays.
    WriteWholeFile(StartupEntry("Q"), "[Desktop Entry]\nComment=mine\n");
    // The subfolder and the foreign file keep the spool folder from being removed. The result is
    // 7, yet the Programs entry still goes.
    fs::create_directories(spool / "sub");
    WriteWholeFile((spool / "notes.txt").string(), "keep");
    QueueSetupInfo removal = Local("Q");
    removal.deleteDirectory = 1;
    EXPECT_EQ(UninstallQueue(removal, places), 7);
    EXPECT_TRUE(fs::exists(StartupEntry("Q")));
    EXPECT_FALSE(fs::exists(ProgramsEntry("Q")));
    EXPECT_EQ(ReadWholeFile((spool / "notes.txt").string()), "keep");
}

TEST_F(QueueSetupTest, AQueueStillPrintingIsNotRemoved) {
    SpoolFolder printing;
    printing.Seed({{1, kJobPrinting}});
    QueueSetupInfo info = Local("Q");
    info.spoolDir = printing.Dir();
    ASSERT_EQ(InstallQueue(info, places), 0);
    bool stopped = false;
    // The callback only notes the name and leaves the job in its printing state, so the removal
    // must give up after asking.
    places.stopPrinter = [&](const CString& name) { stopped = name == "Q"; };
    EXPECT_EQ(UninstallQueue(info, places), kRemovePrinting);
    EXPECT_TRUE(stopped);
    // Entry and key are both still there, so the printing check has to come before the first
    // deletion and the removal can be tried again.
    EXPECT_TRUE(fs::exists(ProgramsEntry("Q")));
    bool monitor;
    CString dir, port;
    EXPECT_TRUE(registry.ReadQueue("Q", monitor, dir, port));
}

}  // namespace
