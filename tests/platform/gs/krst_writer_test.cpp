// CKrstWriter: the bytes it writes, its limits, and round trips through the system's raster reader.
#include "platform/gs/krst_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "postscript/rip_raster_file.h"
#include "tests/platform/gs/krst_test_rows.h"
#include "tests/support/temp_dir.h"

namespace {

using Bytes = std::vector<BYTE>;

// Low byte first: 1079 = 0x437 becomes 37 04 00 00.
std::string U32(uint32_t v) { return {char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; }

// Counts whatever lies in the directory, so a working file that the writer leaves under another
// name is noticed too.
size_t FileCount(const TempDir& dir) {
    return size_t(std::distance(std::filesystem::directory_iterator(dir.path()), {}));
}

TEST(KrstWriter, WritesTheFormatByteForByte) {
    TempDir dir;
    const std::string path = dir.file("r.krst");
    CKrstWriter writer;
    ASSERT_EQ(writer.Open(path.c_str(), 5, 2, 3), CKrstWriter::krstOk);
    const Bytes row0 = {1, 2, 3, 1, 2, 3, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    const Bytes skip0 = {0, 0, 0, 0, 1};
    Bytes row1(15);
    // The values 20 to 34 are all different, so no two pixels repeat and the row must be coded as
    // one literal run of five. It is written without a skip array, which means that every pixel
    // counts as written.
    for (int i = 0; i < 15; ++i) row1[i] = BYTE(20 + i);
    ASSERT_EQ(writer.WriteRow(row0.data(), skip0.data()), CKrstWriter::krstOk);
    ASSERT_EQ(writer.WriteRow(row1.data()), CKrstWriter::krstOk);
    ASSERT_EQ(writer.Close(), CKrstWriter::krstOk);

    std::string expected = "KRST" + U32(5) + U32(2) + U32(1056) + std::string("\x00\x03\x03\x00", 4);
    // The header fields are padded with zeros up to the first row record at 1056.
    expected.resize(1056, '\0');
    // Row 0: mode off, a repeat of three, a literal of one, mode on, one pixel left unwritten.
    expected += U32(1079) + U32(1079);
    // Each record is two offsets and then the coded row. These 15 bytes are 00 00, the repeat 03
    // with its pixel, the literal 00 01 with its pixel, 00 00 again, and 01 00 for the unwritten
    // pixel; 00 00 thus serves for both changes of mode. The record's second offset is where it
    // ends: 1056 + 8 + 15 = 1079.
    expected += std::string("\x00\x00\x03\x01\x02\x03\x00\x01\x04\x05\x06\x00\x00\x01\x00", 15);
    // The first offset leads to the other row's record at 1056; the second is the end, 1079 + 8 +
    // 19 = 1106. The 19 bytes are the mode change, the literal head 00 05 and 15 bytes of pixels.
    expected += U32(1056) + U32(1106);
    expected += std::string("\x00\x00\x00\x05", 4);
    expected.append(row1.begin(), row1.end());
    EXPECT_EQ(ReadWholeFile(path), expected);
    EXPECT_EQ(FileCount(dir), 1u);
}

TEST(KrstWriter, RoundTripsRandomRowsThroughTheReader) {
    TempDir dir;
    std::mt19937 random(7);
    for (int itemSize : {1, 2, 3, 4}) {
        SCOPED_TRACE(itemSize);
        // At 700 pixels a row has space for random runs longer than one coded run can hold, so the
        // writer has to split them.
        const int width = 700, rows = 24;
        std::vector<KrstTestRow> content;
        const std::string path = dir.file("r" + std::to_string(itemSize) + ".krst");
        CKrstWriter writer;
        ASSERT_EQ(writer.Open(path.c_str(), width, rows, itemSize), CKrstWriter::krstOk);
        for (int r = 0; r < rows; ++r) {
            content.push_back(RandomKrstRow(random, width, itemSize));
            ASSERT_EQ(writer.WriteRow(content[r].pixels.data(), content[r].skip.data()), CKrstWriter::krstOk);
        }
        ASSERT_EQ(writer.Close(), CKrstWriter::krstOk);

        // Without a converter the pixels come out as stored, so the pixel size passed here is the
        // item size.
        CRipRasterFile reader(path.c_str(), nullptr, itemSize);
        ASSERT_EQ(reader.GetStatus(), 0);
        ASSERT_EQ(reader.GetSize(), CSize(width, rows));
        std::vector<int> order(rows);
        for (int r = 0; r < rows; ++r) order[r] = r;
        std::shuffle(order.begin(), order.end(), random);
        // The shuffled order makes the reader jump between rows. The added rows read neighbours
        // forwards from the top and then backwards from the last row, 23.
        order.insert(order.end(), {0, 1, 2, 3, 23, 22, 21});
        for (int row : order) {
            const bool mirrored = random() % 2;
            int first = 0, last = width - 1;
            if (random() % 2) {
                first = int(random() % width);
                // last lies between first and width - 1, so the window has at least one pixel and
                // stays inside the row.
                last = first + int(random() % (width - first));
            }
            // The fill value 0x5A makes pixels that the reader leaves alone visible, and
            // ExpectedKrstWindow is given the same value.
            Bytes got(size_t(last - first + 1) * itemSize, 0x5A);
            ASSERT_TRUE(reader.ReadRow(got.data(), row, first, last, mirrored));
            ASSERT_EQ(got, ExpectedKrstWindow(content[row], width, itemSize, first, last, mirrored, 0x5A))
                << "row " << row << " window " << first << "-" << last << (mirrored ? " mirrored" : "");
        }
    }
}

TEST(KrstWriter, RefusesWhatTheFormatCannotHold) {
    TempDir dir;
    const std::string path = dir.file("r.krst");
    struct Case {
        uint32_t width, rows;
        int itemSize;
    };
    // The item size has to be 1 to 4 and both dimensions at least 1. 0x80000000 is the first value
    // that no longer fits a signed 32-bit number.
    for (const Case& c : {Case{0, 1, 1}, Case{1, 0, 1}, Case{1, 1, 0}, Case{1, 1, 5}, Case{0x80000000u, 1, 1},
                          Case{1, 0x80000000u, 4}}) {
        CKrstWriter writer;
        EXPECT_EQ(writer.Open(path.c_str(), c.width, c.rows, c.itemSize), CKrstWriter::krstBadParameter);
    }
    CKrstWriter writer;
    EXPECT_EQ(writer.Open(dir.file("no/such/folder.krst").c_str(), 4, 1, 1), CKrstWriter::krstCannotCreate);
    // Neither a refused parameter nor a failed creation may leave anything in the directory.
    EXPECT_EQ(FileCount(dir), 0u);
}

TEST(KrstWriter, AnUnfinishedRasterLeavesNoFile) {
    TempDir dir;
    const std::string path = dir.file("r.krst");
    const Bytes row(4, 9);
    {
        CKrstWriter writer;  // fewer rows than announced
        ASSERT_EQ(writer.Open(path.c_str(), 4, 3, 1), CKrstWriter::krstOk);
        ASSERT_EQ(writer.WriteRow(row.data()), CKrstWriter::krstOk);
        // One row of three was written. Close reports the shortage, and the directory check at the
        // end shows that it also removes the partial file.
        EXPECT_EQ(writer.Close(), CKrstWriter::krstRowCount);
    }
    {
        CKrstWriter writer;  // more rows than announced
        ASSERT_EQ(writer.Open(path.c_str(), 4, 1, 1), CKrstWriter::krstOk);
        ASSERT_EQ(writer.WriteRow(row.data()), CKrstWriter::krstOk);
        EXPECT_EQ(writer.WriteRow(row.data()), CKrstWriter::krstRowCount);
        // The error from the extra row sticks: Close returns it again and drops the raster,
        // although the one announced row had been written correctly.
        EXPECT_EQ(writer.Close(), CKrstWriter::krstRowCount);
    }
    {
        // The scope ends the writer's life before the files are counted, so its destructor has to
        // do the cleaning up. The row count is complete here; the missing Close alone makes the
        // raster unfinished.
        CKrstWriter writer;  // destroyed without Close
        ASSERT_EQ(writer.Open(path.c_str(), 4, 1, 1), CKrstWriter::krstOk);
        ASSERT_EQ(writer.WriteRow(row.data()), CKrstWriter::krstOk);
    }
    EXPECT_EQ(FileCount(dir), 0u);
}

TEST(KrstWriter, StopsAtTheReachOfThirtyTwoBitOffsets) {
    TempDir dir;
    const std::string path = dir.file("r.krst");
    const Bytes row(8, 3);  // one repeat pair per row: an 8-byte record and 2 bytes of data
    const uint64_t saved = krst_writer_testing::maxFileSize;
    // The limit is lowered to 1086 bytes, the header plus three rows of 10 bytes, so that it can
    // be reached without a file of gigabytes. The variable is shared by all writers, hence the
    // restore at the end.
    krst_writer_testing::maxFileSize = 1056 + 3 * 10;
    {
        CKrstWriter writer;  // ends exactly at the limit
        ASSERT_EQ(writer.Open(path.c_str(), 8, 3, 1), CKrstWriter::krstOk);
        for (int r = 0; r < 3; ++r) ASSERT_EQ(writer.WriteRow(row.data()), CKrstWriter::krstOk);
        EXPECT_EQ(writer.Close(), CKrstWriter::krstOk);
        EXPECT_EQ(std::filesystem::file_size(path), 1056u + 30u);
        // The finished raster is removed by hand so that the count of zero at the end speaks for
        // the second writer alone.
        std::filesystem::remove(path);
    }
    {
        CKrstWriter writer;
        ASSERT_EQ(writer.Open(path.c_str(), 8, 4, 1), CKrstWriter::krstOk);
        for (int r = 0; r < 3; ++r) ASSERT_EQ(writer.WriteRow(row.data()), CKrstWriter::krstOk);
        // A fourth row would end at 1056 + 40 = 1096, beyond 1086. The row is refused when it is
        // written, Close repeats the error, and no file remains.
        EXPECT_EQ(writer.WriteRow(row.data()), CKrstWriter::krstTooLarge);
        EXPECT_EQ(writer.Close(), CKrstWriter::krstTooLarge);
        EXPECT_STRNE(CKrstWriter::ErrorText(CKrstWriter::krstTooLarge), CKrstWriter::ErrorText(-1));
    }
    krst_writer_testing::maxFileSize = saved;
    EXPECT_EQ(FileCount(dir), 0u);
}

}  // namespace
