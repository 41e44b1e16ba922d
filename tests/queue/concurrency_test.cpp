/*
 * Puts real processes on one state file to check that its lock and its writes hold up between
 * them. The first test lets forked writers add, delete and move jobs at once and then compares the
 * file with what must remain. The second kills a writer in the middle of its work and checks that
 * the next user can lock, read and extend the queue.
 */
#include "queue/job_queue.h"

#include "tests/queue/queue_fixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <set>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// Together 80 jobs are added; each writer deletes its 10 even ones, so 40 remain.
constexpr int kWriters = 4;
constexpr int kJobsEach = 20;

// One writer process: adds its jobs, deletes every second one and moves the others about.
int RunWriter(const CString& dir, int writer) {
    // The wait is long because the other writers compete for the same file, and a busy result from
    // AddJob counts as a failure here.
    CJobQueue queue(dir, 20000);
    for (int i = 0; i < kJobsEach; ++i) {
        const std::string title = "w" + std::to_string(writer) + "-" + std::to_string(i);
        if (queue.AddJob(CString(title), CString(std::string(dir) + "/" + title), false) != kQueueDone) return 1;
        LONG id = 0;
        int found = kQueueBusy;
        while (found == kQueueBusy)  // the quick look gives up after 20 ms while others hold the file
            found = queue.EnumJobs([&](const CQueueJob& job, int) {
                if (job.GetTitle() == CString(title)) id = job.GetId();
            });
        if (found != kQueueDone || id == 0) return 2;
        // The job before which an odd one is moved may belong to another writer or be gone
        // already; MoveJob then uses the tail.
        int result = i % 2 == 0 ? queue.DeleteJob(id) : queue.MoveJob(id, id - 1);
        if (result != kQueueDone && result != kQueueJobNotFound) return 3;
        // Nobody else deletes this writer's jobs, so its own deletion must find the job.
        if (i % 2 == 0 && result != kQueueDone) return 4;
    }
    return 0;
}

TEST(QueueConcurrency, WritersInSeveralProcessesLoseAndDuplicateNothing) {
    SpoolFolder spool;
    std::vector<pid_t> children;
    for (int writer = 0; writer < kWriters; ++writer) {
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // _exit skips the destructors and the test framework's ending, so a child cannot remove
        // the spool folder the others still use.
        if (child == 0) _exit(RunWriter(spool.Dir(), writer));
        children.push_back(child);
    }
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    }

    CQueueFile file(spool.Dir());
    ASSERT_EQ(file.LockAndRead(1000), kQueueDone);
    // The value is the last id handed out, so 80 additions starting from 1 give 80.
    EXPECT_EQ(file.GetNextId(), kWriters * kJobsEach);
    std::set<LONG> ids;
    // A multiset keeps repeated titles, so a job stored twice shows up as a difference.
    std::multiset<std::string> titles;
    for (const auto& job : file.Jobs()) {
        ids.insert(job->GetId());
        titles.insert(job->GetTitle().str());
    }
    file.CloseStateFile();
    std::multiset<std::string> expected;
    for (int writer = 0; writer < kWriters; ++writer)
        for (int i = 1; i < kJobsEach; i += 2) expected.insert("w" + std::to_string(writer) + "-" + std::to_string(i));
    EXPECT_EQ(titles, expected);
    EXPECT_EQ(ids.size(), expected.size());
}

TEST(QueueConcurrency, AWriterKilledMidTransactionLeavesAReadableFileAndTheLockFree) {
    SpoolFolder spool;
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        CJobQueue queue(spool.Dir(), 5000);
        // Title lengths run from 300 to 999, so the records differ in size; the loop ends only
        // with the kill.
        for (int i = 0;; ++i) queue.AddJob(CString(std::string(300 + i % 700, 'x')), "/none", false);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);

    CJobQueue queue(spool.Dir(), 1000);
    ASSERT_EQ(queue.LockAndRead(1000), kQueueDone);  // at once: the lock died with the writer
    EXPECT_GT(queue.GetNextId(), 0);
    EXPECT_EQ(LONG(queue.Jobs().size()), queue.GetNextId());  // every id taken is a job stored
    queue.CloseStateFile();
    EXPECT_EQ(queue.AddJob("after", "/none", false), kQueueDone);
}

}  // namespace
