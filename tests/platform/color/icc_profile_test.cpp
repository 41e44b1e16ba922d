/*
 * Checks the reading of ICC profiles from single numbers up to whole files. The first tests swap
 * headers, tag tables and tag elements to big-endian file order and back, looking at chosen bytes
 * on the way. The fixture then writes a CMYK and an sRGB profile into a temporary folder for each
 * test. Those files are read through CIccProfile and CProfileBase, first intact, then with single
 * header or tag table fields damaged. The last test covers padding after the profile and paths
 * that are not ordinary files of reasonable size.
 */
#include "platform/color/icc_profile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/color/profile_base.h"
#include "tests/platform/color/color_fixtures.h"
#include "tests/support/temp_dir.h"

namespace {

// Builds the number from single bytes, highest first, so the result does not depend on the byte
// order of the host. Each high byte is widened to DWORD before its shift, which keeps a set top
// bit out of a signed int.
DWORD BigAt(const BYTE* p) { return DWORD(p[0]) << 24 | DWORD(p[1]) << 16 | DWORD(p[2]) << 8 | p[3]; }

// The reverse of BigAt: i = 0 writes the top byte with a shift of 24, i = 3 the lowest with a
// shift of 0. The four bytes must already exist, as nothing is appended.
void PutBig(std::string& bytes, size_t at, DWORD v) {
    for (int i = 0; i < 4; ++i) bytes[at + size_t(i)] = char(v >> (24 - 8 * i));
}

TEST(IccSwap, HeaderAndTagTableRoundTrip) {
    IccHeader header;
    InitEmptyHeader(&header);
    header.size = 0x01020304;
    header.deviceClass = IccSignature("prtr");
    header.dateTime[0] = 2024;
    header.attributes[0] = 0xAABBCCDD;
    // A negative number shows that signed fields survive the swap in both directions.
    header.illuminant[2] = -5;
    header.reserved[3] = 0x77;
    IccHeader swapped = header;
    SwapHeader(&swapped);
    const BYTE* raw = reinterpret_cast<const BYTE*>(&swapped);
    EXPECT_EQ(BigAt(raw + 0), 0x01020304u);
    // In file order a signature reads as its four letters, so it can be compared as text.
    EXPECT_EQ(std::memcmp(raw + 12, "prtr", 4), 0);
    EXPECT_EQ(std::memcmp(raw + 36, "acsp", 4), 0);
    // 2024 is 0x07E8, so the file holds 0x07 and then 0xE8: date parts are swapped as 16-bit
    // numbers, not in pairs as 32-bit ones.
    EXPECT_EQ(raw[24], 2024 >> 8);
    EXPECT_EQ(raw[25], 2024 & 0xFF);
    // This value, the acsp signature and the illuminant's X of 0xF6D6 were not set above; they
    // come from InitEmptyHeader.
    EXPECT_EQ(BigAt(raw + 8), 0x02000000u);
    EXPECT_EQ(BigAt(raw + 68), 0xF6D6u);
    EXPECT_EQ(raw[87], 0x77);  // reserved bytes stay as they are
    // The swap is its own inverse, so a second call must restore every byte of the header.
    SwapHeader(&swapped);
    EXPECT_EQ(std::memcmp(&swapped, &header, sizeof header), 0);

    IccTagEntry entries[2] = {{IccSignature("desc"), 144, 99}, {IccSignature("A2B0"), 244, 0x10203}};
    IccTagEntry copy[2];
    std::memcpy(copy, entries, sizeof entries);
    SwapTagTable(copy, 2);
    const BYTE* table = reinterpret_cast<const BYTE*>(copy);
    // Entries are 12 bytes long, so the second starts at 12 and its size field, after signature
    // and offset, lies at 12 + 8 = 20.
    EXPECT_EQ(std::memcmp(table + 12, "A2B0", 4), 0);
    EXPECT_EQ(BigAt(table + 20), 0x10203u);
    SwapTagTable(copy, 2);
    EXPECT_EQ(std::memcmp(copy, entries, sizeof entries), 0);
}

// Host-order elements of the types the writer uses, with one number whose file bytes are checked.
struct ElementCase {
    const char* type;
    std::vector<BYTE> body;  // after type and reserved bytes, host order
    // Counted from the start of the whole element, so the eight bytes of type and reserved space
    // are included.
    size_t checkAt;          // offset of a 32-bit (or 16-bit) number to look at in file order
    DWORD fileValue;
    int width;
};

// Puts the type signature in host order and four zero bytes in front of the body, which is the
// layout SwapTagData works on.
std::vector<BYTE> Element(const char* type, const std::vector<BYTE>& body) {
    std::vector<BYTE> e(8 + body.size(), 0);
    // IccSignature takes an array of five chars, so the pointer is viewed as one. That holds only
    // for type names of exactly four characters plus the terminator.
    const DWORD t = IccSignature(reinterpret_cast<const char(&)[5]>(*type));
    std::memcpy(e.data(), &t, 4);
    std::copy(body.begin(), body.end(), e.begin() + 8);
    return e;
}

// Adds the bytes of the value as they lie in memory, without alignment padding, so the width of T
// decides the layout. That is why the callers name the type explicitly.
template <class T>
void Append(std::vector<BYTE>& bytes, T v) {
    const BYTE* p = reinterpret_cast<const BYTE*>(&v);
    bytes.insert(bytes.end(), p, p + sizeof v);
}

TEST(IccSwap, TagElementsByType) {
    std::vector<ElementCase> cases;
    {
        std::vector<BYTE> b = {'h', 'i', 0, 0};
        cases.push_back({"text", b, 8, DWORD('h') << 24 | DWORD('i') << 16, 4});
    }
    {
        std::vector<BYTE> b;
        Append<DWORD>(b, 8);
        // The array is filled up with zeros after Hello, so its eight bytes match the count of 8
        // written before it.
        const char text[8] = "Hello";
        b.insert(b.end(), text, text + 8);
        Append<DWORD>(b, 0);
        Append<DWORD>(b, 1);
        // This 16-bit character lies at 8 + 4 + 8 + 4 + 4 = 28 in the element. It becomes 00 41 in
        // the file, followed by two zero bytes, hence 0x00410000.
        Append<WORD>(b, 0x41);
        Append<WORD>(b, 0);
        b.resize(b.size() + 3 + 67, 0);
        cases.push_back({"desc", b, 28, 0x00410000, 4});
    }
    {
        std::vector<BYTE> b;
        Append<DWORD>(b, 2);
        cases.push_back({"ui32", b, 8, 2, 4});
    }
    {
        std::vector<BYTE> b;
        Append<LONG>(b, 0xF6D6);
        Append<LONG>(b, 0x10000);
        Append<LONG>(b, 0xD32D);
        // X is at 8 and Y at 12, so offset 16 looks at Z, the last of the three numbers.
        cases.push_back({"XYZ ", b, 16, 0xD32D, 4});
    }
    {
        std::vector<BYTE> b;
        Append<DWORD>(b, 3);
        Append<WORD>(b, 0);
        // The count is at 8 and the entries start at 12, so offset 14 covers the second and third
        // entries, 80 00 and FF FF. Swapping them as one 32-bit number would exchange the two.
        Append<WORD>(b, 32768);
        Append<WORD>(b, 65535);
        Append<WORD>(b, 0);
        cases.push_back({"curv", b, 14, 0x80000000u | 0xFFFF, 4});
    }
    {
        // Three inputs, three outputs and a grid of 2 give 8 points of 3 bytes between two sets of
        // 256-byte tables. Only the matrix, which starts at 12, holds numbers wider than a byte.
        std::vector<BYTE> b = {3, 3, 2, 0};
        Append<LONG>(b, 0x10000);
        b.resize(b.size() + 32 + 3 * 256 + 8 * 3 + 3 * 256, 9);
        cases.push_back({"mft1", b, 12, 0x10000, 4});
    }
    {
        std::vector<BYTE> b = {1, 1, 2, 0};
        b.resize(b.size() + 36, 0);
        Append<WORD>(b, 2);
        Append<WORD>(b, 2);
        // The six words are two input entries, two grid values and two output entries. They start
        // at 8 + 4 + 36 + 4 = 52, so offset 54 sees 0x1234 and 5.
        for (WORD v : {WORD(0), WORD(0x1234), WORD(5), WORD(6), WORD(7), WORD(8)}) Append<WORD>(b, v);
        cases.push_back({"mft2", b, 54, 0x12340005, 4});
    }
    {
        std::vector<BYTE> b = {1, 2, 3, 4, 5, 6, 7, 8};  // an unknown type keeps its body in file order
        cases.push_back({"mluc", b, 8, 0x01020304, 4});
    }
    for (const ElementCase& c : cases) {
        std::vector<BYTE> host = Element(c.type, c.body);
        std::vector<BYTE> file = host;
        // The element goes to file order and back in the same buffer, and host keeps the original
        // for the final comparison.
        ASSERT_TRUE(SwapTagData(file.data(), file.size(), ICC_TO_FILE)) << c.type;
        EXPECT_EQ(std::memcmp(file.data(), c.type, 4), 0) << c.type;
        EXPECT_EQ(BigAt(&file[c.checkAt]), c.fileValue) << c.type;
        ASSERT_TRUE(SwapTagData(file.data(), file.size(), ICC_TO_HOST)) << c.type;
        EXPECT_EQ(file, host) << c.type;
    }
}

TEST(IccSwap, RefusesElementsShorterThanTheirCounts) {
    std::vector<BYTE> curve;
    Append<DWORD>(curve, 100);  // 100 entries announced, 2 present
    Append<DWORD>(curve, 0);
    std::vector<BYTE> desc;
    // The body ends right after this count, so none of the 1000 announced characters is present.
    Append<DWORD>(desc, 1000);
    // One input, one output and 200 grid points with two entries per table would need 2 + 200 + 2
    // words after the counts; there are none.
    std::vector<BYTE> lut16 = {1, 1, 200, 0};
    lut16.resize(lut16.size() + 36, 0);
    Append<WORD>(lut16, 2);
    Append<WORD>(lut16, 2);
    for (auto [type, body] : {std::pair{"curv", curve}, std::pair{"desc", desc}, std::pair{"mft2", lut16}}) {
        std::vector<BYTE> e = Element(type, body);
        const std::vector<BYTE> before = e;
        EXPECT_FALSE(SwapTagData(e.data(), e.size(), ICC_TO_FILE)) << type;
        // A refusal must leave the element unchanged, because a partly swapped one would be valid
        // in neither byte order.
        EXPECT_EQ(e, before) << type;
    }
    // Six bytes cannot even hold the type and the reserved bytes, which take eight.
    BYTE tiny[6] = {};
    EXPECT_FALSE(SwapTagData(tiny, sizeof tiny, ICC_TO_HOST));
}

class IccFileTest : public ::testing::Test {
protected:
    // Must stay declared before the two paths: members are initialised in order of declaration,
    // and both paths are made from dir.
    TempDir dir;
    std::string printer = dir.file("printer.icc");
    std::string srgb = dir.file("srgb.icc");
    void SetUp() override {
        WriteCmykPrinterProfile(printer);
        WriteSrgbProfile(srgb);
    }
};

TEST_F(IccFileTest, ReadsHeaderTableAndDescriptions) {
    CIccProfile profile;
    ASSERT_TRUE(profile.ReadFile(printer.c_str()));
    EXPECT_EQ(profile.Header().deviceClass, IccSignature("prtr"));
    EXPECT_EQ(profile.Header().colorSpace, IccSignature("CMYK"));
    EXPECT_EQ(profile.Header().pcs, IccSignature("Lab "));
    EXPECT_EQ(profile.Header().size, ReadWholeFile(printer).size());
    ASSERT_GE(profile.FindTag(IccSignature("A2B0")), 0);
    EXPECT_EQ(profile.FindTag(IccSignature("gamt")), -1);
    std::vector<BYTE> element;
    ASSERT_TRUE(profile.GetTagData(IccSignature("wtpt"), &element));
    // The number is taken straight from memory, so this check also shows that GetTagData hands out
    // elements in host order.
    LONG x;
    std::memcpy(&x, &element[8], 4);
    EXPECT_NEAR(x, 0xF6D6, 2);
    ASSERT_TRUE(profile.GetTagData(IccSignature("desc"), &element));
    EXPECT_EQ(IccDescriptionText(element), "Test CMYK printer");

    CIccProfile v4;
    ASSERT_TRUE(v4.ReadFile(srgb.c_str()));
    ASSERT_TRUE(v4.GetTagData(IccSignature("desc"), &element));
    EXPECT_NE(IccDescriptionText(element).Find("sRGB"), -1);  // a multi-localised text

    CProfileBase base(4, IccSignature("CMYK"));
    EXPECT_TRUE(base.LoadIccFile(printer.c_str()));
    EXPECT_EQ(base.GetError(), 0);
    EXPECT_EQ(base.GetPath(), printer.c_str());
    EXPECT_EQ(base.GetProfileClass(), IccSignature("prtr"));
    EXPECT_EQ(base.GetColorSpace(), IccSignature("CMYK"));
    EXPECT_EQ(base.GetDescription(), "Test CMYK printer");
    EXPECT_EQ(base.GetChannels(), 4);
    // None drops the path and the colour space of the loaded file, while the signature given to
    // the constructor stays.
    base.None();
    EXPECT_TRUE(base.GetPath().IsEmpty());
    EXPECT_EQ(base.GetColorSpace(), 0u);
    EXPECT_EQ(base.GetSignature(), IccSignature("CMYK"));
}

TEST_F(IccFileTest, DamagedProfilesFailCleanly) {
    const std::string good = ReadWholeFile(printer);
    ASSERT_GT(good.size(), 300u);
    // The count follows the 128-byte header, and the entries start at 132 with signature, offset
    // and size of four bytes each. More than two tags are required because the cases below change
    // the second and third entries.
    const DWORD count = BigAt(reinterpret_cast<const BYTE*>(good.data()) + 128);
    ASSERT_GT(count, 2u);
    struct Case {
        const char* name;
        std::string bytes;
    };
    std::vector<Case> cases;
    cases.push_back({"truncated", good.substr(0, good.size() / 2)});
    // One byte short of the 132 that the header and the tag count need.
    cases.push_back({"header only", good.substr(0, 131)});
    cases.push_back({"empty", ""});
    std::string bytes = good;
    // Only four bytes remain after this offset, fewer than the eight that begin any element.
    PutBig(bytes, 132 + 12 * 1 + 4, DWORD(good.size() - 4));  // second tag's offset near the end
    cases.push_back({"tag offset past the end", bytes});
    bytes = good;
    // In 32 bits an offset of 0x200 plus this size gives 0x1F0, which would look like an end
    // inside the file, so the sum alone cannot be the test.
    PutBig(bytes, 132 + 12 * 2 + 8, 0xFFFFFFF0u);  // third tag's size wraps the offset
    cases.push_back({"tag size too large", bytes});
    bytes = good;
    // At 12 bytes per entry this count would mean a table of 3 GiB.
    PutBig(bytes, 128, 0x10000000u);
    cases.push_back({"count too large", bytes});
    bytes = good;
    PutBig(bytes, 0, DWORD(good.size() + 1));
    cases.push_back({"declared size past the file", bytes});
    bytes = good;
    bytes[36] = 'x';
    cases.push_back({"no acsp", bytes});
    bytes = good;
    PutBig(bytes, 132 + 4, 20);  // first tag inside the header
    cases.push_back({"tag inside the header", bytes});

    for (const Case& c : cases) {
        const std::string path = dir.file("damaged.icc");
        WriteWholeFile(path, c.bytes);
        CIccProfile profile;
        EXPECT_FALSE(profile.ReadFile(path.c_str())) << c.name;
        // After a failure no tags are left, and CProfileBase reports the error with an empty path.
        EXPECT_EQ(profile.GetCount(), 0u) << c.name;
        CProfileBase base;
        EXPECT_FALSE(base.LoadIccFile(path.c_str())) << c.name;
        EXPECT_EQ(base.GetError(), ICC_ERROR_LOAD) << c.name;
        EXPECT_TRUE(base.GetPath().IsEmpty()) << c.name;
    }
    CProfileBase missing;
    EXPECT_FALSE(missing.LoadIccFile(dir.file("none.icc").c_str()));
    EXPECT_EQ(missing.GetError(), ICC_ERROR_LOAD);
}

}  // namespace

