/*
 * Checks how CTagFile saves and loads files made of a 16-byte header followed by chunks that carry
 * a tag, a size and data. WriteSample saves a fixed run of chunks and keeps the handles it got
 * back; Sample wraps that in a temporary folder with an image of known size and time. The tests
 * then load the file, cut or patch its bytes, or try to overwrite it. A handle is the chunk's
 * offset in the file, which lets the damage tests hit exact fields. Outside scratch mode a save
 * replaces its target only when Close succeeds, and several tests depend on this.
 */
#include "platform/base/tag_file.h"

#include "tests/platform/base/fixtures/tag_walk.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

constexpr std::uint32_t kLayout = 0x54541047;
constexpr std::uint32_t kPoint = 0x54541007;
constexpr std::uint32_t kImportOptions = 0x54541051;
constexpr std::uint32_t kSheet = 0x54541046;

// Copies the value's bytes in memory order, so the result matches the file's byte order on a
// little-endian machine.
std::string Le32(std::uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); }

// Counts the regular files directly in the folder, without descending into subfolders. The save
// tests use the count to show that no temporary file exists or was left behind.
int FilesIn(const TempDir& dir) {
    int n = 0;
    for (auto& entry : std::filesystem::directory_iterator(dir.path())) n += entry.is_regular_file();
    return n;
}

// Handles in the order in which the chunks are saved. They are file offsets, so a real one is at
// least 16, and a failed save returns 0 instead.
struct Saved {
    int layout, name, emptyName, sheet, identification, status, options, point, listEnd;
};

const char kLayoutData[24] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24};
// sizeof counts the closing zero too, so 15 characters, 3 control bytes and the zero make 19
// bytes.
const char kRaw[] = "importer block \x01\x02\x03";

// One chunk of every kind, with a raw block after the import options chunk.
Saved WriteSample(const std::string& path, const std::string& imageFile) {
    CTagFile file;
    EXPECT_TRUE(file.OpenForSave(path.c_str(), kFixtureType, kFixtureVersion, 0));
    Saved s{};
    s.layout = file.Save(CTag(kLayout, sizeof kLayoutData), kLayoutData);
    s.name = file.SaveCString("Poster \xC3\xA9t\xC3\xA9");
    s.emptyName = file.SaveCString("");
    // A chunk without data: the size is 0 and the data pointer may be null.
    s.sheet = file.Save(CTag(0, kSheet, 0), nullptr);
    s.identification = file.SaveFileIdentification(imageFile.c_str());
    CFileStatus status;
    status.m_mtime = 1700000000;
    status.m_ctime = 1600000000;
    // Five times 2^32 does not fit in 32 bits, so a size field cut to 32 bits would come back as
    // 0.
    status.m_size = 5ll << 32;
    status.m_attribute = CFile::readOnly;
    status.m_szFullName = "/raster/$1.scl";
    s.status = file.SaveCFileStatus(status);
    s.options = file.Save(CTag(kImportOptions, 0), nullptr);
    // The chunk was saved with size 0, and these bytes go straight to the file behind it. A loader
    // nevertheless sees size 19, so the saver has to correct the stored size once the raw bytes
    // are written.
    file.GetFile()->Write(kRaw, sizeof kRaw);
    const std::int32_t point[2] = {640, -480};
    s.point = file.Save(CTag(kPoint, sizeof point), point);
    s.listEnd = file.SaveListEnd();
    EXPECT_TRUE(file.Close());
    EXPECT_EQ(file.Error(), 0);
    return s;
}

// The members are initialised in this order: dir must come first because path and image are built
// from it, and both must exist before the constructor body writes to them.
struct Sample {
    TempDir dir;
    std::string path = dir.file("job.qvj");
    std::string image = dir.file("image.tif");
    Saved saved;
    Sample() {
        WriteWholeFile(image, "0123456789");
        // The first entry is the access time, the second the modification time. They must be set
        // before WriteSample runs, because saving the identification records the image's stamp at
        // that moment.
        struct timespec times[2] = {{1000, 0}, {1234567890, 0}};
        utimensat(AT_FDCWD, image.c_str(), times, 0);
        saved = WriteSample(path, image);
    }
};

}  // namespace

