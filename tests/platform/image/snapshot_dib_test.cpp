// Pictures read through the importer registry into packed DIBs.
#include "platform/image/snapshot_dib.h"

#include "platform/image/import_registry.h"
#include "plugins/sdk/importer.h"
#include "tests/support/bmp_file.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

namespace {

// Writes small BMP files from a formula, loads them through CSnapshotDib and compares the packed
// pixels with the same formula. Red grows by 10 per column and green by 20 per row while blue
// stays 99, so a swapped channel, a flipped row or a wrong sampling step changes the result. Even
// the 20 by 10 picture ends at 190 and 180, so no value wraps in its byte. The fixture installs an
// importer registry around each test.
std::array<std::uint8_t, 3> Gradient(int x, int y) { return {std::uint8_t(10 * x), std::uint8_t(20 * y), 99}; }

class SnapshotDibTest : public ::testing::Test {
protected:
    void SetUp() override { AfxSetImportRegistry(&m_registry); }
    // Runs before the members are destroyed, so the global pointer is cleared while m_registry
    // still exists.
    void TearDown() override { AfxSetImportRegistry(nullptr); }

    // Blue, green, red of the pixel at (x, y) from the top.
    static std::array<int, 3> Pixel(const CSnapshotDib& dib, int x, int y) {
        // RowFromTop hides the row order of the DIB, so the same check serves both orders. A pixel
        // takes three bytes, blue first.
        const BYTE* p = dib.GetDib().RowFromTop(y) + 3 * x;
        return {p[0], p[1], p[2]};
    }

    CImpLibMgr m_registry{nullptr};
    TempDir m_dir;
};

TEST_F(SnapshotDibTest, LoadsEveryPixelInEitherRowOrder) {
    for (bool fileTopDown : {false, true}) {
        const std::string path = m_dir.file(fileTopDown ? "top.bmp" : "bottom.bmp");
        WriteBmp24(path, 5, 3, Gradient, fileTopDown);
        for (BOOL bottomUp : {TRUE, FALSE}) {
            CSnapshotDib dib;
            ASSERT_TRUE(dib.Load(path.c_str(), 0, bottomUp)) << dib.GetErrorCode();
            const BITMAPINFOHEADER* h = dib.GetDib().Header();
            EXPECT_EQ(h->biWidth, 5);
            // A negative height is how a DIB header marks rows stored from the top down.
            EXPECT_EQ(h->biHeight, bottomUp ? 3 : -3);
            EXPECT_EQ(h->biSizeImage, 16u * 3) << "rows of 15 bytes padded to 16";
            for (int y = 0; y < 3; ++y)
                for (int x = 0; x < 5; ++x)
                    EXPECT_EQ(Pixel(dib, x, y), (std::array<int, 3>{99, 20 * y, 10 * x})) << fileTopDown << bottomUp << x << y;
        }
    }
}

TEST_F(SnapshotDibTest, MaxEdgeSubsamplesKeepingTheAspect) {
    const std::string path = m_dir.file("wide.bmp");
    WriteBmp24(path, 20, 10, Gradient);
    CSnapshotDib dib;
    ASSERT_TRUE(dib.Load(path.c_str(), 4, TRUE));
    EXPECT_EQ(dib.GetWidth(), 4);
    EXPECT_EQ(dib.GetHeight(), 2);
    // An edge of 20 cut to 4 means every fifth pixel, so (1, 1) comes from (5, 5) in the file:
    // green 100, red 50.
    EXPECT_EQ(Pixel(dib, 1, 1), (std::array<int, 3>{99, 20 * 5, 10 * 5}));
    ASSERT_TRUE(dib.Load(path.c_str(), 50, TRUE));
    EXPECT_EQ(dib.GetWidth(), 20) << "never enlarged";
}

TEST_F(SnapshotDibTest, AFileThatDoesNotLoadKeepsThePicture) {
    const std::string good = m_dir.file("good.bmp");
    WriteBmp24(good, 2, 2, Gradient);
    const std::string text = m_dir.file("notes.txt");
    WriteWholeFile(text, "not a picture");
    const std::string truncated = m_dir.file("short.bmp");
    // A 2 by 2 picture needs 16 bytes of pixels (rows of 6 padded to 8) after 54 bytes of plain
    // BMP headers; 60 bytes keep the headers and cut the pixels short.
    WriteWholeFile(truncated, ReadWholeFile(good).substr(0, 60));
    CSnapshotDib dib;
    ASSERT_TRUE(dib.Load(good.c_str(), 0, TRUE));
    struct Case {
        std::string path;
        int error;
    } cases[] = {{m_dir.file("missing.bmp"), IMP_ERR_OPEN}, {text, IMP_ERR_NOIMPORTER}, {truncated, -1}};
    for (const Case& c : cases) {
        EXPECT_FALSE(dib.Load(c.path.c_str(), 0, TRUE)) << c.path;
        // The -1 in the table stands for a case where any nonzero error will do.
        if (c.error >= 0) EXPECT_EQ(dib.GetErrorCode(), c.error) << c.path;
        else EXPECT_NE(dib.GetErrorCode(), 0) << c.path;
        // Checked after each failure on the same object, so a failed load may change neither the
        // picture nor its file name.
        EXPECT_EQ(dib.GetWidth(), 2);
        EXPECT_EQ(dib.GetFileName(), good.c_str());
    }
}

}  // namespace
