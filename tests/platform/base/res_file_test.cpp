/*
 * Builds .res bundles in memory and checks how CResFile loads and searches them, how
 * CResourceChain asks several bundles in turn, and how bundle names and format strings are
 * resolved. A bundle starts with NewResFile, then AppendResEntry adds its entries; string
 * resources get their data from StringBlock. The bytes go through LoadBytes before a file is
 * searched or added to a chain, and the order of the Add calls decides which bundle answers first.
 */
#include "platform/base/res_chain.h"
#include "platform/base/res_file.h"
#include "platform/base/res_format.h"
#include "platform/base/res_string_table.h"
#include "tests/platform/base/res_fixture.h"

#include <gtest/gtest.h>

namespace {

// Writes all 16 slots in order, each as a count of UTF-16 units and then the units without a
// terminator. Slots not given become a zero count. The index is the string id modulo 16 and must
// stay below 16, since it goes straight into the array.
std::string StringBlock(std::initializer_list<std::pair<unsigned, std::string>> strings) {
    std::string texts[16];
    for (auto& [index, text] : strings) texts[index] = text;
    ResBytesWriter w;
    for (auto& t : texts) {
        w.U16(uint32_t(t.size()));
        for (unsigned char c : t) w.U16(c);
    }
    return w.Str();
}

}  // namespace

TEST(ResFile, FindsEntriesByOrdinalAndByNameWithoutCase) {
    ResBytesWriter file = NewResFile();
    AppendResEntry(file, 10, "", 7, "", "abc");
    AppendResEntry(file, 0, "MFT", 0, "RGBTOCMYK", "table");
    AppendResEntry(file, 0, "MFT", 0, "RGBTOCMYK", "german", 0x0407);
    CResFile res;
    CString error;
    ASSERT_TRUE(res.LoadBytes(file.Str(), &error)) << error.c_str();
    // The empty entry at the start of the file is not counted.
    ASSERT_EQ(res.Entries().size(), 3u);

    // The text "#7" stands for the ordinal 7, so it finds the entry written with a number.
    const CResEntry* e = res.Find(CResId(RT_RCDATA), CResId("#7"));
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(res.Data(*e).data()), e->size), "abc");
    // Two entries share this type and name. Without a language the one of 0x0409, also the first
    // written, is found: "table" has 5 bytes, "german" has 6.
    e = res.Find(CResId("mft"), CResId("RgbToCmyk"));
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->size, 5u);
    e = res.Find(CResId("mft"), CResId("rgbtocmyk"), 0x0407);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->size, 6u);
    EXPECT_EQ(res.Find(CResId("mft"), CResId("labtorgb")), nullptr);
    EXPECT_EQ(res.Find(CResId(RT_RCDATA), CResId(8)), nullptr);
}

TEST(ResFile, RefusesDamagedFiles) {
    ResBytesWriter good = NewResFile();
    AppendResEntry(good, 10, "", 7, "", "abcdefgh");
    CResFile res;
    // Every cut inside the last entry's header or data is refused, never read past.
    ASSERT_TRUE(res.LoadBytes(good.Str()));
    // The empty first entry takes 32 bytes, so 33 is the first length that holds a piece of the
    // second. Its 8 data bytes need no padding, so even the longest cut loses real data.
    for (size_t cut = 33; cut < good.Size(); ++cut)
        EXPECT_FALSE(res.LoadBytes(good.Str().substr(0, cut))) << "cut at " << cut;
    // A header size that points past the file, and one too small to hold the fixed fields.
    std::string bad = good.Str();
    // The second entry's header size is at offset 36; setting its third byte makes it more than 8
    // million.
    bad[38] = char(0x7F);
    EXPECT_FALSE(res.LoadBytes(bad));
    bad = good.Str();
    // A header size of 8 covers no more than the two size fields.
    bad[36] = 8;
    CString error;
    EXPECT_FALSE(res.LoadBytes(bad, &error));
    EXPECT_FALSE(error.IsEmpty());
    EXPECT_FALSE(res.LoadFile("/nonexistent/bundle.res", &error));
}

TEST(ResChain, FirstBundleThatHoldsAResourceAnswers) {
    ResBytesWriter lang = NewResFile();
    // 20513 % 16 is 1 and 20514 % 16 is 2, and both ids lie in the same block.
    AppendResEntry(lang, RT_STRING, "", StringBlockOf(20513), "", StringBlock({{20513 % 16, "bytes"}}));
    ResBytesWriter oem = NewResFile();
    AppendResEntry(oem, RT_STRING, "", StringBlockOf(20513), "",
                   StringBlock({{20513 % 16, "ignored"}, {20514 % 16, "%1 dpi"}}));
    AppendResEntry(oem, RT_BITMAP, "", 2200, "", "splash");
    auto a = std::make_shared<CResFile>();
    auto b = std::make_shared<CResFile>();
    ASSERT_TRUE(a->LoadBytes(lang.Str()));
    ASSERT_TRUE(b->LoadBytes(oem.Str()));
    CResourceChain chain;
    chain.Add(a);
    chain.Add(b);

    CString s;
    EXPECT_TRUE(chain.LoadString(20513, s));
    EXPECT_EQ(s, "bytes");
    // The language bundle's block lacks 20514: the OEM bundle answers.
    EXPECT_TRUE(chain.LoadString(20514, s));
    EXPECT_EQ(s, "%1 dpi");
    // Both bundles hold the block, but slot 3 is empty in each: an empty string counts as not
    // found, and the text left from the call before is cleared.
    EXPECT_FALSE(chain.LoadString(20515, s));
    EXPECT_TRUE(s.IsEmpty());
    EXPECT_EQ(chain.Find(CResId(RT_BITMAP), CResId(2200)).bundle, b.get());
    EXPECT_FALSE(chain.Find(CResId(RT_BITMAP), CResId(2201)));
}

TEST(ResChain, BundleNamesResolveToBundleFiles) {
    // A bare name is lower-cased and placed in the folder; a name with a path keeps its folder and
    // case, and just its last extension is replaced.
    EXPECT_EQ(ResolveBundlePath("QvUi7.dll", "/opt/c/resources"), "/opt/c/resources/qvui7.res");
    EXPECT_EQ(ResolveBundlePath("VaZid.DLL", "res"), "res/vazid.res");
    EXPECT_EQ(ResolveBundlePath("huel7", "res"), "res/huel7.res");
    EXPECT_EQ(ResolveBundlePath("/home/u/My.Res.dll", "res"), "/home/u/My.Res.res");
}

TEST(ResFormat, InsertsReplacePercentDigitsOnly) {
    struct Case { const char* format; const char* expected; } cases[] = {
        {"Please enter a number from %1 to %2.", "Please enter a number from 10 to 20."},
        {"%2 before %1", "20 before 10"},
        {"100%% and %d stay", "100%% and %d stay"},
        {"missing %3 insert", "missing  insert"},
        {"trailing %", "trailing %"},
    };
    // Two inserts are given, so %3 has no value and becomes empty text.
    for (const Case& c : cases)
        EXPECT_EQ(AfxFormatStrings(c.format, {CString("10"), CString("20")}), c.expected) << c.format;
}
