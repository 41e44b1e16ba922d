/*
 * Checks the operations of CJobQueue one by one against the state file and the print files in a
 * temporary spool folder. Most tests seed the file with jobs in chosen states, call the queue, and
 * read the file again through a separate path, so they see what was stored and not what the queue
 * object remembers. Other lock holders and a second CJobQueue stand for other computers on the
 * same folder. Order, state, flags, the fate of the print file and whether the state file was
 * rewritten at all are what the tests compare.
 */
#include "queue/job_queue.h"

#include "platform/base/state_file_lock.h"
#include "tests/queue/queue_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Seeded jobs that name no flags get this pair too, as the flags of job 2 in
// DeletingHonoursOwnerAndState show.
constexpr DWORD kOwned = kJobDeleteAfterPrinting | kJobOwnsFile;

class JobQueueTest : public ::testing::Test {
protected:
    JobQueueTest() : queue(spool.Dir(), 1000) {}

    // Reads the state file anew on each call, so a check always sees the latest stored job. A
    // missing id fails the test but still returns an empty view, and the checks after it go on.
    JobView Job(LONG id) {
        for (const JobView& job : ReadJobs(spool.Dir()))
            if (job.id == id) return job;
        ADD_FAILURE() << "no job " << id;
        return {};
    }

    // Must stay ahead of queue, whose constructor takes the folder from it.
    SpoolFolder spool;
    CJobQueue queue;
};

TEST_F(JobQueueTest, MovesKeepThePrintingJobFirst) {
    // The steps run on one queue, each starting from the order the previous one left. The first
    // drops 7 before 1 in 1, 2, 3, 4, 7; as 1 is printing, 7 lands second. Adding a step in the
    // middle changes the orders expected after it.
    spool.Seed({{1, kJobPrinting}, {2, kJobReady}, {3, kJobReady}, {4, kJobDone}, {7, kJobReady}});
    struct Step {
        const char* what;
        std::function<int()> run;
        std::vector<LONG> order;
    } steps[] = {
        {"dropped before the printing job lands after it", [&] { return queue.MoveJob(7, 1); }, {1, 7, 2, 3, 4}},
        {"dropped before a waiting job lands before it", [&] { return queue.MoveJob(4, 2); }, {1, 7, 4, 2, 3}},
        {"before no job goes to the tail", [&] { return queue.MoveJob(7, 0); }, {1, 4, 2, 3, 7}},
        {"before a missing job goes to the tail", [&] { return queue.MoveJob(4, 99); }, {1, 2, 3, 7, 4}},
        {"up under the printing job stays", [&] { return queue.MoveJobUp(2); }, {1, 2, 3, 7, 4}},
        {"up", [&] { return queue.MoveJobUp(7); }, {1, 2, 7, 3, 4}},
        {"down", [&] { return queue.MoveJobDown(2); }, {1, 7, 2, 3, 4}},
        {"down at the tail stays", [&] { return queue.MoveJobDown(4); }, {1, 7, 2, 3, 4}},
        {"the printing job does not move down", [&] { return queue.MoveJobDown(1); }, {1, 7, 2, 3, 4}},
    };
    for (const Step& step : steps) {
        EXPECT_EQ(step.run(), kQueueDone) << step.what;
        EXPECT_EQ(Ids(ReadJobs(spool.Dir())), step.order) << step.what;
    }
    // Only the job to be moved must exist; a missing target merely means the tail.
    EXPECT_EQ(queue.MoveJob(50, 1), kQueueJobNotFound);
    EXPECT_EQ(queue.MoveJobUp(50), kQueueJobNotFound);
}

TEST_F(JobQueueTest, MovingAJobBeforeItselfTouchesNothing) {
    spool.Seed({{7, kJobReady}});
    CStateFileLock other;  // another computer holds the file: no transaction could run
    ASSERT_EQ(other.TryLock(spool.StatePath(), ""), state_file::kDone);
    // The answer comes without opening the file, or the lock held above would make it kQueueBusy.
    EXPECT_EQ(queue.MoveJob(7, 7), kQueueDone);
}

