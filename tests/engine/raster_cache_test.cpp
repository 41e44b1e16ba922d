/*
 * Runs the raster cache against real files in a temporary folder and checks hits, eviction,
 * deletion and the stored index. The usual path is Find, which misses and hands out a file name,
 * then writing the raster under that name, then Add, after which the same arguments hit. Find also
 * makes room when it misses, so the eviction tests trigger it with a document not yet cached.
 * Limits and the folder are kept in an ini file shared by the cache objects of one test, while the
 * index lives in the raster folder, so a second cache object can pick up what the first recorded.
 */
#include "engine/raster_cache.h"

#include "platform/base/ini_entries.h"
#include "platform/base/ini_file.h"
#include "platform/base/tag_file.h"
#include "platform/base/temp_file_mgr.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

// Free space is whatever the test says.
class TestCache : public CRasterCache {
public:
    using CRasterCache::CRasterCache;
    // About a tebibyte, so the free space limit stays out of play until a test lowers it.
    std::int64_t freeKB = 1 << 30;
    // Mutable because MeasureFreeKB is const and still has to count its calls.
    mutable int measured = 0;

protected:
    std::int64_t MeasureFreeKB() const override {
        ++measured;
        return freeKB;
    }
};

// Gives each test a fresh folder, document and ini file, so no index or limit carries over from
// another test.
class RasterCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = dir.path() / "rasters";
        fs::create_directories(folder);
        doc = dir.file("poster.ps");
        WriteWholeFile(doc, "%!PS\n");
    }
    // Rips: a raster of kb KB under the name Find handed out.
    CString Rip(CRasterCache& cache, const std::string& source, int rotation, const char* plate, int kb) {
        CString raster;
        // Expecting a miss here matters: on a hit, raster would name an existing file and the
        // write below would overwrite it.
        EXPECT_EQ(cache.Find(source.c_str(), 2.0, 2.0, rotation, 1, plate, raster), 0);
        // Written before Add, which is told no size. Whole kilobytes keep the expected totals
        // exact.
        WriteWholeFile(raster.c_str(), std::string(size_t(kb) * 1024, 'r'));
        cache.Add(source.c_str(), 2.0, 2.0, rotation, 1, plate, raster.c_str());
        return raster;
    }

    // Must be declared before ini, whose initializer asks it for a path; members are initialized
    // in declaration order.
    TempDir dir;
    fs::path folder;
    std::string doc;
    CIniFile ini{dir.file("user.ini").c_str()};
};

TEST_F(RasterCacheTest, FindAfterAddIsAHitUnderTheSameArguments) {
    TestCache cache(&ini);
    ASSERT_EQ(cache.Open(folder.c_str()), 1);
    EXPECT_TRUE(fs::exists(folder / "Raster.mgr")) << "an empty index on first use";
    const CString raster = Rip(cache, doc, 90, "Cyan", 3);
    EXPECT_EQ(raster, CString((folder / "$1.scl").string()));

    struct Case {
        double scale;
        int rotation, key;
        const char* plate;
        int hit;
    };
    // Rotation 270 finds the raster made at 90, so rotations half a turn apart share an entry.
    // Every other argument has to match exactly, down to the case of the plate name and a scale
    // difference of 0.0000001.
    const Case cases[] = {{2.0, 90, 1, "Cyan", 1},    {2.0, 270, 1, "Cyan", 1}, {2.0, 0, 1, "Cyan", 0},
                          {2.0, 90, 2, "Cyan", 0},    {2.0, 90, 1, "cyan", 0},  {2.0000001, 90, 1, "Cyan", 0}};
    for (const Case& c : cases) {
        TestCache fresh(&ini);  // another instance reads the same index
        ASSERT_EQ(fresh.Open(folder.c_str()), 1);
        CString found;
        EXPECT_EQ(fresh.Find(doc.c_str(), c.scale, 2.0, c.rotation, c.key, c.plate, found), c.hit)
            << c.rotation << " " << c.key << " " << c.plate;
        if (c.hit) {
            EXPECT_EQ(found, raster);
        }
    }
    EXPECT_EQ(cache.GetTotalKB(), 3);

    // 180 is stored as 0.
    Rip(cache, doc, 180, "", 1);
    // Asking with rotation 0 finds the raster added with 180.
    CString found;
    EXPECT_EQ(cache.Find(doc.c_str(), 2.0, 2.0, 0, 1, "", found), 1);

    // A new modification time of the document is a miss; so is a different file of another case.
    fs::last_write_time(doc, fs::last_write_time(doc) + std::chrono::seconds(5));
    EXPECT_EQ(cache.Find(doc.c_str(), 2.0, 2.0, 90, 1, "Cyan", found), 0);
    const std::string upper = dir.file("POSTER.ps");
    WriteWholeFile(upper, "%!PS\n");
    fs::last_write_time(upper, fs::last_write_time(doc));
    EXPECT_EQ(cache.Find(upper.c_str(), 2.0, 2.0, 90, 1, "Cyan", found), 0) << "names compare exactly";
}

