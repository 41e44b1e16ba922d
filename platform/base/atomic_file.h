// Whole-file reads, atomic replacement (temporary file in the same folder, flushed, renamed over
// the old one) and a cross-process lock beside a file, for files several programs share.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <cstddef>

// Why a whole-file read gave no bytes.
enum class ReadFailure {
    none,
    missing,     // no such file
    notRegular,  // a folder, FIFO, device or socket: refused before anything blocks
    tooLarge,    // larger than the caller's limit
    unreadable,  // permissions or an I/O error
};

// Settings files are a few kilobytes; anything beyond this is not one.
inline constexpr std::size_t kSettingsFileLimit = std::size_t(16) << 20;

// The bytes of a regular file of at most limit bytes; nullopt otherwise, with the reason in failure.
// The file is opened without blocking, so a FIFO without writer is refused at once.
std::optional<std::string> ReadFileBytes(const std::string& path, ReadFailure* failure = nullptr,
                                         std::size_t limit = kSettingsFileLimit);

// A descriptor of the regular file at path, open for reading, and its size; -1 with the reason
// otherwise. The open does not block on FIFOs or devices.
int OpenRegularFile(const std::string& path, std::uint64_t& size, ReadFailure* failure = nullptr);

// Replaces `path` with `bytes` so that readers see the old or the new content, never a mix; a crash
// at any point leaves the old file intact. The old file's permissions are kept.
bool WriteFileAtomically(const std::string& path, const std::string& bytes);

// The file a write to path lands on: the final target of a symbolic link (a dangling link's target
// too), path itself otherwise.
std::string ResolveWriteTarget(const std::string& path);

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
