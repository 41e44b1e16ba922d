#include "platform/base/ini_file.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

#include "platform/base/atomic_file.h"
#include "platform/base/list.h"
#include "platform/base/user_settings_mgr.h"
#include "tests/support/temp_dir.h"

namespace {

// The section's keys through the framework list, as the dialogs read them.
struct KeyList {
    CStringList list;
    std::vector<CString> items;
    void Refresh() {
        items.clear();
        for (POSITION pos = list.GetHeadPosition(); pos;) items.push_back(list.GetNext(pos));
    }
};

int GetSection(const CIniFile& ini, const char* section, KeyList& keys) {
    int count = ini.GetSection(section, keys.list);
    keys.Refresh();
    return count;
}

const _INIENTRY kWidth = {"Job", "Width", "-1"};
const _INIENTRY kFolder = {"Window", "ImageFolder", "none"};

class IniFileTest : public ::testing::Test {
protected:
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
    EXPECT_EQ(other.GetString("Window", "ImageFolder2", ""), "/srv/second");
}

TEST_F(IniFileTest, IntegersParseLikeProfileIntegers) {
    struct Case { const char* text; int expected; } cases[] = {
        {"42", 42}, {"-7", -7}, {" 12 ", 12}, {"0x10", 16}, {"0xFFFFFFFF", -1}, {"15cm", 15}, {"abc", 99}, {"", 99},
    };
    for (const auto& c : cases) {
        ini.PutString("S", "K", c.text);
        EXPECT_EQ(ini.GetInt("S", "K", 99), c.expected) << c.text;
    }
}

TEST_F(IniFileTest, NamesIgnoreCaseAndKeepTheirSpelling) {
    ini.PutString("PrinterPorts", "LPT1", "a");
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
    keys.list.AddTail("stale");
    EXPECT_EQ(GetSection(ini, "Units", keys), 3);
    ASSERT_EQ(keys.items.size(), 3u);
    EXPECT_EQ(keys.items[0], "mm");
    EXPECT_EQ(keys.items[1], "inch");
    EXPECT_EQ(keys.items[2], "pt");
    EXPECT_EQ(ini.GetString("Units", "inch", ""), "2");
    EXPECT_EQ(GetSection(ini, "Missing", keys), 0);
    EXPECT_TRUE(keys.items.empty());

    ini.PutString("Units", "cm", "4");
    EXPECT_TRUE(ini.DeleteSection("Other"));
    std::string text = ReadWholeFile(path);
    EXPECT_NE(text.find("; comment"), std::string::npos) << "comments survive a rewrite";
    EXPECT_EQ(text.find("[Other]"), std::string::npos);
    GetSection(ini, "Units", keys);
    EXPECT_EQ(keys.items.back(), "cm");
}

TEST_F(IniFileTest, AnyTextSurvivesAsSectionKeyAndValue) {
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
    EXPECT_EQ(GetSection(ini, "Values", keys), 1);
}

TEST_F(IniFileTest, NullValueDeletesTheKey) {
    ini.PutString("S", "a", "1");
    ini.PutString("S", "b", "2");
    EXPECT_TRUE(ini.DeleteKey("S", "a"));
    KeyList keys;
    EXPECT_EQ(GetSection(ini, "S", keys), 1);
    EXPECT_EQ(ini.GetString("S", "a", "gone"), "gone");
}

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
            _exit(0);
        }
        children.push_back(pid);
    }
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
        atomic_file_testing::beforeRename = [](const std::string&) { _exit(7); };
        CIniFile(path.c_str()).PutString("S", "key", "new");
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 7);
    EXPECT_EQ(ReadWholeFile(path), before);
    EXPECT_EQ(ini.GetString("S", "key", ""), "old");
    // The lock died with the process: the next write goes through.
    EXPECT_TRUE(ini.PutString("S", "key", "newer"));
    EXPECT_EQ(ini.GetString("S", "key", ""), "newer");
}

TEST_F(IniFileTest, WriteFailureIsReported) {
    CIniFile nowhere(dir.file("missing/folder/x.ini").c_str());
    EXPECT_FALSE(nowhere.PutString("S", "k", "v"));
    CIniFile unnamed;
    EXPECT_FALSE(unnamed.PutString("S", "k", "v"));
}

TEST_F(IniFileTest, UserSettingsFallBackToTheMainFile) {
    CIniFile mainIni(dir.file("main.ini").c_str());
    mainIni.PutString("Raster", "Folder", "/srv/raster");
    mainIni.PutString("Raster", "Empty", "");
    CUserSettingsMgr user(path.c_str(), &mainIni);
    EXPECT_EQ(user.GetString("Raster", "Folder", "default"), "/srv/raster");
    EXPECT_EQ(user.GetString("Raster", "Empty", "default"), "");
    EXPECT_EQ(user.GetString("Raster", "Missing", "default"), "default");
    user.PutString("Raster", "Folder", "/home/me/raster");
    EXPECT_EQ(user.GetString("Raster", "Folder", ""), "/home/me/raster");
    EXPECT_EQ(mainIni.GetString("Raster", "Folder", ""), "/srv/raster");
}

}  // namespace
