/*
 * Checks the settings file class from parsing to storage: case rules, awkward text, locking
 * between processes, replacement by rename, and the refusal to replace files that cannot be read.
 * The fixture binds one object to a path in a fresh folder, where no file exists until a test
 * makes one. Tests write through that object and then look at the raw text, or read through a
 * second object, to see what reached the disk. The user settings tests add a main file that
 * answers for what the user file lacks.
 */
#include "platform/base/ini_file.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <vector>

#include "platform/base/atomic_file.h"
#include "platform/base/list.h"
#include "platform/base/user_settings_mgr.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// The section's keys through the framework list, as the dialogs read them.
struct KeyList {
    CStringList list;
    std::vector<CString> items;
    void Refresh() {
        items.clear();
        // GetNext returns the element at pos and moves pos on; it becomes null after the tail,
        // which ends the loop.
        for (POSITION pos = list.GetHeadPosition(); pos;) items.push_back(list.GetNext(pos));
    }
};

int GetSection(const CIniFile& ini, const char* section, KeyList& keys) {
    int count = ini.GetSection(section, keys.list);
    keys.Refresh();
    return count;
}

// The third text is what a read gives when the key is absent, for numbers too: a missing Width
// reads as -1.
const _INIENTRY kWidth = {"Job", "Width", "-1"};
const _INIENTRY kFolder = {"Window", "ImageFolder", "none"};

class IniFileTest : public ::testing::Test {
protected:
    // Built in this order, since path needs dir and ini needs path.
    TempDir dir;
    std::string path = dir.file("test.ini");
    CIniFile ini{path.c_str()};
};

TEST_F(IniFileTest, EntriesRoundTripAndFallBackToDefaults) {
    EXPECT_EQ(ini.GetInt(kWidth), -1);
    EXPECT_EQ(ini.GetString(kFolder), "none");
    EXPECT_TRUE(ini.PutInt(kWidth, 36000));
    EXPECT_TRUE(ini.PutString(kFolder, "/srv/images"));
    EXPECT_TRUE(ini.PutIndexedEntry(kFolder, 2, "/srv/second"));
    CIniFile other(path.c_str());  // a fresh reader sees what was written
    EXPECT_EQ(other.GetInt(kWidth), 36000);
    EXPECT_EQ(other.GetString(kFolder), "/srv/images");
    EXPECT_EQ(other.GetIndexedEntry(kFolder, 2), "/srv/second");
    EXPECT_EQ(other.GetIndexedEntry(kFolder, 3), "none");
    // An indexed entry is stored under the key with the index appended, so index 2 of ImageFolder
    // is the ordinary key ImageFolder2. A plain key with such a name would share its value.
    EXPECT_EQ(other.GetString("Window", "ImageFolder2", ""), "/srv/second");
}

TEST_F(IniFileTest, IntegersParseLikeProfileIntegers) {
    // Reading stops at the first character that does not fit, so 15cm gives 15 and a bare 0x gives
    // its 0. Text that does not start with a number gives the caller's default, 99. Hexadecimal
    // fills all 32 bits, so 0xFFFFFFFF is -1.
    struct Case { const char* text; int expected; } cases[] = {
        {"42", 42}, {"-7", -7}, {" 12 ", 12}, {"0x10", 16}, {"0xFFFFFFFF", -1}, {"15cm", 15}, {"abc", 99}, {"", 99},
        // Decimal, never octal: a leading zero is just a zero.
        {"010", 10}, {"08", 8}, {" -09", -9}, {"-0x10", -16}, {"0x", 0}, {"x10", 99},
    };
    for (const auto& c : cases) {
        ini.PutString("S", "K", c.text);
        EXPECT_EQ(ini.GetInt("S", "K", 99), c.expected) << c.text;
    }
}

TEST_F(IniFileTest, NamesIgnoreCaseAndKeepTheirSpelling) {
    ini.PutString("PrinterPorts", "LPT1", "a");
    // This must change the existing line and not add a second one. The value becomes b, while
    // section and key keep the spelling of the first write.
    ini.PutString("printerports", "lpt1", "b");
    EXPECT_EQ(ini.GetString("PRINTERPORTS", "Lpt1", ""), "b");
    KeyList keys;
    EXPECT_EQ(GetSection(ini, "printerPORTS", keys), 1);
    EXPECT_EQ(keys.items[0], "LPT1");
    EXPECT_NE(ReadWholeFile(path).find("[PrinterPorts]"), std::string::npos);
}