TEST_F(JobQueueTest, AHeldStateFileMakesEveryOperationBusyAndChangesNothing) {
    spool.Seed({{1, kJobReady}, {2, kJobDone}});
    const std::string before = spool.StateBytes();
    CStateFileLock other;
    ASSERT_EQ(other.TryLock(spool.StatePath(), ""), state_file::kDone);
    // Each operation waits this long before it gives up, so 300 ms keeps the whole series short.
    CJobQueue shortWait(spool.Dir(), 300);
    LONG id = 0;
    CString path;
    std::int64_t size = 0;
    bool requested = false;
    // The calls all run while the list is being built, before the first comparison and while the
    // other lock is still held.
    for (int result : {shortWait.AddJob("t", "p", false), shortWait.DeleteJob(1), shortWait.MoveJob(1, 2),
                       shortWait.HoldJob(1, 0), shortWait.ReprintJob(2, 0), shortWait.TakeNextJob(id, path, size),
                       shortWait.SetKeepJobs(true), shortWait.IsDeleteRequested(1, requested),
                       shortWait.EnumJobs([](const CQueueJob&, int) {})})
        EXPECT_EQ(result, kQueueBusy);
    other.Unlock();
    EXPECT_EQ(spool.StateBytes(), before);
}

TEST_F(JobQueueTest, DeletingHonoursOwnerAndState) {
    // Job 1 belongs to another user; the jobs without a named owner count as the current user's.
    // Job 5 lacks kJobOwnsFile, so its print file must outlive it.
    spool.Seed({{1, kJobReady, kOwned, 1, "somebody-else"},
                {2, kJobPrinting},
                {3, kJobAdding},
                {4, kJobError},
                {5, kJobDone, kJobDeleteAfterPrinting}});
    EXPECT_EQ(queue.DeleteJob(1), kQueueNotOwner);
    // Naming the owner in the call is what lets the deletion through.
    EXPECT_EQ(queue.DeleteJob(1, "somebody-else"), kQueueDone);
    EXPECT_EQ(queue.DeleteJob(2), kQueueDone);
    // A job still being added is left as it is, although the call reports success; its writer has
    // not finished with the file.
    EXPECT_EQ(queue.DeleteJob(3), kQueueDone);
    EXPECT_EQ(queue.DeleteJob(4), kQueueDone);
    EXPECT_EQ(queue.DeleteJob(5), kQueueDone);
    EXPECT_EQ(queue.DeleteJob(6), kQueueJobNotFound);

    EXPECT_EQ(Ids(ReadJobs(spool.Dir())), (std::vector<LONG>{2, 3}));
    EXPECT_EQ(Job(2).flags, kOwned | kJobDeleteRequested);  // only the request: the print thread ends it
    EXPECT_EQ(Job(3).state, kJobAdding);
    EXPECT_FALSE(std::filesystem::exists(spool.File("job1.prn")));
    EXPECT_FALSE(std::filesystem::exists(spool.File("job4.prn")));
    EXPECT_TRUE(std::filesystem::exists(spool.File("job5.prn")));  // not the queue's file
    EXPECT_TRUE(std::filesystem::exists(spool.File("job2.prn")));
    EXPECT_TRUE(std::filesystem::exists(spool.File("job3.prn")));
}

