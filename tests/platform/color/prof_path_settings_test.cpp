/*
 * Exercises CProfPathSettings against a throwaway environment of user settings, a main settings
 * file, profile files and a recorder for message boxes. A test first writes settings, then calls
 * LoadAll, and then looks at paths, the monitor colour link and the number of messages asked. The
 * order matters, because values put in before the load are what the load must pick up. Messages
 * are announced with Expect before the call that raises them, and AskedCount runs on through a
 * test, so later checks include earlier messages. Folder creation is tested on a plain temporary
 * directory without the fixture.
 */
#include "platform/color/prof_path_settings.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/base/res_chain.h"
#include "platform/base/res_file.h"
#include "platform/color/mdl_color_link.h"
#include "resources/common/color_settings_ids.h"
#include "tests/colormgmt/color_settings_env.h"
#include "tests/platform/base/res_fixture.h"

namespace {

class ProfPathSettingsTest : public ::testing::Test {
protected:
    // Both sources have to be in place before a test calls LoadAll; the fixture itself loads
    // nothing, so each test can still change settings first.
    void SetUp() override {
        settings.SetIniFileName(GetMainIniPath());
        settings.SetUserSettings(env.user.get());
    }
    CString MonitorPath(const char* name) { return env.Profile(PROFILE_FOLDER_MONITOR, name).c_str(); }