TEST_F(IniFileTest, GetSectionListsKeysInFileOrderAndReplacesTheList) {
    WriteWholeFile(path, "; comment\n[Units]\nmm=1\n  inch = 2 \n; note\npt=3\n\n[Other]\nx=1\n");
    KeyList keys;
    // GetSection has to empty the list first, or this item would stand before mm.
    keys.list.AddTail("stale");
    // The comment lines inside the section are not counted as keys, and the blanks around inch and
    // its value are dropped.
    EXPECT_EQ(GetSection(ini, "Units", keys), 3);
    ASSERT_EQ(keys.items.size(), 3u);
    EXPECT_EQ(keys.items[0], "mm");
    EXPECT_EQ(keys.items[1], "inch");
    EXPECT_EQ(keys.items[2], "pt");
    EXPECT_EQ(ini.GetString("Units", "inch", ""), "2");
    EXPECT_EQ(GetSection(ini, "Missing", keys), 0);
    EXPECT_TRUE(keys.items.empty());

    // A new key goes to the end of its own section, not to the end of the file, where it would
    // fall under Other.
    ini.PutString("Units", "cm", "4");
    EXPECT_TRUE(ini.DeleteSection("Other"));
    std::string text = ReadWholeFile(path);
    EXPECT_NE(text.find("; comment"), std::string::npos) << "comments survive a rewrite";
    EXPECT_EQ(text.find("[Other]"), std::string::npos);
    GetSection(ini, "Units", keys);
    EXPECT_EQ(keys.items.back(), "cm");
}

TEST_F(IniFileTest, AnyTextSurvivesAsSectionKeyAndValue) {
    // Written raw, these texts would be misread: a line break would start a new line, = would end
    // the key early, a bracket could open a section, ; or # could begin a comment, and outer
    // blanks would be trimmed. Each is therefore tried as value, as key and as section name.
    const char* texts[] = {
        "line one\nline two\r\n", "a=b", "[section]", "]x[", "; not a comment", "#hash", "  padded  ",
        "back\\slash\\n", "\ttab", "tab\tinside", "\x01\x7f", "Grüße €",
    };
    for (const char* text : texts) {
        ini.PutString("Values", "key", text);
        EXPECT_EQ(ini.GetString("Values", "key", "?"), text);
        ini.PutString("Keys", text, "v");
        EXPECT_EQ(ini.GetString("Keys", text, "?"), "v") << text;
        ini.PutString(text, "k", "v2");
        EXPECT_EQ(ini.GetString(text, "k", "?"), "v2") << text;
    }
    // Every key stays one line of its own section.
    KeyList keys;
    EXPECT_EQ(GetSection(ini, "Keys", keys), int(std::size(texts)));
    // Only one key here, since each pass overwrote the last; a value spilling onto a second line
    // could add another.
    EXPECT_EQ(GetSection(ini, "Values", keys), 1);
}

TEST_F(IniFileTest, NullValueDeletesTheKey) {
    ini.PutString("S", "a", "1");
    ini.PutString("S", "b", "2");
    EXPECT_TRUE(ini.DeleteKey("S", "a"));
    KeyList keys;
    EXPECT_EQ(GetSection(ini, "S", keys), 1);
    // The default comes back, which shows that the key is gone and not merely left with an empty
    // value.
    EXPECT_EQ(ini.GetString("S", "a", "gone"), "gone");
}

// A put rewrites the whole file, so reading and writing must happen under one lock; otherwise a
// process would write back a copy that lacks keys added by another in the meantime. The values
// tell the writers apart: 2007 is key 7 of process 2.
TEST_F(IniFileTest, ProcessesWritingDifferentKeysLoseNothing) {
    constexpr int kProcesses = 4, kKeys = 40;
    std::vector<pid_t> children;
    for (int p = 0; p < kProcesses; ++p) {
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            CIniFile mine(path.c_str());
            for (int k = 0; k < kKeys; ++k)
                if (!mine.PutInt(FormatString("P%d", p), FormatString("K%d", k), p * 1000 + k)) _exit(1);
            // _exit ends the child at once, without returning into the test runner or running the
            // exit handlers inherited from the parent.
            _exit(0);
        }
        children.push_back(pid);
    }
    // All children are waited for before any value is read, so the checks below see the final
    // file.
    for (pid_t pid : children) {
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    for (int p = 0; p < kProcesses; ++p)
        for (int k = 0; k < kKeys; ++k)
            ASSERT_EQ(ini.GetInt(FormatString("P%d", p), FormatString("K%d", k), -1), p * 1000 + k);
}

