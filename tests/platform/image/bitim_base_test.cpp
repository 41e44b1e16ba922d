// CBitimBase / CImpLibBitim over the fixture importer: header, decoding once, shared and nested opens,
// failures, the mapped store and the embedded profile.
#include "tests/platform/image/fixture_importer.h"

#include "platform/base/ini_entries.h"
#include "platform/base/ini_file.h"
#include "platform/base/temp_file_mgr.h"
#include "platform/image/bitim_base.h"

#include <vector>

namespace {

// The sum wraps at 256. At x = 2, y = 1, c = 2 it is 14 + 13 + 58 = 85; at x = 299, y = 199, c = 3
// it is 4767, which is stored as 159. It has to agree with the pattern the fixture plug-in draws.
uint8_t Expected(int x, int y, int c) { return uint8_t(7 * x + 13 * y + 29 * c); }

// True when every row of the open bitmap holds the fixture's pattern; rows read in the given order.
bool RowsHoldThePattern(const CImpLibBitim& b, const std::vector<int>& order) {
    for (int y : order) {
        const BYTE* row = b.GetRowAddress(y);
        // A null row ends the check with false, so closed bits or a row outside the image fail the
        // test and are not dereferenced.
        if (!row) return false;
        for (int x = 0; x < b.GetWidth(); ++x)
            for (int c = 0; c < b.GetBytesPerPixel(); ++c)
                if (row[x * b.GetBytesPerPixel() + c] != Expected(x, y, c)) return false;
    }
    return true;
}

class BitimBaseTest : public FixtureImporterTest {
protected:
    // The counter lives in the plug-in and nothing here resets it, so tests compare it with a
    // value taken beforehand. A result of -1 means the plug-in could not be loaded.
    int DecodeCount() {
        CDynamicLibrary same;  // the loader hands out the one loaded copy of the plug-in
        if (!same.Load("ImpFix.dll")) return -1;
        return same.GetFunction<int (*)()>("fixtureDecodeCount")();
    }
};

TEST_F(BitimBaseTest, ReadsTheHeaderAndEveryRowInAnyOrder) {
    auto lib = Load("ImpFix.dll");
    // The image file is a line of numbers: width, height, bytes per pixel, colour model, size of
    // the embedded profile, and a last one that is -1 when decoding is to succeed.
    const std::string path = Image("5 4 3 0 0 -1");
    CBitimBase b(lib.get(), path.c_str(), nullptr);
    ASSERT_TRUE(b.IsValid());
    EXPECT_EQ(b.GetWidth(), 5);
    EXPECT_EQ(b.GetHeight(), 4);
    EXPECT_EQ(b.GetBytesPerPixel(), 3);
    EXPECT_EQ(b.GetColorModel(), 0);
    EXPECT_EQ(b.GetResolution(), 150.0);
    EXPECT_EQ(b.GetDescription(), "Fixture, test pattern");
    EXPECT_EQ(b.GetFileName(), path.c_str());
    EXPECT_EQ(b.GetDisplayName(), "image.fix");
    EXPECT_EQ(b.GetImporter(), lib.get());
    EXPECT_EQ(b.GetRowAddress(0), nullptr);  // not open yet
    ASSERT_TRUE(b.OpenBits());
    EXPECT_EQ(b.GetStoreKind(), CBitmapStore::Kind::Memory);
    // Starts at the last row, jumps about and reads row 3 twice in succession, so access may not
    // rely on rows being asked for from top to bottom.
    EXPECT_TRUE(RowsHoldThePattern(b, {3, 0, 2, 1, 3, 3}));
    EXPECT_EQ(b.GetRowAddress(-1), nullptr);
    EXPECT_EQ(b.GetRowAddress(4), nullptr);
    b.CloseBits();
    EXPECT_EQ(b.GetRowAddress(0), nullptr);
}

TEST_F(BitimBaseTest, CopiesShareOneDecodeWhileAnyIsOpen) {
    auto lib = Load("ImpFix.dll");
    CBitimBase a(lib.get(), Image("6 3 1 2 0 -1").c_str(), nullptr);
    // The copy is made while the bits are closed. It takes over the header at once, but each copy
    // keeps its own open state.
    CBitimBase b(a);
    ASSERT_TRUE(b.IsValid());
    const int before = DecodeCount();
    ASSERT_TRUE(a.OpenBits());
    EXPECT_EQ(b.GetRowAddress(0), nullptr);  // opening one copy does not open the other
    ASSERT_TRUE(b.OpenBits());
    EXPECT_EQ(DecodeCount(), before + 1);
    // Equal addresses show that both copies look at the same store and not at two equal ones.
    EXPECT_EQ(a.GetRowAddress(1), b.GetRowAddress(1));
    // The store has to outlive this close because b still holds it; only the close of b below
    // releases it.
    a.CloseBits();
    EXPECT_TRUE(RowsHoldThePattern(b, {0, 1, 2}));
    b.CloseBits();
    ASSERT_TRUE(a.OpenBits());  // everything was closed: decoded again
    EXPECT_EQ(DecodeCount(), before + 2);
    a.CloseBits();
}

TEST_F(BitimBaseTest, NestedOpensCloseWithTheLastClose) {
    auto lib = Load("ImpFix.dll");
    CBitimBase b(lib.get(), Image("2 2 3 0 0 -1").c_str(), nullptr);
    ASSERT_TRUE(b.OpenBits());
    // Opens are counted per object: after two of them the first close leaves the rows readable and
    // the second takes them away.
    ASSERT_TRUE(b.OpenBits());
    b.CloseBits();
    EXPECT_TRUE(RowsHoldThePattern(b, {0, 1}));
    b.CloseBits();
    EXPECT_EQ(b.GetRowAddress(0), nullptr);
    b.CloseBits();  // one close too many changes nothing
    EXPECT_FALSE(b.AreBitsOpen());
}

TEST_F(BitimBaseTest, FailuresLeaveAnInvalidBitmapOrClosedBitsWithTheErrorCode) {
    auto lib = Load("ImpFix.dll");
    CBitimBase none(nullptr, Image("2 2 3 0 0 -1").c_str(), nullptr);
    EXPECT_FALSE(none.IsValid());
    EXPECT_EQ(none.GetErrorCode(), IMP_ERR_NOIMPORTER);
    std::uint16_t status = 260;
    CImpLib missing(nullptr, &status, "Missing.dll");
    // A library object whose plug-in is not loaded gives the same code as a null library pointer.
    EXPECT_EQ(CBitimBase(&missing, Image("2 2 3 0 0 -1").c_str(), nullptr).GetErrorCode(), IMP_ERR_NOIMPORTER);

    // A missing file already fails in the constructor, and OpenBits on such an invalid bitmap
    // returns false.
    CBitimBase gone(lib.get(), m_files.file("nothing.fix").c_str(), nullptr);
    EXPECT_FALSE(gone.IsValid());
    EXPECT_EQ(gone.GetErrorCode(), IMP_ERR_OPEN);
    EXPECT_FALSE(gone.OpenBits());

    // An importer that describes an image its colour model cannot have is not believed.
    EXPECT_EQ(CBitimBase(lib.get(), Image("2 2 1 0 0 -1", "rgb1.fix").c_str(), nullptr).GetErrorCode(), IMP_ERR_INTERNAL);

    // The header is good, so the bitmap is valid; the final 2 makes the decoding fail. OpenBits
    // must then leave nothing open, with no half-filled rows to be read.
    CBitimBase failing(lib.get(), Image("4 5 3 0 0 2", "fail.fix").c_str(), nullptr);
    ASSERT_TRUE(failing.IsValid());
    EXPECT_FALSE(failing.OpenBits());
    EXPECT_EQ(failing.GetErrorCode(), IMP_ERR_READ);
    EXPECT_FALSE(failing.AreBitsOpen());
    EXPECT_EQ(failing.GetRowAddress(0), nullptr);

    // The file changed after the header was read.
    const std::string path = Image("4 4 3 0 0 -1", "changed.fix");
    CBitimBase changed(lib.get(), path.c_str(), nullptr);
    ASSERT_TRUE(changed.IsValid());
    // A row now needs 8 * 3 = 24 bytes where the header read earlier promised 4 * 3 = 12, so
    // OpenBits has to notice the difference and refuse.
    WriteWholeFile(path, "8 4 3 0 0 -1");
    EXPECT_FALSE(changed.OpenBits());
    EXPECT_EQ(changed.GetErrorCode(), IMP_ERR_READ);
}

TEST_F(BitimBaseTest, AboveTheMemoryLimitTheBitsGoToTheMappedStore) {
    CIniFile settings(m_files.file("settings.ini").c_str());
    // The entry counts in kilobytes and is written before Load receives the settings. The small
    // image needs 10 * 10 * 3 = 300 bytes and stays below 1024; the large one needs 300 * 200 * 4
    // = 240000 and goes to the file.
    settings.PutInt(IniBitimMemoryLimit, 1);  // 1 KB
    auto lib = Load("ImpFix.dll", &settings);
    EXPECT_EQ(lib->GetMemoryLimit(), 1024u);
    CBitimBase small(lib.get(), Image("10 10 3 0 0 -1", "small.fix").c_str(), nullptr);
    CBitimBase large(lib.get(), Image("300 200 4 1 0 -1", "large.fix").c_str(), nullptr);
    ASSERT_TRUE(small.OpenBits());
    ASSERT_TRUE(large.OpenBits());
    EXPECT_EQ(small.GetStoreKind(), CBitmapStore::Kind::Memory);
    EXPECT_EQ(large.GetStoreKind(), CBitmapStore::Kind::Mapped);
    EXPECT_TRUE(RowsHoldThePattern(large, {199, 0, 100, 7, 199}));
}

TEST_F(BitimBaseTest, EmbeddedProfileAsARegisteredTemporaryFile) {
    auto lib = Load("ImpFix.dll");
    CBitimBase b(lib.get(), Image("2 2 3 0 5 -1").c_str(), nullptr);
    ASSERT_TRUE(b.IsValid());
    ASSERT_EQ(b.GetIccProfileSize(), 5u);
    const CString name = b.GetIccProfileName();
    EXPECT_TRUE(CTempFileMgr::Instance().IsTempFileName(name));
    // The escapes are octal, so the five bytes are 1, 4, 7, 10 and 13.
    EXPECT_EQ(ReadWholeFile(name.str()), std::string("\1\4\7\12\15"));
    // A copy names the same temporary file; it does not write a second one.
    EXPECT_EQ(CBitimBase(b).GetIccProfileName(), name);
}

TEST_F(BitimBaseTest, ChangingOptionsReadsTheImageAgain) {
    auto lib = Load("ImpFix.dll");
    CBitimBase b(lib.get(), Image("2 2 3 0 0 -1").c_str(), nullptr);
    CBitimParmsDescr wider(8);
    // Byte 4 of the options holds the width, which overrides the 2 in the image file.
    wider.GetData()[4] = 9;
    ASSERT_TRUE(b.ChangeBitimOptions(&wider));
    EXPECT_EQ(b.GetWidth(), 9);
    ASSERT_NE(b.GetParms(), nullptr);
    EXPECT_EQ(b.GetParms()->GetData()[4], 9);

    CBitimParmsDescr refused(8);  // width 0: the importer does not take it
    EXPECT_FALSE(b.ChangeBitimOptions(&refused));
    // A refused change leaves the previous options in force, so the width is still 9 and the rows
    // decoded next are 9 pixels wide.
    EXPECT_EQ(b.GetWidth(), 9);
    ASSERT_TRUE(b.OpenBits());
    EXPECT_TRUE(RowsHoldThePattern(b, {1, 0}));
    EXPECT_FALSE(b.ChangeBitimOptions(nullptr));  // not while the bits are open
    b.CloseBits();
    // Null drops the options, and the width returns to the 2 of the image file.
    ASSERT_TRUE(b.ChangeBitimOptions(nullptr));
    EXPECT_EQ(b.GetWidth(), 2);
    EXPECT_EQ(b.GetParms(), nullptr);
}

TEST_F(BitimBaseTest, AnImageHeldInMemory) {
    auto lib = Load("ImpFix.dll");
    const std::string text = "3 2 3 0 0 -1";
    // The bitmap gets a pointer and a length without the closing zero. The string is declared
    // before the bitmap and therefore outlives it.
    CBitimBase b(lib.get(), text.data(), text.size());
    ASSERT_TRUE(b.IsValid()) << b.GetErrorCode();
    EXPECT_TRUE(b.GetFileName().IsEmpty());
    ASSERT_TRUE(b.OpenBits());
    EXPECT_TRUE(RowsHoldThePattern(b, {1, 0}));
    b.CloseBits();
}

}  // namespace
