// qvui7 on a virtual X server, driven like an operator would: it opens the sample job, an image is
// dragged with the mouse, the job is saved, the move is undone and the job saved again, and the program
// quits from its menu. The saved job is read back after each save; a screenshot of the main window with
// the job is written for reviewers.
#include <gtest/gtest.h>

#include <QImage>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <cstdlib>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/job_layout.h"
#include "engine/job_tag_file.h"
#include "engine/placed_img.h"
#include "engine/sheet.h"
#include "platform/image/imp_lib_mgr.h"
#include "tests/e2e/sample_config.h"
#include "tests/e2e/x_session.h"
#include "tests/support/temp_dir.h"

namespace {

using Clock = std::chrono::steady_clock;

// Where each placed image of a job file lies: its sheet and outer rectangle.
struct Placement {
    int sheet;
    CRect outer;
    bool operator==(const Placement& o) const { return sheet == o.sheet && outer == o.outer; }
};

std::vector<Placement> ReadPlacements(const std::string& path) {
    std::vector<Placement> out;
    CImpLibMgr importers(nullptr);
    CJobTagFile file;
    if (!file.OpenForLoad(path.c_str(), &importers)) return out;
    CJobLayout layout(1, 1, 1.0);
    if (!layout.Load(file)) return out;
    for (int s = 0; s < layout.GetSheetCount(); ++s) {
        CSheet* sheet = layout.GetSheet(s);
        for (POSITION pos = sheet->GetHeadPosition(); pos;) out.push_back({s, sheet->GetNext(pos)->GetOuter()});
    }
    return out;
}

// The sample's sheets are just as long as its poster's tiles; twice as long they leave room to move one.
bool LengthenSheets(const std::string& path) {
    CImpLibMgr importers(nullptr);
    CJobLayout layout(1, 1, 1.0);
    {
        CJobTagFile file;
        if (!file.OpenForLoad(path.c_str(), &importers) || !layout.Load(file)) return false;
    }
    if (!layout.SetSheetSize(CSize(layout.GetSheetWidth(), 2 * layout.GetSheetHeight()))) return false;
    CJobTagFile file;
    if (!file.OpenForSave(path.c_str())) return false;
    const int saved = layout.Save(file);
    return file.Close() && saved;
}

std::string Describe(const std::vector<Placement>& placements) {
    std::ostringstream text;
    for (const Placement& p : placements)
        text << "sheet " << p.sheet << " (" << p.outer.left << "," << p.outer.top << ")-(" << p.outer.right << ","
             << p.outer.bottom << ") ";
    return text.str();
}

struct Box {
    int left, top, right, bottom;
    int cx() const { return (left + right) / 2; }
    int cy() const { return (top + bottom) / 2; }
};

// The images on screen: their pictures (the sample's gradient keeps its blue near 96, its red and
// green below 210) or their placeholders, the light grey diagonal hatching (solid grey of rulers and
// bars has no white beside it and does not count). Rows with image pixels that follow each other make
// a band; columns with image pixels inside a band make a box. Topmost first.
std::vector<Box> FindHatchedImages(const QImage& shot) {
    constexpr QRgb kHatch = 0xC0C0C0, kWhite = 0xFFFFFF;
    constexpr int kGap = 3;   // rows or columns without hatching that part two images
    auto at = [&](int x, int y) { return shot.pixel(x, y) & 0xFFFFFF; };
    auto picture = [&](int x, int y) {
        const QRgb c = at(x, y);
        const int r = qRed(c), g = qGreen(c), b = qBlue(c);
        return std::abs(b - 96) <= 12 && r <= 210 && g <= 210 && !(r == g && g == b);
    };
    auto hatched = [&](int x, int y) {
        if (picture(x, y)) return true;
        return at(x, y) == kHatch && at(x - 1, y) == kWhite && at(x + 1, y) == kWhite &&
               (at(x + 1, y - 1) == kHatch || at(x - 1, y - 1) == kHatch);
    };
    // Runs of indexes for which has(i) holds, split at gaps of kGap or more.
    auto runs = [](int from, int to, const std::function<bool(int)>& has) {
        std::vector<std::pair<int, int>> out;
        int start = -1, last = -1;
        for (int i = from; i < to; ++i) {
            if (!has(i)) continue;
            if (start < 0 || i - last > kGap) {
                if (start >= 0) out.push_back({start, last});
                start = i;
            }
            last = i;
        }
        if (start >= 0) out.push_back({start, last});
        return out;
    };
    std::vector<Box> boxes;
    const int w = shot.width(), h = shot.height();
    for (auto [top, bottom] : runs(1, h - 1, [&](int y) {
             for (int x = 1; x < w - 1; ++x)
                 if (hatched(x, y)) return true;
             return false;
         })) {
        for (auto [left, right] : runs(1, w - 1, [&](int x) {
                 for (int y = top; y <= bottom; ++y)
                     if (hatched(x, y)) return true;
                 return false;
             }))
            if (right - left >= 8 && bottom - top >= 8) boxes.push_back({left, top, right, bottom});
    }
    return boxes;
}

class Qvui7WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (FindProgram("Xvfb").empty() || FindProgram("xdotool").empty())
            GTEST_SKIP() << "needs Xvfb and xdotool (scripts/setup installs them)";
        ASSERT_EQ(RunAndWait({CALDERINE_SAMPLE_PRINT, m_dir.path().string(), "--reload"}, {}, 120000).exitCode, 0);
        ::chmod(m_runtime.path().c_str(), 0700);
        m_job = m_dir.file("sample.job");
        ASSERT_TRUE(LengthenSheets(m_job));
        ASSERT_TRUE(AddMonitorProfile(m_dir.file("config")));
        m_original = ReadPlacements(m_job);
        ASSERT_FALSE(m_original.empty());
        ASSERT_FALSE(m_x.display().empty()) << "the virtual X server did not start";
    }

    std::vector<std::string> ProgramEnv() const {
        return {"CALDERINE_HOME=" + m_dir.file("config"), "XDG_RUNTIME_DIR=" + m_runtime.path().string(),
                m_x.DisplayEnv(), "QT_QPA_PLATFORM=xcb", "LSAN_OPTIONS=suppressions=" CALDERINE_LSAN_XCB};
    }

    // The main window, once it shows with the job; a message box before it is answered with Enter.
    std::string WaitForMainWindow() {
        const auto end = Clock::now() + std::chrono::seconds(60);
        while (Clock::now() < end) {
            std::istringstream ids(m_x.Xdotool({"search", "--onlyvisible", "--name", "sample.job - "}).output);
            std::string id;
            if (ids >> id) return id;
            if (!m_x.Xdotool({"search", "--onlyvisible", "--name", "^qvui7$"}).output.empty()) m_x.Xdotool({"key", "Return"});
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
        }
        return {};
    }

    QImage Screenshot(const std::string& path) {
        const ProgramRun grab = RunAndWait({CALDERINE_SCREEN_GRAB, path},
                                           {m_x.DisplayEnv(), "QT_QPA_PLATFORM=xcb", "LSAN_OPTIONS=suppressions=" CALDERINE_LSAN_XCB});
        return grab.exitCode == 0 ? QImage(QString::fromStdString(path)) : QImage();
    }

    // Polls the saved job until pred holds for its placements (the save runs in the program).
    std::vector<Placement> WaitForSave(const std::function<bool(const std::vector<Placement>&)>& pred) {
        std::vector<Placement> now;
        const auto end = Clock::now() + std::chrono::seconds(15);
        while (Clock::now() < end) {
            now = ReadPlacements(m_job);
            if (pred(now)) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
        return now;
    }

    void Keys(const std::string& window, const std::string& keys) {
        m_x.Xdotool({"windowfocus", "--sync", window});
        m_x.Xdotool({"key", "--clearmodifiers", keys});
    }

    TempDir m_dir, m_runtime;
    XSession m_x;
    std::string m_job;
    std::vector<Placement> m_original;
};

