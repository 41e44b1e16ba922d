// CRipRasterFile over raster files assembled byte by byte in the test.
#include "postscript/rip_raster_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace {

using Bytes = std::vector<BYTE>;

// Overwrites four bytes in place, low byte first, so s must already reach at + 4. 1056 (0x420)
// becomes 20 04 00 00.
void PutU32(std::string& s, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) s[at + i] = char(v >> (8 * i));
}

// A KRST file: header, then for each row its record and coded data, linked as the format says.
struct RasterBytes {
    uint32_t width = 4;
    uint16_t itemSize = 1;
    // Data of each row, already coded. Build copies it unchanged, so a test can also store codes
    // that no row should have.
    std::vector<Bytes> rows;
    // At most 1024 bytes fit between offset 32 and the end of the 1056-byte header.
    Bytes colorTable;  // bytes at offset 32

    // Lays out the header as width at 4, row count at 8, offset of the first record at 12, version
    // 0x0300 at 16 and item size at 18. The other header bytes stay zero.
    std::string Build() const {
        std::string s(1056, '\0');
        memcpy(s.data(), "KRST", 4);
        PutU32(s, 4, width);
        PutU32(s, 8, uint32_t(rows.size()));
        PutU32(s, 12, 1056);
        s[16] = 0x00;
        s[17] = 0x03;
        s[18] = char(itemSize);
        std::copy(colorTable.begin(), colorTable.end(), s.begin() + 32);
        // Offsets are worked out before anything is appended, because row 0's record already needs
        // the position of the last one. Rows of 2 and 3 bytes get records at 1056 and 1056 + 8 + 2
        // = 1066.
        std::vector<uint32_t> offsets;
        uint32_t at = 1056;
        for (const Bytes& row : rows) {
            offsets.push_back(at);
            at += 8 + uint32_t(row.size());
        }
        for (size_t r = 0; r < rows.size(); ++r) {
            std::string record(8, '\0');
            // Row 0 has no row before it, so its back link holds the last row's record instead.
            // That gives a reader a direct way to the end of the raster.
            PutU32(record, 0, r == 0 ? offsets.back() : offsets[r - 1]);
            // The next link points just past this row's data; for the last row that is the end of
            // the file.
            PutU32(record, 4, offsets[r] + 8 + uint32_t(rows[r].size()));
            s += record;
            s.append(rows[r].begin(), rows[r].end());
        }
        return s;
    }
};

// Offset of row r's record in a file built by RasterBytes.
uint32_t RecordOffset(const RasterBytes& raster, size_t r) {
    // Repeats the arithmetic of Build, so raster must still hold the rows the file was built from.
    uint32_t at = 1056;
    for (size_t i = 0; i < r; ++i) at += 8 + uint32_t(raster.rows[i].size());
    return at;
}

class RipRasterFileTest : public ::testing::Test {
protected:
    // Calls with the default name overwrite the same file, so a reader has to be opened on it
    // before the next Write.
    std::string Write(const std::string& bytes, const char* name = "r.krst") {
        std::string path = dir.file(name);
        WriteWholeFile(path, bytes);
        return path;
    }
    TempDir dir;
};

// Item (10, 11, 12) becomes (12, 11, 10, 0xEE), so a pixel that skipped the converter is easy to
// tell from one that passed through it.
struct TableConverter : CRipRowConverter {
    // RGB items to 4-byte pixels: the bytes reversed and 0xEE appended; counts what it converted.
    void Convert(const BYTE* source, BYTE* destination, int count) override {
        for (int i = 0; i < count; ++i) {
            destination[4 * i + 0] = source[3 * i + 2];
            destination[4 * i + 1] = source[3 * i + 1];
            destination[4 * i + 2] = source[3 * i + 0];
            destination[4 * i + 3] = 0xEE;
        }
        items += count;
    }
    // Adds up over all calls and is never reset, so it shows whether items outside the window were
    // converted too.
    int items = 0;
};