// Walks the chunks in the order of saving. The Load functions step to the next chunk themselves,
// just as NextTag does, so the two can be mixed as long as one call is made per chunk. After each
// step the handle must equal the one returned while saving.
TEST(TagFile, EveryKindOfChunkRoundTripsWithStableHandles) {
    Sample sample;
    std::string bytes = ReadWholeFile(sample.path);
    ASSERT_GE(bytes.size(), 16u);
    EXPECT_EQ(bytes.substr(0, 16), "CTAG" + Le32(kFixtureType) + Le32(kFixtureVersion) + Le32(0));
    EXPECT_EQ(sample.saved.layout, 16);

    CTagFile file;
    ASSERT_TRUE(file.OpenForLoad(sample.path.c_str(), kFixtureType, kFixtureVersion, 0));
    // The first chunk is current after opening.
    CTag tag = file.GetCurrentTag();
    EXPECT_EQ(tag.handle, sample.saved.layout);
    EXPECT_EQ(tag.tag, kLayout);
    ASSERT_EQ(tag.size, sizeof kLayoutData);
    ASSERT_NE(file.TagData(24), nullptr);
    EXPECT_EQ(std::memcmp(file.TagData(), kLayoutData, 24), 0);

    CString text;
    EXPECT_TRUE(file.LoadCString(text));
    EXPECT_EQ(file.GetHandle(), sample.saved.name);
    EXPECT_EQ(text, "Poster \xC3\xA9t\xC3\xA9");
    EXPECT_TRUE(file.LoadCString(text));
    EXPECT_EQ(file.GetHandle(), sample.saved.emptyName);
    EXPECT_TRUE(text.IsEmpty());

    tag = file.NextTag();
    EXPECT_EQ(tag.handle, sample.saved.sheet);
    EXPECT_EQ(tag.tag, kSheet);
    EXPECT_EQ(tag.size, 0u);
    // Even an empty chunk gives a non-null pointer, so a caller can take null as failure.
    EXPECT_NE(file.TagData(), nullptr);

    CString name;
    EXPECT_TRUE(file.LoadFileIdentification(name, 102));
    EXPECT_EQ(file.GetHandle(), sample.saved.identification);
    EXPECT_EQ(name, sample.image.c_str());

    CFileStatus status;
    EXPECT_TRUE(file.LoadCFileStatus(status));
    EXPECT_EQ(file.GetHandle(), sample.saved.status);
    EXPECT_EQ(status.m_mtime, 1700000000);
    EXPECT_EQ(status.m_ctime, 1600000000);
    EXPECT_EQ(status.m_size, 5ll << 32);
    EXPECT_EQ(status.m_attribute, CFile::readOnly);
    EXPECT_EQ(status.m_szFullName, "/raster/$1.scl");

    tag = file.NextTag();
    EXPECT_EQ(tag.handle, sample.saved.options);
    EXPECT_EQ(tag.size, sizeof kRaw);
    tag = file.NextTag();
    EXPECT_EQ(tag.handle, sample.saved.point);
    const std::uint8_t* point = file.TagData(8);
    ASSERT_NE(point, nullptr);
    std::int32_t xy[2];
    // The chunk data is a plain byte pointer with no promised alignment, hence the copy instead of
    // a cast.
    std::memcpy(xy, point, 8);
    EXPECT_EQ(xy[0], 640);
    EXPECT_EQ(xy[1], -480);
    tag = file.NextTag();
    EXPECT_EQ(tag.handle, sample.saved.listEnd);
    EXPECT_EQ(tag.tag, TAG_LISTEND);

    // Tag 0 marks the end of the file and is not an error, as the check of Error below confirms.
    EXPECT_EQ(file.NextTag().tag, 0u);
    EXPECT_TRUE(file.Close());
    EXPECT_EQ(file.Error(), 0);
}

TEST(TagFile, StoredIdentificationCarriesTheFileStamp) {
    Sample sample;
    CTagFile file;
    CFileStatus seen;
    // SetCallBack is given a lambda without captures, so the lambda can reach the local object
    // only through a static pointer. It is set anew on each run of the test.
    static CFileStatus* target;
    target = &seen;
    file.SetCallBack([](unsigned, std::intptr_t data) {
        *target = *reinterpret_cast<CFileStatus*>(data);
        return CALLBACK_CONTINUE;
    });
    ASSERT_TRUE(file.OpenForLoad(sample.path.c_str(), kFixtureType, kFixtureVersion));
    while (file.GetCurrentTag().tag != TAG_FILEIDENTIFICATION) file.NextTag();
    // The loop stopped with the identification chunk already current. Without this call
    // LoadFileIdentification would step past it and look at the status chunk.
    file.NoNextTag();
    CString name;
    ASSERT_TRUE(file.LoadFileIdentification(name, 104));
    EXPECT_EQ(seen.m_size, 10);
    EXPECT_EQ(seen.m_mtime, 1234567890);
    EXPECT_EQ(seen.m_szFullName, sample.image.c_str());
}

