// A poster-sized TIFF decoded into the mapped store: every row reads back the same in any order, while
// the process's peak resident memory stays far below the image's size.
#include "tests/plugins/importers/importer_test_util.h"

#include "platform/base/ini_entries.h"
#include "platform/base/ini_file.h"
#include "tests/support/temp_dir.h"

#include <tiffio.h>

#include <cstring>
#include <fstream>
#include <numeric>
#include <random>
#include <string>

namespace {

// Writes a TIFF whose pixels follow from a formula, decodes it under a small memory limit and
// checks sampled rows against the same formula. Since FillRow makes both the source and the
// expected rows, the test holds one row at a time and does not disturb its own memory measurement.
// The order of the measuring steps matters: the peak is reset and the baseline taken just before
// OpenBits, and the peak is read after the last row.
constexpr uint32_t kWidth = 8000, kHeight = 11000;  // 264 MB of RGB

void FillRow(uint32_t y, std::vector<uint8_t>& row) {
    // Values wrap at 256. Because 7 is odd, a row's pattern recurs only after 256 rows, so a row
    // delivered in place of a near neighbour is noticed.
    for (uint32_t x = 0; x < kWidth; ++x)
        for (uint32_t c = 0; c < 3; ++c) row[size_t(x) * 3 + c] = uint8_t(x + 7 * y + 101 * c);
}

// A field of /proc/self/status in kB.
long StatusKb(const char* field) {
    std::ifstream in("/proc/self/status");
    std::string line;
    const std::string key = std::string(field) + ":";
    // The colon in the key keeps a longer field name from matching; stol skips the blanks and
    // stops before the unit. A missing field gives -1, which the check on the baseline catches.
    while (std::getline(in, line))
        if (line.compare(0, key.size(), key) == 0) return std::stol(line.substr(key.size()));
    return -1;
}

TEST(MappedStore, LargeTiffIsDecodedIntoTheMappedStoreWithBoundedMemory) {
    TempDir dir;
    const std::string path = dir.file("poster.tif");
    {
        TIFF* tif = TIFFOpen(path.c_str(), "w");
        ASSERT_NE(tif, nullptr);
        TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, kWidth);
        TIFFSetField(tif, TIFFTAG_IMAGELENGTH, kHeight);
        TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
        TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 3);
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
        TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 8);
        std::vector<uint8_t> row(size_t(kWidth) * 3);
        for (uint32_t y = 0; y < kHeight; ++y) {
            FillRow(y, row);
            ASSERT_EQ(TIFFWriteScanline(tif, row.data(), y, 0), 1);
        }
        TIFFClose(tif);
    }

    CIniFile settings(dir.file("settings.ini").c_str());
    settings.PutInt(IniBitimMemoryLimit, 1024);  // 1 MB
    std::uint16_t status = 260;
    CImpLib lib(&settings, &status, "RdTiff.dll");
    ASSERT_NE(status, 0) << lib.GetLoadError().c_str();
    CBitimBase bitmap(&lib, path.c_str(), nullptr);
    ASSERT_TRUE(bitmap.IsValid());

    // The temporary stream is destroyed at the end of this statement, so the reset has reached the
    // kernel before the baseline is read.
    std::ofstream("/proc/self/clear_refs") << "5";  // restart the peak at the present size
    const long before = StatusKb("VmRSS");
    ASSERT_TRUE(bitmap.OpenBits()) << bitmap.GetErrorCode();
    EXPECT_EQ(bitmap.GetStoreKind(), CBitmapStore::Kind::Mapped);

    std::vector<uint32_t> order(kHeight);
    std::iota(order.begin(), order.end(), 0u);
    std::shuffle(order.begin(), order.end(), std::mt19937(42));
    order.resize(3000);
    // Runs from row 10999 down to 8000, after 3000 rows picked by a fixed seed.
    for (uint32_t y = kHeight; y-- > kHeight - 3000;) order.push_back(y);  // and a backward sweep
    std::vector<uint8_t> expected(size_t(kWidth) * 3);
    size_t wrong = 0;
    for (uint32_t y : order) {
        FillRow(y, expected);
        const BYTE* row = bitmap.GetRowAddress(int(y));
        ASSERT_NE(row, nullptr);
        if (std::memcmp(row, expected.data(), expected.size()) != 0) ++wrong;
    }
    EXPECT_EQ(wrong, 0u);
    bitmap.CloseBits();

    const long peak = StatusKb("VmHWM");
    // 264,000,000 bytes are 257,812 kB, so the growth has to stay below 64,453 kB.
    const long imageKb = long(uint64_t(kWidth) * kHeight * 3 / 1024);
    ASSERT_GT(before, 0);
    EXPECT_LT(peak - before, imageKb / 4) << "peak " << peak << " kB, before " << before << " kB";
}

}  // namespace
