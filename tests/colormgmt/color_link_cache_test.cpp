/*
 * Drives the colour link cache with fake links, so creation, failure and destruction can be
 * counted without real colour profiles. A lookup either returns the link stored for the key or
 * builds one through the factory, and it counts as a use until Release gives it back. The tests
 * fix how keys compare, what happens to failed links, which unused link is trimmed and how a
 * rewritten profile file is treated. The counters are static, so the fixture resets them before
 * each test.
 */
#include "colormgmt/color_link_cache.h"

#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// Links that record what they were given; a profile whose name contains "bad" fails to add, a
// preparation with output format 0 fails.
struct FakeLinks {
    static inline int created = 0;
    static inline int destroyed = 0;
    static void Reset() { created = destroyed = 0; }
};

class FakeLink : public CMdlColorLink {
public:
    FakeLink() { ++FakeLinks::created; }
    ~FakeLink() override { ++FakeLinks::destroyed; }
    BOOL AddProfile(const char* path, int role) override {
        // The path is recorded before the result is decided, so a refused profile appears in the
        // list too.
        added.push_back(std::string(path) + "#" + std::to_string(role));
        return std::string(path).find("bad") == std::string::npos;
    }
    // Any flags other than 0 make the preparation fail, so the tests also notice if the cache
    // passes something else.
    BOOL Prepare(int, int, int outFormat, int, int flags) override { return outFormat != 0 && flags == 0; }
    void Transform(const BYTE*, BYTE*, size_t) override {}
    void TransformDisplayRow(const BYTE*, BYTE*, size_t) override {}
    std::vector<std::string> added;
};

std::unique_ptr<CMdlColorLink> MakeFake() { return std::make_unique<FakeLink>(); }

class ColorLinkCacheTest : public ::testing::Test {
protected:
    void SetUp() override { FakeLinks::Reset(); }

    // A profile file of its own per name (the cache stamps the files).
    std::string Profile(const std::string& name, const std::string& content = "profile") {
        const std::string path = (dir.path() / name).string();
        // Key calls this again for the same name, and writing the file a second time could change
        // its stamp and turn an expected hit into a miss.
        if (!std::filesystem::exists(path))
            WriteWholeFile(path, content);
        return path;
    }
    CColorLinkKey Key(const std::string& source, const std::string& printer, int outFormat = 32) {
        CColorLinkKey key;
        key.items = {{CString(Profile(source).c_str()), 1}, {CString(Profile(printer).c_str()), 2}};
        key.inFormat = 4;
        key.inChannels = 3;
        key.outFormat = outFormat;
        key.outChannels = 4;
        return key;
    }

    TempDir dir;
    CColorLinkCache cache{&MakeFake};
};

TEST_F(ColorLinkCacheTest, SameKeySharesOneLinkAddedInKeyOrder) {
    CMdlColorLink* a = cache.FindOrCreate(Key("in.icc", "out.icc"));
    CMdlColorLink* b = cache.FindOrCreate(Key("in.icc", "out.icc"));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    EXPECT_EQ(FakeLinks::created, 1);
    // Index 0 is the newest entry, and both requests count as uses of it.
    EXPECT_EQ(cache.GetUseCount(0), 2);
    // The cast holds because MakeFake is the factory this cache was given.
    const auto& added = static_cast<FakeLink*>(a)->added;
    ASSERT_EQ(added.size(), 2u);
    EXPECT_EQ(added[0], Profile("in.icc") + "#1");
    EXPECT_EQ(added[1], Profile("out.icc") + "#2");
    cache.Release(a);
    cache.Release(b);
    EXPECT_EQ(cache.GetUseCount(0), 0);
    cache.Release(a);  // one release too many stays at 0
    EXPECT_EQ(cache.GetUseCount(0), 0);
}

