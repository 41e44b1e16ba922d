// The stored form of the colour tables (.mft files and built-in "mft" resources).
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/base/archive.h"
#include "platform/base/file.h"
#include "platform/color/func_8_tab3_mft.h"
#include "platform/color/mft_8.h"
#include "tests/support/temp_dir.h"

// A serialisable class that is no colour table.
namespace mft_archive_test {
// CNotATable is registered for archives like the tables but derives from CObject directly, so a
// load that expects a CFunc_8 has to refuse it because of its class, not because the class is
// unknown.
class CNotATable : public CObject {
    DECLARE_SERIAL(CNotATable)
};
IMPLEMENT_SERIAL(CNotATable, CObject, 1)
}  // namespace mft_archive_test

namespace {

using mft_archive_test::CNotATable;

// The archive buffers what it is given, so Close must run before file.Data() is copied; otherwise
// the tail of the object could be missing. The string serves as a byte container here and may hold
// zeros.
std::string Store(const CObject& object) {
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    ar.WriteObject(&object);
    ar.Close();
    return std::string(file.Data().begin(), file.Data().end());
}

// The bytes themselves name the class to create, so the result can be any class derived from
// CFunc_8. Damaged input leaves by CArchiveException before the return; on success the caller owns
// the new object.
std::unique_ptr<CFunc_8> Load(const std::string& bytes) {
    CMemFile file(bytes.data(), bytes.size());
    CArchive ar(&file, CArchive::load, 4096);
    CFunc_8* function = nullptr;
    ar >> function;
    return std::unique_ptr<CFunc_8>(function);
}

// Define has to accept exactly GetEntryCount() bytes. The ASSERT needs a void function and leaves
// just this helper, so the calling test runs on after a failure here.
template <class Table>
void FillRandom(Table& table, unsigned seed) {
    std::mt19937 random(seed);
    std::vector<BYTE> values(table.GetEntryCount());
    for (BYTE& v : values) v = BYTE(random());
    ASSERT_TRUE(table.Define(values.data(), values.size()));
}

// The grid has gridPoints^3 nodes of outputs bytes each: 17 points and 4 outputs give 4913 × 4 =
// 19,652 bytes. The seed is fixed, so equal arguments give equal tables.
CFunc_8Tab3Mft MakeTab3Mft(int gridPoints, int outputs) {
    std::mt19937 random(4);
    std::vector<BYTE> in(3 * 256), grid(size_t(gridPoints) * gridPoints * gridPoints * outputs), out(256 * size_t(outputs));
    for (BYTE& b : in) b = BYTE(random());
    for (BYTE& b : grid) b = BYTE(random());
    for (BYTE& b : out) b = BYTE(random());
    return CFunc_8Tab3Mft(in.data(), gridPoints, outputs, grid.data(), out.data());
}

// Evaluates both functions on the same pixels.
void ExpectSameFunction(const CFunc_8& a, const CFunc_8& b) {
    ASSERT_EQ(a.GetInputs(), b.GetInputs());
    ASSERT_EQ(a.GetOutputs(), b.GetOutputs());
    std::mt19937 random(8);
    for (int trial = 0; trial < 500; ++trial) {
        // Four input bytes are supplied whatever the function takes; one with three inputs has no
        // use for the last. The result buffers have room for 15 outputs, which bounds the
        // functions that can be passed in.
        BYTE in[4] = {BYTE(random()), BYTE(random()), BYTE(random()), BYTE(random())}, x[15], y[15];
        ASSERT_TRUE(a.Trn(in, x));
        ASSERT_TRUE(b.Trn(in, y));
        for (int o = 0; o < a.GetOutputs(); ++o) ASSERT_EQ(x[o], y[o]);
    }
}

TEST(MftArchive, TablesRoundTripWithTheirClass) {
    CMft4_8 cmykToRgb(7, 3);
    FillRandom(cmykToRgb, 1);
    CMft3_8 rgbToCmyk(33, 4);  // more grid bytes than a short count holds
    FillRandom(rgbToCmyk, 2);
    const CFunc_8Tab3Mft labToCmyk = MakeTab3Mft(17, 4);

    std::unique_ptr<CFunc_8> loaded = Load(Store(cmykToRgb));
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(loaded->IsKindOf(RUNTIME_CLASS(CMft4_8)));
    // The cast relies on the class check just above. Comparing the raw table as well as the
    // results catches a wrong entry that the 500 random pixels might not touch.
    auto* table4 = static_cast<CMft4_8*>(loaded.get());
    EXPECT_EQ(std::vector<BYTE>(table4->Data(), table4->Data() + table4->GetEntryCount()),
              std::vector<BYTE>(cmykToRgb.Data(), cmykToRgb.Data() + cmykToRgb.GetEntryCount()));
    ExpectSameFunction(*loaded, cmykToRgb);

    loaded = Load(Store(rgbToCmyk));
    EXPECT_TRUE(loaded->IsKindOf(RUNTIME_CLASS(CMft3_8)));
    ExpectSameFunction(*loaded, rgbToCmyk);

    loaded = Load(Store(labToCmyk));
    EXPECT_TRUE(loaded->IsKindOf(RUNTIME_CLASS(CFunc_8Tab3Mft)));
    ExpectSameFunction(*loaded, labToCmyk);
    auto* tab3 = static_cast<CFunc_8Tab3Mft*>(loaded.get());
    // Indexes 0 to 3 are valid because labToCmyk was made with four outputs.
    for (int c = 0; c < 4; ++c) EXPECT_EQ(tab3->GetOutputTables().GetTable(c)[200], labToCmyk.GetOutputTables().GetTable(c)[200]);

    // Through a file, as the profiler exports it.
    TempDir dir;
    const std::string path = dir.file("CmykToRgb.mft");
    {
        // The inner scope closes the file before it is opened again for reading; it was opened
        // with shareExclusive. The archive is closed first, so its buffer reaches a file that is
        // still open.
        CFile file(path.c_str(), CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive);
        CArchive ar(&file, CArchive::store, 4096);
        ar << static_cast<const CObject*>(&cmykToRgb);
        ar.Close();
    }
    CFile file(path.c_str(), CFile::modeRead);
    CArchive ar(&file, CArchive::load, 4096);
    CMft4_8* fromFile = nullptr;
    ar >> fromFile;
    // Ownership is taken before the ASSERT, which returns from the test when it fails.
    std::unique_ptr<CMft4_8> owned(fromFile);
    ASSERT_NE(fromFile, nullptr);
    ExpectSameFunction(*fromFile, cmykToRgb);
}

TEST(MftArchive, LayoutOfAStoredTable) {
    CMft4_8 table(7, 3);
    FillRandom(table, 3);
    const std::string bytes = Store(table);
    // The class record is FF FF for a new class, schema 1, name length 7 and the name. Then come 4
    // inputs, 7 grid points, 3 outputs and the count 0x1C23 = 7203 = 7^4 × 3, low byte first. The
    // length 18 is given because the text contains zeros, and the literal is split before
    // "CMft4_8" because C would be read as another hex digit of \x00.
    const std::string head("\xFF\xFF\x01\x00\x07\x00" "CMft4_8" "\x04\x07\x03\x23\x1C", 18);
    ASSERT_EQ(bytes.size(), head.size() + 7203);
    EXPECT_EQ(bytes.substr(0, head.size()), head);
    EXPECT_EQ(BYTE(bytes[head.size() + 5]), table.Data()[5]);

    CMft3_8 large(33, 3);  // 107,811 grid bytes: 0xFFFF and a DWORD count
    FillRandom(large, 5);
    const std::string longForm = Store(large);
    // Offset 13 skips the 6 fixed bytes and the 7-letter class name. The sizes are 3, 33 (0x21)
    // and 3; after the FF FF mark the count is 0x0001A523 = 107,811.
    EXPECT_EQ(longForm.substr(13, 9), std::string("\x03\x21\x03\xFF\xFF\x23\xA5\x01\x00", 9));

    const CFunc_8Tab3Mft function = MakeTab3Mft(2, 1);
    const std::string tab = Store(function);
    // class record, input tables (count and 3 × 256), grid (sizes, count, 8 bytes), output tables
    EXPECT_EQ(tab.size(), 6 + 14 + 1 + 768 + 3 + 2 + 8 + 1 + 256);
    // The class name has 14 letters, so the body starts at 6 + 14 = 20 with the number of input
    // tables. One count byte and 768 table bytes later come the grid sizes 3, 2, 1 and the low
    // byte of the count, 2^3 × 1 = 8.
    EXPECT_EQ(BYTE(tab[20]), 3);
    EXPECT_EQ(tab.substr(20 + 769, 4), std::string("\x03\x02\x01\x08", 4));
}

TEST(MftArchive, DamagedOrForeignObjectsAreRefused) {
    CMft4_8 table(7, 3);
    FillRandom(table, 6);
    const std::string good = Store(table);
    // From here the bytes are inputs at +0, grid points at +1, outputs at +2, the two-byte count
    // at +3 and the grid from +5. The cases below patch or cut at these offsets.
    const size_t sizes = 13;  // after the class record
    struct Case {
        const char* name;
        std::string bytes;
    };
    std::vector<Case> cases;
    cases.push_back({"truncated grid", good.substr(0, good.size() - 1)});
    cases.push_back({"no grid", good.substr(0, sizes + 5)});
    std::string bytes = good;
    bytes[sizes + 1] = 8;  // 8 grid points announced, 7^4 × 3 bytes given
    cases.push_back({"sizes disagree with the count", bytes});
    bytes = good;
    bytes[sizes] = 3;  // a CMft4_8 claiming three inputs
    cases.push_back({"wrong input count", bytes});
    bytes = good;
    bytes[sizes + 2] = 0;
    cases.push_back({"no outputs", bytes});
    // FF FF announces the long form and the next four bytes give 0x7FFFFFFF. The refusal has to be
    // a CArchiveException, so a failed allocation of that size would not pass the test.
    bytes = good.substr(0, sizes + 3) + std::string("\xFF\xFF\xFF\xFF\xFF\x7F", 6);  // a count of 2 GB, no data
    cases.push_back({"count beyond the data", bytes});
    cases.push_back({"foreign class", Store(CNotATable())});
    bytes = good;
    // Byte 2 is the low byte of the schema number, which follows the FF FF mark; the class was
    // stored with schema 1.
    bytes[2] = 2;
    cases.push_back({"other schema", bytes});
    for (const Case& c : cases) {
        EXPECT_THROW(Load(c.bytes), CArchiveException) << c.name;
    }
    // The function's own tables are checked too: a function of four input tables.
    const CFunc_8Tab3Mft function = MakeTab3Mft(2, 1);
    std::string tab = Store(function);
    // This is the input table count at offset 20, changed from 3 to 4 while the data behind it
    // stays the same.
    tab[6 + 14] = 4;
    EXPECT_THROW(Load(tab), CArchiveException);
}

}  // namespace
