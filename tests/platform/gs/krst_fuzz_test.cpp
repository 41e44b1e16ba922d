// Mutated rasters from the writer go through the reader with random windows and pixel sizes: every
// read must stay inside its buffers (the sanitizer build checks) and end in a defined status.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "platform/gs/krst_writer.h"
#include "postscript/rip_raster_file.h"
#include "tests/platform/gs/krst_test_rows.h"
#include "tests/support/temp_dir.h"

namespace {

// Reads exactly count items and writes exactly count pixels.
struct SizedConverter : CRipRowConverter {
    // pixelSize is chosen before the reader is made, while itemSize is taken from the opened
    // raster. Both must be set before the first ReadRow, or Convert would step through its buffers
    // with the wrong widths.
    int itemSize = 1, pixelSize = 1;
    void Convert(const BYTE* source, BYTE* destination, int count) override {
        for (int i = 0; i < count; ++i) {
            BYTE sum = 0;
            // Adding up every byte of the item makes the converter really read all of its source,
            // so a source buffer that is too short shows up in the sanitizer.
            for (int k = 0; k < itemSize; ++k) sum = BYTE(sum + source[i * itemSize + k]);
            memset(destination + i * pixelSize, sum, pixelSize);
        }
    }
};

// The checks are EXPECTs because ASSERT cannot be used in a function that returns a value. Close
// comes before the file is read back, since the raster is complete only then.
std::string WriteRandomRaster(const TempDir& dir, std::mt19937& random, int itemSize) {
    const std::string path = dir.file("base.krst");
    const int width = 37, rows = 9;
    CKrstWriter writer;
    EXPECT_EQ(writer.Open(path.c_str(), width, rows, itemSize), CKrstWriter::krstOk);
    for (int r = 0; r < rows; ++r) {
        KrstTestRow row = RandomKrstRow(random, width, itemSize);
        EXPECT_EQ(writer.WriteRow(row.pixels.data(), row.skip.data()), CKrstWriter::krstOk);
    }
    EXPECT_EQ(writer.Close(), CKrstWriter::krstOk);
    return ReadWholeFile(path);
}

void Mutate(std::string& bytes, std::mt19937& random) {
    const int mutations = 1 + int(random() % 4);
    // A resize can leave nothing, and the modulo by bytes.size() would then divide by zero, so the
    // loop ends early.
    for (int m = 0; m < mutations && !bytes.empty(); ++m) {
        // Most changes land in the header fields and the records, where the offsets are.
        size_t at = random() % 2 ? random() % 24 : random() % bytes.size();
        // The row records start at 1056. After a cut below that size the unsigned difference wraps
        // to a huge number; the next line brings the position back inside the string. The max
        // covers a size of exactly 1056, where the modulo would be zero.
        if (random() % 3 == 0) at = 1056 + random() % std::max<size_t>(1, bytes.size() - 1056);
        at = std::min(at, bytes.size() - 1);
        switch (random() % 5) {
        case 0: bytes[at] = char(bytes[at] ^ (1 << (random() % 8))); break;
        case 1: bytes[at] = char(random() % 2 ? 0xFF : 0x00); break;
        case 2: bytes.resize(random() % bytes.size()); break;
        // Inserting or erasing one to six bytes shifts all that follows, so stored offsets behind
        // this place no longer match their targets.
        case 3: bytes.insert(at, 1 + random() % 6, char(random())); break;
        default: bytes.erase(at, 1 + random() % 6); break;
        }
    }
}

TEST(KrstFuzz, MutatedRastersFailCleanly) {
    TempDir dir;
    std::mt19937 random(20240611);
    std::vector<std::string> bases;
    for (int itemSize : {1, 2, 3, 4}) bases.push_back(WriteRandomRaster(dir, random, itemSize));
    const std::string path = dir.file("mutated.krst");
    int opened = 0, rowsRead = 0;
    for (int iteration = 0; iteration < 2000; ++iteration) {
        std::string bytes = bases[random() % bases.size()];
        Mutate(bytes, random);
        WriteWholeFile(path, bytes);
        SizedConverter converter;
        converter.pixelSize = 1 + int(random() % 4);
        // The reader gets the address of this pointer, and a null pointer selects reading without
        // a converter. Both slot and converter are declared before the reader and so outlive it.
        CRipRowConverter* slot = random() % 2 ? &converter : nullptr;
        CRipRasterFile reader(path.c_str(), &slot, converter.pixelSize);
        const int32_t status = reader.GetStatus();
        ASSERT_TRUE(status == 0 || status == 4 || status == 5) << status;
        if (status != 0) continue;
        ++opened;
        // The header may have been changed, so the item size is asked from the reader and not
        // taken from the raster that was written.
        converter.itemSize = reader.GetItemSize();
        const CSize size = reader.GetSize();
        for (int read = 0; read < 12; ++read) {
            // Rows run from -1 to cy + 1, first from -10 to 49 and last from first - 1 to first +
            // 58. That covers rows outside the raster, windows over both edges of the 37 columns,
            // and empty windows.
            const int row = int(random() % (size.cy + 3)) - 1;
            const int first = int(random() % 60) - 10;
            const int last = first - 1 + int(random() % 60);
            // The buffer has exactly the size of the window, so a single byte written too far is
            // caught. An empty window has no buffer and passes null.
            std::vector<BYTE> destination(size_t(std::max(0, last - first + 1)) * converter.pixelSize);
            BOOL ok = reader.ReadRow(destination.empty() ? nullptr : destination.data(), row, first, last,
                                     random() % 2);
            rowsRead += ok;
            ASSERT_TRUE(reader.GetStatus() == 0 || reader.GetStatus() == 6) << reader.GetStatus();
        }
    }
    // The mutations must leave enough rasters readable to reach the row decoders.
    EXPECT_GT(opened, 200);
    EXPECT_GT(rowsRead, 1000);
}

}  // namespace
