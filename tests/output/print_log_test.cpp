/*
 * Checks the text CPrintLog writes for print jobs, as a whole or by searching for lines. Tests
 * open a log in a temporary folder, report events in job order while moving a fake clock, and read
 * the file back through Text(), which closes the log first. A value line is a padded key followed
 * by enough tabs to put the value under its header column.
 */
#include "output/print_log.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/placed_img.h"
#include "platform/base/mfx_string.h"
#include "tests/engine/placed_fixtures.h"
#include "tests/support/temp_dir.h"

namespace {

// Global because FakeClock is a plain function with the signature of std::time and has no object
// to keep state in.
std::time_t g_now = 0;
std::time_t FakeClock(std::time_t* out) {
    if (out) *out = g_now;
    return g_now;
}

// Column 0 is the key. MinutesRip has three tabs before its value and so lands under Minutes; Ink5
// has ten and lies beyond the last named column.
const std::string kHeader =
    "CalderineLogFile \tInfo \tTime \tMinutes \tAreaCm2 \tMaterialCm \tInkC \tInkMagenta \tInkYellow \tInkBlack\n";

// Expected times go through CMfxString as well, so no time zone is written into the tests.
std::string Time(std::time_t t) { return CMfxString::PrintTime(t, 1).c_str(); }
std::string Date(std::time_t t) { return CMfxString::PrintDate(t, 1).c_str(); }

class PrintLogTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_now = 1'700'000'000;
        log.SetClock(&FakeClock);
        path = dir.file("print.log");
    }
    std::string Text() {
        // Closing first makes sure that anything still buffered has reached the file; later log
        // calls need a new open.
        log.ClosePrintLog();
        return ReadWholeFile(path);
    }
    CPrintLogJob Job() {
        CPrintLogJob job;
        job.printer = "Jet\tWide";
        job.halftone = "Diffusion";
        job.copies = 2;
        job.mirror = 1;
        job.inkLimit = 280;
        job.density = "paper.dns";
        job.printerProfile = "glossy.icc";
        job.resolution = 360;
        return job;
    }

    TempDir dir;
    std::string path;
    CPrintLog log;
};

TEST_F(PrintLogTest, WholeJobGolden) {
    ASSERT_NE(log.OpenPrintLog(path.c_str()), 0);
    const std::time_t start = g_now;
    log.LogJobStart(Job());
    g_now += 60;
    const std::time_t ripStart = g_now;
    log.LogRipStart("/jobs/a.ps");
    g_now += 180;
    log.LogRipEnd();
    // At the job's resolution of 360, 3600 by 1800 pixels are 10 by 5 inches: 25.4 by 12.7 cm, or
    // 322.58 square cm.
    std::unique_ptr<CPlacedImg> plain(NewPlaced(0, 0, 3600, 1800, "poster.tif"));
    log.LogPrintedImage(*plain);
    log.LogConsumedLength(3600);
    const int inks[7] = {1, 2, 3, 4, 5, 6, 7};
    log.LogInkTotals(inks);
    // The whole job takes 600 s, of which 180 s were ripping. MinutesTotal leaves those out: 420 s
    // are 7 minutes.
    g_now = start + 600;
    log.LogJobEnd(1);

    const std::string expected = kHeader +
        "\n"
        "StartDate     \t\t" + Date(start) + "\n"
        "StartTime     \t\t" + Time(start) + "\n"
        "Printer        \tJet Wide\n"
        "Halftone       \tDiffusion\n"
        "Copies         \t2\n"
        "Mirror         \t1\n"
        "Sharpen        \t0\n"
        "InkLimit       \t280\n"
        "Density        \tpaper.dns\n"
        "PrinterProfile \tglossy.icc\n"
        "\n"
        "ImgName        \t/jobs/a.ps\n"
        "RipStart       \t\t" + Time(ripStart) + "\n"
        "MinutesRip     \t\t\t3\n"
        "\n"
        "ImgName        \tposter.tif\n"
        "WidthCm        \t25.4\n"
        "HeightCm       \t12.7\n"
        "AreaCm2        \t\t\t\t322.58\n"
        "\n"
        "ConsumedCm     \t\t\t\t\t25.4\n"
        "InkCyan        \t\t\t\t\t\t1\n"
        "InkMagenta     \t\t\t\t\t\t\t2\n"
        "InkYellow      \t\t\t\t\t\t\t\t3\n"
        "InkBlack       \t\t\t\t\t\t\t\t\t4\n"
        "Ink5           \t\t\t\t\t\t\t\t\t\t5\n"
        "Ink6           \t\t\t\t\t\t\t\t\t\t\t6\n"
        "Ink7           \t\t\t\t\t\t\t\t\t\t\t\t7\n"
        "PrintEnd       \t\t" + Time(start + 600) + "\n"
        "MinutesTotal   \t\t\t7\n"
        "Aborted        \t1\n";
    EXPECT_EQ(Text(), expected);
}

