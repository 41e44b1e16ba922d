/*
 * Checks the ICC profile writer and reader: header, tag table, element layout, shared tags and the
 * refusal of damaged files. The tests set a header, add tags, store the profile to bytes and then
 * look at fixed offsets, load the bytes again or hand them to lcms2 and an outside dump tool as
 * independent readers. Offsets follow from 128 header bytes, a 4-byte tag count and 12 bytes for
 * each table entry. Lookup tables come from a source with a known pattern, so every grid node has
 * a predictable result.
 */
#include "profiler/engine/icc_profile_gen.h"

#include <gtest/gtest.h>
#include <lcms2.h>

#include <cstring>
#include <string>
#include <vector>

#include "profiler/engine/lut_source.h"
#include "tests/profiler/engine/engine_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr DWORD kTqz1 = IccSignature("Tqz1");
constexpr DWORD kTqz2 = IccSignature("Tqz2");
constexpr DWORD kA2B0 = IccSignature("A2B0");
constexpr DWORD kA2B1 = IccSignature("A2B1");
constexpr DWORD kA2B2 = IccSignature("A2B2");

// 3 inputs, 3 outputs on n points: grid bytes from a fixed pattern, output tables inverted
// (255 − v), input tables identity.
class PatternSource : public CGridLutSource {
public:
    // The default stop index lies beyond any grid used here, so the source runs to its end unless
    // a test sets a smaller one.
    explicit PatternSource(int n, uint32_t stopAt = 0xFFFFFFFF) : CGridLutSource(3, n), m_stopAt(stopAt) {}
    // The factor 37 is odd, so the 125 nodes of a 5-point grid get different bytes within one
    // output channel, and a node read from the wrong place is noticed. Index 2 on output 0 gives 2
    // · 37 + 11 = 85.
    static BYTE Pattern(uint32_t index, int out) { return BYTE((index * 37 + uint32_t(out) * 91 + 11) % 256); }
    bool GridPoint8(uint32_t index, BYTE* out) override {
        if (index >= m_stopAt) return false;
        for (int o = 0; o < 3; ++o) out[o] = Pattern(index, o);
        return true;
    }
    unsigned OutputValue(int index, int) const override { return 255u - unsigned(index); }

private:
    uint32_t m_stopAt;
};

void InitProfile(CIccProfileGen& gen) {
    gen.DeleteContents();
    gen.SetHeader(IccSignature("scnr"), IccSignature("RGB "), IccSignature("Lab "), 0);
}

// A profile of every kind of tag the writer makes, with a shared pair.
void FillProfile(CIccProfileGen& gen) {
    // Other tests rely on the order of these calls. It gives desc entry 0, rTRC entry 4, A2B0
    // entry 6, the two shared tags entries 7 and 8, and ten entries in total.
    gen.SetDescTag("Calderine test");
    gen.SetTextTag(IccSignature("cprt"), "Copyright Tarnwick");
    gen.SetTextTag(kTqz1, "Glossy paper");
    gen.SetXyzTag(IccSignature("wtpt"), 0xF6D6, 0x10000, 0xD32D);
    gen.SetCurveTag(IccSignature("rTRC"), 0x23333, 256);
    gen.SetCurveTag(IccSignature("gTRC"), 0x20000, 1);
    PatternSource source(5);
    gen.SetLut8Tag(kA2B0, source);
    gen.ShareTag(kA2B1, kA2B0);
    // A2B2 is shared with a tag that is itself shared, so the chain has to lead back to the data
    // of A2B0.
    gen.ShareTag(kA2B2, kA2B1);
    gen.AddTqz2Tag();
}

cmsHPROFILE OpenWithLcms(const std::vector<BYTE>& bytes) {
    // In read mode lcms2 keeps its own copy of the memory, so callers may pass a temporary vector.
    return cmsOpenProfileFromMem(bytes.data(), cmsUInt32Number(bytes.size()));
}