// A profile is read up to the size its header declares, from a regular file within the limit only; a
// folder (an empty monitor profile setting names the profile folder), a FIFO and a huge file fail at once.
TEST_F(IccFileTest, ReadsOnlyWhatTheHeaderDeclaresFromRegularFiles) {
    const std::string good = ReadWholeFile(printer);
    const std::string padded = dir.file("padded.icc");
    WriteWholeFile(padded, good + std::string(4096, '\0'));
    CIccProfile profile;
    ASSERT_TRUE(profile.ReadFile(padded.c_str()));
    // The 4096 zero bytes after the declared size are not kept.
    EXPECT_EQ(profile.FileBytes().size(), good.size());

    const std::string folder = dir.file("profiles"), fifo = dir.file("fifo.icc"), huge = dir.file("huge.icc");
    std::filesystem::create_directories(folder);
    // Opening a FIFO for reading normally blocks until a writer appears, and none does here, so a
    // plain open would hang the test.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    WriteWholeFile(huge, good);
    // The start of the file is still the good profile, so its size of 2 GiB is the only reason to
    // refuse it.
    std::filesystem::resize_file(huge, std::uintmax_t(2) << 30);
    for (const std::string& path : {folder, fifo, huge}) {
        EXPECT_FALSE(profile.ReadFile(path.c_str())) << path;
        CProfileBase base;
        EXPECT_FALSE(base.LoadIccFile(path.c_str())) << path;
        EXPECT_EQ(base.GetError(), ICC_ERROR_LOAD) << path;
    }
}