TEST_F(ColorLinkCacheTest, KeysDifferingInAnyPartGetTheirOwnLinks) {
    CColorLinkKey base = Key("in.icc", "out.icc");
    std::vector<CColorLinkKey> variants(5, base);
    // The differently spelled name gets a file of its own, so two existing profiles are compared
    // and not a missing one.
    variants[0].items[1].path = Profile("OUT.icc").c_str();  // case matters on this system
    variants[1].items[1].role = 4;
    variants[2].outChannels = 6;
    variants[3].inFormat = 8192;
    variants[4].items.pop_back();
    ASSERT_NE(cache.FindOrCreate(base), nullptr);
    for (const CColorLinkKey& key : variants)
        EXPECT_NE(cache.FindOrCreate(key), nullptr);
    // One link for the base key and one for each of the five variants.
    EXPECT_EQ(FakeLinks::created, 6);
}

TEST_F(ColorLinkCacheTest, FailedLinksAreNotCached) {
    EXPECT_EQ(cache.FindOrCreate(Key("bad.icc", "out.icc")), nullptr);
    // Output format 0 lets both profiles be added and fails only in Prepare, the second way a link
    // can fail.
    EXPECT_EQ(cache.FindOrCreate(Key("in.icc", "out.icc", 0)), nullptr);
    EXPECT_EQ(cache.GetCount(), 0u);
    // Both half-built links must be destroyed, although no caller ever received a pointer to them.
    EXPECT_EQ(FakeLinks::destroyed, 2);
}

TEST_F(ColorLinkCacheTest, SevenPairsInARowKeepTheFirstFiveAndTheSeventh) {
    std::vector<CColorLinkKey> keys;
    for (int i = 1; i <= 7; ++i) {
        keys.push_back(Key("in" + std::to_string(i) + ".icc", "out.icc"));
        // Released at once, so every entry is unused and could be trimmed.
        cache.Release(cache.FindOrCreate(keys.back()));
    }
    ASSERT_EQ(cache.GetCount(), 6u);
    // Six unused links fit. The seventh insert takes out the newest unused one, in6, and goes to
    // the front, which leaves 7, 5, 4, 3, 2, 1.
    const int expected[] = {7, 5, 4, 3, 2, 1};  // newest first
    for (std::size_t i = 0; i < 6; ++i)
        EXPECT_EQ(cache.GetKey(i).items[0].path, CString(Profile("in" + std::to_string(expected[i]) + ".icc").c_str()));
    EXPECT_EQ(FakeLinks::destroyed, 1);
}

TEST_F(ColorLinkCacheTest, LinksInUseAreNeverTrimmed) {
    std::vector<CMdlColorLink*> held;
    for (int i = 1; i <= 8; ++i)
        held.push_back(cache.FindOrCreate(Key("in" + std::to_string(i) + ".icc", "out.icc")));
    EXPECT_EQ(cache.GetCount(), 8u);
    EXPECT_EQ(FakeLinks::destroyed, 0);

    // Once the second-newest is free, the next insert takes it out and nothing else.
    cache.Release(held[6]);
    held.push_back(cache.FindOrCreate(Key("in9.icc", "out.icc")));
    EXPECT_EQ(cache.GetCount(), 8u);
    EXPECT_EQ(FakeLinks::destroyed, 1);
    for (std::size_t i = 0; i < cache.GetCount(); ++i)
        EXPECT_NE(cache.GetKey(i).items[0].path, CString(Profile("in7.icc").c_str()));
}

// The profiler may rewrite a printer profile under the same name while prints run.
TEST_F(ColorLinkCacheTest, ARewrittenProfileGetsANewLink) {
    const CColorLinkKey key = Key("in.icc", "printer.icc");
    CMdlColorLink* first = cache.FindOrCreate(key);
    cache.Release(first);
    // The same name now holds text of a different length, while the key object is reused
    // unchanged; what differs is the file alone.
    WriteWholeFile(Profile("printer.icc"), "a new and longer profile");
    CMdlColorLink* second = cache.FindOrCreate(key);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(FakeLinks::created, 2);
    EXPECT_EQ(cache.GetUseCount(0), 1);
    // The link of the old content stays cached behind the new one with no uses.
    EXPECT_EQ(cache.GetUseCount(1), 0);
    cache.Release(second);
}

}  // namespace