std::vector<BYTE> RawTag(cmsHPROFILE profile, DWORD signature) {
    // Without a buffer the call only returns the size of the tag. A missing tag gives 0 and ends
    // as an empty vector.
    const cmsInt32Number size = cmsReadRawTag(profile, cmsTagSignature(signature), nullptr, 0);
    std::vector<BYTE> raw(size > 0 ? size_t(size) : 0);
    if (size > 0) cmsReadRawTag(profile, cmsTagSignature(signature), raw.data(), cmsUInt32Number(size));
    return raw;
}

// lcms2's evaluation of a lut tag at every grid node of a 5-point PatternSource.
void ExpectPatternThroughLcms(cmsHPROFILE profile, DWORD signature) {
    // The pipeline belongs to the profile: it must not be freed here and must not be used once the
    // profile is closed.
    auto* pipeline = static_cast<cmsPipeline*>(cmsReadTag(profile, cmsTagSignature(signature)));
    ASSERT_NE(pipeline, nullptr);
    for (uint32_t index = 0; index < 125; ++index) {
        // The index is 25a + 5b + c with the first input running slowest. Index 62 is node (2, 2,
        // 2), and each of its inputs is 2 · 65535 / 4 = 32767.
        const cmsUInt16Number in[3] = {cmsUInt16Number((index / 25) * 65535 / 4),
                                       cmsUInt16Number((index / 5 % 5) * 65535 / 4),
                                       cmsUInt16Number((index % 5) * 65535 / 4)};
        cmsUInt16Number out[3];
        cmsPipelineEval16(in, out, pipeline);
        // An 8-bit value v appears as v · 257 in 16 bits. Adding 128 before dividing rounds to the
        // nearest byte, which absorbs the small error from the truncated node positions. The
        // output tables invert, hence 255 minus the pattern.
        for (int o = 0; o < 3; ++o) EXPECT_EQ((out[o] + 128) / 257, 255 - PatternSource::Pattern(index, o)) << index;
    }
}

TEST(IccProfileGen, ProfileWithOnlyTqz2) {
    CIccProfileGen gen;
    InitProfile(gen);
    gen.AddTqz2Tag();
    gen.AddTqz2Tag();  // once only
    const std::vector<BYTE> bytes = StoreBytes(gen);
    // 128 + 4 + 12 bytes of header and table put the element at 144, and its 12 bytes end the file
    // at 156.
    ASSERT_EQ(bytes.size(), 156u);
    EXPECT_EQ(BigEndianAt(bytes, 0), 156u);
    EXPECT_EQ(BigEndianAt(bytes, 128), 1u);
    EXPECT_EQ(BigEndianAt(bytes, 132), kTqz2);
    EXPECT_EQ(BigEndianAt(bytes, 136), 144u);
    EXPECT_EQ(BigEndianAt(bytes, 140), 12u);
    EXPECT_EQ(BigEndianAt(bytes, 144), IccSignature("ui32"));
    EXPECT_EQ(BigEndianAt(bytes, 152), 2u);

    // Only adding a tag sets the size.
    gen.DeleteContents();
    gen.SetHeader(IccSignature("prtr"), IccSignature("CMYK"), IccSignature("Lab "), 1);
    // Neither emptying the profile nor setting a new header touches the size field, so it still
    // shows the value from the tag that is gone.
    EXPECT_EQ(gen.Header().size, 156u);
    EXPECT_EQ(gen.GetCount(), 0u);
}

TEST(IccProfileGen, HeaderFields) {
    CIccProfileGen gen;
    gen.SetHeader(IccSignature("prtr"), IccSignature("CMYK"), IccSignature("Lab "), 3);
    gen.AddTqz2Tag();
    const std::vector<BYTE> bytes = StoreBytes(gen);
    const struct {
        size_t at;
        DWORD value;
    } fields[] = {{4, IccSignature("KMLT")},  {8, 0x02000000},           {12, IccSignature("prtr")},
                  {16, IccSignature("CMYK")}, {20, IccSignature("Lab ")}, {36, IccSignature("acsp")},
                  {40, IccSignature("MSFT")}, {48, IccSignature("TARN")}, {64, 3},
                  {68, 0xF6D6},               {72, 0x10000},             {76, 0xD32D}};
    for (const auto& f : fields) EXPECT_EQ(BigEndianAt(bytes, f.at), f.value) << "offset " << f.at;
    // The date fields are big-endian words. Only a plausible range can be checked, since the value
    // depends on when the test runs.
    const int year = bytes[24] << 8 | bytes[25], month = bytes[26] << 8 | bytes[27];
    EXPECT_GE(year, 2024);
    EXPECT_TRUE(month >= 1 && month <= 12);
}