// Four rasters of 10 KB each make 40. With a limit of 25, the miss for the next document skips the
// pinned oldest and deletes the second and third, going 40, 30, 20, and stops there with the
// fourth still present.
TEST_F(RasterCacheTest, EvictsTheOldestUntilThereIsRoomAndKeepsThoseInUse) {
    TestCache cache(&ini);
    ASSERT_EQ(cache.Open(folder.c_str()), 1);
    std::vector<CString> rasters;
    for (int i = 0; i < 4; ++i) {
        const std::string source = dir.file("doc" + std::to_string(i) + ".ps");
        WriteWholeFile(source, "%!PS\n");
        rasters.push_back(Rip(cache, source, 0, "", 10));
    }
    EXPECT_EQ(cache.GetTotalKB(), 40);
    cache.Pin(rasters[0].c_str());  // the oldest is printing

    cache.SetMaxSpaceKB(25);
    const std::string next = dir.file("next.ps");
    WriteWholeFile(next, "%!PS\n");
    CString raster;
    EXPECT_EQ(cache.Find(next.c_str(), 1, 1, 0, 0, "", raster), 0);
    EXPECT_TRUE(fs::exists(rasters[0].c_str())) << "pinned";
    EXPECT_FALSE(fs::exists(rasters[1].c_str()));
    EXPECT_FALSE(fs::exists(rasters[2].c_str()));
    EXPECT_TRUE(fs::exists(rasters[3].c_str()));
    EXPECT_EQ(cache.GetTotalKB(), 20);
    EXPECT_EQ(cache.GetEntries().size(), 2u);

    // A full drive evicts everything it may, measuring again after each deletion.
    cache.SetMaxSpaceKB(0);
    cache.SetMinFreeKB(100);
    // The reported free space does not rise when files are deleted, so the demand for 100 KB is
    // never met and eviction runs until just the pinned raster is left.
    cache.freeKB = 10;
    // Reset so that the count covers the next Find alone; at least two measurements mean it looked
    // again after deleting.
    cache.measured = 0;
    EXPECT_EQ(cache.Find(next.c_str(), 1, 1, 0, 0, "", raster), 0);
    EXPECT_FALSE(fs::exists(rasters[3].c_str()));
    EXPECT_TRUE(fs::exists(rasters[0].c_str()));
    EXPECT_GE(cache.measured, 2);
    // Without this the first raster could not be evicted in the part below.
    cache.Unpin(rasters[0].c_str());

    // The plates of the document being ripped are never evicted for its next plate.
    cache.freeKB = 1 << 30;
    // The three plates take 30 KB, twice this limit, and still all survive, because belonging to
    // the document being ripped outranks the limit.
    cache.SetMaxSpaceKB(15);
    const CString cyan = Rip(cache, doc, 0, "Cyan", 10);
    const CString magenta = Rip(cache, doc, 0, "Magenta", 10);
    const CString yellow = Rip(cache, doc, 0, "Yellow", 10);
    EXPECT_FALSE(fs::exists(rasters[0].c_str())) << "another document's raster goes";
    for (const CString& plate : {cyan, magenta, yellow})
        EXPECT_TRUE(fs::exists(plate.c_str())) << plate.c_str();
}

