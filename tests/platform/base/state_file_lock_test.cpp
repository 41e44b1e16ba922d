/*
 * Checks CStateFileLock, which holds a lock on a state file, reads it and replaces its contents,
 * between objects, threads and processes. Each test works in its own TempDir. TryLock makes one
 * attempt and Lock repeats it until a time limit; ReadAll and ReplaceAndUnlock are called by the
 * holder.
 */
#include "platform/base/state_file_lock.h"

#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

long ElapsedMs(Clock::time_point start) {
    return long(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

TEST(StateFileLock, CreatesAMissingFileWholeAndExcludesEveryOtherHolder) {
    TempDir dir;
    const std::string path = dir.file("$$sync$$");
    CStateFileLock first;
    ASSERT_EQ(first.TryLock(path, "0123456789"), state_file::kDone);
    std::string bytes;
    ASSERT_EQ(first.ReadAll(bytes, 1000), state_file::kDone);
    EXPECT_EQ(bytes, "0123456789");

    // A second open description in the same process is excluded as well as another thread would be.
    CStateFileLock second;
    EXPECT_EQ(second.TryLock(path, "other"), state_file::kBusy);
    // The thread is joined before first unlocks, so its attempt surely meets the held lock.
    std::thread([&] {
        CStateFileLock third;
        EXPECT_EQ(third.TryLock(path, "other"), state_file::kBusy);
    }).join();

    EXPECT_EQ(first.Unlock(), state_file::kDone);
    EXPECT_EQ(second.TryLock(path, "other"), state_file::kDone);
    // The text given to TryLock is used when the file has to be created; an existing file keeps
    // its contents.
    EXPECT_EQ(ReadWholeFile(path), "0123456789");
}

TEST(StateFileLock, GivesBusyAfterTheTimeOutAndMissingForAMissingFolder) {
    TempDir dir;
    const std::string path = dir.file("$$sync$$");
    CStateFileLock holder;
    ASSERT_EQ(holder.TryLock(path, "x"), state_file::kDone);

    CStateFileLock waiter;
    auto start = Clock::now();
    EXPECT_EQ(waiter.Lock(path, "x", 600), state_file::kBusy);
    EXPECT_GE(ElapsedMs(start), 600);
    EXPECT_LT(ElapsedMs(start), 1500);

    start = Clock::now();
    // The pause is not shortened to the time left, so a limit of 20 ms still takes at least 250.
    EXPECT_EQ(waiter.Lock(path, "x", 20), state_file::kBusy);  // one attempt, one pause
    EXPECT_GE(ElapsedMs(start), 250);

    EXPECT_EQ(waiter.Lock(dir.file("none/$$sync$$"), "x", 0), state_file::kBusy);  // no attempt at all
    // A missing folder ends the wait as kMissing, and the folder is not created.
    EXPECT_EQ(waiter.Lock(dir.file("none/$$sync$$"), "x", 1000), state_file::kMissing);
    EXPECT_FALSE(std::filesystem::exists(dir.file("none")));
    // A plain file in the place of a folder gives the same answer as a missing folder.
    WriteWholeFile(dir.file("plain"), "");
    EXPECT_EQ(waiter.TryLock(dir.file("plain/$$sync$$"), "x"), state_file::kMissing);
}

TEST(StateFileLock, AWaiterTakesTheReplacedFileNotTheOldOne) {
    TempDir dir;
    const std::string path = dir.file("$$sync$$");
    CStateFileLock writer;
    ASSERT_EQ(writer.TryLock(path, "old"), state_file::kDone);
    std::string seen;
    std::thread waiter([&] {
        CStateFileLock lock;
        // The initial text is empty, so a waiter that had created the file itself would not see
        // "new contents".
        ASSERT_EQ(lock.Lock(path, "", 5000), state_file::kDone);
        lock.ReadAll(seen, 100);
    });
    // Gives the waiter time to meet the held lock before the file is replaced.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(writer.ReplaceAndUnlock("new contents"), state_file::kDone);
    waiter.join();
    // The thread writes seen, so it may be read here only after the join.
    EXPECT_EQ(seen, "new contents");
    EXPECT_FALSE(writer.IsLocked());
}

TEST(StateFileLock, AHolderKilledWithSigkillLeavesTheFileWholeAndTheLockFree) {
    TempDir dir;
    const std::string path = dir.file("$$sync$$");
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child leaves through _exit, which skips the destructors and exit handlers it has
        // copied from the test process.
        CStateFileLock lock;
        if (lock.TryLock(path, "start") != state_file::kDone) _exit(1);
        // Keeps replacing the file while it holds the lock, until it is killed.
        if (::write(ready[1], "r", 1) != 1) _exit(1);
        for (int i = 0;; ++i) {
            // Each content is one letter repeated 5000 to 7999 times, so a mixed file shows up as
            // unequal letters and a short one by its size.
            if (lock.ReplaceAndUnlock(std::string(5000 + i % 3000, char('a' + i % 26))) != state_file::kDone) _exit(1);
            while (lock.TryLock(path, "") != state_file::kDone) {
            }
        }
    }
    char ch = 0;
    // Blocks until the child reports that it holds the lock for the first time.
    ASSERT_EQ(::read(ready[0], &ch, 1), 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(ready[0]);
    ::close(ready[1]);

    CStateFileLock lock;
    // The child has been waited for, so it is gone and the kernel has dropped its locks. If the
    // file were missing, "unused" would be written and fail the size check below.
    ASSERT_EQ(lock.TryLock(path, "unused"), state_file::kDone);
    std::string bytes;
    ASSERT_EQ(lock.ReadAll(bytes, 1 << 20), state_file::kDone);
    // Whole: one of the contents written, never a mix.
    ASSERT_GE(bytes.size(), 5000u);
    EXPECT_EQ(bytes, std::string(bytes.size(), bytes[0]));
}

TEST(StateFileLock, ReadAllRefusesAFileOverTheLimit) {
    TempDir dir;
    CStateFileLock lock;
    ASSERT_EQ(lock.TryLock(dir.file("f"), std::string(100, 'x')), state_file::kDone);
    std::string bytes;
    // The limit is inclusive: 100 bytes pass with 100 and fail with 99.
    EXPECT_EQ(lock.ReadAll(bytes, 99), state_file::kFileError);
    EXPECT_EQ(lock.ReadAll(bytes, 100), state_file::kDone);
}

}  // namespace