TEST_F(JobQueueTest, OwnedFilesAreDeletedOnlyInsideTheSpoolFolder) {
    TempDir elsewhere;
    const std::string outside = elsewhere.file("precious.txt");
    WriteWholeFile(outside, "keep me");
    std::filesystem::create_directory(spool.File("sub"));
    WriteWholeFile(spool.File("sub/deep.prn"), "x");
    std::filesystem::create_symlink(outside, spool.File("link.prn"));
    std::filesystem::create_directory_symlink(elsewhere.path(), spool.File("linkdir"));
    // None of these is a plain file directly in the spool folder: one lies outside, one in a
    // subfolder, one is a link, one is reached through a linked folder, one climbs out with dots,
    // one is the state file itself and the last is a directory.
    const std::vector<std::string> paths = {outside, spool.File("sub/deep.prn"), spool.File("link.prn"),
                                            spool.File("linkdir/precious.txt"), spool.File("sub/../../") + "x",
                                            spool.StatePath(), spool.File("sub")};
    std::vector<JobSpec> jobs;
    for (std::size_t i = 0; i < paths.size(); ++i) jobs.push_back({LONG(i + 1), kJobReady, kOwned, 1, nullptr, "", ""});
    spool.Seed(jobs);
    {
        // Point the jobs at the paths, as a hostile writer on the share could.
        CQueueFile file(spool.Dir());
        ASSERT_EQ(file.LockAndRead(1000), kQueueDone);
        std::size_t i = 0;
        for (auto& job : file.Jobs()) *job = CQueueJob(job->GetId(), CString(paths[i++]), "t", 1, nullptr, true);
        // The state is set explicitly because DeleteJob leaves a job in kJobAdding in the queue,
        // and the test needs each job to be removed.
        for (auto& job : file.Jobs()) job->SetState(kJobReady);
        ASSERT_EQ(file.WriteAndClose(), kQueueDone);
    }
    // Deleting succeeds for the job even where its file is left alone: the entry goes, the file
    // stays.
    for (std::size_t i = 0; i < paths.size(); ++i) EXPECT_EQ(queue.DeleteJob(LONG(i + 1)), kQueueDone);
    EXPECT_TRUE(ReadJobs(spool.Dir()).empty());
    EXPECT_EQ(ReadWholeFile(outside), "keep me");
    EXPECT_TRUE(std::filesystem::exists(spool.File("sub/deep.prn")));
    EXPECT_TRUE(std::filesystem::is_symlink(spool.File("link.prn")));
    EXPECT_TRUE(std::filesystem::exists(spool.StatePath()));
}

TEST_F(JobQueueTest, PrintingAndFailingFinishJobs) {
    // Several printing jobs at once never come from TakeNextJob; they are seeded so that each way
    // to end a job can be tried in one queue.
    spool.Seed({{1, kJobPrinting, kOwned}, {2, kJobPrinting, kJobOwnsFile}, {3, kJobPrinting, kJobOwnsFile | kJobDeleteRequested},
                {4, kJobReady}, {5, kJobPrinting}, {6, kJobPrinting}, {8, kJobPrinting}});
    EXPECT_EQ(queue.JobPrinted(1), kQueueDone);  // removed with its file
    EXPECT_EQ(queue.JobPrinted(2), kQueueDone);  // kept as Done at the tail
    EXPECT_EQ(queue.JobPrinted(3), kQueueDone);  // its deletion was asked for: removed
    EXPECT_EQ(queue.JobFailed(5), kQueueDone);
    // A stopped job returns to Ready with its copy count at 0 and keeps its place, so it will
    // print again from the start.
    EXPECT_EQ(queue.JobStopped(6), kQueueDone);
    EXPECT_EQ(queue.JobDeleted(8), kQueueDone);
    EXPECT_EQ(queue.JobPrinted(9), kQueueJobNotFound);

    // Finished and failed jobs go to the tail as they end: first 2, then 5. With 1, 3 and 8
    // removed, 4 and 6 keep their order ahead of them.
    EXPECT_EQ(Ids(ReadJobs(spool.Dir())), (std::vector<LONG>{4, 6, 2, 5}));
    EXPECT_EQ(Job(2).state, kJobDone);
    EXPECT_EQ(Job(5).state, kJobError);
    EXPECT_EQ(Job(6).state, kJobReady);
    EXPECT_EQ(Job(6).currentCopy, 0);
    for (int gone : {1, 3, 8}) EXPECT_FALSE(std::filesystem::exists(spool.File("job" + std::to_string(gone) + ".prn")));
    for (int kept : {2, 5, 6}) EXPECT_TRUE(std::filesystem::exists(spool.File("job" + std::to_string(kept) + ".prn")));
}