TEST(IccProfileGen, DescTagLayoutAndAlignment) {
    CIccProfileGen gen;
    InitProfile(gen);
    gen.SetDescTag("Hello");
    gen.SetTextTag(IccSignature("cprt"), "C");
    ASSERT_EQ(gen.GetCount(), 2u);
    // The text with its null is rounded up to a multiple of 4, so Hello takes 8 bytes, and 91
    // further bytes make 99. The element starts at 128 + 4 + 2 · 12 = 156.
    EXPECT_EQ(gen.Tag(0).size, 99u);
    EXPECT_EQ(gen.Tag(0).offset, 156u);
    // The next element starts on a 4-byte boundary; the pad byte lies outside both sizes.
    EXPECT_EQ(gen.Tag(1).offset, 256u);
    EXPECT_EQ(gen.Tag(1).size, 12u);
    const std::vector<BYTE> bytes = StoreBytes(gen);
    EXPECT_EQ(BigEndianAt(bytes, 156 + 8), 8u);  // ASCII count
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[156 + 12])), "Hello");
    EXPECT_EQ(bytes[255], 0);
    EXPECT_EQ(bytes.size(), 268u);

    // Replacing keeps the position; what follows moves.
    gen.SetDescTag("A much longer description");
    ASSERT_EQ(gen.GetCount(), 2u);
    EXPECT_EQ(gen.Tag(0).signature, IccSignature("desc"));
    // The new text has 25 characters, 26 bytes with its null, rounded up to 28. The size of 119 is
    // padded to 120, which moves the next element to 276.
    EXPECT_EQ(gen.Tag(0).size, 28u + 91u);
    EXPECT_EQ(gen.Tag(1).offset, 156u + 120u);
}

TEST(IccProfileGen, CurveEncodings) {
    const struct {
        DWORD gamma, count;
        std::vector<WORD> entries;
        DWORD size;
    } cases[] = {
        {0x20000, 1, {512}, 16},
        {0x10000, 3, {0, 32768, 65535}, 20},
        {0x10000, 0, {}, 12},
        {0x8000, 2, {0, 65535}, 16},
    };
    // A single entry holds the gamma itself in 8.8 form, so 0x20000, or 2.0, becomes 512. Longer
    // curves are sampled from 0 to 65535, with the middle value 32767.5 rounded up to 32768, and a
    // count of 0 has no entries. Sizes are 12 + 2 · count, rounded up to 4: three entries take 18
    // bytes and so 20.
    for (const auto& c : cases) {
        CIccProfileGen gen;
    InitProfile(gen);
        const BYTE* data = gen.SetCurveTag(IccSignature("kTRC"), c.gamma, c.count);
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(gen.Tag(0).size, c.size);
        DWORD count;
        // The data in memory is in the machine's byte order and can be copied straight into a
        // DWORD. The stored bytes are big-endian, as the BigEndianAt checks on them show.
        std::memcpy(&count, data + 8, 4);
        EXPECT_EQ(count, c.count);
        for (size_t i = 0; i < c.entries.size(); ++i) {
            WORD entry;
            std::memcpy(&entry, data + 12 + 2 * i, 2);
            EXPECT_EQ(entry, c.entries[i]) << "count " << c.count << " entry " << i;
        }
    }
}

TEST(IccProfileGen, SharedTagsPointAtOneElement) {
    CIccProfileGen gen;
    InitProfile(gen);
    PatternSource source(5);
    gen.SetLut8Tag(kA2B0, source);
    const size_t alone = StoreBytes(gen).size();
    gen.ShareTag(kA2B1, kA2B0);
    ASSERT_EQ(gen.GetCount(), 2u);
    EXPECT_EQ(gen.Tag(1).offset, gen.Tag(0).offset);
    EXPECT_EQ(gen.Tag(1).size, gen.Tag(0).size);
    EXPECT_EQ(gen.GetTagData(kA2B1), gen.GetTagData(kA2B0));
    EXPECT_EQ(gen.GetTagSize(kA2B1), gen.GetTagSize(kA2B0));
    // The data is written once: only the 12-byte entry is added.
    EXPECT_EQ(StoreBytes(gen).size(), alone + 12);
    EXPECT_EQ(gen.GetTagData(IccSignature("A2B9")), nullptr);
}

