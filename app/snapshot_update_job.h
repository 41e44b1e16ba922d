// CSnapshotUpdateJob and its worker: asks the album program, in the background, to refresh the stored
// pictures of image files that are out of date. Each job runs on a thread of its own; over all of them
// at most two requests are outstanding at once. A stop asked for is seen between files and in every
// wait; the worker never touches a window.
#pragma once

#include "app/dde_exec_client.h"
#include "platform/base/cstring.h"

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// What a worker reads and calls; every function may be called on the worker's thread.
struct CSnapshotUpdateEnv {
    std::function<CString()> albumProgram;       // IniQvAlbumExe
    std::function<bool()> autoUpdate;            // IniQvSnapshotAutoUpdate is not 0
    std::function<bool(const CString& path)> isOutOfDate;   // CSnapshot::IsOutOfDate when empty
    CString programFolder;
    std::string socketFolder;                    // the runtime folder when empty
    CDdeExecHooks hooks;
};

class CSnapshotUpdateJob {
public:
    static constexpr int kRequestTimeoutMs = 30000;

    // Counts itself in threads until the worker is done with it.
    CSnapshotUpdateJob(std::atomic<int>& threads, std::vector<CString> files, CSnapshotUpdateEnv env);
    CSnapshotUpdateJob(const CSnapshotUpdateJob&) = delete;
    CSnapshotUpdateJob& operator=(const CSnapshotUpdateJob&) = delete;

    std::atomic<int>& Threads() const { return m_threads; }
    const std::vector<CString>& Files() const { return m_files; }
    const CSnapshotUpdateEnv& Env() const { return m_env; }

private:
    std::atomic<int>& m_threads;
    std::vector<CString> m_files;
    CSnapshotUpdateEnv m_env;
};

// The worker: owns the job and lowers its thread count as its very last step. 0.
int SnapshotUpdateThread(std::unique_ptr<CSnapshotUpdateJob> job);
// Runs the job on a thread of its own, not waited for.
void StartSnapshotUpdateThread(std::unique_ptr<CSnapshotUpdateJob> job);

// How many more requests may go out now (2 when none is outstanding).
std::atomic<int>& SnapshotRequestSlots();
