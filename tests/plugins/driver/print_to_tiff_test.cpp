// A CMYK sheet printed through the row writer, the error-diffusion dither and the TIFF driver.
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <tiffio.h>

#include "output/image_row_writer.h"
#include "output/jet_device.h"
#include "tests/output/output_env.h"

namespace {

// Prints a small synthetic sheet of four inks and compares the dots that come out with the ink
// that went in. Ink defines the picture, Print or a test sends it row by row through CInkRowWriter
// to a CJetDevice, and ExpectedCoverage gives the mean each plane should reach. The finished file
// is then checked with the tiffinfo program, with libtiff and against the device's own ink totals.
// Settings are read as the device is made, so a test changes its dither method before that.
constexpr int kWidth = 150;
constexpr int kHeight = 90;

// Ink 0 rises from left to right and ink 1 from top to bottom; dividing by the size less one lets
// the last column and row reach 255. Ink 2 is flat, and the last is a chequerboard of 10 x 10
// squares of 0 and 200.
std::uint8_t Ink(int ink, int x, int y) {
    switch (ink) {
    case 0: return static_cast<std::uint8_t>(x * 255 / (kWidth - 1));
    case 1: return static_cast<std::uint8_t>(y * 255 / (kHeight - 1));
    case 2: return 64;
    default: return static_cast<std::uint8_t>(((x / 10 + y / 10) % 2) * 200);
    }
}

// Mean ink of each plane after the default density curves, as a fraction of full ink.
std::vector<double> ExpectedCoverage() {
    // Each value is scaled from 8 to 12 bits in whole numbers, with 127 added for rounding: 64
    // becomes (262080 + 127) / 255 = 1028, and 1028 / 4095 is a coverage of about 0.251.
    std::vector<double> sum(4, 0.0);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            for (int k = 0; k < 4; ++k) sum[k] += ((Ink(k, x, y) * 4095 + 127) / 255) / 4095.0;
    for (double& s : sum) s /= kWidth * kHeight;
    return sum;
}

class PrintToTiffTest : public ::testing::Test {
protected:
    void SetUp() override {
        o.Put("DriverLib", "JetTiff.dll");
        o.Put("Dpi", 360);
        o.Put("ColorLimit", 400);
        o.Put("DitherMethod", "Diffusion");
        // The settings object is shared, so the section is emptied first and holds just the two
        // methods below.
        IniFile.DeleteSection("DitherLibs");
        IniFile.PutString("DitherLibs", "Ordered", "DitherEd.dll,ordered");
        IniFile.PutString("DitherLibs", "Diffusion", "DitherEd.dll,ed s2 t2");
    }

    // Prints the sheet to the file; the device's ink totals.
    std::vector<int> Print(const std::string& port) {
        o.Put("Port", port);
        CJetDevice device(o.env.get());
        EXPECT_EQ(device.GetError(), 0);
        // Each pixel becomes 2 x 2 dots under this method, so 150 x 90 pixels give a file of 300 x
        // 180.
        EXPECT_EQ(device.GetDitherScale(), 2);
        EXPECT_EQ(device.OpenJob("poster"), 1);
        // The size must be known before the output starts, and the output must have started before
        // the writer begins.
        device.SetPrintSize(kWidth, kHeight);
        EXPECT_EQ(device.StartOutput(kWidth), 1) << device.GetError();
        CInkRowWriter writer(4, &device, 0, kWidth, kHeight);
        EXPECT_EQ(writer.Begin(), 1);
        // The inks of a pixel lie side by side here, ink k of pixel x at x * 4 + k, while the file
        // keeps each ink in a plane of its own.
        std::vector<std::uint8_t> row(kWidth * 4);
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x)
                for (int k = 0; k < 4; ++k) row[x * 4 + k] = Ink(k, x, y);
            EXPECT_EQ(writer.PushRow(row.data(), y), 1) << "row " << y;
        }
        // The writer ends before the device finishes, and the totals are fetched while the job is
        // still open.
        writer.End();
        EXPECT_EQ(device.FinishOutput(), 1);
        std::vector<int> totals(7);
        device.GetInkTotals(totals.data());
        device.CloseJob();
        return totals;
    }

    OutputEnv o;
};

std::string RunTiffinfo(const std::string& path, int* status) {
    int pipes[2];
    // Leaves the status untouched, which is why the caller sets it to -1 beforehand: that value
    // does not count as a normal exit.
    if (pipe(pipes) != 0) return std::string();
    pid_t pid = fork();
    if (pid == 0) {
        dup2(pipes[1], 1);
        close(pipes[0]);
        execl(CALDERINE_TIFFINFO, "tiffinfo", path.c_str(), static_cast<char*>(nullptr));
        // Reached only when the program could not be started. _exit keeps the child from running
        // the test program's exit handlers and flushing its buffers a second time.
        _exit(127);
    }
    // While the parent held this end open, the read below would never see the end of the output.
    close(pipes[1]);
    std::string out;
    char buffer[4096];
    // Read to the end before waiting: a child with more output than the pipe holds would block,
    // and waitpid with it.
    for (ssize_t n; (n = read(pipes[0], buffer, sizeof buffer)) > 0;) out.append(buffer, static_cast<size_t>(n));
    close(pipes[0]);
    waitpid(pid, status, 0);
    return out;
}

