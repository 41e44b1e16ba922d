/*
 * Walks a job's files on a detached thread and sends the album program one update request at a
 * time for those out of date. Each request needs a slot from a counter shared by all jobs. The
 * job's own thread counter rises in the constructor and falls once the job is destroyed.
 */
#include "app/snapshot_update_job.h"

#include "app/snapshot.h"

#include <thread>

namespace {

// Waits in steps for a free slot; false when a stop was asked for first.
bool TakeSlot(const CSnapshotUpdateEnv& env) {
    std::atomic<int>& slots = SnapshotRequestSlots();
    for (;;) {
        if (env.hooks.stopRequested && env.hooks.stopRequested()) return false;
        // fetch_sub returns the value before the subtraction: with two free, callers see 2, then
        // 1, and go on; the next sees 0 and puts its slot back.
        if (slots.fetch_sub(1) > 0) return true;
        slots.fetch_add(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(CDdeExecClient::kStepMs));
    }
}

void RunJob(const CSnapshotUpdateJob& job) {
    const CSnapshotUpdateEnv& env = job.Env();
    CDdeExecClient client(env.albumProgram ? env.albumProgram() : CString(), env.programFolder, env.socketFolder,
                          env.hooks);
    for (const CString& file : job.Files()) {
        if (env.hooks.stopRequested && env.hooks.stopRequested()) return;
        const bool outOfDate = env.isOutOfDate ? env.isOutOfDate(file) : CSnapshot::IsOutOfDate(file, 0) != FALSE;
        // Asked again for each file, so switching updates off takes effect in the middle of a job.
        if (!outOfDate || !env.autoUpdate || !env.autoUpdate()) continue;
        if (!TakeSlot(env)) return;
        // A failed request is not reported; the next view asks again.
        client.Execute(FormatAlbumUpdate(file), CSnapshotUpdateJob::kRequestTimeoutMs);
        // Pairs with TakeSlot; a slot not returned would be lost to every job.
        SnapshotRequestSlots().fetch_add(1);
    }
}

}  // namespace

std::atomic<int>& SnapshotRequestSlots() {
    static std::atomic<int> slots{2};
    return slots;
}

CSnapshotUpdateJob::CSnapshotUpdateJob(std::atomic<int>& threads, std::vector<CString> files, CSnapshotUpdateEnv env)
    : m_threads(threads), m_files(std::move(files)), m_env(std::move(env)) {
    // Counted before the thread starts, so there is no gap in which a started job goes unseen.
    m_threads.fetch_add(1);
}

int SnapshotUpdateThread(std::unique_ptr<CSnapshotUpdateJob> job) {
    RunJob(*job);
    // Fetched before the job goes, as the counter lives outside it. The files and hooks are
    // destroyed before the count falls.
    std::atomic<int>& threads = job->Threads();
    job.reset();
    threads.fetch_sub(1);
    return 0;
}

void StartSnapshotUpdateThread(std::unique_ptr<CSnapshotUpdateJob> job) {
    std::thread(&SnapshotUpdateThread, std::move(job)).detach();
}