TEST(IccProfileGen, Lut8LayoutAndRefusedSources) {
    CIccProfileGen gen;
    InitProfile(gen);
    PatternSource source(5);
    const BYTE* data = gen.SetLut8Tag(kA2B0, source);
    ASSERT_NE(data, nullptr);
    // (g^n + 256) × m + 256 × n + 48 = 1959, rounded to 4.
    EXPECT_EQ(gen.Tag(0).size, 1960u);
    EXPECT_EQ(data[8], 3);
    EXPECT_EQ(data[9], 3);
    EXPECT_EQ(data[10], 5);
    // The input tables follow the 48 fixed bytes, 256 bytes for each input, so this is entry 200
    // of the first table.
    EXPECT_EQ(data[48 + 200], 200);  // input table 0, identity

    // Zero or one point cannot form a grid, and 256 does not fit the single byte that holds the
    // count. A refused source must not leave an entry in the tag table.
    for (int points : {0, 1, 256}) {
        PatternSource bad(points);
        EXPECT_FALSE(bad.IsValid());
        EXPECT_EQ(gen.SetLut8Tag(kA2B1, bad), nullptr) << points;
    }
    EXPECT_EQ(gen.GetCount(), 1u);
}

TEST(IccProfileGen, AbortedSourceLeavesTheRestZero) {
    CIccProfileGen gen;
    InitProfile(gen);
    PatternSource source(5, 3);
    const BYTE* data = gen.SetLut8Tag(kA2B0, source);
    ASSERT_NE(data, nullptr);
    // The grid comes after the 48 fixed bytes and three input tables of 256 bytes.
    const BYTE* grid = data + 48 + 768;
    EXPECT_EQ(grid[2 * 3], PatternSource::Pattern(2, 0));
    // The source stops before node 3, so only the first 9 grid bytes are written. The range covers
    // the rest of the grid and the 768 bytes of output tables, which stay zero too.
    for (size_t i = 3 * 3; i < 125 * 3 + 768; ++i) ASSERT_EQ(grid[i], 0) << i;
}

TEST(IccProfileGen, ProfilesReadByLcmsAndBackIdentically) {
    CIccProfileGen gen;
    InitProfile(gen);
    FillProfile(gen);
    const std::vector<BYTE> bytes = StoreBytes(gen);

    cmsHPROFILE profile = OpenWithLcms(bytes);
    ASSERT_NE(profile, nullptr);
    ExpectPatternThroughLcms(profile, kA2B0);
    ExpectPatternThroughLcms(profile, kA2B2);
    char text[64] = {};
    cmsGetProfileInfoASCII(profile, cmsInfoDescription, "en", "US", text, sizeof text);
    EXPECT_STREQ(text, "Calderine test");
    auto* curve = static_cast<cmsToneCurve*>(cmsReadTag(profile, cmsSigGreenTRCTag));
    ASSERT_NE(curve, nullptr);
    EXPECT_NEAR(cmsEstimateGamma(curve, 0.01), 2.0, 0.01);
    cmsCloseProfile(profile);

    CIccProfileGen loaded;
    ASSERT_TRUE(LoadBytes(loaded, bytes));
    EXPECT_EQ(StoreBytes(loaded), bytes);
    ASSERT_EQ(loaded.GetBlockCount(), 10);
    // Sharing is not written as such in the file. The reader has to recognise it from entries that
    // point at the same element.
    EXPECT_TRUE(loaded.GetBlock(7).IsShared());
    EXPECT_TRUE(loaded.GetBlock(8).IsShared());
    ASSERT_NE(loaded.GetTagData(kA2B2), nullptr);
    EXPECT_EQ(std::memcmp(loaded.GetTagData(kA2B2), gen.GetTagData(kA2B0), gen.GetTagSize(kA2B0)), 0);
}