// Whatever part of the raw block the caller reads through GetFile, here 19, 0 or 5 bytes, NextTag
// must land on the point chunk. It therefore has to work from the chunk's size and not from the
// current file position.
TEST(TagFile, RawBlockIsReadThroughTheFileOrSkipped) {
    Sample sample;
    for (std::size_t readBytes : {sizeof kRaw, std::size_t(0), std::size_t(5)}) {
        SCOPED_TRACE(readBytes);
        CTagFile file;
        ASSERT_TRUE(file.OpenForLoad(sample.path.c_str(), kFixtureType, kFixtureVersion));
        while (file.GetCurrentTag().tag != kImportOptions) ASSERT_NE(file.NextTag().tag, 0u);
        char block[sizeof kRaw] = {};
        EXPECT_EQ(file.GetFile()->Read(block, readBytes), readBytes);
        EXPECT_EQ(std::memcmp(block, kRaw, readBytes), 0);
        EXPECT_EQ(file.NextTag().tag, kPoint);
    }
}

// NoNextTag makes the next step return the current chunk again, with its data still available. The
// Load functions rely on the same step back when they meet a chunk of another kind.
TEST(TagFile, OneChunkOfLookAhead) {
    Sample sample;
    CTagFile file;
    ASSERT_TRUE(file.OpenForLoad(sample.path.c_str(), kFixtureType, kFixtureVersion));
    file.NoNextTag();
    CTag again = file.NextTag();
    EXPECT_EQ(again.handle, sample.saved.layout);
    EXPECT_EQ(std::memcmp(file.TagData(), kLayoutData, 24), 0);

    // Readers of their own chunk push another one back without an error.
    CString name;
    CFileStatus status;
    EXPECT_TRUE(file.LoadCString(name));
    EXPECT_TRUE(file.LoadCString(name));
    // The two strings are used up and the sheet chunk is next. This reader and the two after it
    // refuse it and put it back, so NextTag at the end still finds it.
    EXPECT_FALSE(file.LoadCString(name));
    EXPECT_FALSE(file.LoadFileIdentification(name, 102));
    EXPECT_FALSE(file.LoadCFileStatus(status));
    EXPECT_EQ(file.Error(), 0);
    EXPECT_EQ(file.NextTag().handle, sample.saved.sheet);
}

TEST(TagFile, OpenForLoadRefusesMissingFilesWrongTypesAndVersions) {
    Sample sample;
    std::string good = ReadWholeFile(sample.path);
    // Writes a changed copy under its own name in the sample's folder and returns the path, so the
    // good file stays as it was for the other cases.
    auto variant = [&](const char* name, std::string bytes) {
        WriteWholeFile(sample.dir.file(name), bytes);
        return sample.dir.file(name);
    };
    // The high 16 bits of a version are the major number and the low 16 the minor one. A file
    // opens when its major number equals the requested one and its minor number is not above it:
    // asking for 0x10004 is refused, asking for 0x10009 works. All the cases give the same path
    // error, including those where the file exists but its header is wrong.
    struct Case { const char* what; std::string path; std::uint32_t type, version; } cases[] = {
        {"missing file", sample.dir.file("none.qvj"), kFixtureType, kFixtureVersion},
        {"missing folder", sample.dir.file("none/job.qvj"), kFixtureType, kFixtureVersion},
        {"wrong type", sample.path, 0x52474d52, kFixtureVersion},
        {"newer minor version", sample.path, kFixtureType, 0x10004},
        {"other major version", sample.path, kFixtureType, 0x20005},
        {"foreign magic", variant("magic", "XTAG" + good.substr(4)), kFixtureType, kFixtureVersion},
        {"empty file", variant("empty", ""), kFixtureType, kFixtureVersion},
        {"shorter than the header", variant("short", good.substr(0, 10)), kFixtureType, kFixtureVersion},
    };
    for (const Case& c : cases) {
        CTagFile file;
        EXPECT_FALSE(file.OpenForLoad(c.path.c_str(), c.type, c.version)) << c.what;
        EXPECT_EQ(file.Error(), TAGFILE_ERR_PATH) << c.what;
        EXPECT_FALSE(file.IsOpen());
    }
    // An older minor version of the same major is read.
    CTagFile older;
    EXPECT_TRUE(older.OpenForLoad(sample.path.c_str(), kFixtureType, 0x10009));
    // GetVersion reports the version stored in the file, not the one asked for, so a loader can
    // adapt to older data.
    EXPECT_EQ(older.GetVersion(), kFixtureVersion);
}

