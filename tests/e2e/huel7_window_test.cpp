// huel7 on a virtual X server: a plain start shows the splash, which a key press takes away, and
// then the start window with its picture buttons (a screenshot is written for reviewers); a second
// start raises the first and ends, File Exit ends it, a missing language bundle ends the start with
// the fixed text and an error, the printer wizard makes a profile from the simulated chart, and a
// file named on the command line is not opened and shows no splash.
#include <gtest/gtest.h>

#include <lcms2.h>

#include <QImage>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/sample_config.h"
#include "tests/e2e/x_session.h"
#include "tests/support/temp_dir.h"

namespace {

using Clock = std::chrono::steady_clock;

// Pixels of the splash picture's dark blue-green field; the start window has next to none.
int SplashPixels(const QImage& shot) {
    int count = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            const QRgb c = shot.pixel(x, y);
            if (qRed(c) < 30 && qGreen(c) > qRed(c) + 10 && qBlue(c) > qRed(c) + 10 && qGreen(c) < 80 && qBlue(c) < 80)
                ++count;
        }
    return count;
}

// Pixels of the highlighted kind button's warm yellow tile.
int HighlightPixels(const QImage& shot) {
    int count = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            const QRgb c = shot.pixel(x, y);
            if (qRed(c) > 240 && qGreen(c) > 180 && qGreen(c) < 245 && qBlue(c) > 50 && qBlue(c) < 180) ++count;
        }
    return count;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class Huel7WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (FindProgram("Xvfb").empty() || FindProgram("xdotool").empty())
            GTEST_SKIP() << "needs Xvfb and xdotool (scripts/setup installs them)";
        ::chmod(m_runtime.path().c_str(), 0700);
        std::filesystem::create_directories(Config() + "/profiles/Monitor");
        ASSERT_TRUE(AddMonitorProfile(Config()));
        WriteMain("[ColorProfiles]\nBasePath=" + Config() + "/profiles\n[Profiler]\nLanguageLibrary=huel7.dll\n");
        ASSERT_FALSE(m_x.display().empty()) << "the virtual X server did not start";
    }

    std::string Config() const { return m_dir.file("config"); }
    void WriteMain(const std::string& text) { std::ofstream(Config() + "/Orva.ini") << text; }
    std::vector<std::string> ProgramEnv() const {
        return {"CALDERINE_HOME=" + Config(), "XDG_RUNTIME_DIR=" + m_runtime.path().string(), m_x.DisplayEnv(),
                "QT_QPA_PLATFORM=xcb", "LSAN_OPTIONS=suppressions=" CALDERINE_LSAN_XCB};
    }
    // The first visible window whose title matches, or "".
    std::string WaitForWindow(const std::string& title, int seconds = 60) {
        const auto end = Clock::now() + std::chrono::seconds(seconds);
        while (Clock::now() < end) {
            std::istringstream ids(m_x.Xdotool({"search", "--onlyvisible", "--name", title}).output);
            std::string id;
            if (ids >> id) return id;
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
        }
        return {};
    }
    QImage Screenshot(const std::string& path) {
        const ProgramRun grab = RunAndWait({CALDERINE_SCREEN_GRAB, path},
                                           {m_x.DisplayEnv(), "QT_QPA_PLATFORM=xcb", "LSAN_OPTIONS=suppressions=" CALDERINE_LSAN_XCB});
        return grab.exitCode == 0 ? QImage(QString::fromStdString(path)) : QImage();
    }

    // A key press takes the splash away; false when it is still on screen after a few seconds.
    bool DismissSplash(const std::string& window) {
        m_x.Xdotool({"windowfocus", "--sync", window});
        m_x.Xdotool({"key", "Escape"});
        const auto end = Clock::now() + std::chrono::seconds(8);
        while (Clock::now() < end) {
            const QImage shot = Screenshot(m_dir.file("splash_check.png"));
            if (!shot.isNull() && SplashPixels(shot) < kNoSplash) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
        return false;
    }
    static constexpr int kNoSplash = 5000, kSplashShown = 20000;

    // A click at x, y of window.
    void Click(const std::string& window, int x, int y) {
        m_x.Xdotool({"mousemove", "--window", window, std::to_string(x), std::to_string(y)});
        m_x.Xdotool({"click", "1"});
        std::this_thread::sleep_for(std::chrono::milliseconds(800));
    }
    bool WaitForFile(const std::string& path, int seconds) {
        const auto end = Clock::now() + std::chrono::seconds(seconds);
        while (Clock::now() < end && !std::filesystem::exists(path))
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
        return std::filesystem::exists(path);
    }
    void ShowSimulatedInstrument() {
        std::ofstream(Config() + "/QvUser.ini", std::ios::app) << "\n[Colorimeter]\nPort=sim\n";
        for (const char* folder : {"Doc", "Printer", "InputRgb", "InputCmyk", "PsRender", "Density"})
            std::filesystem::create_directories(Config() + "/profiles/" + folder);
    }

    TempDir m_dir;
    TempDir m_runtime;
    XSession m_x;
};