TEST_F(PrintToTiffTest, PrintsACmykSheetAsInkPlanes) {
    const std::string path = o.home.dir().file("sheet.tif");
    std::vector<int> totals = Print(path);

    int status = -1;
    std::string info = RunTiffinfo(path, &status);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << info;
    EXPECT_NE(info.find("Image Width: 300 Image Length: 180"), std::string::npos) << info;
    EXPECT_NE(info.find("Samples/Pixel: 4"), std::string::npos) << info;
    EXPECT_NE(info.find("Cyan, Magenta, Yellow, Black"), std::string::npos) << info;

    TIFF* tiff = TIFFOpen(path.c_str(), "r");
    ASSERT_NE(tiff, nullptr);
    uint32_t width = 0, height = 0;
    uint16_t planar = 0, samples = 0, bits = 0;
    TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height);
    TIFFGetField(tiff, TIFFTAG_PLANARCONFIG, &planar);
    TIFFGetField(tiff, TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetField(tiff, TIFFTAG_BITSPERSAMPLE, &bits);
    ASSERT_EQ(width, 2u * kWidth);
    ASSERT_EQ(height, 2u * kHeight);
    ASSERT_EQ(planar, PLANARCONFIG_SEPARATE);
    ASSERT_EQ(samples, 4);
    ASSERT_EQ(bits, 1);
    // With separate planes a line holds one ink: 300 dots of one bit take 38 bytes, the last 4
    // bits being spare.
    std::vector<std::uint8_t> line(TIFFScanlineSize(tiff));
    const std::vector<double> expected = ExpectedCoverage();
    for (uint16_t plane = 0; plane < 4; ++plane) {
        long long dots = 0;
        for (uint32_t y = 0; y < height; ++y) {
            ASSERT_EQ(TIFFReadScanline(tiff, line.data(), y, plane), 1);
            // Counts the spare bits too, so the exact match with the ink total below also needs
            // them to be 0.
            for (std::uint8_t b : line) dots += __builtin_popcount(b);
        }
        double coverage = static_cast<double>(dots) / (static_cast<double>(width) * height);
        EXPECT_NEAR(coverage, expected[plane], 0.01) << "plane " << plane;
        EXPECT_EQ(totals[plane], dots) << "ink total of plane " << plane;
    }
    TIFFClose(tiff);
}

TEST_F(PrintToTiffTest, TheSameSheetGivesTheSameFile) {
    const std::string first = o.home.dir().file("first.tif");
    const std::string second = o.home.dir().file("second.tif");
    Print(first);
    Print(second);
    std::string a = ReadWholeFile(first), b = ReadWholeFile(second);
    // Two empty files would be equal as well.
    EXPECT_FALSE(a.empty());
    EXPECT_TRUE(a == b);
}

TEST_F(PrintToTiffTest, OrderedMethodCoversLikeTheInput) {
    o.Put("DitherMethod", "Ordered");
    const std::string path = o.home.dir().file("ordered.tif");
    o.Put("Port", path);
    CJetDevice device(o.env.get());
    // One dot for each pixel here, so the totals are divided by the plain pixel count below.
    ASSERT_EQ(device.GetDitherScale(), 1);
    ASSERT_EQ(device.OpenJob("poster"), 1);
    device.SetPrintSize(kWidth, kHeight);
    ASSERT_EQ(device.StartOutput(kWidth), 1);
    CInkRowWriter writer(4, &device, 0, kWidth, kHeight);
    ASSERT_EQ(writer.Begin(), 1);
    std::vector<std::uint8_t> row(kWidth * 4);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x)
            for (int k = 0; k < 4; ++k) row[x * 4 + k] = Ink(k, x, y);
        ASSERT_EQ(writer.PushRow(row.data(), y), 1);
    }
    writer.End();
    ASSERT_EQ(device.FinishOutput(), 1);
    int totals[7];
    device.GetInkTotals(totals);
    device.CloseJob();
    const std::vector<double> expected = ExpectedCoverage();
    for (int k = 0; k < 4; ++k)
        EXPECT_NEAR(totals[k] / double(kWidth * kHeight), expected[k], 0.02) << "plane " << k;
}

}  // namespace

namespace {

TEST_F(PrintToTiffTest, DriverReportsItsOwnErrorsAndKeepsItsSettings) {
    o.Put("Port", "relative.tif");
    CJetDevice device(o.env.get());
    ASSERT_EQ(device.GetError(), 0);
    EXPECT_EQ(device.OpenJob("poster"), 0);
    EXPECT_EQ(device.TakeError(), 241);
    // The device made above is used again and reports a different error, so the port is looked up
    // at each OpenJob.
    o.Put("Port", o.home.dir().file("no/such/folder/x.tif"));
    EXPECT_EQ(device.OpenJob("poster"), 0);
    EXPECT_EQ(device.TakeError(), 242);
    EXPECT_EQ(device.StartOutput(kWidth), 0) << "no job open";
    EXPECT_EQ(device.TakeError(), 243);

    const int size = device.GetDriverSettingsSize();
    ASSERT_EQ(size, 16);
    std::vector<std::uint32_t> block(4, 0);
    // The first word tells the driver how many bytes the caller has room for: four words of 4
    // bytes.
    block[0] = 16;
    ASSERT_EQ(device.GetDriverSettings(block.data()), 1);
    block[2] = 3;  // copies
    EXPECT_EQ(device.SetDriverSettings(block.data()), 1);
    std::vector<std::uint32_t> back(4, 0);
    back[0] = 16;
    device.GetDriverSettings(back.data());
    EXPECT_EQ(back, block);
    block[1] = 0;  // not its block
    EXPECT_EQ(device.SetDriverSettings(block.data()), 0);
    back[0] = 8;  // too small to fill
    EXPECT_EQ(device.GetDriverSettings(back.data()), 0);
}

TEST_F(PrintToTiffTest, AnUnknownDitherParameterRefusesTheStart) {
    IniFile.PutString("DitherLibs", "Diffusion", "DitherEd.dll,ed s2 q7");
    // Making the device already parses the dither entry, so the bad "q7" shows as an error before
    // a job is opened.
    CJetDevice device(o.env.get());
    EXPECT_EQ(device.GetError(), 206);
}

}  // namespace