// Separates damage found while opening from damage found while walking. Opening already reads the
// first chunk's header, so a bad size there fails at once, while damage further on shows up when
// the walk reaches it.
TEST(TagFile, DamagedFilesFailWithTheirCodeAndNeverOverRead) {
    Sample sample;
    const std::string good = ReadWholeFile(sample.path);
    auto at = [](int handle) { return std::size_t(handle); };
    // Overwrites four bytes of a fresh copy of the good file. Within a chunk, offset 0 is the tag,
    // 4 the size and 8 the start of the data; the size of the first chunk is thus at 16 + 4 = 20.
    auto patch32 = [&](std::size_t offset, std::uint32_t value) {
        std::string b = good;
        b.replace(offset, 4, Le32(value));
        return b;
    };
    const Saved& s = sample.saved;
    // Where a case shortens a chunk it also erases the bytes cut off, so that later chunks still
    // start where the sizes say. The layout chunk goes from 24 to 20 bytes by erasing 4 bytes at 8
    // + 20 = 28; its structure stays valid, so the error is the format code instead of the damage
    // code. A stored tag 0 counts as damage because NextTag uses 0 for the end. The size
    // 0xFFFFFFF0 would wrap around if it were added to an offset in 32 bits.
    struct Case { const char* what; std::string bytes; int openError; int walkError; } cases[] = {
        {"cut inside a chunk header", good.substr(0, at(s.sheet) + 5), 0, TAGFILE_ERR_DAMAGED},
        {"cut inside chunk data", good.substr(0, at(s.point) + 12), 0, TAGFILE_ERR_DAMAGED},
        {"chunk size beyond the end", patch32(at(s.sheet) + 4, 0xFFFFFFF0u), 0, TAGFILE_ERR_DAMAGED},
        {"string length beyond its chunk", patch32(at(s.name) + 8, 1000), 0, TAGFILE_ERR_DAMAGED},
        {"string chunk without a length", patch32(at(s.emptyName) + 4, 2).erase(at(s.emptyName) + 10, 2), 0,
         TAGFILE_ERR_DAMAGED},
        {"stamp name beyond its chunk", patch32(at(s.status) + 8 + 36, 0x10000), 0, TAGFILE_ERR_DAMAGED},
        {"chunk tag 0", patch32(at(s.point), 0), 0, TAGFILE_ERR_DAMAGED},
        {"first chunk beyond the end", patch32(20, 0x7FFFFFFF), TAGFILE_ERR_DAMAGED, TAGFILE_ERR_DAMAGED},
        {"data shorter than its reader needs", patch32(at(s.layout) + 4, 20).erase(at(s.layout) + 28, 4), 0,
         TAGFILE_ERR_FORMAT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string path = sample.dir.file("damaged.qvj");
        WriteWholeFile(path, c.bytes);
        CTagFile file;
        EXPECT_EQ(file.OpenForLoad(path.c_str(), kFixtureType, kFixtureVersion) != 0, c.openError == 0);
        EXPECT_EQ(file.Error(), c.openError);
        EXPECT_EQ(WalkTagFileLeniently(path.c_str()), c.walkError);
    }
}

// In each block the save fails in a different way, and the target must afterwards hold its old
// bytes exactly. The blocks matter because the destructor of CTagFile has to run before the file
// is compared.
TEST(TagFile, FailedSaveKeepsTheOldFile) {
    Sample sample;
    const std::string old = ReadWholeFile(sample.path);

    // Abandoned without Close.
    {
        CTagFile file;
        ASSERT_TRUE(file.OpenForSave(sample.path.c_str(), kFixtureType, kFixtureVersion, 0));
        file.SaveCString("half a job");
    }
    EXPECT_EQ(ReadWholeFile(sample.path), old);

    // An error during saving, then Close as the document does.
    {
        CTagFile file;
        ASSERT_TRUE(file.OpenForSave(sample.path.c_str(), kFixtureType, kFixtureVersion, 0));
        file.SaveCString("half a job");
        // Tag 0 is not allowed for a chunk, so Save returns 0. The error sticks, which makes Close
        // fail and leave the target alone.
        EXPECT_EQ(file.Save(CTag(0, 4), "xxxx"), 0);
        EXPECT_FALSE(file.Close());
        EXPECT_EQ(file.Error(), TAGFILE_ERR_USAGE);
    }
    EXPECT_EQ(ReadWholeFile(sample.path), old);

    // The system refuses a write (file size limit): the error is the disk-full code.
    struct rlimit saved {};
    getrlimit(RLIMIT_FSIZE, &saved);
    // Going over the file size limit raises SIGXFSZ, which by default ends the process. With the
    // signal ignored, the write fails with an error code that CTagFile can report.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // Only the soft limit is lowered, since a process without privileges could not raise the hard
    // limit again. The 10000 bytes below go well past 4096.
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    {
        CTagFile file;
        ASSERT_TRUE(file.OpenForSave(sample.path.c_str(), kFixtureType, kFixtureVersion, 0));
        std::string big(10000, 'b');
        EXPECT_EQ(file.Save(CTag(kLayout, std::uint32_t(big.size())), big.data()), 0);
        EXPECT_FALSE(file.Close());
        EXPECT_EQ(file.Error(), TAGFILE_ERR_DISKFULL);
    }
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(ReadWholeFile(sample.path), old);
    EXPECT_EQ(FilesIn(sample.dir), 2);  // the job and the image, no temporary file

    // A save into a missing folder fails at once.
    CTagFile file;
    EXPECT_FALSE(file.OpenForSave(sample.dir.file("none/job.qvj").c_str(), kFixtureType, kFixtureVersion, 0));
    EXPECT_EQ(file.Error(), TAGFILE_ERR_PATH);
}

// Scratch mode gives up the protection of the old file: the bytes are in the target before Close.
// The 24 bytes are the 16-byte header and the 8-byte header of an empty list end chunk.
TEST(TagFile, ScratchModeWritesTheTargetItself) {
    TempDir dir;
    std::string path = dir.file("$$$.qvj");
    CTagFile file(CTagFile::modeScratch);
    ASSERT_TRUE(file.OpenForSave(path.c_str(), kFixtureType, kFixtureVersion));
    file.SaveListEnd();
    // Written in place while saving, no temporary file.
    EXPECT_EQ(FilesIn(dir), 1);
    EXPECT_EQ(ReadWholeFile(path).size(), 24u);
    EXPECT_TRUE(file.Close());
    CTagFile check;
    EXPECT_TRUE(check.OpenForLoad(path.c_str(), kFixtureType, kFixtureVersion));
    EXPECT_EQ(check.GetCurrentTag().tag, TAG_LISTEND);
}

TEST(TagFile, CallbackAnswersRefuseContinueOrSilence) {
    TempDir dir;
    std::string path = dir.file("job.qvj");
    {
        CTagFile file;
        ASSERT_TRUE(file.OpenForSave(path.c_str(), kFixtureType, kFixtureVersion, 0));
        for (const char* name : {"/a.tif", "/b.tif", "/c.tif", "/d.tif"}) file.SaveFileIdentification(name);
        ASSERT_TRUE(file.Close());
    }
    // Static because the callback below cannot capture. Both are reset here so that a repeated run
    // starts clean.
    static std::vector<std::pair<unsigned, std::string>> calls;
    static std::vector<CALLBACKRETURN> answers;
    calls.clear();
    answers = {CALLBACK_CONTINUE, CALLBACK_REFUSE, CALLBACK_CONTINUE_QUIET};
    CTagFile file;
    file.SetCallBack([](unsigned event, std::intptr_t data) {
        auto* status = reinterpret_cast<CFileStatus*>(data);
        calls.emplace_back(event, status->m_szFullName.str());
        // The callback may change the status it is handed. The new name is what
        // LoadFileIdentification returns, so this is how a caller redirects a moved file.
        status->m_szFullName = "/found" + status->m_szFullName;
        CALLBACKRETURN answer = answers.front();
        answers.erase(answers.begin());
        return answer;
    });
    ASSERT_TRUE(file.OpenForLoad(path.c_str(), kFixtureType, kFixtureVersion));
    // The first identification is already current after opening, so it has to be put back before
    // the first load.
    file.NoNextTag();
    CString name;
    EXPECT_TRUE(file.LoadFileIdentification(name, 102));
    EXPECT_EQ(name, "/found/a.tif");
    // A refusal makes the load return false but uses up the chunk, unlike a chunk of the wrong
    // kind: the next load gets /c.tif. It does not set an error either.
    EXPECT_FALSE(file.LoadFileIdentification(name, 104));
    EXPECT_TRUE(file.LoadFileIdentification(name, 102));
    EXPECT_EQ(name, "/found/c.tif");
    EXPECT_TRUE(file.LoadFileIdentification(name, 102));  // no longer asked
    EXPECT_EQ(name, "/d.tif");
    EXPECT_EQ(file.Error(), 0);
    std::vector<std::pair<unsigned, std::string>> expected = {{102, "/a.tif"}, {104, "/b.tif"}, {102, "/c.tif"}};
    EXPECT_EQ(calls, expected);
}

// Saving on a file open for loading, loading on one open for saving, and raw bytes before the
// first chunk all set the usage error. None of the savers here is closed, so the new file must not
// appear at the end.
TEST(TagFile, OperationsTheOpenFileDoesNotAllowFailWith507) {
    Sample sample;
    {
        CTagFile loading;
        ASSERT_TRUE(loading.OpenForLoad(sample.path.c_str(), kFixtureType, kFixtureVersion));
        EXPECT_EQ(loading.SaveListEnd(), 0);
        EXPECT_EQ(loading.Error(), TAGFILE_ERR_USAGE);
    }
    std::string path = sample.dir.file("new.qvj");
    {
        CTagFile saving;
        ASSERT_TRUE(saving.OpenForSave(path.c_str(), kFixtureType, kFixtureVersion, 0));
        EXPECT_EQ(saving.NextTag().tag, 0u);
        EXPECT_EQ(saving.Error(), TAGFILE_ERR_USAGE);
    }
    {
        // Raw bytes need a chunk before them.
        CTagFile saving;
        ASSERT_TRUE(saving.OpenForSave(path.c_str(), kFixtureType, kFixtureVersion, 0));
        saving.GetFile()->Write("raw", 3);
        // The misplaced raw bytes are noticed at the next save, which returns 0.
        EXPECT_EQ(saving.SaveListEnd(), 0);
        EXPECT_EQ(saving.Error(), TAGFILE_ERR_USAGE);
    }
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(TagFile, FuzzSmokeMutatedFilesNeverCrash) {
    Sample sample;
    const std::string seed = ReadWholeFile(sample.path);
    std::string path = sample.dir.file("mutant.qvj");
    // The fixed seed makes each run produce the same 3000 files, so a failure can be repeated.
    std::mt19937 random(777);
    for (int i = 0; i < 3000; ++i) {
        std::string bytes = seed;
        int edits = 1 + int(random() % 4);
        // Edits start at offset 16, so the header stays intact and the walk gets past the type and
        // version checks. A cut can shrink the file to exactly 16 bytes; the loop then stops,
        // because the modulo below would divide by zero.
        for (int e = 0; e < edits && bytes.size() > 16; ++e) {
            std::size_t at = 16 + random() % (bytes.size() - 16);
            // The four edits are a random byte, an extreme byte, a cut at this position, and a
            // repeat of up to 15 bytes, which shifts all later chunks.
            switch (random() % 4) {
            case 0: bytes[at] = char(random()); break;
            case 1: bytes[at] = char((random() & 1) ? 0xFF : 0x00); break;
            case 2: bytes.resize(at); break;
            default: bytes.insert(at, bytes.substr(at, random() % 16)); break;
            }
        }
        WriteWholeFile(path, bytes);
        int error = WalkTagFileLeniently(path.c_str());
        EXPECT_TRUE(error == 0 || (error >= 501 && error <= 508)) << error;
    }
}
