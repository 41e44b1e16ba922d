// The profiler's start-up and shut-down: the language bundle, the profile folders of a fresh
// configuration and the command line.
#include "platform/base/config_folder.h"
#include "platform/base/paths.h"
#include "platform/base/res_chain.h"
#include "platform/color/prof_path_settings.h"
#include "platform/ui/splash_wnd.h"
#include "profiler/app/main_frame.h"
#include "profiler/app/profiler_about_dlg.h"
#include "profiler/app/profiler_context.h"
#include "profiler/app/profiler_settings.h"
#include "tests/profiler/app/profiler_app_fixture.h"

#include <filesystem>

namespace {

bool AllProfileFoldersExist(const std::string& base) {
    for (const char* name : PROFILE_FOLDERS)
        if (!std::filesystem::is_directory(std::filesystem::path(base) / name)) return false;
    return true;
}

}  // namespace

TEST_F(ProfilerAppTest, StartsWithItsSettingsAndReleasesThemOnExit) {
    const size_t bundlesBefore = AfxGetResourceChain().Count();
    ASSERT_TRUE(Start());
    auto* frame = dynamic_cast<CMainFrame*>(app->m_pMainWnd);
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->IsWindowVisible());
    EXPECT_EQ(AfxGetResourceChain().Count(), bundlesBefore + 1);
    EXPECT_STREQ(AfxGetAppName(), "Spectrane");
    EXPECT_EQ(AfxGetProfilerContext().settings, app->GetSettings());
    EXPECT_EQ(AfxGetProfilerContext().mainWnd, frame);
    EXPECT_EQ(AfxGetProfilerContext().noProfile, 0);
    // The printer is the first choice of the start window.
    EXPECT_EQ(frame->GetCurrentKind(), ProfileKind::Printer);
    // A fresh configuration gets its profile folders below its own base.
    EXPECT_TRUE(AllProfileFoldersExist(ConfigPath("Profiles")));

    EXPECT_EQ(Exit(), 0);
    EXPECT_EQ(AfxGetResourceChain().Count(), bundlesBefore);
    EXPECT_EQ(AfxGetProfilerContext().settings, nullptr);
}

TEST_F(ProfilerAppTest, TheLanguageBundleIsDataOfTheProgramsBundleFolder) {
    struct Case {
        const char* main;
        bool starts;
    } cases[] = {
        {"[Profiler]\nLanguageLibrary=missing.dll\n", false},
        // Without a setting the bundle is named after the program: there is no test program bundle.
        {"[Profiler]\nLanguageLibrary=\n", false},
        {"[Profiler]\nLanguageLibrary=Huel7.DLL\n", true},
        // A folder in the setting does not lead out of the program's bundle folder.
        {"[Profiler]\nLanguageLibrary=/nowhere/at/all/huel7.dll\n", true},
    };
    const size_t bundlesBefore = AfxGetResourceChain().Count();
    for (const Case& c : cases) {
        WriteMain(c.main);
        const size_t stopsBefore = StopTexts().size();
        EXPECT_EQ(Start(), BOOL(c.starts)) << c.main;
        const std::vector<std::string> stops = StopTexts();
        if (c.starts) {
            EXPECT_EQ(stops.size(), stopsBefore) << c.main;
        } else {
            ASSERT_EQ(stops.size(), stopsBefore + 1) << c.main;
            EXPECT_EQ(stops.back(), CProfilerApp::kBundleMissingText);
            EXPECT_EQ(app->m_pMainWnd, nullptr) << c.main;
        }
        EXPECT_EQ(Exit() == 0, c.starts) << c.main;
        EXPECT_EQ(AfxGetResourceChain().Count(), bundlesBefore) << c.main;
        app.reset();
        PumpEvents();
    }
}

