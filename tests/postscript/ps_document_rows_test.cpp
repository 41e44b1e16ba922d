// Row reading of PostScript documents over raster sets written by the test and registered in the
// raster cache as a rip would leave them: interleaving, turned reading, windows, the owner's
// converter, and the rounding gap between the device rectangle and the raster.
#include "postscript/ps_document.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "engine/raster_cache.h"
#include "platform/gs/krst_writer.h"
#include "tests/postscript/ps_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<BYTE>;

// The test rasters' pixels: never 0, different per plate, column, row and component.
BYTE Value(int plate, int x, int y, int component = 0) { return BYTE(1 + (x + 3 * y + 40 * plate + 7 * component) % 250); }

// The ASSERT macros leave just this helper, not the calling test, so after a failed write the
// caller runs on with an incomplete raster.
void WriteRaster(const std::string& path, int width, int rows, int itemSize, int plate) {
    CKrstWriter writer;
    ASSERT_EQ(writer.Open(path.c_str(), uint32_t(width), uint32_t(rows), itemSize), CKrstWriter::krstOk);
    // One row holds its components pixel by pixel: component c of pixel x is at x * itemSize + c.
    Bytes row(size_t(width) * itemSize);
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < itemSize; ++c) row[size_t(x) * itemSize + c] = Value(plate, x, y, c);
        ASSERT_EQ(writer.WriteRow(row.data()), CKrstWriter::krstOk);
    }
    ASSERT_EQ(writer.Close(), CKrstWriter::krstOk);
}

// Answers per pixel the sum of its bytes and the count it was asked for.
class SumConverter : public CRipRowConverter {
public:
    // The channel count is the number of source bytes per pixel. The output has two bytes per
    // pixel whatever that count is, so source and destination advance at different rates.
    explicit SumConverter(int channels) : m_channels(channels) {}
    void Convert(const BYTE* source, BYTE* destination, int count) override {
        lastCount = count;
        for (int j = 0; j < count; ++j) {
            int sum = 0;
            for (int c = 0; c < m_channels; ++c) sum += source[j * m_channels + c];
            // The sum is cut to its low byte, so expected values need the same BYTE cast.
            destination[2 * j] = BYTE(sum);
            destination[2 * j + 1] = 0x5A;
        }
    }
    int lastCount = 0;

private:
    int m_channels;
};

// The document is built with caching on and its rasters are placed in the cache beforehand, so
// rows can be read without an interpreter. Cases change the scan result in m_info, lay out again,
// cache the rasters and then open them.
class SeparationRowsTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(folder);
        // The cache is shared by the whole process, so each test points it at its own folder
        // before the document is built.
        ASSERT_EQ(GetRasterCache().Open(folder.c_str()), 1);
        path = WriteFixture(dir, "doc.eps", "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 10 10\n%%EndComments\nshowpage\n");
        doc = std::make_unique<CPsDocument>(path.c_str(), &converter, 1.0, 0);
        ASSERT_EQ(doc->m_error, 0);
    }

    // The document as a DCS document of these plates, w x h points.
    void MakeDcs(std::initializer_list<const char*> plates, double w, double h) {
        // Turns the scanned plain EPS into a plate document by editing the scan result. The layout
        // has to follow, because it sets up one raster slot per channel.
        doc->m_info.m_docKind = kDscPlates;
        for (const char* name : plates) doc->m_info.m_plates.push_back(MakePlateEntry(name, ""));
        Relayout(w, h);
    }
    void Relayout(double w, double h) {
        doc->m_info.m_boundingBox = doc->m_info.m_pageBox = CDblRect(0, 0, w, h);
        doc->Layout(1.0);
        ASSERT_EQ(doc->m_error, 0);
    }

    // Writes and registers every plate raster the document lacks at its current key, as a rip would.
    void CacheRasters() {
        // The plan has one run per channel, including channels without a plate. Cyan, Magenta,
        // Yellow and Gold give 5 runs, and run 3 is skipped because there is no black.
        int perPlate = 0, runs = 0, mode = 0;
        doc->GetRipPlan(perPlate, runs, mode);
        int w = 0, h = 0;
        doc->GetRunDeviceSize(w, h);
        CRasterCache& cache = GetRasterCache();
        for (int i = 0; i < runs; ++i) {
            // The index is a channel number and not the position in the list: Gold is added fourth
            // but answers to 4.
            const CPlateEntry* plate = perPlate ? doc->m_info.m_plates.GetPlate(i) : nullptr;
            if (perPlate && !plate) continue;
            const char* key = plate ? plate->m_name.c_str() : "";
            CString name;
            // A hit means that another rotation has already left this raster, which keeps the
            // reuse visible in the size of rasters.
            if (cache.Find(path.c_str(), doc->m_scaleX, doc->m_scaleY, doc->m_rotation, mode, key, name)) continue;
            // A composite raster is written with 4 components, which fits a document with m_cmyk
            // set; an RGB document has 3 channels.
            WriteRaster(name.str(), w, h, perPlate ? 1 : 4, i);
            cache.Add(path.c_str(), doc->m_scaleX, doc->m_scaleY, doc->m_rotation, mode, key, name.c_str());
            rasters.push_back(name.str());
        }
    }

    TempDir dir;
    // Initialised from dir, so it has to stay declared after it.
    fs::path folder = dir.path() / "rasters";
    std::string path;
    // The document receives the address of this pointer, not its value, so a test can put a
    // converter in place after construction.
    CRipRowConverter* converter = nullptr;
    std::unique_ptr<CPsDocument> doc;
    std::vector<std::string> rasters;
};

