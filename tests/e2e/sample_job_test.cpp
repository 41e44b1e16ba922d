// The run command's sample job: two sheets of a tiled poster printed into TIFF files, and the print log;
// the same job saved to its file and loaded back prints the same sheets.
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "engine/print_marks.h"
#include "tests/support/dot_tiff.h"
#include "tests/support/temp_dir.h"

namespace {

// The sample: 400 x 300 pixels at 100 dpi printed at 360 dpi, two tiles side by side.
constexpr int kJobDpi = 360;
// Multiplied before dividing, since 360 / 100 alone would truncate to 3: 400 * 360 / 100 = 1440
// dots, halved to 720 for one tile; the height below comes to 1080.
constexpr int kTileWidth = 400 * kJobDpi / 100 / 2;
constexpr int kTileHeight = 300 * kJobDpi / 100;

using Sheet = DotPage;

Sheet ReadSheet(const std::string& path) { return ReadDotPage(path); }

// The values of one key in the log, in order.
std::vector<std::string> Values(const std::string& log, const std::string& key) {
    std::vector<std::string> out;
    std::istringstream in(log);
    for (std::string line; std::getline(in, line);) {
        // The key is matched as a prefix, and callers include its trailing space, so "Part " does
        // not pick up a longer word that begins with Part.
        if (line.rfind(key, 0) != 0) continue;
        // The value is the text after the last tab; in a line without a tab, npos + 1 wraps to 0
        // and the whole line is taken.
        out.push_back(line.substr(line.find_last_of('\t') + 1));
    }
    return out;
}

// The sample printed into folder with the tool's options (--reload: after a save and load of the job);
// its exit code.
int RunSample(const std::string& folder, std::vector<const char*> options = {}) {
    // Holds borrowed pointers, so folder and the options must stay alive until execv; the nullptr
    // added last ends the list.
    std::vector<const char*> args = {"sample_print", folder.c_str()};
    args.insert(args.end(), options.begin(), options.end());
    args.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        execv(CALDERINE_SAMPLE_PRINT, const_cast<char* const*>(args.data()));
        // Reached only when execv fails; _exit keeps the forked copy of the test from running exit
        // handlers or flushing inherited buffers a second time.
        _exit(127);
    }
    int status = -1;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string SheetFile(const TempDir& dir, int i) { return dir.file("sheet-" + std::to_string(i + 1) + ".tif"); }

// Prints the sample once for the whole suite and keeps the sheets and the log in memory, so a test
// may delete or overwrite the files in s_dir without disturbing the others. A failed run is only
// recorded in s_status, so each test asserts that it is 0 before it uses the results.
class SampleJobTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_dir = new TempDir;
        s_status = RunSample(s_dir->path().string());
        for (int i = 0; i < 2; ++i) s_sheets[i] = ReadSheet(SheetFile(*s_dir, i));
        s_log = ReadWholeFile(s_dir->file("print.log"));
    }
    static void TearDownTestSuite() {
        delete s_dir;
        s_dir = nullptr;
    }

    static TempDir* s_dir;
    static int s_status;
    static std::array<Sheet, 2> s_sheets;
    static std::string s_log;
};

TempDir* SampleJobTest::s_dir = nullptr;
int SampleJobTest::s_status = -1;
std::array<Sheet, 2> SampleJobTest::s_sheets;
std::string SampleJobTest::s_log;

TEST_F(SampleJobTest, PrintsBothSheetsAtTheJobResolution) {
    ASSERT_EQ(s_status, 0);
    const CPrintMarks marks;
    for (const Sheet& s : s_sheets) {
        EXPECT_EQ(s.samples, 4);
        EXPECT_EQ(s.bits, 1);
        EXPECT_EQ(s.planar, PLANARCONFIG_SEPARATE);
        EXPECT_EQ(s.width, kTileWidth + 2 * marks.marginX);
        EXPECT_EQ(s.height, kTileHeight + 2 * marks.marginY);
    }
}

// Splits each sheet into the image rectangle and the margins around it. The 24-dot blocks cover
// the image with no remainder, 720 / 24 = 30 across and 1080 / 24 = 45 down, so a blank patch as
// large as a block cannot slip through at an edge.
TEST_F(SampleJobTest, InkWhereTheImageAndTheMarksAreAndNoneElsewhere) {
    ASSERT_EQ(s_status, 0);
    const CPrintMarks marks;
    const int mx = marks.marginX, my = marks.marginY;
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE("sheet " + std::to_string(i + 1));
        const Sheet& s = s_sheets[i];
        ASSERT_EQ(s.width, kTileWidth + 2 * mx);
        // Every 24 x 24 block of the image carries ink.
        for (int y = my; y + 24 <= my + kTileHeight; y += 24)
            for (int x = mx; x + 24 <= mx + kTileWidth; x += 24)
                ASSERT_GT(s.CountAll(x, y, x + 24, y + 24), 0) << x << "," << y;
        // Marks and captions are black only.
        const int right = mx + kTileWidth, bottom = my + kTileHeight;
        // Planes 0 to 2 are cyan, magenta and yellow, plane 3 is black. The four strips, top and
        // bottom over the full width and left and right between them, cover everything outside the
        // image without overlapping.
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(s.Count(k, 0, 0, s.width, my), 0) << "plane " << k;
            EXPECT_EQ(s.Count(k, 0, bottom, s.width, s.height), 0) << "plane " << k;
            EXPECT_EQ(s.Count(k, 0, my, mx, bottom), 0) << "plane " << k;
            EXPECT_EQ(s.Count(k, right, my, s.width, bottom), 0) << "plane " << k;
        }
        // A crop mark at each corner.
        EXPECT_GT(s.Count(3, 0, 0, mx, my), 0);
        EXPECT_GT(s.Count(3, right, 0, s.width, my), 0);
        EXPECT_GT(s.Count(3, 0, bottom, mx, s.height), 0);
        EXPECT_GT(s.Count(3, right, bottom, s.width, s.height), 0);
        // Nothing in the side margins between the corners' marks.
        EXPECT_EQ(s.CountAll(0, 2 * my, mx, bottom - my), 0);
        // Both side checks skip the first and last marginY rows beside the image, so ink close to
        // the corners is not counted against them.
        EXPECT_EQ(s.CountAll(right, 2 * my, s.width, bottom - my), 0);
        // The caption stands in a margin.
        EXPECT_GT(s.Count(3, 2 * mx, 0, right - mx, my) + s.Count(3, 2 * mx, bottom, right - mx, s.height), 0);
    }
}