TEST(IccProfileGen, SharedTagFollowsItsTargetWhenAnEarlierTagChanges) {
    CIccProfileGen gen;
    InitProfile(gen);
    gen.SetTextTag(kTqz1, "Matt");
    PatternSource source(5);
    gen.SetLut8Tag(kA2B0, source);
    gen.ShareTag(kA2B1, kA2B0);
    // The longer text belongs to the first tag and pushes the lookup table back. The shared entry
    // must receive the new offset as well, or it would point into the wrong data.
    gen.SetTextTag(kTqz1, "A media record name that is a good deal longer");
    EXPECT_EQ(gen.Tag(2).offset, gen.Tag(1).offset);

    cmsHPROFILE profile = OpenWithLcms(StoreBytes(gen));
    ASSERT_NE(profile, nullptr);
    const std::vector<BYTE> a2b0 = RawTag(profile, kA2B0);
    EXPECT_FALSE(a2b0.empty());
    EXPECT_EQ(RawTag(profile, kA2B1), a2b0);
    ExpectPatternThroughLcms(profile, kA2B1);
    cmsCloseProfile(profile);
}

TEST(IccProfileGen, DefaultPrinterProfileIsTheIdentity) {
    CIccProfileGen gen;
    gen.MakeDefaultPrinterProfile();
    ASSERT_EQ(gen.GetCount(), 1u);
    EXPECT_EQ(gen.Tag(0).signature, IccSignature("B2A0"));
    cmsHPROFILE profile = OpenWithLcms(StoreBytes(gen));
    ASSERT_NE(profile, nullptr);
    auto* pipeline = static_cast<cmsPipeline*>(cmsReadTag(profile, cmsSigBToA0Tag));
    ASSERT_NE(pipeline, nullptr);
    const cmsUInt16Number in[3] = {0, 65535, 32768};
    cmsUInt16Number out[3];
    // The inputs cover both ends and the middle, and an identity profile must return them, give or
    // take one step of rounding in the middle.
    cmsPipelineEval16(in, out, pipeline);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[1], 65535);
    EXPECT_NEAR(out[2], 32768, 1);
    cmsCloseProfile(profile);
}

TEST(IccProfileGen, IccdumpAndLcmsReadEveryKindOfProfile) {
    TempDir dir;
    CIccProfileGen full;
    InitProfile(full);
    FillProfile(full);
    CIccProfileGen printer;
    printer.MakeDefaultPrinterProfile();
    CIccProfileGen tqz2;
    InitProfile(tqz2);
    tqz2.AddTqz2Tag();
    int n = 0;
    for (CIccProfileGen* gen : {&full, &printer, &tqz2}) {
        const std::string path = dir.file("p" + std::to_string(n++) + ".icm");
        ASSERT_TRUE(gen->OnSaveDocument(path.c_str()));
        std::string output;
        EXPECT_EQ(RunProgram({CALDERINE_ICCDUMP, "-v3", path}, &output), 0) << output;
        // The exit status alone is not trusted to show a complaint, so the text is searched too.
        // RunProgram joins standard output and error, so messages from either are found.
        EXPECT_EQ(output.find("Error"), std::string::npos) << output;
        EXPECT_EQ(output.find("Warning"), std::string::npos) << output;
        cmsHPROFILE profile = cmsOpenProfileFromFile(path.c_str(), "r");
        EXPECT_NE(profile, nullptr) << path;
        // The check before it does not end the test, so that the remaining profiles still run; the
        // handle can therefore be null here.
        if (profile) cmsCloseProfile(profile);
        CIccProfileGen reopened;
        ASSERT_TRUE(reopened.OnOpenDocument(path.c_str()));
        EXPECT_EQ(reopened.GetCount(), gen->GetCount());
    }
}