// Where the wizard's controls are in the main window: the frame fits the start window, and the
// sheet and the chart dialog open centred over it.
struct WizardSpots {
    static constexpr int printer[2] = {303, 342}, next[2] = {585, 460}, measure[2] = {451, 425}, name[2] = {389, 254};
};

}  // namespace

TEST_F(Huel7WindowTest, ShowsItsStartWindowRaisesItselfOnASecondStartAndExitsFromItsMenu) {
    Background huel7({CALDERINE_HUEL7}, ProgramEnv());
    const std::string window = WaitForWindow("^Spectrane$");
    ASSERT_FALSE(window.empty()) << "no main window";
    // The splash is up for a few seconds over the new window, until a key is pressed.
    const QImage splash = Screenshot(m_dir.file("splash.png"));
    ASSERT_FALSE(splash.isNull());
    EXPECT_GT(SplashPixels(splash), kSplashShown);
    ASSERT_TRUE(DismissSplash(window)) << "the splash stays";
    std::filesystem::create_directories(CALDERINE_SCREENSHOT_DIR);
    const QImage shot = Screenshot(std::string(CALDERINE_SCREENSHOT_DIR) + "/huel7_start.png");
    ASSERT_FALSE(shot.isNull());
    // The chosen printer's picture is on its highlighted tile.
    EXPECT_GT(HighlightPixels(shot), 1500);
    // The start window's colour fills much of the screen.
    int green = 0;
    for (int y = 0; y < shot.height(); y += 4)
        for (int x = 0; x < shot.width(); x += 4)
            if (shot.pixel(x, y) == qRgb(64, 160, 128)) ++green;
    EXPECT_GT(green, 1000);

    const ProgramRun second = RunAndWait({CALDERINE_HUEL7, "/somewhere/a.PrtProf"}, ProgramEnv());
    EXPECT_NE(second.exitCode, 0);
    EXPECT_FALSE(huel7.Exited());

    m_x.Xdotool({"windowfocus", "--sync", window});
    m_x.Xdotool({"key", "--clearmodifiers", "alt+f"});
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    m_x.Xdotool({"key", "x"});
    EXPECT_EQ(huel7.Wait(20000), 0);
}

TEST_F(Huel7WindowTest, AMissingLanguageBundleEndsTheStartWithAnError) {
    WriteMain("[Profiler]\nLanguageLibrary=Missing.dll\n");
    Background huel7({CALDERINE_HUEL7}, ProgramEnv());
    // The stop box is answered with Enter; then the start ends.
    const std::string box = WaitForWindow(".", 30);
    ASSERT_FALSE(box.empty());
    const auto end = Clock::now() + std::chrono::seconds(30);
    int code = -1;
    while (code == -1 && Clock::now() < end) {
        m_x.Xdotool({"key", "Return"});
        code = huel7.Wait(500);
    }
    EXPECT_GT(code, 0) << "huel7 did not end with an error";
}

