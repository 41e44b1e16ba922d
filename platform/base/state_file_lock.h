// The lock of a shared state file (the print queue's "$$sync$$"): every process and computer that
// changes such a file takes it through this helper. The lock is an exclusive open-file-description
// fcntl lock on the whole file: it excludes other threads of this process and other processes, is
// carried to the server on NFS and SMB, and dies with its holder. Results are the queue's codes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace state_file {
constexpr int kDone = 0;
constexpr int kBusy = 1;
constexpr int kMissing = 2;  // the folder or its network path is missing
constexpr int kFileError = 5;
constexpr std::uint32_t kRetryMs = 250;
}  // namespace state_file

class CStateFileLock {
public:
    CStateFileLock() = default;
    ~CStateFileLock() { Unlock(); }
    CStateFileLock(const CStateFileLock&) = delete;
    CStateFileLock& operator=(const CStateFileLock&) = delete;

    // One attempt. A missing file is created holding `initial`, atomically (it appears whole or not
    // at all). The lock is taken only on the file the path names at that moment: a file replaced
    // while we waited is opened again.
    int TryLock(const std::string& path, const std::string& initial);
    // Attempts until timeoutMs have passed on the steady clock, pausing 250 ms after each busy one;
    // a time-out of 0 makes no attempt and gives busy.
    int Lock(const std::string& path, const std::string& initial, std::uint32_t timeoutMs);
    bool IsLocked() const { return m_fd >= 0; }

    // The whole file; a file larger than `limit` is a file error.
    int ReadAll(std::string& bytes, std::size_t limit) const;
    // Replaces the file by `bytes` (temporary file in the same folder, flushed, renamed over it) and
    // ends the lock, since the lock stays with the old file. A failure leaves the old file whole.
    int ReplaceAndUnlock(const std::string& bytes);
    // Ends the lock without writing.
    int Unlock();

private:
    int AttemptOnce(const std::string& path, const std::string& initial);

    int m_fd = -1;
    std::string m_path;
};
