/*
 * Exports images through WriteImageTiff and reads the files back with tiffinfo and libtiff, then
 * drives CWriteTiff alone for BigTIFF and the order of rows. RenderImg computes its bytes from a
 * formula, so ExpectPixels can work out any pixel again without a reference file. The channel
 * count is settled in BeginRender, from the target profile or the Lab flag, and decides how many
 * samples the file gets. Several failures are provoked on purpose, and most of those checks
 * require that no file remains.
 */
#include "engine/image_tiff_export.h"

#include "colormgmt/printer_profile.h"
#include "engine/abst_img.h"
#include "platform/base/progress.h"
#include "platform/image/write_tiff.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>
#include <tiffio.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Rendered rows: pixel (x, y) channel c is x + 3y + 7c; channels from the target (or 3 for Lab).
class RenderImg : public CAbstImg {
public:
    RenderImg(int width, int height, int channels, int model) : m_w(width), m_h(height), m_channels(channels), m_model(model) {}
    int Save(CTagFile&, int) override { return 0; }
    int Load(CTagFile&) override { return 0; }
    std::unique_ptr<CAbstImg> Clone() const override { return nullptr; }
    CString GetSourceName() const override { return "render"; }
    std::unique_ptr<CAbstImg> CloneCropped(const CRect&) const override { return nullptr; }
    void GetCroppedSize(CSize* out) const override { *out = CSize(m_w, m_h); }
    void GetSourceSize(CSize* out) const override { *out = CSize(m_w, m_h); }
    void GetSize(CSize* out) const override { *out = CSize(m_w, m_h); }
    int BeginRender(const CProfileBase* target, int flag) override {
        // A target profile takes precedence over the flag, and with neither the count given to the
        // constructor stays. The row buffer is sized afterwards, because it depends on the result.
        if (target) m_channels = target->GetChannels();
        else if (flag) m_channels = 3;
        m_row.assign(size_t(m_w) * m_channels, 0);
        return 1;
    }
    void EndRender() override {}
    const BYTE* GetRenderRow(int row) override {
        // The request is noted before it can fail, so order also holds rows that were refused.
        order.push_back(row);
        if (row == failRow || row < 0 || row >= m_h) return nullptr;
        for (int x = 0; x < m_w; ++x)
            for (int c = 0; c < m_channels; ++c) m_row[size_t(x) * m_channels + c] = BYTE(x + 3 * row + 7 * c);
        return m_row.data();
    }
    int IsValid() const override { return 1; }
    double GetScaleX() const override { return 1; }
    double GetScaleY() const override { return 1; }
    // The turn is just recorded: rows and sizes stay as they are, so a test can present an image
    // as turned and still expect the same pixels.
    void SetRotation(int degrees) override { rotation = degrees; }
    int GetRotation() const override { return rotation; }
    int GetChannelCount() const override { return m_channels; }
    int GetColorModel() const override { return m_model; }

    int rotation = 0;
    // -1 matches no valid row, so by default none fails.
    int failRow = -1;
    std::vector<int> order;

private:
    int m_w, m_h, m_channels, m_model;
    std::vector<BYTE> m_row;
};

std::string TiffInfo(const std::string& path) {
    std::string out;
    // Error output is merged into the text, so a message from tiffinfo appears in the failed
    // expectation. If the command cannot be started, the result is empty and the searches in it
    // fail.
    if (FILE* p = popen(("tiffinfo '" + path + "' 2>&1").c_str(), "r")) {
        char buffer[512];
        while (fgets(buffer, sizeof buffer, p)) out += buffer;
        pclose(p);
    }
    return out;
}

// Every pixel as the image rendered it.
void ExpectPixels(const std::string& path, int w, int h, int channels) {
    TIFF* t = TIFFOpen(path.c_str(), "r");
    ASSERT_NE(t, nullptr);
    std::vector<BYTE> row(size_t(TIFFScanlineSize(t)));
    // The scanline length must be exactly width times channels, which confirms one byte per sample
    // and interleaved channels before the pixels are indexed that way.
    ASSERT_EQ(row.size(), size_t(w) * channels);
    for (int y = 0; y < h; ++y) {
        ASSERT_EQ(TIFFReadScanline(t, row.data(), std::uint32_t(y), 0), 1);
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < channels; ++c) ASSERT_EQ(row[size_t(x) * channels + c], BYTE(x + 3 * y + 7 * c)) << x << "," << y;
    }
    TIFFClose(t);
}