TEST_F(JobQueueTest, HoldAndReprint) {
    spool.Seed({{1, kJobReady}, {2, kJobError}, {3, kJobDone}});
    // An Error job is not waiting, so holding it succeeds without turning it into Done.
    EXPECT_EQ(queue.HoldJob(2, 0), kQueueDone);
    EXPECT_EQ(Job(2).state, kJobError);
    // The 0 names no job to stand before, so the held job goes to the tail.
    EXPECT_EQ(queue.HoldJob(1, 0), kQueueDone);
    EXPECT_EQ(Job(1).state, kJobDone);
    // Placed before job 3, which gives 2, 3, 1 in the end.
    EXPECT_EQ(queue.ReprintJob(2, 3), kQueueDone);
    EXPECT_EQ(Job(2).state, kJobReady);
    EXPECT_EQ(Ids(ReadJobs(spool.Dir())), (std::vector<LONG>{2, 3, 1}));
}

TEST_F(JobQueueTest, TakesTheFirstReadyJobAndOnlyOneAtATime) {
    spool.Seed({{1, kJobDone}, {2, kJobError}, {3, kJobAdding}});
    LONG id = 0;
    CString path;
    std::int64_t size = 0;
    // Done, Error and Adding jobs are all passed over, so a queue with no Ready job answers as if
    // it had none.
    EXPECT_EQ(queue.TakeNextJob(id, path, size), kQueueJobNotFound);

    spool.Seed({{1, kJobDone}, {2, kJobAdding}, {3, kJobReady, kOwned, 1, nullptr, "", "12345"}, {4, kJobReady}});
    ASSERT_EQ(queue.TakeNextJob(id, path, size), kQueueDone);
    EXPECT_EQ(id, 3);
    EXPECT_EQ(path, CString(spool.File("job3.prn")));
    // The size comes from the print file, whose content is the five bytes of "12345".
    EXPECT_EQ(size, 5);
    // The job taken moves to the front, which keeps the printing job first as the move operations
    // expect.
    EXPECT_EQ(Ids(ReadJobs(spool.Dir())), (std::vector<LONG>{3, 1, 2, 4}));
    EXPECT_EQ(Job(3).state, kJobPrinting);
    EXPECT_EQ(Job(3).currentCopy, 1);
    EXPECT_EQ(queue.TakeNextJob(id, path, size), kQueueJobNotFound);  // job 3 prints

    EXPECT_EQ(queue.StoreProgress(3, 4), kQueueDone);
    EXPECT_EQ(Job(3).bytesSent, 4);
    // The job has a single copy, so there is no next one; an unknown id gives a different result.
    EXPECT_EQ(queue.NextCopy(3), kQueueNoCopy);
    EXPECT_EQ(queue.NextCopy(99), kQueueJobNotFound);
}

TEST_F(JobQueueTest, ReadingTransactionsWriteNothing) {
    spool.Seed({{1, kJobReady}, {2, kJobDone}});
    // A write puts a new file in place of the old one, so an unchanged inode proves that nothing
    // was written. The last check of this test shows the opposite case.
    const ino_t inode = spool.StateInode();
    bool requested = true;
    EXPECT_EQ(queue.IsDeleteRequested(1, requested), kQueueDone);
    EXPECT_FALSE(requested);
    int seen = 0;
    // Weighting ids by position checks the order and the index together: 1 * 1 + 2 * 2 = 5.
    EXPECT_EQ(queue.EnumJobs([&](const CQueueJob& job, int index) { seen += job.GetId() * (index + 1); }), kQueueDone);
    EXPECT_EQ(seen, 1 + 4);
    EXPECT_EQ(queue.HoldJob(2, 0), kQueueDone);  // a Done job is not held again: no change
    // The flag is off already, and setting it to the value it has does not count as a change.
    EXPECT_EQ(queue.SetKeepJobs(false), kQueueDone);
    EXPECT_EQ(queue.CheckAccess(1000), kQueueDone);
    EXPECT_EQ(spool.StateInode(), inode);
    EXPECT_EQ(queue.SetKeepJobs(true), kQueueDone);
    EXPECT_NE(spool.StateInode(), inode);
}