// The cases start from one valid file of 1056 + 8 + 2 = 1066 bytes and vary its bytes or the way
// it is opened. The expected status is 0 for a usable file, 5 for another version and 4 for the
// other refusals.
TEST_F(RipRasterFileTest, OpenChecksHeaderAndFirstRecord) {
    RasterBytes good;
    good.rows = {{0x04, 0x01}};
    const std::string base = good.Build();
    TableConverter converter;
    CRipRowConverter* withConverter = &converter;
    struct Case {
        const char* name;
        std::string bytes;
        int outputSize;
        bool converter;
        // Compared only where status is 0; the refused cases carry a number that is not looked at.
        int itemSize;
        int32_t status;
    };
    // Works on a copy of base, so the cases do not build on each other's changes.
    auto patch = [&](size_t at, std::initializer_list<BYTE> values) {
        std::string s = base;
        for (BYTE v : values) s[at++] = char(v);
        return s;
    };
    auto item = [&](BYTE size) { return patch(18, {size, 0}); };
    // With a converter, 3-byte items are accepted for 1-byte pixels, since the converter writes
    // the pixels; without one they are refused. A row count of 2 fails because the 10 bytes after
    // the header cannot hold two 8-byte records.
    const Case cases[] = {
        {"good", base, 1, false, 1, 0},
        {"wrong magic", patch(0, {'K', 'R', 'S', 'X'}), 1, false, 1, 4},
        {"short header", base.substr(0, 1000), 1, false, 1, 4},
        {"version 0x200", patch(16, {0x00, 0x02}), 1, false, 1, 5},
        {"header without records", base.substr(0, 1056), 1, false, 1, 4},
        {"first record past the end", patch(12, {0xFF, 0xFF, 0, 0}), 1, false, 1, 4},
        {"first record inside the header", patch(12, {20, 0, 0, 0}), 1, false, 1, 4},
        {"item size 0", item(0), 4, false, 0, 4},
        {"item size 5", item(5), 8, true, 0, 4},
        {"item size 8", item(8), 8, false, 0, 4},
        {"item larger than the output pixel", item(3), 1, false, 0, 4},
        {"item larger than the output pixel, converted", item(3), 1, true, 3, 0},
        {"item size 4 into 4 bytes", item(4), 4, false, 4, 0},
        {"output pixel size 0", base, 0, false, 0, 4},
        {"width beyond 2^31 - 1", patch(4, {0, 0, 0, 0x80}), 1, false, 1, 4},
        {"more rows than the file has records for", patch(8, {2, 0, 0, 0}), 1, false, 1, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = Write(c.bytes);
        CRipRasterFile raster(path.c_str(), c.converter ? &withConverter : nullptr, c.outputSize);
        EXPECT_EQ(raster.GetStatus(), c.status);
        if (c.status == 0) {
            EXPECT_EQ(raster.GetSize(), CSize(4, 1));
            EXPECT_EQ(raster.GetItemSize(), c.itemSize);
        } else {
            EXPECT_EQ(raster.GetSize(), CSize(0, 0));
            // A refused file reports size (0, 0), and ReadRow must return false on it even for
            // columns that the file's own header would allow.
            BYTE row[32] = {};
            EXPECT_FALSE(raster.ReadRow(row, 0, 0, 3, FALSE));
        }
    }
}

// A path that does not exist and one that exists but is a folder must end in different status
// values.
TEST_F(RipRasterFileTest, OpenFailuresTellNotFoundFromUnreadable) {
    CRipRasterFile missing(dir.file("none.krst").c_str(), nullptr, 1);
    EXPECT_EQ(missing.GetStatus(), CRipRasterFile::statusNotFound);
    CRipRasterFile folder(dir.path().c_str(), nullptr, 1);
    EXPECT_EQ(folder.GetStatus(), CRipRasterFile::statusFileError);
}

struct DecodeCase {
    const char* name;
    uint16_t itemSize;
    uint32_t width;
    Bytes colorTable;
    Bytes coded;
    // Both ends belong to the window, so last < first means an empty one. Columns outside the
    // raster are allowed.
    int first, last;
    // When mirrored, column x is taken from column width - 1 - x. With width 10 and window 2 to 5
    // the source columns are 7, 6, 5, 4.
    bool mirrored;
    int outputSize;
    Bytes expected;  // destination after the read; it starts filled with 0xAA
};

TEST_F(RipRasterFileTest, DecodesRunsIntoTheWindow) {
    // Entry 0 behaves in two ways: a palette repeat of it leaves the pixels untouched, while a
    // literal that names it writes its bytes 0, 0, 0.
    const Bytes table = {0, 0, 0, 10, 20, 30, 40, 50, 60};  // entries 0, 1, 2 of 3 bytes
    const BYTE A = 0xAA;
    // One-byte rows: a code with the high bit set is a literal of its low 7 bits' count, otherwise
    // a repeat of the next byte, so 0x81 7 0x03 9 gives 7, 9, 9, 9. Wider items start in palette
    // mode, where a count and an entry make a repeat, and 0x00 n introduces n literal entries.
    // 0x00 0x00 switches between palette and item mode; in item mode the same codes carry whole
    // items instead of entry numbers.
    const DecodeCase cases[] = {
        {"one-byte literal then repeat", 1, 4, {}, {0x81, 0x07, 0x03, 0x09}, 0, 3, false, 1, {7, 9, 9, 9}},
        {"one-byte mirrored window", 1, 10, {}, {0x8A, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 2, 5, true, 1, {7, 6, 5, 4}},
        {"one-byte repeat starting at the window's last column", 1, 6, {}, {0x82, 1, 2, 0x04, 9}, 0, 2, false, 1,
         {1, 2, 9}},
        {"one-byte run past the row width", 1, 4, {}, {0x06, 5}, 0, 5, false, 1, {5, 5, 5, 5, A, A}},
        {"window partly left of the raster", 1, 4, {}, {0x84, 1, 2, 3, 4}, -2, 1, false, 1, {A, A, 1, 2}},
        {"mirrored window partly outside", 1, 4, {}, {0x84, 1, 2, 3, 4}, 2, 5, true, 1, {2, 1, A, A}},
        {"empty window", 1, 4, {}, {0x04, 5}, 3, 2, false, 1, {A}},
        {"palette skip leaves pixels", 3, 3, table, {0x03, 0x00}, 0, 2, false, 3, Bytes(9, A)},
        {"palette repeat and literal", 3, 5, table, {0x02, 0x02, 0x00, 0x03, 1, 0, 2}, 0, 4, false, 3,
         {40, 50, 60, 40, 50, 60, 10, 20, 30, 0, 0, 0, 40, 50, 60}},
        {"items: literal, repeat, skip", 3, 6, table,
         {0x00, 0x00, 0x00, 0x02, 1, 2, 3, 4, 5, 6, 0x02, 7, 8, 9, 0x00, 0x00, 0x02, 0x00}, 0, 5, false, 3,
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 7, 8, 9, A, A, A, A, A, A}},
        {"items mirrored", 3, 4, {}, {0x00, 0x00, 0x00, 0x04, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4}, 1, 2, true, 3,
         {3, 3, 3, 2, 2, 2}},
        {"item repeat starting at the window's last column", 4, 4, {},
         {0x00, 0x00, 0x00, 0x01, 1, 2, 3, 4, 0x03, 5, 6, 7, 8}, 0, 1, false, 4, {1, 2, 3, 4, 5, 6, 7, 8}},
        {"item run past the row width", 4, 2, {}, {0x00, 0x00, 0x05, 9, 9, 9, 9}, 0, 2, false, 4,
         {9, 9, 9, 9, 9, 9, 9, 9, A, A, A, A}},
        {"items into wider pixels are padded", 3, 2, {}, {0x00, 0x00, 0x00, 0x01, 1, 2, 3, 0x01, 4, 5, 6}, 0, 1,
         false, 4, {1, 2, 3, 0, 4, 5, 6, 0}},
    };
    for (const DecodeCase& c : cases) {
        SCOPED_TRACE(c.name);
        RasterBytes raster;
        raster.width = c.width;
        raster.itemSize = c.itemSize;
        raster.colorTable = c.colorTable;
        // Because a second row follows, decoding beyond the first row's codes would meet more
        // bytes instead of the end of the file.
        raster.rows = {c.coded, {0x7F, 0x00}};
        std::string path = Write(raster.Build());
        CRipRasterFile reader(path.c_str(), nullptr, c.outputSize);
        ASSERT_EQ(reader.GetStatus(), 0);
        // The 0xAA filler makes bytes visible that must stay as they were: skipped pixels, columns
        // outside the raster and an empty window.
        Bytes destination(c.expected.size(), A);
        // A window that lies partly outside the raster, or is empty, still counts as success.
        EXPECT_TRUE(reader.ReadRow(destination.data(), 0, c.first, c.last, c.mirrored));
        EXPECT_EQ(destination, c.expected);
        EXPECT_EQ(reader.GetStatus(), 0);
    }
}

TEST_F(RipRasterFileTest, ConverterTurnsOnlyTheWindowsItemsIntoPixels) {
    RasterBytes raster;
    raster.width = 6;
    raster.itemSize = 3;
    raster.colorTable = {0, 0, 0, 1, 2, 3};
    // Palette repeat of entry 1 over columns 0-1, then items: literal of 3, repeat of 1.
    raster.rows = {{0x02, 0x01, 0x00, 0x00, 0x00, 0x03, 10, 11, 12, 20, 21, 22, 30, 31, 32, 0x01, 40, 41, 42}};
    std::string path = Write(raster.Build());
    TableConverter converter;
    // The reader receives the address of slot, not the converter itself. It can therefore open
    // while slot is null and pick up the converter when a row is read.
    CRipRowConverter* slot = nullptr;
    CRipRasterFile reader(path.c_str(), &slot, 4);
    ASSERT_EQ(reader.GetStatus(), 0);
    slot = &converter;  // the owner may set its converter after opening
    Bytes row(4 * 3, 0);
    ASSERT_TRUE(reader.ReadRow(row.data(), 0, 1, 3, FALSE));
    // Column 1 comes from palette entry 1, (1, 2, 3), and columns 2 and 3 from the first two
    // literal items. Columns 0, 4 and 5 lie outside the window.
    EXPECT_EQ(row, (Bytes{3, 2, 1, 0xEE, 12, 11, 10, 0xEE, 22, 21, 20, 0xEE}));
    EXPECT_EQ(converter.items, 3);  // one repeat item, two literal items of the window
}

TEST_F(RipRasterFileTest, EveryAccessOrderReachesTheRightRow) {
    // Row r repeats the value r + 1; rows of different lengths so that a wrong record shows.
    RasterBytes raster;
    raster.width = 3;
    // Even rows take 8 + 4 = 12 bytes with their record and odd rows 8 + 2 = 10, so a row's place
    // cannot be computed from a fixed stride; the links have to be followed.
    for (int r = 0; r < 12; ++r) {
        if (r % 2)
            raster.rows.push_back({0x03, BYTE(r + 1)});
        else
            raster.rows.push_back({0x83, BYTE(r + 1), BYTE(r + 1), BYTE(r + 1)});
    }
    std::string path = Write(raster.Build());
    const std::vector<std::vector<int>> orders = {
        {0, 1, 2, 3},          // forward at the current position
        {11, 10, 9, 8},        // the last row through row 0's link, then back links
        {9, 5, 6, 4},          // a jump walks from row 0
        {3, 3, 0, 0, 11, 11},  // the same row twice
        {4, 0, 11, 1, 10, 2},
        {7, 8, 7, 8, 12, 6},   // row 12 is past the end: answered without a read
    };
    for (const auto& order : orders) {
        // A new reader for each order keeps the position left by one order from helping the next.
        CRipRasterFile reader(path.c_str(), nullptr, 1);
        ASSERT_EQ(reader.GetStatus(), 0);
        for (int row : order) {
            SCOPED_TRACE(row);
            Bytes got(3, 0xAA);
            // Row 12 also returns true but writes nothing, so the filler remains.
            ASSERT_TRUE(reader.ReadRow(got.data(), row, 0, 2, FALSE));
            EXPECT_EQ(got, row < 12 ? Bytes(3, BYTE(row + 1)) : Bytes(3, 0xAA));
        }
    }
    // A seek alone leaves the file at the row's data, not at the next record.
    CRipRasterFile reader(path.c_str(), nullptr, 1);
    // After the seek the file stands behind row 5's record, at its data. Reading row 6 must go
    // through row 5's next link, because those data bytes are no record.
    ASSERT_TRUE(reader.SeekRow(5));
    Bytes got(3);
    ASSERT_TRUE(reader.ReadRow(got.data(), 6, 0, 2, FALSE));
    EXPECT_EQ(got, Bytes(3, 7));
    reader.Close();
    // Row 7 exists in the file, so this read fails because of Close alone.
    EXPECT_FALSE(reader.ReadRow(got.data(), 7, 0, 2, FALSE));
    EXPECT_EQ(reader.GetSize(), CSize(0, 0));
}

TEST_F(RipRasterFileTest, DamagedRowsFailAndStayFailed) {
    RasterBytes raster;
    raster.width = 4;
    // A row takes 8 + 5 = 13 bytes with its record, which puts row r at 1056 + 13 * r.
    for (int r = 0; r < 5; ++r) raster.rows.push_back({0x84, 1, 2, 3, BYTE(r)});
    const std::string good = raster.Build();
    struct Case {
        const char* name;
        std::string bytes;
        // Reads before the last must succeed; they bring the reader to the row from which the
        // damaged link is used.
        std::vector<int> reads;  // the last read fails
    };
    // Field 0 is the back link and field 1 the next link. link(1, 1, 100) changes the four bytes
    // at 1069 + 4 = 1073.
    auto link = [&](size_t row, size_t field, uint32_t value) {
        std::string s = good;
        PutU32(s, RecordOffset(raster, row) + 4 * field, value);
        return s;
    };
    // A bad link matters only on the path that uses it. Row 3 reads well although its back link is
    // damaged, and the failure comes on going back to row 2. If a next link to its own record were
    // followed, the walk 0, 1, 1, 1 would deliver row 1 as row 3.
    const Case cases[] = {
        {"truncated literal", good.substr(0, good.size() - 2), {3, 4}},
        {"next link past the end on a walk", link(0, 1, 0xFFFFFFF0u), {2}},
        {"next link into the header on a walk", link(1, 1, 100), {3}},
        {"next link back to its own record on a walk", link(1, 1, RecordOffset(raster, 1)), {3}},
        {"back link past the end", link(3, 0, 0x7FFFFFFF), {3, 2}},
        {"last-row link past the end", link(0, 0, uint32_t(good.size())), {4}},
        {"row data that never covers the width", [&] {
             RasterBytes r = raster;
             // Runs of length zero use up input without covering a column, so decoding has to end
             // in a failure when the data runs out.
             r.rows[4] = {0x00, 0x00, 0x80, 0x00};  // zero-length runs only
             return r.Build();
         }(),
         {4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = Write(c.bytes);
        CRipRasterFile reader(path.c_str(), nullptr, 1);
        // Opening succeeds in all these cases, so the damage shows up only when rows are read.
        ASSERT_EQ(reader.GetStatus(), 0);
        Bytes row(4);
        for (size_t i = 0; i + 1 < c.reads.size(); ++i) ASSERT_TRUE(reader.ReadRow(row.data(), c.reads[i], 0, 3, FALSE));
        EXPECT_FALSE(reader.ReadRow(row.data(), c.reads.back(), 0, 3, FALSE));
        EXPECT_EQ(reader.GetStatus(), CRipRasterFile::statusReadFailed);
        // Row 0's own data is intact in each case, so this read fails because of the earlier
        // failure, not because of what it would find.
        EXPECT_FALSE(reader.ReadRow(row.data(), 0, 0, 3, FALSE));
    }
}

}  // namespace
