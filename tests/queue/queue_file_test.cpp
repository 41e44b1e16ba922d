/*
 * Checks the queue's state file and its job record against bytes put together by hand, so that
 * loading and storing are measured against a layout spelled out here and not merely against each
 * other. The layout is a header of next id, queue flags and a 16-bit job count, followed by the
 * jobs. A successful LockAndRead fills the header and the job list and is paired with
 * WriteAndClose. Tests that touch the disk work in a SpoolFolder of their own; the record test
 * runs in memory alone.
 */
#include "queue/queue_file.h"

#include "platform/base/state_file_lock.h"
#include "tests/queue/queue_fixture.h"

#include <gtest/gtest.h>

namespace {

// One job in the file's layout; the first job carries the class record, later ones its reference.
void AppendJob(StateBytes& out, bool first, LONG id, DWORD flags, const std::string& title, LONG state,
               const std::string& owner, LONG copies, const std::string& path, std::int64_t size, LONG copy,
               std::int64_t sent) {
    // The class record is the tag 0xFFFF, schema 2, the name's length 9 and the name. It takes
    // index 1 in the archive's table, so later jobs name their class as 0x8000 | 1 = 0x8001. The
    // objects share that numbering: the first job is index 2, the second index 3.
    if (first)
        out.U16(0xFFFF).U16(2).U16(9).Bytes("CQueueJob");
    else
        out.U16(0x8001);
    // The order of this chain is the file format itself; a field moved or resized here no longer
    // matches what the loader reads.
    out.I32(id).U32(flags).Str(title).I32(state).Str(owner).I32(copies).Str(path).I64(size).I32(copy).I64(sent);
}

TEST(QueueFile, NamesItsStateFileWithOrWithoutTheTrailingSeparator) {
    EXPECT_EQ(CQueueFile("/srv/spool").GetStatePath(), "/srv/spool/$$sync$$");
    EXPECT_EQ(CQueueFile("/srv/spool/").GetStatePath(), "/srv/spool/$$sync$$");
    EXPECT_EQ(CQueueFile("/srv/spool/").GetSpoolDir(), "/srv/spool/");
    EXPECT_EQ(CQueueFile("").GetStatePath(), "");
    CQueueFile none("");
    // An empty folder gives an empty state path, so the access ends with the folder error and
    // there is no file to wait for.
    EXPECT_EQ(none.CheckAccess(100), kQueueNoSpoolDir);
}

TEST(QueueFile, TheFirstAccessCreatesATenByteFile) {
    SpoolFolder spool;
    CQueueFile file(spool.Dir());
    ASSERT_EQ(file.CheckAccess(1000), kQueueDone);
    // Ten zero bytes are an empty queue: next id (4), flags (4) and job count (2).
    EXPECT_EQ(spool.StateBytes(), std::string(10, '\0'));

    // A file another writer created but has not written yet reads as empty, with the header in memory.
    SpoolFolder other;
    WriteWholeFile(other.StatePath(), "");
    CQueueFile queue(other.Dir());
    // The flag is set before the read on purpose: an empty file holds no header that could replace
    // it, so it must survive LockAndRead and reach the disk with the write.
    queue.SetQueueFlags(kQueueKeepJobs);
    ASSERT_EQ(queue.LockAndRead(1000), kQueueDone);
    EXPECT_TRUE(queue.Jobs().empty());
    ASSERT_EQ(queue.WriteAndClose(), kQueueDone);
    EXPECT_EQ(other.StateBytes(), StateBytes().I32(0).I32(1).U16(0).str());
}

TEST(QueueFile, AMissingSpoolFolderCreatesNothing) {
    SpoolFolder spool;
    // The temporary folder exists but "gone" inside it was never made, so the check must report it
    // without creating it.
    CQueueFile file(CString(spool.File("gone")));
    EXPECT_EQ(file.CheckAccess(1000), kQueueNoSpoolDir);
    EXPECT_FALSE(std::filesystem::exists(spool.File("gone")));
}

TEST(QueueFile, AFileOfOtherWritersLoadsAndStoresBackByteForByte) {
    SpoolFolder spool;
    const std::string title255(255, 'T'), title70000(70000, 'u'), path = spool.File("a.prn");
    StateBytes bytes;
    // The header's next id is 41 although a job 41 is in the list: the field holds the last id
    // given out, and it is stored back as read.
    bytes.I32(41).I32(1).U16(3);
    // Sizes above 32 bits, here 5 * 2^32 + 7 and 2^33, show that both halves of the 64-bit fields
    // are read and in the right order.
    AppendJob(bytes, true, 40, kJobDeleteAfterPrinting | kJobOwnsFile, title255, kJobPrinting, "ann", 3, path,
              std::int64_t(5) << 32 | 7, 2, std::int64_t(1) << 33);
    AppendJob(bytes, false, 41, kJobOwnsFile, title70000, kJobAdding, "bob", 1, path, 0, 0, 0);
    AppendJob(bytes, false, 7, 0, "", kJobDone, "", 100, "", 12, 0, 0);
    // The prefixes the layout asks for: 3 bytes below 0xFFFE characters, 7 bytes from there.
    ASSERT_NE(bytes.str().find(std::string("\xFF\xFF\x00", 3) + title255), std::string::npos);
    // 70000 is 0x11170, which gives the length bytes 70 11 01 00 after the two escapes FF and
    // FFFF.
    ASSERT_NE(bytes.str().find(std::string("\xFF\xFF\xFF\x70\x11\x01\x00", 7) + "uuu"), std::string::npos);
    WriteWholeFile(spool.StatePath(), bytes.str());
    // Equal bytes alone would not show a rewrite; a new file put in place of the old one has
    // another inode.
    const ino_t inode = spool.StateInode();

    CQueueFile file(spool.Dir());
    ASSERT_EQ(file.LockAndRead(1000), kQueueDone);
    EXPECT_EQ(file.GetNextId(), 41);
    EXPECT_EQ(file.GetQueueFlags(), 1);
    ASSERT_EQ(file.Jobs().size(), 3u);
    const CQueueJob& first = *file.Jobs().front();
    EXPECT_EQ(first.GetId(), 40);
    EXPECT_EQ(first.GetTitle(), CString(title255));
    EXPECT_EQ(first.GetOwner(), "ann");
    EXPECT_EQ(first.GetCopies(), 3);
    EXPECT_EQ(first.GetSize(), std::int64_t(5) << 32 | 7);
    EXPECT_EQ(first.GetCurrentCopy(), 2);
    EXPECT_EQ(first.GetBytesSent(), std::int64_t(1) << 33);
    EXPECT_EQ((*std::next(file.Jobs().begin()))->GetTitle().GetLength(), 70000);
    // Storing the loaded jobs directly tests the writer, because WriteAndClose below has no change
    // to write and would not reach it.
    EXPECT_EQ(CQueueFile::StoreState(file.GetNextId(), file.GetQueueFlags(), file.Jobs()), bytes.str());

    // Nothing changed, so nothing is written.
    ASSERT_EQ(file.WriteAndClose(), kQueueDone);
    EXPECT_EQ(spool.StateBytes(), bytes.str());
    EXPECT_EQ(spool.StateInode(), inode);
}

TEST(QueueFile, ADamagedFileFailsTheReadAndIsLeftAsItIs) {
    SpoolFolder spool;
    StateBytes good;
    good.I32(2).I32(0).U16(2);
    AppendJob(good, true, 1, 3, "one", kJobReady, "ann", 1, "/p", 10, 0, 0);
    AppendJob(good, false, 2, 3, "two", kJobReady, "ann", 1, "/p", 10, 0, 0);
    const std::string& whole = good.str();

    std::string wrongName = whole, wrongSchema = whole, backReference = whole;
    wrongName.replace(wrongName.find("CQueueJob"), 9, "CQueueJoX");
    // Byte 12 is the low byte of the schema: 10 header bytes and the 2-byte class tag come before
    // it.
    wrongSchema[12] = 3;
    // The second job as a reference to the first object (index 2: class 1, first job 2).
    std::size_t second = whole.find(std::string("\x01\x80", 2));
    // The second job starts at 72: 10 bytes of header, 15 of class record and 47 of fields in the
    // first job. The check keeps the cut below in the right place if the layout or the sample
    // values change.
    ASSERT_EQ(second, 72u);
    backReference = whole.substr(0, second) + std::string("\x02\x00", 2);
    const std::vector<std::pair<std::string, std::string>> damaged = {
        {"cut in the header", whole.substr(0, 6)},
        {"cut in the count", whole.substr(0, 9)},
        {"cut in a job", whole.substr(0, whole.size() - 5)},
        {"count beyond the data", StateBytes().I32(0).I32(0).U16(500).str()},
        {"unknown class", wrongName},
        {"other schema", wrongSchema},
        {"a job owned twice", backReference},
        {"a null job", StateBytes().I32(0).I32(0).U16(1).U16(0).str()},
    };
    for (const auto& [what, bytes] : damaged) {
        WriteWholeFile(spool.StatePath(), bytes);
        CJobQueue queue(spool.Dir(), 500);
        EXPECT_EQ(queue.LockAndRead(500), kQueueFileError) << what;
        // Holds for the file cut in its second job too: the complete first job must not stay
        // behind as half a queue.
        EXPECT_TRUE(queue.Jobs().empty());
        EXPECT_FALSE(queue.GetLastReadError().IsEmpty()) << what;
        // Transactions fail the same way and write nothing back.
        EXPECT_EQ(queue.AddJob("new", CString(spool.File("x")), false), kQueueFileError) << what;
        EXPECT_EQ(queue.DeleteJob(1), kQueueFileError) << what;
        EXPECT_EQ(spool.StateBytes(), bytes) << what;
        CStateFileLock lock;
        EXPECT_EQ(lock.TryLock(spool.StatePath(), ""), state_file::kDone) << what;  // the lock is free
    }
}

TEST(QueueJob, OperationsOnTheRecord) {
    CQueueJob job(5, "/s/a.prn", "a", 2, "ann", true);
    EXPECT_EQ(job.GetFlags(), DWORD(kJobDeleteAfterPrinting | kJobOwnsFile));
    EXPECT_EQ(job.GetState(), kJobAdding);
    EXPECT_TRUE(job.IsOwner("ann"));
    EXPECT_FALSE(job.IsOwner("Ann"));
    // Without an argument IsOwner asks about the current user, which is also what a null owner in
    // the constructor stands for. Names are compared with case.
    EXPECT_FALSE(job.IsOwner());
    EXPECT_TRUE(CQueueJob(1, "", "", 1, nullptr, false).IsOwner());
    EXPECT_EQ(CQueueJob(1, "", "", 1, nullptr, false).GetFlags(), DWORD(kJobDeleteAfterPrinting));

    // Keeping a job clears only the delete flag; the ownership of the file stays, so turning it
    // off again restores the first value.
    job.SetKeep(true);
    EXPECT_EQ(job.GetFlags(), DWORD(kJobOwnsFile));
    job.SetKeep(false);
    EXPECT_EQ(job.GetFlags(), DWORD(kJobDeleteAfterPrinting | kJobOwnsFile));

    // Progress: only while printing and with a size.
    struct Case {
        LONG state;
        std::int64_t size, sent;
        bool shown;
        // The percentage is cut, not rounded: 2 of 3 bytes is 66. A size of 0 shows nothing, which
        // also avoids the division by zero.
        int percent;
    } cases[] = {
        {kJobPrinting, 12000, 3000, true, 25}, {kJobPrinting, 0, 3000, false, 0}, {kJobReady, 12000, 3000, false, 0},
        {kJobPrinting, 3, 2, true, 66},        {kJobPrinting, 10, 0, true, 0},
    };
    for (const Case& c : cases) {
        CQueueJob probe(job);
        probe.SetState(c.state);
        probe.SetSize(c.size);
        probe.SetBytesSent(c.sent);
        LONG copy = -1;
        // Both outputs start at -1, so a value written although nothing is to be shown would be
        // noticed.
        int percent = -1;
        ASSERT_EQ(probe.GetProgress(copy, percent), c.shown);
        if (c.shown) EXPECT_EQ(percent, c.percent);
        else EXPECT_EQ(percent, -1);
    }

    LONG id = 0;
    CString path;
    std::int64_t size = -1;
    job.SetSize(77);
    job.StartPrinting(id, path, size);
    EXPECT_EQ(id, 5);
    EXPECT_EQ(path, "/s/a.prn");
    EXPECT_EQ(size, 77);
    EXPECT_EQ(job.GetCurrentCopy(), 1);
    // A count other than 0 is needed here to see that NextCopy resets it. The job has 2 copies, so
    // the first call moves on to copy 2 and the second one refuses.
    job.SetBytesSent(50);
    EXPECT_TRUE(job.NextCopy());
    EXPECT_EQ(job.GetCurrentCopy(), 2);
    EXPECT_EQ(job.GetBytesSent(), 0);
    EXPECT_FALSE(job.NextCopy());

    // SetReady takes the size only from an Adding job.
    auto sizeOf = [](const CString&, std::int64_t& s) {
        s = 999;
        return true;
    };
    // Done is not Adding, so the 999 offered by the callback must be ignored and the 77 from above
    // stays.
    job.SetDone();
    job.SetReady(sizeOf);
    EXPECT_EQ(job.GetState(), kJobReady);
    EXPECT_EQ(job.GetSize(), 77);
    job.SetState(kJobAdding);
    job.SetReady(sizeOf);
    EXPECT_EQ(job.GetSize(), 999);
    job.SetState(kJobAdding);
    // A size that can't be found leaves the old one in place.
    job.SetReady([](const CString&, std::int64_t&) { return false; });
    EXPECT_EQ(job.GetSize(), 999);
}

}  // namespace
