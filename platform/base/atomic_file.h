// Whole-file reads, atomic replacement (temporary file in the same folder, flushed, renamed over
// the old one) and a cross-process lock beside a file, for files several programs share.
#pragma once

#include <optional>
#include <string>

// The file's bytes; nullopt when it does not exist or cannot be read.
std::optional<std::string> ReadFileBytes(const std::string& path);

// Replaces `path` with `bytes` so that readers see the old or the new content, never a mix; a crash
// at any point leaves the old file intact. The old file's permissions are kept.
bool WriteFileAtomically(const std::string& path, const std::string& bytes);

// Exclusive lock on "<path>.lock", held by this object. It is an open-file-description lock, so it
// excludes other threads of this process as well as other processes, and the kernel releases it when
// a process dies.
class CFileLock {
public:
    explicit CFileLock(const std::string& path);
    ~CFileLock();
    CFileLock(const CFileLock&) = delete;
    CFileLock& operator=(const CFileLock&) = delete;
    bool IsLocked() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

namespace atomic_file_testing {
// Called after the temporary file is complete and before it is renamed; tests use it to simulate a crash.
extern void (*beforeRename)(const std::string& tempPath);
}