TEST_F(IniFileTest, CrashBeforeRenameLeavesTheOldFile) {
    ini.PutString("S", "key", "old");
    std::string before = ReadWholeFile(path);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // The hook is set in the child only, so the parent's later write is not cut short.
        atomic_file_testing::beforeRename = [](const std::string&) { _exit(7); };
        CIniFile(path.c_str()).PutString("S", "key", "new");
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    // 7 comes from the hook; 0 would mean that the write finished without passing through it.
    EXPECT_EQ(WEXITSTATUS(status), 7);
    EXPECT_EQ(ReadWholeFile(path), before);
    EXPECT_EQ(ini.GetString("S", "key", ""), "old");
    // The lock died with the process: the next write goes through.
    EXPECT_TRUE(ini.PutString("S", "key", "newer"));
    EXPECT_EQ(ini.GetString("S", "key", ""), "newer");
}

TEST_F(IniFileTest, WriteFailureIsReported) {
    // The parent folders do not exist, and a write reports that instead of making them. An object
    // without a file name has nowhere to write and fails the same way.
    CIniFile nowhere(dir.file("missing/folder/x.ini").c_str());
    EXPECT_FALSE(nowhere.PutString("S", "k", "v"));
    CIniFile unnamed;
    EXPECT_FALSE(unnamed.PutString("S", "k", "v"));
}

TEST_F(IniFileTest, UserSettingsFallBackToTheMainFile) {
    CIniFile mainIni(dir.file("main.ini").c_str());
    mainIni.PutString("Raster", "Folder", "/srv/raster");
    // An empty value counts as present, so it wins over the caller's default below.
    mainIni.PutString("Raster", "Empty", "");
    CUserSettingsMgr user(path.c_str(), &mainIni);
    EXPECT_EQ(user.GetString("Raster", "Folder", "default"), "/srv/raster");
    EXPECT_EQ(user.GetString("Raster", "Empty", "default"), "");
    EXPECT_EQ(user.GetString("Raster", "Missing", "default"), "default");
    user.PutString("Raster", "Folder", "/home/me/raster");
    EXPECT_EQ(user.GetString("Raster", "Folder", ""), "/home/me/raster");
    // The write went to the user file alone; the main file keeps its own value.
    EXPECT_EQ(mainIni.GetString("Raster", "Folder", ""), "/srv/raster");
}

// Files edited by hand: a UTF-8 mark before the first section, and lines ended by CR, LF or CR LF.
TEST_F(IniFileTest, HandEditedFilesReadAndKeepTheirMark) {
    // The text mixes all three line ends: CR LF in Job, a lone CR in Window, LF after [Last], and
    // none after the final line.
    WriteWholeFile(path, "\xEF\xBB\xBF[Job]\r\nWidth=36000\r\n[Window]\rImageFolder=/srv\r[Last]\nKey=1");
    EXPECT_EQ(ini.GetInt(kWidth), 36000);
    EXPECT_EQ(ini.GetString(kFolder), "/srv");
    EXPECT_EQ(ini.GetInt("Last", "Key", 0), 1);
    ASSERT_TRUE(ini.PutString("Job", "Height", "5"));
    const std::string after = ReadWholeFile(path);
    // rfind from position 0 can match only at the very start, so the mark must still come first.
    // The CR LF after [Job] has become a plain LF in the rewrite.
    EXPECT_EQ(after.rfind("\xEF\xBB\xBF[Job]\n", 0), 0u) << after;
    EXPECT_EQ(ini.GetInt(kWidth), 36000);
    EXPECT_EQ(ini.GetInt("Job", "Height", 0), 5);
    EXPECT_EQ(ini.GetString(kFolder), "/srv");
}

