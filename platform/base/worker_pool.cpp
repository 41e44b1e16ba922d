/*
 * Splits an index range into pieces that the calling thread and the workers claim from a shared
 * counter. ParallelFor queues a job, helps to run it, waits until every piece has finished and
 * then removes it from the queue. The pool's mutex guards the queue and the stop flag; each job
 * has its own mutex for its error and its completion signal.
 */
#include "platform/base/worker_pool.h"

#include "platform/base/system_info.h"

#include <algorithm>
#include <atomic>
#include <exception>

namespace {

// The pool whose body the current thread is running, so that a nested loop runs inline.
thread_local const CWorkerPool* t_inside = nullptr;

}  // namespace

// Held by shared_ptr because a worker may still look at the job after ParallelFor has returned.
// The body belongs to the caller, but such a latecomer finds no piece left and never calls it.
struct CWorkerPool::Job {
    const Body* body = nullptr;
    std::size_t count = 0;
    std::size_t grain = 1;
    std::size_t pieces = 0;
    const CWorkerPool* pool = nullptr;
    std::atomic<std::size_t> next{0};
    std::atomic<std::size_t> finished{0};
    std::mutex mutex;
    std::condition_variable done;
    std::exception_ptr error;

    bool Exhausted() const { return next.load(std::memory_order_relaxed) >= pieces; }
};

CWorkerPool::CWorkerPool(unsigned threads) {
    // Counting starts at 1 because the calling thread does a share of the work.
    for (unsigned i = 1; i < std::max(threads, 1u); ++i) m_workers.emplace_back([this] { WorkerLoop(); });
}

CWorkerPool::~CWorkerPool() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    for (std::thread& worker : m_workers) worker.join();
}

CWorkerPool& CWorkerPool::Instance() {
    static CWorkerPool pool(UsableCpuCount());
    return pool;
}

void CWorkerPool::RunPieces(Job& job) {
    const CWorkerPool* outer = t_inside;
    t_inside = job.pool;
    for (std::size_t piece; (piece = job.next.fetch_add(1)) < job.pieces;) {
        // With count 10 and grain 4, the three pieces are 0..4, 4..8 and 8..10, ends excluded.
        const std::size_t begin = piece * job.grain;
        const std::size_t end = std::min(job.count, begin + job.grain);
        try {
            (*job.body)(begin, end);
        } catch (...) {
            std::lock_guard<std::mutex> lock(job.mutex);
            // Only the first exception is kept; the remaining pieces still run, and a failed one
            // counts as finished so the wait can end.
            if (!job.error) job.error = std::current_exception();
        }
        if (job.finished.fetch_add(1) + 1 == job.pieces) {
            // Taking the lock keeps this signal from falling between the waiter's check and its
            // sleep, where it would be lost.
            std::lock_guard<std::mutex> lock(job.mutex);
            job.done.notify_all();
        }
    }
    t_inside = outer;
}

void CWorkerPool::WorkerLoop() {
    for (;;) {
        std::shared_ptr<Job> job;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
            if (m_stopping) return;
            // The job stays at the front so that other workers can join it; whoever finds it
            // exhausted removes it.
            job = m_jobs.front();
            if (job->Exhausted()) {
                m_jobs.pop_front();
                continue;
            }
        }
        RunPieces(*job);
    }
}

void CWorkerPool::ParallelFor(std::size_t count, std::size_t grain, const Body& body) {
    if (count == 0) return;
    grain = std::max<std::size_t>(grain, 1);
    const std::size_t pieces = (count + grain - 1) / grain;
    if (m_workers.empty() || pieces == 1 || t_inside == this) {
        body(0, count);
        return;
    }
    auto job = std::make_shared<Job>();
    job->body = &body;
    job->count = count;
    job->grain = grain;
    job->pieces = pieces;
    job->pool = this;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_jobs.push_back(job);
    }
    // Wake only the workers the pieces can keep busy; the caller takes pieces too.
    const std::size_t helpers = std::min<std::size_t>(pieces - 1, m_workers.size());
    if (helpers == m_workers.size())
        m_wake.notify_all();
    else
        for (std::size_t i = 0; i < helpers; ++i) m_wake.notify_one();
    RunPieces(*job);
    {
        std::unique_lock<std::mutex> lock(job->mutex);
        job->done.wait(lock, [&] { return job->finished.load() == job->pieces; });
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = std::find(m_jobs.begin(), m_jobs.end(), job);
        // A worker may already have popped the exhausted job.
        if (it != m_jobs.end()) m_jobs.erase(it);
    }
    if (job->error) std::rethrow_exception(job->error);
}