TEST_F(SampleJobTest, PrintLogListsTheJobItsImagesAndTheInkOfEachSheet) {
    ASSERT_EQ(s_status, 0);
    EXPECT_EQ(s_log.rfind("CalderineLogFile \tInfo \t", 0), 0u);
    EXPECT_EQ(Values(s_log, "Printer "), std::vector<std::string>{"SamplePrinter"});
    EXPECT_EQ(Values(s_log, "Halftone "), std::vector<std::string>{"Diffusion"});
    const std::vector<std::string> names = Values(s_log, "ImgName ");
    // Both sheets are tiles of one image, so its path is logged once for each sheet, while
    // PrintEnd comes once for the whole job.
    ASSERT_EQ(names.size(), 2u);
    for (const std::string& name : names) EXPECT_EQ(name, s_dir->file("sample.tif"));
    EXPECT_EQ(Values(s_log, "Part "), (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(Values(s_log, "ConsumedCm ").size(), 2u);
    EXPECT_EQ(Values(s_log, "PrintEnd ").size(), 1u);
    EXPECT_TRUE(Values(s_log, "Aborted ").empty());
    // In the plane order of the TIFF, so that k picks the log key and the plane together.
    const char* keys[4] = {"InkCyan ", "InkMagenta ", "InkYellow ", "InkBlack "};
    for (int k = 0; k < 4; ++k) {
        const std::vector<std::string> totals = Values(s_log, keys[k]);
        ASSERT_EQ(totals.size(), 2u);
        for (int i = 0; i < 2; ++i) {
            const Sheet& s = s_sheets[size_t(i)];
            // The logged total must equal the dots counted over the full sheet, margins included,
            // so the ink of marks and captions is part of it.
            EXPECT_EQ(totals[size_t(i)], std::to_string(s.Count(k, 0, 0, s.width, s.height))) << keys[k] << i;
        }
    }
}

}  // namespace

// Compares with the sheets held in memory from the suite's first run, as the second run writes to
// the same file names. Removing the old files first means that a run which prints nothing cannot
// pass on leftovers.
TEST_F(SampleJobTest, TheJobLoadedFromItsFilePrintsTheSameSheets) {
    ASSERT_EQ(s_status, 0);
    // In the same folder, so that the file names the captions show stay the same; the first sheets go.
    for (int i = 0; i < 2; ++i) ASSERT_TRUE(std::filesystem::remove(SheetFile(*s_dir, i)));
    ASSERT_EQ(RunSample(s_dir->path().string(), {"--reload"}), 0);
    EXPECT_TRUE(std::filesystem::exists(s_dir->file("sample.job")));
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE("sheet " + std::to_string(i + 1));
        const Sheet s = ReadSheet(SheetFile(*s_dir, i));
        const Sheet& before = s_sheets[size_t(i)];
        ASSERT_EQ(s.width, before.width);
        ASSERT_EQ(s.height, before.height);
        ASSERT_EQ(s.samples, 4);
        for (int k = 0; k < 4; ++k) EXPECT_TRUE(s.planes[k] == before.planes[k]) << "plane " << k;
    }
}

// Prints into a folder of its own, so the suite's files stay as they are. Ink is counted inside
// the image only, because captions in the margins show file names and those differ between the
// folders.
TEST_F(SampleJobTest, AnAdaptedPosterKeepsItsAdaptationThroughItsFileAndPrintsLighter) {
    ASSERT_EQ(s_status, 0);
    TempDir dir;
    ASSERT_EQ(RunSample(dir.path().string(), {"--reload", "--lighter"}), 0);
    const CPrintMarks marks;
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE("sheet " + std::to_string(i + 1));
        const Sheet s = ReadSheet(SheetFile(dir, i));
        const Sheet& plain = s_sheets[size_t(i)];
        ASSERT_EQ(s.width, plain.width);
        ASSERT_EQ(s.height, plain.height);
        const int right = marks.marginX + kTileWidth, bottom = marks.marginY + kTileHeight;
        const int lighter = s.CountAll(marks.marginX, marks.marginY, right, bottom);
        const int before = plain.CountAll(marks.marginX, marks.marginY, right, bottom);
        // At least a tenth less ink is needed: with 1000 dots before, 899 pass and 900 do not. The
        // check after it keeps a blank sheet from passing as a lighter one.
        EXPECT_LT(lighter, before * 9 / 10) << "the brightened image takes clearly less ink";
        EXPECT_GT(lighter, 0);
    }
}