    // settings is handed a raw pointer to env.user, so env has to be declared first: members are
    // destroyed in reverse order, and the settings then go before what they point to.
    ColorSettingsEnv env;
    // The argument 0 lets failures be reported in message boxes; the tests that pass 1 get an
    // object that stays quiet.
    CProfPathSettings settings{0};
};

TEST_F(ProfPathSettingsTest, LoadsProfilesAndInstrumentSettings) {
    env.user->PutString(IniColorimeterPort, "/dev/ttyS0,9600,n,8,1");
    env.user->PutInt(IniColorimeterID, 1001);
    env.user->PutInt(IniColorimeterNoBeep, 1);
    env.user->PutInt(IniGretagConsistency, 1);  // read from the main file only
    // The two sources hold different values, 1 for the user and 5 in the main file, so the 5
    // expected below shows which one was read.
    IniFile.PutInt(IniGretagConsistency, 5);
    settings.LoadAll();
    EXPECT_EQ(env.messages.AskedCount(), 0u);
    EXPECT_EQ(settings.GetBasePath(), env.base.c_str());
    EXPECT_EQ(settings.GetMonitorProfilePath(), MonitorPath("monitor.icc"));
    EXPECT_EQ(settings.GetInputRgbProfilePath(), env.Profile(PROFILE_FOLDER_INPUT_RGB, "srgb.icc").c_str());
    EXPECT_EQ(settings.GetInputCmykProfilePath(), env.Profile(PROFILE_FOLDER_INPUT_CMYK, "coated.icc").c_str());
    EXPECT_EQ(settings.GetColorimeterPort(), "/dev/ttyS0,9600,n,8,1");
    EXPECT_EQ(settings.GetColorimeterId(), 1001);
    EXPECT_EQ(settings.GetColorimeterNoBeep(), 1);
    EXPECT_EQ(settings.GetGretagConsistency(), 5);
    EXPECT_FALSE(settings.HasUserBundle());

    // The monitor link takes Lab and gives monitor RGB.
    CMdlColorLink* link = settings.GetMonitorColorLink();
    ASSERT_NE(link, nullptr);
    // In 8-bit Lab, L = 255 is full lightness and 128 is the neutral point of a and b, so this is
    // white. Each channel should come out near 255, with two steps left for rounding. rgb starts
    // at zero so that a link which writes nothing fails.
    const BYTE white[3] = {255, 128, 128};
    BYTE rgb[3] = {};
    link->Transform(white, rgb, 1);
    for (BYTE v : rgb) EXPECT_GE(v, 253);
}

TEST_F(ProfPathSettingsTest, MissingMonitorProfileIsReportedOncePerPath) {
    env.user->PutString(IniCpMonitor, "gone.icc");
    env.messages.Expect(IDS_MONITOR_PROFILE_FAILED, IDOK);
    settings.LoadAll();
    // A failed path is remembered: asking again gives null without another attempt to report it.
    // Drawing code that asks for the link repeatedly thus raises one message, not five.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(settings.GetMonitorColorLink(), nullptr);
    EXPECT_EQ(env.messages.AskedCount(), 1u);
    EXPECT_EQ(env.messages.Asked()[0].Icon(), MB_ICONINFORMATION);

    // Choosing it again tries and reports again; the profile written later is then found.
    env.messages.Expect(IDS_MONITOR_PROFILE_FAILED, IDOK);
    // The setter tries the profile at once, even though the name is unchanged, which is why the
    // count is already 2 on the next line without a call to the getter.
    settings.SetMonitorProfile("gone.icc");
    EXPECT_EQ(env.messages.AskedCount(), 2u);
    // The file now exists, but the getter still answers null because the failure stands for this
    // path. An explicit LoadMonitorColorLink tries again, and after its success the getter gives
    // the link.
    WriteSrgbProfileFile(MonitorPath("gone.icc").str());
    EXPECT_EQ(settings.GetMonitorColorLink(), nullptr);
    EXPECT_TRUE(settings.LoadMonitorColorLink());
    EXPECT_NE(settings.GetMonitorColorLink(), nullptr);
    EXPECT_EQ(env.messages.AskedCount(), 2u);
}

TEST_F(ProfPathSettingsTest, NoMonitorProfileNamedIsItsOwnMessage) {
    env.user->PutString(IniCpMonitor, "");
    env.messages.Expect(IDS_MONITOR_PROFILE_NONE, IDOK);
    settings.LoadAll();
    EXPECT_EQ(settings.GetMonitorColorLink(), nullptr);
    EXPECT_EQ(env.messages.AskedCount(), 1u);

    // This object reads the same user settings but was made with 1. Neither the failed load nor
    // the choice of a missing file may add to the one message already counted.
    CProfPathSettings quiet(1);
    quiet.SetUserSettings(env.user.get());
    quiet.LoadAll();
    EXPECT_EQ(quiet.GetMonitorColorLink(), nullptr);
    quiet.SetMonitorProfile("gone.icc");
    EXPECT_EQ(env.messages.AskedCount(), 1u);
}

TEST_F(ProfPathSettingsTest, SetMonitorProfileKeepsTheFilePartAndRebuildsTheLink) {
    settings.LoadAll();
    CMdlColorLink* first = settings.GetMonitorColorLink();
    ASSERT_NE(first, nullptr);
    // The profile has to exist in the Monitor folder before it is chosen, since the setter loads
    // at once and a failure would ask a message that this test does not expect.
    WriteSrgbProfileFile(MonitorPath("second.icc").str());
    // The directory of the argument is dropped: "/elsewhere/second.icc" is stored as "second.icc"
    // and looked up in the Monitor folder.
    settings.SetMonitorProfile("/elsewhere/second.icc");
    EXPECT_EQ(env.user->GetString(IniCpMonitor), "second.icc");
    EXPECT_EQ(settings.GetMonitorProfilePath(), MonitorPath("second.icc"));
    EXPECT_NE(settings.GetMonitorColorLink(), nullptr);

    // A released link differs from a failed one: the next request builds it again, while after a
    // failure the getter keeps giving null.
    settings.ReleaseMonitorColorLink();
    EXPECT_NE(settings.GetMonitorColorLink(), nullptr);  // made again on demand
    EXPECT_EQ(env.messages.AskedCount(), 0u);
}

TEST_F(ProfPathSettingsTest, NewBasePathTakesEffectForFoldersNotForLoadedProfiles) {
    settings.LoadAll();
    CMdlColorLink* link = settings.GetMonitorColorLink();
    ASSERT_NE(link, nullptr);
    std::string other = env.home.dir().file("other");
    settings.SetBasePath(other.c_str());
    EXPECT_EQ(env.user->GetString(IniCpBasePath), other.c_str());
    EXPECT_EQ(settings.GetDocFolder(), BuildFileName(other.c_str(), "Doc"));
    EXPECT_EQ(settings.GetPsRenderFolder(), BuildFileName(other.c_str(), "PsRender"));
    // The same pointer shows that the link was neither released nor rebuilt. The monitor path
    // likewise still lies below the old base, while the Doc and PsRender folders already follow
    // the new one.
    EXPECT_EQ(settings.GetMonitorColorLink(), link);
    EXPECT_EQ(settings.GetMonitorProfilePath(), MonitorPath("monitor.icc"));
}

TEST_F(ProfPathSettingsTest, SettersWriteTheUserSettings) {
    settings.LoadAll();
    settings.SetColorimeterPort("/dev/ttyUSB0");
    settings.SetColorimeterId(2000);
    settings.SetColorimeterNoBeep(1);
    settings.SetInputRgbProfile("/x/y/wide.icc");
    // A second object on the same user settings shows that the setters stored their values there
    // and did not just keep them in members. No wide.icc is written, so its name and path have to
    // be available without the file.
    CProfPathSettings reread(1);
    reread.SetUserSettings(env.user.get());
    reread.LoadSettings();
    EXPECT_EQ(reread.GetColorimeterPort(), "/dev/ttyUSB0");
    EXPECT_EQ(reread.GetColorimeterId(), 2000);
    EXPECT_EQ(reread.GetColorimeterNoBeep(), 1);
    EXPECT_EQ(reread.GetInputRgbProfileName(), "wide.icc");
    EXPECT_EQ(reread.GetInputRgbProfilePath(), env.Profile(PROFILE_FOLDER_INPUT_RGB, "wide.icc").c_str());
}

TEST(ProfileFolders, AreCreatedBelowAnExistingBase) {
    TempDir dir;
    std::string base = dir.file("base");
    EXPECT_EQ(CProfPathSettings::CreateProfileFolders(base.c_str()), 0);  // the base itself is not made
    std::filesystem::create_directory(base);
    // The call succeeds both when it makes the folders and, as repeated below, when they already
    // exist, so it can be run at every start.
    EXPECT_EQ(CProfPathSettings::CreateProfileFolders(base.c_str()), 1);
    for (const char* name : PROFILE_FOLDERS) EXPECT_TRUE(std::filesystem::is_directory(base + "/" + name)) << name;
    EXPECT_EQ(CProfPathSettings::CreateProfileFolders(base.c_str()), 1);

    std::string blocked = dir.file("blocked");
    std::filesystem::create_directory(blocked);
    // A plain file occupies the name of one folder. The checks below show that creation stops
    // there: Doc, which comes earlier, stays behind and Monitor, which comes later, is not made. A
    // result of 0 can therefore leave part of the folders on disk.
    WriteWholeFile(blocked + "/Printer", "not a folder");
    EXPECT_EQ(CProfPathSettings::CreateProfileFolders(blocked.c_str()), 0);
    EXPECT_TRUE(std::filesystem::is_directory(blocked + "/Doc"));
    EXPECT_FALSE(std::filesystem::exists(blocked + "/Monitor"));
}

// A bundle with one custom resource by name and one by number.
std::string BundleBytes(const std::string& chart) {
    ResBytesWriter res = NewResFile();
    // An entry gives its type and then its name, each as a number followed by a text; 0 goes with
    // the text form. The name is upper case here and is looked up in lower case below, so the
    // match must ignore case.
    AppendResEntry(res, 0, "MFT", 0, "TESTTABLE", "table bytes");
    AppendResEntry(res, 300, "", 7, "", chart);
    return res.Str();
}

TEST_F(ProfPathSettingsTest, ResourceCopiesComeFromTheChainThenTheUserBundle) {
    // The resource chain belongs to the process and outlives the fixture. The flag keeps a
    // repeated run of this test from adding the bundle again, and it is set after the bundle has
    // been loaded and added.
    static bool added = false;
    if (!added) {
        auto bundle = std::make_shared<CResFile>();
        ASSERT_TRUE(bundle->LoadBytes(BundleBytes("chain chart")));
        AfxGetResourceChain().Add(bundle);
        added = true;
    }
    std::string user = env.home.dir().file("charts.res");
    ResBytesWriter userRes = NewResFile();
    AppendResEntry(userRes, 300, "", 8, "", "user chart");
    // Number 7 of type 300 is also in the chain bundle, so this copy must lose; number 8 exists
    // here alone and has to be found after the chain gives nothing.
    AppendResEntry(userRes, 300, "", 7, "", "shadowed");
    WriteWholeFile(user, userRes.Str());
    IniFile.PutString(IniUdefRes, user.c_str());
    settings.LoadAll();
    EXPECT_TRUE(settings.HasUserBundle());

    size_t size = 99;
    std::unique_ptr<BYTE[]> data = settings.LoadResourceData(CResId("testtable"), CResId("mft"), &size);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(data.get()), size), "table bytes");
    // The resource number comes first and the type second, the reverse of AppendResEntry.
    data = settings.LoadResourceCopy(7, 300, &size);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(data.get()), size), "chain chart");
    data = settings.LoadResourceCopy(8, 300, &size);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(data.get()), size), "user chart");
    // size still holds 10 from "user chart", so the check for 0 shows that a miss clears it. The
    // last call passes no size pointer at all, which must be accepted.
    data = settings.LoadResourceCopy(9, 300, &size);
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(settings.LoadResourceData(CResId("none"), CResId("mft"), nullptr), nullptr);
}

TEST_F(ProfPathSettingsTest, UnreadableUserBundleIsReported) {
    std::string user = env.home.dir().file("broken.res");
    WriteWholeFile(user, "not a bundle");
    IniFile.PutString(IniUdefRes, user.c_str());
    env.messages.Expect(IDS_USER_BUNDLE_MISSING, IDOK);
    settings.LoadAll();
    EXPECT_FALSE(settings.HasUserBundle());
    ASSERT_EQ(env.messages.AskedCount(), 1u);

    IniFile.PutString(IniUdefRes, "");
    // No further message is announced here, so this second load has to finish without asking one.
    settings.LoadAll();
    EXPECT_EQ(env.messages.AskedCount(), 1u);
}

}  // namespace