TEST_F(SeparationRowsTest, PlatesAreInterleavedWindowByWindowAtEveryRotation) {
    // No black plate, one spot plate: channels C M Y K Gold, K never written.
    MakeDcs({"Cyan", "Magenta", "Yellow", "Gold"}, 150, 120);
    const int channels = doc->GetChannelCount();
    ASSERT_EQ(channels, 5);
    // The window covers pixels 60 to 109 and so fits both the 150 wide and the 120 wide raster. It
    // is off centre, which makes a missing reversal show up as wrong values.
    const int first = 60, count = 50;
    for (int rotation : {0, 90, 180, 270}) {
        SCOPED_TRACE(rotation);
        doc->SetRotation(rotation);
        CacheRasters();
        ASSERT_EQ(doc->OpenSeparationRasters(channels), 1) << doc->m_error;
        // Turns of 180 and 270 read the rasters of 0 and 90 from the end. At 180, row 0 and pixel
        // 0 of the window come from raster row 119 and column 149 - 60 = 89.
        const bool turned = rotation == 90 || rotation == 270, backwards = rotation >= 180;
        const int width = turned ? 120 : 150, rows = turned ? 150 : 120;
        ASSERT_EQ(doc->m_rasterWidth, width);
        ASSERT_EQ(doc->m_rasterRows, rows);
        for (int row : {0, 7, rows - 1}) {
            // Filled with a value other than 0, so the zeros expected in the black channel must
            // come from the read itself.
            Bytes line(size_t(count) * channels, 0xEE);
            ASSERT_EQ(doc->ReadSeparationRow(row, line.data(), count, first), 1);
            const int y = backwards ? rows - 1 - row : row;
            for (int j = 0; j < count; ++j) {
                const int x = backwards ? width - 1 - (first + j) : first + j;
                for (int c = 0; c < channels; ++c) {
                    const BYTE want = c == 3 ? 0 : Value(c, x, y);
                    ASSERT_EQ(line[size_t(j) * channels + c], want) << "row " << row << " pixel " << j << " channel " << c;
                }
            }
        }
        Bytes untouched(size_t(count) * channels, 0xEE);
        // A row past the end counts as success but writes nothing, so a caller has to clear its
        // buffer beforehand if it wants blank rows.
        EXPECT_EQ(doc->ReadSeparationRow(rows, untouched.data(), count, first), 1);
        EXPECT_EQ(untouched, Bytes(size_t(count) * channels, 0xEE));
        doc->CloseSeparationRasters();
        EXPECT_EQ(doc->m_rasterWidth, 0);
    }
    // 180 reads the rasters of 0, 270 those of 90: two raster sets of four plates.
    EXPECT_EQ(rasters.size(), 8u);
}