TEST_F(ProfilerAppTest, ProfileFoldersAreMadeOnlyBelowTheConfigurationsOwnBase) {
    // A folder missing from an existing base is made again.
    const std::string own = ConfigPath("Profiles");
    ASSERT_TRUE(CProfPathSettings::CreateProfileFolders((std::filesystem::create_directories(own), own.c_str())));
    std::filesystem::remove(std::filesystem::path(own) / "Density");
    EXPECT_TRUE(CProfilerApp::CreateDefaultProfileFolders((own + "/").c_str()));
    EXPECT_TRUE(AllProfileFoldersExist(own));

    // Any other base is the operator's: nothing is made there.
    const std::string other = ConfigPath("Elsewhere");
    EXPECT_TRUE(CProfilerApp::CreateDefaultProfileFolders(other.c_str()));
    EXPECT_FALSE(std::filesystem::exists(other));

    // A base that cannot be made fails the start.
    std::filesystem::remove_all(own);
    std::ofstream(own) << "a file where the folder should be";
    EXPECT_FALSE(CProfilerApp::CreateDefaultProfileFolders(own.c_str()));
}

TEST_F(ProfilerAppTest, NoProfileIsAFlagInAnyCase) {
    struct Case {
        const char* argument;
        int noProfile;
    } cases[] = {
        {"/noprofile", 1}, {"-NOPROFILE", 1}, {"-NoProfile", 1}, {"NoProfile", 0}, {"-NoProfiles", 0}, {"-x", 0},
    };
    for (const Case& c : cases) {
        CProfilerApp parsing;
        parsing.m_args = {c.argument};
        CProfilerCmdLineInfo info(&parsing);
        parsing.ParseCommandLine(info);
        EXPECT_EQ(parsing.GetNoProfile(), c.noProfile) << c.argument;
    }
}

TEST_F(ProfilerAppTest, AFileOnTheCommandLineIsNotOpenedAndTurnsTheSplashOff) {
    const std::string file = ConfigPath("stored.PrtProf");
    std::ofstream(file) << "x";
    // A wizard opened from the name would need a modal script; none is queued.
    ASSERT_TRUE(Start({file.c_str(), "-noprofile"}));
    EXPECT_FALSE(CSplashWnd::IsEnabled());
    EXPECT_EQ(CSplashWnd::GetSplash(), nullptr);
    EXPECT_EQ(AfxGetProfilerContext().noProfile, 1);
    AfxRunIdle();
    EXPECT_EQ(app->m_pMainWnd->GetWindowText(), "Spectrane - without profiles");
    EXPECT_FALSE(static_cast<CMainFrame*>(app->m_pMainWnd)->IsWizardRunning());
    EXPECT_EQ(Exit(), 0);

    app.reset();
    ASSERT_TRUE(Start());
    EXPECT_TRUE(CSplashWnd::IsEnabled());
    // A plain start shows the bundle's splash over the main window.
    CSplashWnd* splash = CSplashWnd::GetSplash();
    ASSERT_NE(splash, nullptr);
    EXPECT_GE(splash->GetSafeHwnd()->width(), 300);
    // The status bar made after the splash still gets its first text.
    EXPECT_EQ(static_cast<CMainFrame*>(app->m_pMainWnd)->GetStatusBar().GetPaneText(0), "Ready");
}

TEST_F(ProfilerAppTest, AboutShowsTheProgramsAboutBox) {
    ASSERT_TRUE(Start());
    bool shown = false;
    AfxQueueModalScript([&shown](CWnd& modal) {
        auto& about = dynamic_cast<CProfilerAboutDlg&>(modal);
        // The texts come from the program's version block.
        shown = about.GetWindowText() == "About Spectrane" && about.GetDlgItem(1002)->GetWindowText() == "7.2.0";
        about.EndDialog(IDOK);
    });
    app->m_pMainWnd->SendMessage(WM_COMMAND, ID_APP_ABOUT, 0);
    PumpEvents();
    EXPECT_TRUE(shown);
}