TEST(IccProfileGen, ReaderTakesEntriesByOffsetNotByOrder) {
    CIccProfileGen gen;
    InitProfile(gen);
    gen.SetTextTag(IccSignature("cprt"), "first");
    gen.SetTextTag(kTqz1, "second, longer");
    std::vector<BYTE> bytes = StoreBytes(gen);
    // Swap the two table entries: the first listed tag now lies after the second.
    std::vector<BYTE> entry(bytes.begin() + 132, bytes.begin() + 144);
    // Table entries start at 132 and take 12 bytes each. Only the entries change places, while the
    // elements stay where they are.
    std::copy(bytes.begin() + 144, bytes.begin() + 156, bytes.begin() + 132);
    std::copy(entry.begin(), entry.end(), bytes.begin() + 144);

    CIccProfileGen loaded;
    ASSERT_TRUE(LoadBytes(loaded, bytes));
    ASSERT_EQ(loaded.GetBlockCount(), 2);
    // An entry whose offset is lower than that of the entry before it must not be taken for a
    // shared one.
    EXPECT_FALSE(loaded.GetBlock(0).IsShared());
    EXPECT_FALSE(loaded.GetBlock(1).IsShared());
    EXPECT_STREQ(reinterpret_cast<const char*>(loaded.GetTagData(kTqz1) + 8), "second, longer");
    EXPECT_STREQ(reinterpret_cast<const char*>(loaded.GetTagData(IccSignature("cprt")) + 8), "first");
    EXPECT_EQ(StoreBytes(loaded), bytes);

    // After a change the tags are laid out again and still read back.
    loaded.SetDescTag("x");
    cmsHPROFILE profile = OpenWithLcms(StoreBytes(loaded));
    ASSERT_NE(profile, nullptr);
    const std::vector<BYTE> tqz1 = RawTag(profile, kTqz1);
    // 8 bytes of type and reserved space plus 14 characters and the null make 23, so the string
    // comparison below stays inside the buffer.
    ASSERT_GE(tqz1.size(), 23u);
    EXPECT_STREQ(reinterpret_cast<const char*>(tqz1.data() + 8), "second, longer");
    cmsCloseProfile(profile);
}

TEST(IccProfileGen, DamagedFilesAreRefusedAndChangeNothing) {
    CIccProfileGen gen;
    InitProfile(gen);
    FillProfile(gen);
    const std::vector<BYTE> good = StoreBytes(gen);
    // The value sits in the offset field, 4 bytes into table entry 4. The two lines below do the
    // same for entries 0 and 6, following the order set in FillProfile.
    const size_t curveOffset = BigEndianAt(good, 132 + 12 * 4 + 4);  // rTRC
    const size_t descOffset = BigEndianAt(good, 132 + 4);
    const size_t lutOffset = BigEndianAt(good, 132 + 12 * 6 + 4);  // A2B0
    const struct {
        const char* name;
        size_t at;
        DWORD value;  // written big-endian at 'at'
        size_t truncateTo;
    } cases[] = {
        {"truncated", 0, 0, 200},
        {"size beyond the data", 0, DWORD(good.size() + 100), 0},
        {"size below the table", 0, 100, 0},
        {"huge tag count", 128, 0x10000000, 0},
        {"offset beyond the file", 132 + 4, DWORD(good.size() + 8), 0},
        {"size beyond the file", 132 + 8, 0x7FFFFFFF, 0},
        {"curve count beyond its tag", curveOffset + 8, 100000, 0},
        {"desc count beyond its tag", descOffset + 8, 5000, 0},
        {"lut8 grid beyond its tag", lutOffset + 8, 0x03030900, 0},  // 9 grid points instead of 5
    };
    for (const auto& c : cases) {
        std::vector<BYTE> bytes = good;
        // A nonzero length cuts the file, otherwise the DWORD is written over the good bytes. At
        // 200 bytes the cut falls inside the tag table, which runs to 132 + 10 · 12 = 252.
        if (c.truncateTo)
            bytes.resize(c.truncateTo);
        else
            PutBigEndian(bytes, c.at, c.value);
        CIccProfileGen loaded;
    InitProfile(loaded);
        // The profile gets a tag of its own before the load, so that a failed load can be seen to
        // leave the earlier contents in place.
        loaded.AddTqz2Tag();
        EXPECT_FALSE(LoadBytes(loaded, bytes)) << c.name;
        EXPECT_EQ(loaded.GetCount(), 1u) << c.name;
        EXPECT_NE(loaded.GetTagData(kTqz2), nullptr) << c.name;
    }
}

}  // namespace