int g_allowedNotifications = 0;
// Nonzero means go on. The counter is lowered before the comparison, so a start of 10 allows nine
// notifications and stops at the tenth.
int CountingAbort(void*, int) { return --g_allowedNotifications > 0; }

TEST(ImageTiffExport, CmykAndLabFiles) {
    TempDir dir;
    {
        // The image begins with three channels and the target has four. A file with four samples
        // therefore shows that the profile decided, and that the count was taken after
        // BeginRender.
        RenderImg image(7, 5, 3, IMG_MODEL_RGB);
        CPrinterProfile cmyk(4);
        ASSERT_EQ(cmyk.GetChannels(), 4);
        const std::string path = dir.file("cmyk.tif");
        CWriteTiff writer(7, 5);
        ASSERT_EQ(WriteImageTiff(writer, &image, CString(path), nullptr, &cmyk, 300, 0), 1) << writer.GetErrorCode();
        const std::string info = TiffInfo(path);
        EXPECT_NE(info.find("Samples/Pixel: 4"), std::string::npos) << info;
        EXPECT_NE(info.find("separated"), std::string::npos) << info;
        EXPECT_NE(info.find("Resolution: 300, 300 pixels/inch"), std::string::npos) << info;
        ExpectPixels(path, 7, 5, 4);
    }
    {
        // The opposite case: four channels of its own, no target, and the flag set, which must
        // give three samples marked as Lab.
        RenderImg image(4, 3, 4, IMG_MODEL_CMYK);
        const std::string path = dir.file("lab.tif");
        CWriteTiff writer(4, 3);
        ASSERT_EQ(WriteImageTiff(writer, &image, CString(path), nullptr, nullptr, 72, 1), 1) << writer.GetErrorCode();
        const std::string info = TiffInfo(path);
        EXPECT_NE(info.find("Samples/Pixel: 3"), std::string::npos) << info;
        EXPECT_NE(info.find("L*a*b*"), std::string::npos) << info;
        ExpectPixels(path, 4, 3, 3);
    }
}

TEST(ImageTiffExport, UprightAndTurnedImagesWriteEveryRowInOrder) {
    TempDir dir;
    for (int rotation : {0, 90}) {
        RenderImg image(6, 9, 1, IMG_MODEL_BLACK);
        image.SetRotation(rotation);
        const std::string path = dir.file("r" + std::to_string(rotation) + ".tif");
        CWriteTiff writer(6, 9);
        ASSERT_EQ(WriteImageTiff(writer, &image, CString(path), nullptr, nullptr, 150, 0), 1) << rotation;
        ExpectPixels(path, 6, 9, 1);
        // Nine requests for nine rows, together with the right pixels, mean that no row was
        // fetched twice, whether the image is turned or not.
        EXPECT_EQ(image.order.size(), 9u);
    }
}

