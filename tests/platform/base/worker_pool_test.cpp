/*
 * Checks CWorkerPool::ParallelFor, which splits a range of indices into pieces of a given grain
 * and returns when all of them are done. The tests record what the pieces did in atomics, or under
 * a mutex, and read the result after the call returns. They cover the split itself, nested and
 * simultaneous calls, and a piece that throws.
 */
#include "platform/base/worker_pool.h"

#include "platform/base/system_info.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

// Every index is visited exactly once, whatever the split.
TEST(WorkerPool, CoversEveryIndexOnce) {
    struct Case {
        unsigned threads;
        std::size_t count, grain;
    };
    // Includes an empty range, a range smaller than its grain and one that leaves a remainder:
    // 1001 by 10 ends with a single index.
    const Case cases[] = {{1, 1000, 7}, {4, 0, 3}, {4, 1, 100}, {4, 1000, 1}, {4, 1001, 10}, {8, 100000, 4096}};
    for (const Case& c : cases) {
        CWorkerPool pool(c.threads);
        EXPECT_EQ(pool.GetThreadCount(), c.threads);
        std::vector<std::atomic<int>> hits(c.count);
        std::atomic<int> shortPieces{0};
        pool.ParallelFor(c.count, c.grain, [&](std::size_t begin, std::size_t end) {
            ASSERT_LT(begin, end);
            for (std::size_t i = begin; i < end; ++i) hits[i]++;
            // Only the piece that reaches the end of the range may be shorter than the grain. A
            // count of 1 with grain 100 passes because its one piece ends at count.
            if (end - begin < c.grain && end != c.count) ++shortPieces;
        });
        for (std::size_t i = 0; i < c.count; ++i) ASSERT_EQ(hits[i].load(), 1) << i;
        EXPECT_EQ(shortPieces.load(), 0) << c.count;
    }
}

TEST(WorkerPool, UsesSeveralThreadsAndRunsNestedLoopsInline) {
    CWorkerPool pool(4);
    std::mutex mutex;
    std::set<std::thread::id> ids;
    std::atomic<int> inner{0};
    pool.ParallelFor(64, 1, [&](std::size_t, std::size_t) {
        {
            std::lock_guard<std::mutex> lock(mutex);
            ids.insert(std::this_thread::get_id());
        }
        // Keeps the thread busy long enough for others to take pieces; without the pause one
        // thread might finish all 64 before the rest wake up.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        const auto self = std::this_thread::get_id();
        // A nested call has to run on the thread that makes it, so a piece does not wait for
        // workers that are busy with the outer loop. 64 pieces with 10 indices each give 640.
        pool.ParallelFor(10, 1, [&](std::size_t b, std::size_t e) {
            EXPECT_EQ(std::this_thread::get_id(), self);
            inner += int(e - b);
        });
    });
    EXPECT_GT(ids.size(), 1u);
    EXPECT_EQ(inner.load(), 640);
}

TEST(WorkerPool, SeveralCallersAtOnce) {
    CWorkerPool pool(3);
    std::vector<std::thread> callers;
    std::vector<long> sums(6, 0);
    for (std::size_t c = 0; c < sums.size(); ++c) {
        callers.emplace_back([&, c] {
            for (int round = 0; round < 20; ++round) {
                // A local of this round that the pieces use by reference. This holds because
                // ParallelFor does not return before the last piece of its own call, even with six
                // callers sharing the pool.
                std::atomic<long> sum{0};
                pool.ParallelFor(5000, 97, [&](std::size_t b, std::size_t e) {
                    long s = 0;
                    for (std::size_t i = b; i < e; ++i) s += long(i);
                    sum += s;
                });
                sums[c] += sum;
            }
        });
    }
    for (std::thread& t : callers) t.join();
    // Each round adds 0 to 4999, which is 12,497,500, and 20 rounds give 249,950,000.
    for (long s : sums) EXPECT_EQ(s, 20L * 4999 * 5000 / 2);
}

TEST(WorkerPool, ExceptionOfAPieceReachesTheCallerAfterAllPieces) {
    CWorkerPool pool(4);
    std::atomic<int> done{0};
    EXPECT_THROW(pool.ParallelFor(100, 1,
                                  [&](std::size_t b, std::size_t) {
                                      // With grain 1 each index is its own piece, so exactly one
                                      // piece starts at 37 and throws.
                                      if (b == 37) throw std::runtime_error("piece");
                                      ++done;
                                  }),
                 std::runtime_error);
    // Read right after the throw, the count is already 99: the exception neither cancels the other
    // pieces nor overtakes them.
    EXPECT_EQ(done.load(), 99);
    // The pool still works afterwards.
    std::atomic<int> again{0};
    pool.ParallelFor(10, 1, [&](std::size_t b, std::size_t e) { again += int(e - b); });
    EXPECT_EQ(again.load(), 10);
}

TEST(WorkerPool, ProcessPoolMatchesTheUsableCpus) {
    EXPECT_EQ(CWorkerPool::Instance().GetThreadCount(), UsableCpuCount());
}

}  // namespace
