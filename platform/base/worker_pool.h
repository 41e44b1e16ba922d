// CWorkerPool: the process's worker threads for data-parallel loops over pixels and rows. A loop is cut
// into pieces that the workers and the calling thread take in turn; the call returns when every piece is
// done, so the results are the same as those of one thread running the pieces in order.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class CWorkerPool {
public:
    using Body = std::function<void(std::size_t begin, std::size_t end)>;

    // threads counts the calling thread: 1 runs everything on the caller.
    explicit CWorkerPool(unsigned threads);
    ~CWorkerPool();
    CWorkerPool(const CWorkerPool&) = delete;
    CWorkerPool& operator=(const CWorkerPool&) = delete;

    // The process's pool, sized by the processors the process may use (UsableCpuCount).
    static CWorkerPool& Instance();

    unsigned GetThreadCount() const { return unsigned(m_workers.size()) + 1; }

    // Calls body over [0, count) in pieces of at least grain items (the last may be shorter). Safe to
    // call from several threads at once; called from inside a body of this pool it runs inline. An
    // exception of a body is thrown again here once every piece has ended.
    void ParallelFor(std::size_t count, std::size_t grain, const Body& body);

private:
    struct Job;

    void WorkerLoop();
    static void RunPieces(Job& job);

    std::vector<std::thread> m_workers;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::shared_ptr<Job>> m_jobs;  // jobs with pieces still to hand out
    bool m_stopping = false;
};