TEST_F(SeparationRowsTest, AFractionalScaleNeverReadsPastTheRaster) {
    // 101 x 31 points at 1.5: the device rectangle rounds to 152 x 47, the raster truncates to 151 x 46.
    MakeDcs({"Cyan", "Magenta", "Yellow"}, 101, 31);
    doc->SetScale(1.5, 1.5);
    ASSERT_EQ(doc->GetDeviceRect().Width(), 152);
    ASSERT_EQ(doc->GetDeviceRect().Height(), 47);
    CacheRasters();
    ASSERT_EQ(doc->OpenSeparationRasters(4), 1) << doc->m_error;
    ASSERT_EQ(doc->m_rasterWidth, 151);
    ASSERT_EQ(doc->m_rasterRows, 46);

    struct Case {
        int first, count;
    };
    // The device is one column wider than the raster. The first two windows end on that column,
    // 151, and the third consists of nothing else.
    for (const Case& c : {Case{0, 152}, Case{140, 12}, Case{151, 1}}) {
        SCOPED_TRACE(c.first);
        Bytes line(size_t(c.count + 1) * 4, 0xEE);  // one guard pixel
        ASSERT_EQ(doc->ReadSeparationRow(5, line.data(), c.count, c.first), 1);
        for (int j = 0; j < c.count; ++j) {
            const int x = c.first + j;
            for (int ch = 0; ch < 4; ++ch) {
                // Channel 3 is black, which has no plate here, so it is 0 even inside the raster.
                const BYTE want = x < 151 && ch < 3 ? Value(ch, x, 5) : 0;
                ASSERT_EQ(line[size_t(j) * 4 + ch], want) << "pixel " << j << " channel " << ch;
            }
        }
        EXPECT_EQ(Bytes(line.end() - 4, line.end()), Bytes(4, 0xEE)) << "guard pixel";
    }

    SumConverter sum(4);
    // Set while the rasters are already open: the document looks through the pointer's address
    // when it reads, so the next row is converted.
    converter = &sum;
    Bytes converted(152 * 2 + 2, 0xEE);
    ASSERT_EQ(doc->ReadSeparationRow(0, converted.data(), 152, 0), 1);
    // The converter gets the full window of 152 pixels, not the 151 the raster has. The blank
    // column passes through it as zeros, which sum to 0.
    EXPECT_EQ(sum.lastCount, 152);
    // The three plates give 1 + 41 + 81 = 123, and the missing black adds nothing.
    EXPECT_EQ(converted[0], BYTE(Value(0, 0, 0) + Value(1, 0, 0) + Value(2, 0, 0)));
    EXPECT_EQ(converted[151 * 2], 0) << "the column past the raster is blank";
    EXPECT_EQ(converted[152 * 2], 0xEE);

    // The device's last row lies past the raster's: left as it is.
    Bytes last(152 * 2, 0xEE);
    EXPECT_EQ(doc->ReadSeparationRow(46, last.data(), 152, 0), 1);
    EXPECT_EQ(last, Bytes(152 * 2, 0xEE));
}

// Here the four components come from one raster instead of four plates, and the caller receives
// what the converter makes of them.
TEST_F(SeparationRowsTest, CompositeRowsGoThroughTheOwnersConverter) {
    doc->m_cmyk = 1;
    Relayout(40, 20);
    CacheRasters();
    SumConverter sum(4);
    converter = &sum;
    // The 2 matches the two bytes per pixel that SumConverter writes, while the raster still has
    // 4.
    ASSERT_EQ(doc->OpenSeparationRasters(2), 1) << doc->m_error;
    Bytes line(10 * 2, 0);
    ASSERT_EQ(doc->ReadSeparationRow(3, line.data(), 10, 5), 1);
    for (int j = 0; j < 10; ++j) {
        int want = 0;
        // For the first pixel, column 5 of row 3, the components are 15, 22, 29 and 36, so the sum
        // is 102.
        for (int c = 0; c < 4; ++c) want += Value(0, 5 + j, 3, c);
        EXPECT_EQ(line[size_t(j) * 2], BYTE(want)) << j;
        EXPECT_EQ(line[size_t(j) * 2 + 1], 0x5A);
    }
}

TEST_F(SeparationRowsTest, AnUnreadableRasterFailsTheOpenAndLeavesNothingOpen) {
    MakeDcs({"Cyan", "Magenta", "Yellow"}, 30, 20);
    CacheRasters();
    ASSERT_EQ(rasters.size(), 3u);
    // The second raster is spoilt so that the first has already been opened when the failure
    // comes. The cache entry itself stays, so the fault is found in the file and not as a cache
    // miss.
    WriteWholeFile(rasters[1], "not a raster");
    EXPECT_EQ(doc->OpenSeparationRasters(4), 0);
    EXPECT_EQ(doc->m_error, psErrRasterFile);
    // The reader that did open has to be released too, and the row buffer and width go back to
    // their closed state.
    for (const auto& reader : doc->m_rasters) EXPECT_EQ(reader, nullptr);
    EXPECT_EQ(doc->m_rasterWidth, 0);
    EXPECT_TRUE(doc->m_interleaved.empty());
}

TEST_F(SeparationRowsTest, RastersBeingReadAreNotEvicted) {
    MakeDcs({"Cyan", "Magenta"}, 30, 20);
    CacheRasters();
    ASSERT_EQ(doc->OpenSeparationRasters(4), 1);
    // Clearing the cache spares rasters that an open document is reading, and rows can still be
    // read afterwards. Once the document has closed them, the same call below deletes the files.
    GetRasterCache().Clear();
    for (const std::string& raster : rasters) EXPECT_TRUE(fs::exists(raster)) << raster;
    Bytes line(30 * 4);
    EXPECT_EQ(doc->ReadSeparationRow(0, line.data(), 30, 0), 1);
    doc->CloseSeparationRasters();
    GetRasterCache().Clear();
    for (const std::string& raster : rasters) EXPECT_FALSE(fs::exists(raster)) << raster;
}

}  // namespace