// Deletion depends on where a file lies and how it is named, not on its being listed. The index is
// fed a file outside the folder, one inside with a foreign name, and a path that leaves the folder
// through "..", each under a different scale so that it forms a request of its own.
TEST_F(RasterCacheTest, DeletesOnlyItsOwnFilesWhateverTheIndexSays) {
    const std::string outside = dir.file("precious.txt");
    WriteWholeFile(outside, "keep");
    // Has the right folder and extension but lacks the $ and number of the cache's own names.
    const std::string inside = (folder / "notes.scl").string();
    WriteWholeFile(inside, "keep");
    {
        TestCache cache(&ini);
        ASSERT_EQ(cache.Open(folder.c_str()), 1);
        const CString own = Rip(cache, doc, 0, "", 1);
        cache.Add(doc.c_str(), 3, 3, 0, 1, "", outside.c_str());
        cache.Add(doc.c_str(), 4, 4, 0, 1, "", inside.c_str());
        cache.Add(doc.c_str(), 5, 5, 0, 1, "", (folder / ".." / "$9.scl").string().c_str());
        // Empties the whole index, foreign entries included, though of the files checked here just
        // the cache's own is removed.
        cache.Clear();
        EXPECT_FALSE(fs::exists(own.c_str()));
        EXPECT_TRUE(cache.GetEntries().empty());
    }
    EXPECT_EQ(ReadWholeFile(outside), "keep");
    EXPECT_EQ(ReadWholeFile(inside), "keep");

    // Unindexed rasters of the cache's own naming, orphaned by a crash, go at the next Open.
    WriteWholeFile((folder / "$7.scl").string(), "orphan");
    // The first cache has left its scope by now, so this one starts from the index on disk.
    TestCache cache(&ini);
    ASSERT_EQ(cache.Open(folder.c_str()), 1);
    EXPECT_FALSE(fs::exists(folder / "$7.scl"));
    EXPECT_TRUE(fs::exists(inside));
    CString raster;
    cache.Find(doc.c_str(), 1, 1, 0, 1, "", raster);
    // The swept $7.scl does not push the numbering on to 8.
    EXPECT_EQ(raster, CString((folder / "$1.scl").string())) << "numbering starts again after Clear";
}

// The first entry form holds just two scales, names and file statuses. Rotation, key and settings
// are missing from it and have to come back as 0, 1 and an empty string.
TEST_F(RasterCacheTest, ReadsTheOldestEntryFormAndClampsItsLimits) {
    // An index written by hand with one entry of the first form.
    const std::string index = (folder / "Raster.mgr").string();
    {
        CTagFile file;
        ASSERT_TRUE(file.OpenForSave(index.c_str(), kRasterIndexType, kRasterIndexVersion));
        // The first four bytes are a little-endian 5, the number the next raster name will get.
        const std::uint8_t header[8] = {5, 0, 0, 0, 1, 0, 0, 0};
        file.Save(CTag(TAG_RASTER_HEADER, 8), header);
        std::uint8_t entry[16];
        const double scale = 1.5;
        // Two doubles of 1.5, one for each scale passed to Find below.
        std::memcpy(entry, &scale, 8);
        std::memcpy(entry + 8, &scale, 8);
        file.Save(CTag(TAG_RASTER_ENTRY_V1, 16), entry);
        // The order of these records is part of the format: source name, raster path, then the two
        // statuses, closed by a list end.
        file.SaveCString(CString(CRasterCache::SourceName(doc.c_str())));
        file.SaveCString(CString((folder / "$4.scl").string()));
        CFileStatus status;
        // Taken from the real document, since a changed modification time would turn the Find
        // below into a miss.
        CFile::GetStatus(doc.c_str(), status);
        file.SaveCFileStatus(status);
        file.SaveCFileStatus(CFileStatus());
        file.SaveListEnd();
        // The file has to be complete on disk before the cache opens it.
        ASSERT_TRUE(file.Close());
    }
    WriteWholeFile((folder / "$4.scl").string(), "r");
    TestCache cache(&ini);
    ASSERT_EQ(cache.Open(folder.c_str()), 1);
    ASSERT_EQ(cache.GetEntries().size(), 1u);
    const CRasterCacheEntry& e = cache.GetEntries().front();
    EXPECT_EQ(e.rotation, 0);
    EXPECT_EQ(e.key, 1);
    EXPECT_EQ(e.settings, CString());
    CString found;
    // Hits although the entry has no rotation field: the missing value reads as 0, and 180 is
    // treated as 0.
    EXPECT_EQ(cache.Find(doc.c_str(), 1.5, 1.5, 180, 1, "", found), 1);
    EXPECT_EQ(cache.Find(doc.c_str(), 1.5, 1.5, 0, 1, "x", found), 0);
    EXPECT_EQ(found, CString((folder / "$5.scl").string())) << "the index's next number";

    // Values beyond the range are pulled to its ends, 3000000 down to 2000000 and -5 up to 0. The
    // clamped maximum is also what reaches the ini file.
    cache.SetMaxSpaceKB(3000000);
    EXPECT_EQ(cache.GetMaxSpaceKB(), 2000000);
    EXPECT_EQ(ini.GetInt(IniRasterMaxSpace), 2000000);
    cache.SetMinFreeKB(-5);
    EXPECT_EQ(cache.GetMinFreeKB(), 0);
}