// Two names of one file (a link) see each other's writes and exclude each other: the write lands on
// the target, the link stays, the lock sits beside the target.
TEST_F(IniFileTest, WritesThroughALinkChangeItsTarget) {
    fs::create_directories(dir.path() / "shared");
    const std::string target = dir.file("shared/Orva.ini");
    WriteWholeFile(target, "[Job]\nWidth=1\n");
    // The link holds a relative path, which is resolved from the link's own folder and not from
    // the current one.
    fs::create_symlink("shared/Orva.ini", path);
    ASSERT_TRUE(ini.PutInt(kWidth, 2));
    // A rename onto the link's own name would put a regular file in its place and leave the target
    // unchanged, so the link has to be followed before writing.
    EXPECT_TRUE(fs::is_symlink(path));
    EXPECT_EQ(CIniFile(target.c_str()).GetInt(kWidth), 2);
    EXPECT_TRUE(fs::exists(target + ".lock"));
    // A lock named after the link would not keep out a writer that opened the target by its own
    // name.
    EXPECT_FALSE(fs::exists(path + ".lock"));
}

// A file that is there but cannot be read is not empty: reads give defaults, writes fail and
// change nothing.
TEST_F(IniFileTest, UnreadableFileIsNeverReplaced) {
    // A regular file whose read fails for any user, root included.
    fs::create_symlink("/proc/self/mem", path);
    EXPECT_EQ(ini.GetInt(kWidth), -1);
    // The read gave the same default as an absent file would, so this value is what tells the two
    // apart.
    EXPECT_EQ(ini.GetLastFailure(), ReadFailure::unreadable);
    EXPECT_FALSE(ini.PutInt(kWidth, 5));
    EXPECT_TRUE(fs::is_symlink(path));

    // Root can read a file whatever its permission bits are, so this part would not test a failed
    // read there.
    if (geteuid() != 0) {
        const std::string locked = dir.file("locked.ini");
        WriteWholeFile(locked, "[A]\na=1\n[B]\nb=2\n[C]\nc=3\n[D]\nd=4\n");
        fs::permissions(locked, fs::perms::none);
        CIniFile file(locked.c_str());
        EXPECT_FALSE(file.PutString("A", "a", "9"));
        // The rights are restored so that the test itself can read the content.
        fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_write);
        EXPECT_EQ(ReadWholeFile(locked), "[A]\na=1\n[B]\nb=2\n[C]\nc=3\n[D]\nd=4\n");
    }
}

// Folders, FIFOs without writer and huge files fail at once; nothing is written beside them.
TEST_F(IniFileTest, NonRegularAndHugePathsFailAtOnce) {
    const std::string folder = dir.file("folder.ini"), fifo = dir.file("fifo.ini"), huge = dir.file("huge.ini");
    fs::create_directories(folder);
    // A blocking open of a FIFO for reading waits until a writer appears, so the file type has to
    // be found out without such a wait.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    {
        std::ofstream out(huge);
        out << "[Job]\nWidth=3\n";
    }
    // The start of the file still holds Width=3, so the -1 read below shows that the file was
    // refused as a whole and not read in part.
    fs::resize_file(huge, std::uintmax_t(2) << 30);  // sparse
    const struct {
        const std::string& path;
        ReadFailure why;
    } cases[] = {{folder, ReadFailure::notRegular}, {fifo, ReadFailure::notRegular}, {huge, ReadFailure::tooLarge}};
    for (const auto& c : cases) {
        CIniFile file(c.path.c_str());
        EXPECT_EQ(file.GetInt(kWidth), -1) << c.path;
        EXPECT_EQ(file.GetLastFailure(), c.why) << c.path;
        EXPECT_FALSE(file.PutInt(kWidth, 4)) << c.path;
        // A refused write must not leave its lock file behind either.
        EXPECT_FALSE(fs::exists(c.path + ".lock")) << c.path;
    }
    EXPECT_EQ(fs::file_size(huge), std::uintmax_t(2) << 30);
}

TEST_F(IniFileTest, UserSettingsListTheMainFilesSectionsTheyLack) {
    CIniFile mainIni(dir.file("main.ini").c_str());
    mainIni.PutString("Units", "mm", "25.4,1,mm");
    mainIni.PutString("Units", "in", "1,3,inch");
    CUserSettingsMgr user(path.c_str(), &mainIni);
    EXPECT_EQ(user.SectionKeys("Units"), (std::vector<CString>{"mm", "in"}));
    // The fallback for key lists goes by whole sections: one key of its own in Units is enough to
    // hide mm and in, and the two lists are not merged.
    user.PutString("Units", "cm", "2.54,1,cm");
    EXPECT_EQ(user.SectionKeys("Units"), (std::vector<CString>{"cm"}));
}

}  // namespace