TEST_F(PrintLogTest, EmptyPathTouchesNoFileAndWritesNothing) {
    EXPECT_EQ(log.OpenPrintLog(""), 0);
    EXPECT_FALSE(log.IsOpen());
    log.LogJobStart(Job());
    log.LogJobEnd(0);
    // The parent folder does not exist; the check for an empty folder below shows that it was not
    // created either.
    EXPECT_EQ(log.OpenPrintLog(dir.file("missing/print.log").c_str()), 0);
    EXPECT_FALSE(log.IsOpen());
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST_F(PrintLogTest, AppendWritesOneHeaderAndRipTimeRestartsPerJob) {
    for (int job = 0; job < 2; ++job) {
        ASSERT_NE(log.OpenPrintLog(path.c_str()), 0);
        log.LogJobStart(Job());
        if (job == 0) {
            log.LogRipStart("a.ps");
            g_now += 300;
            log.LogRipEnd();
        }
        // Job 0 lasts 419 s less 300 s of ripping, job 1 just 119 s.
        g_now += 119;
        log.LogJobEnd(0);
        log.ClosePrintLog();
    }
    const std::string text = Text();
    EXPECT_EQ(text.find(kHeader), 0u);
    EXPECT_EQ(text.find("CalderineLogFile", 1), std::string::npos);
    // 119 s are one minute in both jobs: the first job's rip time is not carried over.
    const std::string oneMinute = "MinutesTotal   \t\t\t1\n";
    ASSERT_NE(text.find(oneMinute), std::string::npos);
    // Differing first and last positions mean at least two matches, one per job.
    EXPECT_NE(text.find(oneMinute), text.rfind(oneMinute));
    EXPECT_NE(text.find("MinutesRip     \t\t\t5\n"), std::string::npos);
    EXPECT_EQ(text.find("Aborted"), std::string::npos);
}

TEST_F(PrintLogTest, TilesAndRotationAddTheirKeysAndNamesStayOnOneLine) {
    ASSERT_NE(log.OpenPrintLog(path.c_str()), 0);
    log.LogJobStart(Job());
    // The name holds what would read as a log line of its own; both newlines and the tab must
    // become spaces.
    std::unique_ptr<CPlacedImg> turned(NewPlaced(0, 0, 360, 720, "evil\n\nAborted        \t1"));
    turned->GetImage()->SetRotation(90);
    log.LogPrintedImage(*turned);
    log.LogRipEnd();  // without a start: no time
    const std::string text = Text();
    EXPECT_NE(text.find("ImgName        \tevil  Aborted         1\nRotated        \t90\n"), std::string::npos);
    EXPECT_EQ(text.find("\nAborted"), std::string::npos);
    EXPECT_NE(text.find("MinutesRip     \t\t\t0\n"), std::string::npos);
    EXPECT_EQ(text.find("Part"), std::string::npos);
}

}  // namespace