// An unreadable index does not make Open fail; the cache starts empty and accepts new rasters.
TEST_F(RasterCacheTest, ADamagedIndexIsWrittenAfreshAndTheFolderCanMove) {
    WriteWholeFile((folder / "Raster.mgr").string(), "garbage");
    TestCache cache(&ini);
    ASSERT_EQ(cache.Open(folder.c_str()), 1);
    Rip(cache, doc, 0, "", 1);
    const fs::path other = dir.path() / "other";
    fs::create_directories(other);
    // Switches an open cache at once: the new folder gets its own index, and both the cache and
    // the ini file name it.
    EXPECT_EQ(cache.ChangeFolder(CString(other.string())), 1);
    EXPECT_TRUE(fs::exists(other / "Raster.mgr"));
    CString folderNow;
    cache.GetFolder(folderNow);
    EXPECT_EQ(folderNow, CString(other.string()));
    EXPECT_EQ(ini.GetString(IniRasterFolder), CString(other.string()));
    // The old folder's raster stays behind: the new folder's index does not name it.
    EXPECT_TRUE(cache.GetEntries().empty());
    EXPECT_EQ(cache.GetTotalKB(), 0);
    // The parent folder does not exist either, so the change is refused and the cache stays where
    // it was.
    EXPECT_EQ(cache.ChangeFolder(CString((dir.path() / "missing" / "deeper").string())), 0);
    cache.GetFolder(folderNow);
    EXPECT_EQ(folderNow, CString(other.string()));
}

// On a closed cache ChangeFolder prepares the folder and records it in the ini file without
// opening the cache.
TEST_F(RasterCacheTest, AClosedCacheStoresTheFolderItChangesToAndOpensThere) {
    TestCache cache(&ini);
    ASSERT_EQ(cache.ChangeFolder(CString(folder.string())), 1);
    EXPECT_FALSE(cache.IsOpen());
    EXPECT_EQ(ini.GetString(IniRasterFolder), CString(folder.string()));
    EXPECT_TRUE(fs::exists(folder / "Raster.mgr"));
    EXPECT_EQ(cache.ChangeFolder(CString((dir.path() / "missing" / "deeper").string())), 0);
    // An empty name is refused like an unreachable one, and neither attempt disturbs the stored
    // folder.
    EXPECT_EQ(cache.ChangeFolder(CString()), 0);
    EXPECT_EQ(ini.GetString(IniRasterFolder), CString(folder.string()));
    // With no folder passed, Open takes the one stored in the ini file.
    ASSERT_EQ(cache.Open(nullptr), 1);
    CString now;
    cache.GetFolder(now);
    EXPECT_EQ(now, CString(folder.string()));
}

}  // namespace

// A cache built without an ini file and not opened has no folder of its own, so its names fall
// back to the system-wide temporary folder. Different first arguments give different names, which
// keeps such rasters apart.
TEST(RasterCacheTempNames, AClosedCacheNamesItsTemporaryRastersInTheTemporaryFolder) {
    const CRasterCache closed;
    const std::string name = closed.GetTempRasterName(7u, 2).c_str();
    EXPECT_EQ(fs::path(name).parent_path().string(), GetTempFolder().c_str());
    EXPECT_NE(name, closed.GetTempRasterName(8u, 2).c_str());
}