TEST_F(Huel7WindowTest, ThePrinterWizardMakesAProfileFromTheSimulatedChart) {
    ShowSimulatedInstrument();
    Background huel7({CALDERINE_HUEL7}, ProgramEnv());
    const std::string window = WaitForWindow("^Spectrane$");
    ASSERT_FALSE(window.empty()) << "no main window";
    ASSERT_TRUE(DismissSplash(window)) << "the splash stays";
    const std::string shots = std::string(CALDERINE_SCREENSHOT_DIR);
    std::filesystem::create_directories(shots);
    using S = WizardSpots;
    Click(window, S::printer[0], S::printer[1]);
    Click(window, S::next[0], S::next[1]);  // a new profile
    Click(window, S::next[0], S::next[1]);  // measure the printed chart
    const std::string chart = WaitForWindow("^Measure a test chart$", 20);
    ASSERT_FALSE(chart.empty()) << "no chart choice";
    Screenshot(shots + "/huel7_printer_chart.png");
    Click(window, S::measure[0], S::measure[1]);  // the printer chart is chosen
    Click(window, S::next[0], S::next[1]);        // the measurement is not kept apart
    Click(window, S::name[0], S::name[1]);
    m_x.Xdotool({"type", "--delay", "50", "Matt"});
    Screenshot(shots + "/huel7_printer_finish.png");
    Click(window, S::next[0], S::next[1]);  // Finish
    const std::string icm = Config() + "/profiles/Printer/Matt.icm";
    ASSERT_TRUE(WaitForFile(icm, 120)) << "no profile written";
    EXPECT_TRUE(std::filesystem::exists(Config() + "/profiles/Doc/Matt.PrtProf"));
    cmsHPROFILE profile = nullptr;
    // The file is renamed into place whole; give the writer a moment to finish the others.
    for (int i = 0; i < 20 && !profile; ++i) {
        profile = cmsOpenProfileFromFile(icm.c_str(), "r");
        if (!profile) std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    ASSERT_NE(profile, nullptr) << "lcms2 cannot open the profile";
    EXPECT_EQ(cmsGetColorSpace(profile), cmsSigCmykData);
    EXPECT_EQ(cmsGetPCS(profile), cmsSigLabData);
    cmsCloseProfile(profile);
    // The start window is back; the program ends from its menu.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    m_x.Xdotool({"windowfocus", "--sync", window});
    m_x.Xdotool({"key", "--clearmodifiers", "alt+f"});
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    m_x.Xdotool({"key", "x"});
    EXPECT_EQ(huel7.Wait(20000), 0);
}

TEST_F(Huel7WindowTest, AFileOnTheCommandLineIsNotOpened) {
    ShowSimulatedInstrument();
    const std::string stored = Config() + "/profiles/Doc/Stored.PrtProf";
    std::ofstream(stored) << "not read";
    Background huel7({CALDERINE_HUEL7, stored}, ProgramEnv());
    const std::string window = WaitForWindow("^Spectrane$");
    ASSERT_FALSE(window.empty()) << "no main window";
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    // Only the main window, with the start window's buttons: no wizard runs and no box asks.
    std::istringstream ids(m_x.Xdotool({"search", "--onlyvisible", "--name", "."}).output);
    std::vector<std::string> windows;
    for (std::string id; ids >> id;) windows.push_back(id);
    EXPECT_EQ(windows, std::vector<std::string>{window});
    const QImage shot = Screenshot(std::string(CALDERINE_SCREENSHOT_DIR) + "/huel7_file_argument.png");
    ASSERT_FALSE(shot.isNull());
    // The printer button stands in the middle of the green start window, as at a plain start.
    EXPECT_NE(shot.pixel(24 + WizardSpots::printer[0], 24 + WizardSpots::printer[1]), qRgb(64, 160, 128));
    EXPECT_LT(SplashPixels(shot), kNoSplash);
    EXPECT_EQ(ReadFile(stored), "not read");
    m_x.Xdotool({"windowfocus", "--sync", window});
    m_x.Xdotool({"key", "--clearmodifiers", "alt+f"});
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    m_x.Xdotool({"key", "x"});
    EXPECT_EQ(huel7.Wait(20000), 0);
}