TEST_F(JobQueueTest, EditingWritesBackOnlyWhatTheDialogChanged) {
    spool.Seed({{1, kJobPrinting, kOwned, 2}});
    // The callback runs without the lock, as a dialog may stay open for long; otherwise the calls
    // of the second queue inside it would end busy.
    int result = queue.EditJobProperties(1, [&](CQueueJob& copy) {
        // Meanwhile the owner asks, from another computer, to delete the printing job.
        CJobQueue other(spool.Dir(), 1000);
        EXPECT_EQ(other.DeleteJob(1), kQueueDone);
        EXPECT_EQ(other.StoreProgress(1, 100), kQueueDone);
        copy.SetCopies(5);
        return true;
    });
    EXPECT_EQ(result, kQueueDone);
    // Only the copies differ between the job handed out and the edited one, so the deletion
    // request and the progress stored meanwhile survive.
    EXPECT_EQ(Job(1).copies, 5);
    EXPECT_EQ(Job(1).flags, kOwned | kJobDeleteRequested);
    EXPECT_EQ(Job(1).bytesSent, 100);

    EXPECT_EQ(queue.EditJobProperties(1, [](CQueueJob& copy) {
        // Keeping a job means taking kJobDeleteAfterPrinting away, while the other flags stay.
        copy.SetKeep(true);
        return true;
    }), kQueueDone);
    EXPECT_EQ(Job(1).flags, kJobOwnsFile | kJobDeleteRequested);
    EXPECT_EQ(Job(1).copies, 5);

    const ino_t inode = spool.StateInode();
    EXPECT_EQ(queue.EditJobProperties(1, [](CQueueJob& copy) {
        copy.SetCopies(9);
        return false;  // cancelled
    }), kQueueDone);
    EXPECT_EQ(spool.StateInode(), inode);

    EXPECT_EQ(queue.EditJobProperties(1, [&](CQueueJob&) {
        CJobQueue other(spool.Dir(), 1000);
        other.JobDeleted(1);
        return true;
    }), kQueueDone);  // nothing changed, so the vanished job is not looked for
    // Here the job is already gone when the edit begins, so there is nothing to hand to the
    // callback.
    EXPECT_EQ(queue.EditJobProperties(1, [](CQueueJob&) { return true; }), kQueueJobNotFound);
}

TEST_F(JobQueueTest, AddedJobsGetIdsKeepFlagAndHold) {
    WriteWholeFile(spool.File("in.prn"), std::string(1536, 'x'));
    ASSERT_EQ(queue.AddJob("first", CString(spool.File("in.prn")), false), kQueueDone);
    // The setting acts on jobs added from now on: the first keeps kJobDeleteAfterPrinting, the
    // second gets no flags.
    ASSERT_EQ(queue.SetKeepJobs(true), kQueueDone);
    // The last argument asks for a held job, which is stored as Done instead of Ready.
    ASSERT_EQ(queue.AddJob("second", CString(spool.File("in.prn")), true), kQueueDone);
    std::vector<const char*> titles;
    std::vector<CQueueJob> jobs;
    queue.EnumJobs([&](const CQueueJob& job, int) { jobs.push_back(job); });
    ASSERT_EQ(jobs.size(), 2u);
    EXPECT_EQ(jobs[0].GetId(), 1);
    EXPECT_EQ(jobs[0].GetState(), kJobReady);
    // An added job does not carry kJobOwnsFile, so both jobs can name the same file and deleting
    // one leaves it in place.
    EXPECT_EQ(jobs[0].GetFlags(), DWORD(kJobDeleteAfterPrinting));
    EXPECT_EQ(jobs[0].GetSize(), 1536);
    EXPECT_EQ(jobs[0].GetCopies(), 1);
    EXPECT_TRUE(jobs[0].IsOwner());
    EXPECT_EQ(jobs[1].GetId(), 2);
    EXPECT_EQ(jobs[1].GetState(), kJobDone);
    EXPECT_EQ(jobs[1].GetFlags(), 0u);
    EXPECT_EQ(jobs[1].GetTitle(), "second");
}

}  // namespace
