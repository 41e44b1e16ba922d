/*
 * Checks how the settings folder is chosen from the environment, how it is filled on first use and
 * how the main settings file is located. The functions take no folder argument, so the process
 * environment is the shared state: a test changes a variable with setenv and the next call has to
 * follow it. The order of setenv and call therefore matters in these tests.
 */
#include "platform/base/config_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/base/ini_entries.h"
#include "platform/base/ini_file.h"
#include "tests/support/temp_dir.h"

TEST(ConfigFolder, FollowsTheEnvironment) {
    ScopedConfigHome home;
    EXPECT_EQ(GetConfigFolder(), home.dir().path().string().c_str());
    // Without CALDERINE_HOME the lookup falls back to XDG_CONFIG_HOME and appends its own
    // subfolder, whereas CALDERINE_HOME is used as it stands.
    unsetenv("CALDERINE_HOME");
    setenv("XDG_CONFIG_HOME", "/tmp/xdg", 1);
    EXPECT_EQ(GetConfigFolder(), "/tmp/xdg/calderine");
    unsetenv("XDG_CONFIG_HOME");
}

TEST(ConfigFolder, IsSeededOnceWithTheInstalledDefaults) {
    ScopedConfigHome home;
    std::string folder = home.dir().file("nested");
    setenv("CALDERINE_HOME", folder.c_str(), 1);
    ASSERT_TRUE(OpenSettingsFiles());
    EXPECT_EQ(IniFile.GetFileName(), (folder + "/Orva.ini").c_str());
    EXPECT_EQ(GetUserIniPath(), (folder + "/QvUser.ini").c_str());
    // The shipped main file names the profile folder inside the configuration folder.
    EXPECT_EQ(IniFile.GetString(IniCpBasePath), (folder + "/Profiles").c_str());

    IniFile.PutString(IniCpBasePath, "/srv/profiles");
    ASSERT_TRUE(EnsureConfigFolder());
    EXPECT_EQ(IniFile.GetString(IniCpBasePath), "/srv/profiles") << "seeding never overwrites";
}

TEST(ConfigFolder, WinIniNamesTheMainFile) {
    ScopedConfigHome home;
    ASSERT_TRUE(EnsureConfigFolder());
    CIniFile winIni(home.dir().file("win.ini").c_str());
    winIni.PutString("Orva7", "IniFile", "site.ini");
    // A bare file name is resolved against the configuration folder, while the absolute path below
    // is taken unchanged.
    EXPECT_EQ(GetMainIniPath(), home.dir().file("site.ini").c_str());
    winIni.PutString("Orva7", "IniFile", "/etc/calderine/Orva.ini");
    EXPECT_EQ(GetMainIniPath(), "/etc/calderine/Orva.ini");
}

TEST(ConfigFolder, ReportsAFolderThatCannotBeMade) {
    ScopedConfigHome home;
    // A regular file stands where a parent folder is needed, so making the subfolder fails for
    // root as well, which a folder without write permission would not ensure.
    std::string blocker = home.dir().file("file");
    WriteWholeFile(blocker, "x");
    setenv("CALDERINE_HOME", (blocker + "/sub").c_str(), 1);
    CString error;
    EXPECT_FALSE(EnsureConfigFolder(&error));
    EXPECT_FALSE(error.IsEmpty());
}