TEST(ImageTiffExport, FailuresAndCancelLeaveNoFile) {
    TempDir dir;
    const std::string path = dir.file("out.tif");
    {
        RenderImg image(8, 40, 3, IMG_MODEL_RGB);
        // The failure comes at row 17 of 40, when the export is already under way, so a partly
        // written file would have to be removed.
        image.failRow = 17;
        CWriteTiff writer(8, 40);
        EXPECT_EQ(WriteImageTiff(writer, &image, CString(path), nullptr, nullptr, 72, 0), 0);
        EXPECT_FALSE(fs::exists(path)) << "a failed row";
    }
    {
        RenderImg image(8, 40, 3, IMG_MODEL_RGB);
        // The cancel is tried on a turned image, so both orientations are covered by the failure
        // cases.
        image.SetRotation(270);
        // Far fewer notifications than the 40 rows, so the stop is meant to fall inside the export
        // and not after it.
        g_allowedNotifications = 10;
        CProgress progress(nullptr, CountingAbort);
        CWriteTiff writer(8, 40);
        EXPECT_EQ(WriteImageTiff(writer, &image, CString(path), &progress, nullptr, 72, 0), 0);
        EXPECT_EQ(writer.GetErrorCode(), WRITETIFF_ERR_CANCEL);
        EXPECT_FALSE(fs::exists(path)) << "cancelled";
    }
    {
        RenderImg image(512, 512, 3, IMG_MODEL_RGB);
        CWriteTiff writer(512, 512);
        // 768 KB of RGB and the writer's 1 MB of headroom do not fit in 1.5 MB; one channel would.
        writer.SetFreeSpaceProbe([](const char*, std::uint64_t& kb) {
            kb = 1536;
            return true;
        });
        EXPECT_EQ(WriteImageTiff(writer, &image, CString(path), nullptr, nullptr, 72, 0), 0);
        EXPECT_EQ(writer.GetErrorCode(), WRITETIFF_ERR_DISKFULL);
        EXPECT_FALSE(fs::exists(path));
        // The same size with one channel needs 256 + 1024 = 1280 KB and passes under the same
        // probe. This shows that the estimate counts channels, and that the path is usable again
        // after the failures.
        RenderImg grey(512, 512, 1, IMG_MODEL_BLACK);
        CWriteTiff one(512, 512);
        one.SetFreeSpaceProbe([](const char*, std::uint64_t& kb) {
            kb = 1536;
            return true;
        });
        EXPECT_EQ(WriteImageTiff(one, &grey, CString(path), nullptr, nullptr, 72, 0), 1);
    }
    {
        RenderImg image(8, 4, 3, IMG_MODEL_RGB);
        CWriteTiff writer(8, 4);
        // The writer does not create a missing directory; it reports that the file could not be
        // opened.
        EXPECT_EQ(WriteImageTiff(writer, &image, CString(dir.file("missing/out.tif")), nullptr, nullptr, 72, 0), 0);
        EXPECT_EQ(writer.GetErrorCode(), WRITETIFF_ERR_OPEN);
    }
}

TEST(WriteTiff, BigFilesAreBigTiffAndRowsComeInOrder) {
    TempDir dir;
    const std::string path = dir.file("big.tif");
    CWriteTiff writer(16, 4);
    // The lowered threshold makes a picture of 16 x 4 count as big, so the test needs no file of
    // several gigabytes.
    writer.SetBigTiffThreshold(10);
    ASSERT_EQ(writer.Open(1, 2, path.c_str(), 72, 72), 1);
    EXPECT_TRUE(writer.IsBigTiff());
    ASSERT_NE(writer.lpRow(0), nullptr);
    // Rows must be requested without gaps. Asking for row 2 after row 0 gives null and a usage
    // error, and the writer stays failed, so Close reports 0 as well.
    EXPECT_EQ(writer.lpRow(2), nullptr) << "a row skipped";
    EXPECT_EQ(writer.GetErrorCode(), WRITETIFF_ERR_USAGE);
    EXPECT_EQ(writer.Close(), 0);

    CWriteTiff complete(16, 4);
    complete.SetBigTiffThreshold(10);
    ASSERT_EQ(complete.Open(1, 2, path.c_str(), 72, 72), 1);
    // The buffers are left unfilled on purpose: the test looks at the structure of the file, not
    // at its pixels.
    for (int r = 0; r < 4; ++r) ASSERT_NE(complete.lpRow(r), nullptr);
    // Close succeeds once all four rows have been requested, in contrast to the writer above.
    EXPECT_EQ(complete.Close(), 1);
    const std::string bytes = ReadWholeFile(path);
    ASSERT_GE(bytes.size(), 4u);
    // The version word follows the two bytes of the order mark and is read here low byte first.
    // Classic TIFF has 42 there, BigTIFF 43.
    EXPECT_EQ(bytes[2] | bytes[3] << 8, 43) << "the BigTIFF version word";
    EXPECT_NE(TiffInfo(path).find("Image Width: 16 Image Length: 4"), std::string::npos);

    CWriteTiff wrongFormat(16, 4);
    // The mismatch between format and sample count is refused in Open, before any row is
    // requested.
    EXPECT_EQ(wrongFormat.Open(3, 1, path.c_str(), 72, 72), 0) << "CMYK needs 4 samples";
}

}  // namespace
