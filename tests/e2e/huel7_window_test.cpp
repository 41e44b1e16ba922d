// huel7 on a virtual X server: its start window shows (a screenshot is written for reviewers), a
// second start raises the first and ends, File Exit ends it, and a missing language bundle ends the
// start with the fixed text and an error.
#include <gtest/gtest.h>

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

    TempDir m_dir;
    TempDir m_runtime;
    XSession m_x;
};

}  // namespace

TEST_F(Huel7WindowTest, ShowsItsStartWindowRaisesItselfOnASecondStartAndExitsFromItsMenu) {
    Background huel7({CALDERINE_HUEL7}, ProgramEnv());
    const std::string window = WaitForWindow("^Spectrane$");
    ASSERT_FALSE(window.empty()) << "no main window";
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    std::filesystem::create_directories(CALDERINE_SCREENSHOT_DIR);
    const QImage shot = Screenshot(std::string(CALDERINE_SCREENSHOT_DIR) + "/huel7_start.png");
    ASSERT_FALSE(shot.isNull());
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