TEST_F(Qvui7WindowTest, AnImageDraggedWithTheMouseIsSavedMovedAndUndoneToWhereItWas) {
    Background qvui7({CALDERINE_QVUI7, m_job}, ProgramEnv());
    const std::string window = WaitForMainWindow();
    ASSERT_FALSE(window.empty()) << "qvui7 showed no main window with the job";
    std::this_thread::sleep_for(std::chrono::milliseconds(500));

    const std::string folder = CALDERINE_SCREENSHOT_DIR;
    std::filesystem::create_directories(folder);
    const QImage before = Screenshot(m_dir.file("before.png"));
    ASSERT_FALSE(before.isNull());
    const std::vector<Box> images = FindHatchedImages(before);
    ASSERT_GE(images.size(), m_original.size()) << "the job's images are not on screen";

    // Held past the drag delay, then moved down in small steps, as a hand would.
    const Box& first = images.front();
    m_x.Xdotool({"windowfocus", "--sync", window});
    m_x.Xdotool({"mousemove", std::to_string(first.cx()), std::to_string(first.cy()), "mousedown", "1"});
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    for (int step = 0; step < 10; ++step) {
        m_x.Xdotool({"mousemove_relative", "--", "0", "3"});
        std::this_thread::sleep_for(std::chrono::milliseconds(40));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    m_x.Xdotool({"mouseup", "1"});
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_FALSE(Screenshot(folder + "/qvui7_job_window.png").isNull());

    Keys(window, "ctrl+s");
    const std::vector<Placement> moved = WaitForSave([&](const auto& p) { return !p.empty() && p != m_original; });
    ASSERT_EQ(moved.size(), m_original.size());
    EXPECT_NE(moved, m_original) << Describe(moved);
    // Only the dragged image moved, and downwards.
    int changed = 0;
    for (size_t i = 0; i < moved.size(); ++i) {
        if (moved[i] == m_original[i]) continue;
        ++changed;
        EXPECT_TRUE(moved[i].sheet > m_original[i].sheet || moved[i].outer.top > m_original[i].outer.top)
            << Describe(m_original) << "-> " << Describe(moved);
    }
    EXPECT_EQ(changed, 1);

    Keys(window, "ctrl+z");
    Keys(window, "ctrl+s");
    const std::vector<Placement> undone = WaitForSave([&](const auto& p) { return p == m_original; });
    EXPECT_EQ(undone, m_original) << Describe(undone);

    // File, Exit: nothing is left to save, so no question comes.
    Keys(window, "alt+f");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    m_x.Xdotool({"key", "x"});
    EXPECT_EQ(qvui7.Wait(20000), 0);
    EXPECT_EQ(ReadPlacements(m_job), m_original);
}

TEST(HatchedImages, AreFoundAsOneBoxEachAndRulersAreNot) {
    QImage shot(200, 120, QImage::Format_RGB32);
    shot.fill(Qt::white);
    // A ruler: solid grey.
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 12; ++x) shot.setPixel(x, y, 0xC0C0C0);
    // Two hatched rectangles: diagonals every 8 pixels.
    auto hatch = [&](int left, int top, int right, int bottom) {
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                if ((x + y) % 8 == 0) shot.setPixel(x, y, 0xC0C0C0);
    };
    // Two images one above the other, a third beside the second, each 6 pixels from the next.
    hatch(40, 10, 100, 50);
    hatch(40, 56, 100, 110);
    hatch(106, 56, 180, 110);
    const std::vector<Box> boxes = FindHatchedImages(shot);
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_NEAR(boxes[0].cx(), 70, 2);
    EXPECT_NEAR(boxes[0].cy(), 30, 2);
    EXPECT_NEAR(boxes[1].cx(), 70, 2);
    EXPECT_NEAR(boxes[1].cy(), 83, 2);
    EXPECT_NEAR(boxes[2].cx(), 143, 2);
}

}  // namespace
