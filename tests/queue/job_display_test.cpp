/*
 * Checks how jobs are turned into what the queue window shows: size, state and progress texts, the
 * list a job belongs in, and the meaning of a drop from one list on another. The later tests use a
 * real spool folder to see that drops reorder the stored jobs and that a busy state file leaves
 * the lines already collected alone.
 */
#include "queue/job_display.h"

#include "queue/job_queue.h"
#include "tests/queue/queue_fixture.h"

#include <gtest/gtest.h>

namespace {

TEST(JobDisplay, SizesAndFreeSpaceTexts) {
    // 1536 bytes are 1.5 KB: the job list cuts this to 1, the properties show 2. A size of zero
    // gives an empty text in both.
    EXPECT_EQ(JobListSizeText(1536), "1 KB");
    EXPECT_EQ(JobPropSizeText(1536), "2 KB");
    EXPECT_EQ(JobListSizeText(0), "");
    EXPECT_EQ(JobPropSizeText(0), "");
    EXPECT_EQ(FreeSpaceText(3221225472.0), "3.00 GB available");
    EXPECT_EQ(FreeSpaceText(5242880.0), "5.00 MB available");
    EXPECT_EQ(FreeSpaceText(524288.0), "512 KB available");
    // Exactly 1 MB is still given in KB; the larger unit starts above the limit, not at it.
    EXPECT_EQ(FreeSpaceText(1048576.0), "1024 KB available");
}

TEST(JobDisplay, StateTextsAndLists) {
    CQueueJob job(1, "/x", "t", 1, "anna", false);
    const struct {
        LONG state;
        bool deleting;
        unsigned text;
        JobListKind list;
    } cases[] = {
        {kJobError, false, IDS_JOB_ERROR, kHoldList},   {kJobAdding, false, IDS_JOB_ADDING, kWaitList},
        {kJobReady, false, IDS_JOB_READY, kWaitList},   {kJobPrinting, false, IDS_JOB_PRINTING, kPrintList},
        {kJobPrinting, true, IDS_JOB_DELETING, kPrintList}, {kJobDone, false, IDS_JOB_DONE, kHoldList},
        {9, false, 0, kHoldList},
    };
    // A deletion request changes only the text, not the list: the printing job stays in
    // kPrintList. The unknown state 9 has text id 0 and falls to the hold list.
    for (const auto& c : cases) {
        job.SetFlags(c.deleting ? DWORD(kJobDeleteRequested) : DWORD(0));
        job.SetState(c.state);
        EXPECT_EQ(JobStateTextId(job), c.text) << c.state;
        EXPECT_EQ(JobListForState(c.state), c.list) << c.state;
    }
}

TEST(JobDisplay, ProgressOfSingleAndManyCopies) {
    CQueueJob job(1, "/x", "t", 3, "anna", false);
    job.SetSize(1000);
    job.SetState(kJobReady);
    EXPECT_EQ(JobProgressText(job), "");
    job.SetState(kJobPrinting);
    LONG id;
    CString path;
    std::int64_t size;
    // Printing starts with copy 1, so the NextCopy below makes it copy 2.
    job.StartPrinting(id, path, size);
    ASSERT_TRUE(job.NextCopy());
    // 400 of 1000 bytes is 40%; the count covers the current copy, not all three.
    job.SetBytesSent(400);
    EXPECT_EQ(JobProgressText(job), "Copy 2: 40%");
    job.SetCopies(1);
    EXPECT_EQ(JobProgressText(job), "40%");
}

TEST(JobDisplay, DropMeanings) {
    // The first argument is the list the job comes from, the second the one it is dropped on.
    EXPECT_EQ(DropActionFor(kWaitList, kHoldList), DropAction::hold);
    EXPECT_EQ(DropActionFor(kHoldList, kWaitList), DropAction::reprint);
    EXPECT_EQ(DropActionFor(kWaitList, kWaitList), DropAction::move);
    EXPECT_EQ(DropActionFor(kHoldList, kHoldList), DropAction::move);
    EXPECT_EQ(DropActionFor(kWaitList, kPrintList), DropAction::none);
    EXPECT_EQ(DropActionFor(kPrintList, kWaitList), DropAction::none);
}

TEST(JobDisplay, DropsPlaceJobsByTheQueueRules) {
    SpoolFolder spool;
    // The order goes from 1, 2, 3, 4 to 1, 2, 4, 3: job 1 already stands before job 2, job 3 moves
    // to the tail, and the last drop changes nothing.
    spool.Seed({{1, kJobReady}, {2, kJobDone}, {3, kJobError}, {4, kJobReady}});
    CJobQueue queue(spool.Dir(), 3000);
    // A Ready job dropped on a held job: Done, placed before it.
    ASSERT_EQ(ApplyDrop(queue, kWaitList, kHoldList, 1, 2), kQueueDone);
    // An Error job dropped on the empty area of the wait list: Ready at the tail.
    ASSERT_EQ(ApplyDrop(queue, kHoldList, kWaitList, 3, 0), kQueueDone);
    // Onto the print list: nothing.
    ASSERT_EQ(ApplyDrop(queue, kWaitList, kPrintList, 4, 0), kQueueDone);
    std::vector<JobView> jobs = ReadJobs(spool.Dir());
    ASSERT_EQ(jobs.size(), 4u);
    EXPECT_EQ(jobs[0].id, 1);
    EXPECT_EQ(jobs[0].state, kJobDone);
    EXPECT_EQ(jobs[1].id, 2);
    EXPECT_EQ(jobs[2].id, 4);
    EXPECT_EQ(jobs[3].id, 3);
    EXPECT_EQ(jobs[3].state, kJobReady);
}

TEST(JobDisplay, BusyStateFileKeepsThePreviousLines) {
    SpoolFolder spool;
    spool.Seed({{1, kJobReady, kJobOwnsFile, 2, "anna", "a.prn", std::string(1536, 'x')}, {2, kJobDone}});
    CJobQueue queue(spool.Dir(), 3000);
    std::vector<JobLine> lines;
    ASSERT_EQ(CollectJobLines(queue, lines), kQueueDone);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].list, kWaitList);
    EXPECT_EQ(lines[0].owner, "anna");
    EXPECT_EQ(lines[0].size, "1 KB");
    EXPECT_EQ(lines[0].copies, "2");
    EXPECT_EQ(lines[1].list, kHoldList);
    {
        CQueueFile holder(spool.Dir());
        ASSERT_EQ(holder.LockAndRead(1000), kQueueDone);
        // The holder is in the same process, yet its lock still keeps the queue out. The two lines
        // from the first call must survive, so the window need not go blank.
        EXPECT_EQ(CollectJobLines(queue, lines), kQueueBusy);
        EXPECT_EQ(lines.size(), 2u);
        holder.CloseStateFile();
    }
}

TEST(JobDisplay, FreeSpaceOfAFolder) {
    TempDir dir;
    // Starting from -1 makes the check below prove that the call stored a value.
    double bytes = -1;
    EXPECT_TRUE(GetFreeDiskSpace(dir.path().c_str(), bytes));
    EXPECT_GT(bytes, 0);
    EXPECT_FALSE(GetFreeDiskSpace((dir.path() / "missing").c_str(), bytes));
    EXPECT_FALSE(GetFreeDiskSpace("", bytes));
}

}  // namespace
