/*
 * Takes an exclusive lock on a state file that another holder may replace by renaming a new file
 * over it. Lock repeats TryLock until its time is up, TryLock repeats AttemptOnce while the file
 * keeps changing, and AttemptOnce opens, locks and then checks that the path still names the
 * locked file. Success leaves the descriptor and the path in the object; ReadAll and
 * ReplaceAndUnlock work from them and give a file error without a lock.
 */
#include "platform/base/state_file_lock.h"

#include "platform/base/atomic_file.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr int kReopen = -1;  // the file was replaced while we waited for it: try again at once
constexpr int kMaxReopens = 100;

int CodeForOpenError(int error) {
    switch (error) {
    case ENOENT:
    case ENOTDIR:
    case EHOSTDOWN:
    case ENETUNREACH:
    case ESTALE:
        return state_file::kMissing;
    case EACCES:  // also a Windows client's exclusive open on a share
    case EBUSY:
    case ETXTBSY:
        return state_file::kBusy;
    default:
        return state_file::kFileError;
    }
}

// "a" gives ".", "/a" gives "/" and "/x/a" gives "/x".
std::string FolderOf(const std::string& path) {
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool WriteAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        // write may take fewer bytes than asked, so the loop goes on from what was done.
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += std::size_t(n);
    }
    return true;
}

// Creates path holding `initial` by linking a complete temporary file to it, so no reader ever sees
// a half-written new file. 0 when created or when someone else created it first.
int CreateWhole(const std::string& path, const std::string& initial) {
    // The temporary file lies beside the target because a hard link cannot cross file systems.
    std::string temp = path + ".XXXXXX";
    int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) return errno == ENOENT || errno == ENOTDIR ? state_file::kMissing : state_file::kFileError;
    mode_t mask = ::umask(0);
    ::umask(mask);
    // mkostemp makes the file with mode 0600; this gives it the mode a plain create would, so a
    // umask of 022 turns 0666 into 0644.
    bool ok = ::fchmod(fd, 0666 & ~mask) == 0 && WriteAll(fd, initial) && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    int result = state_file::kDone;
    if (!ok) {
        result = state_file::kFileError;
    } else if (::link(temp.c_str(), path.c_str()) != 0 && errno != EEXIST) {
        result = state_file::kFileError;
    }
    ::unlink(temp.c_str());
    return result;
}

bool SameFile(int fd, const std::string& path) {
    struct stat held, named;
    if (::fstat(fd, &held) != 0 || ::stat(path.c_str(), &named) != 0) return false;
    return held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

}  // namespace

int CStateFileLock::TryLock(const std::string& path, const std::string& initial) {
    Unlock();
    for (int attempt = 0; attempt < kMaxReopens; ++attempt) {
        int result = AttemptOnce(path, initial);
        if (result != kReopen) return result;
    }
    // A file replaced at every attempt counts as busy, so Lock pauses and tries again.
    return state_file::kBusy;
}

int CStateFileLock::AttemptOnce(const std::string& path, const std::string& initial) {
    int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT) {
        struct stat folder;
        if (::stat(FolderOf(path).c_str(), &folder) != 0 || !S_ISDIR(folder.st_mode)) return state_file::kMissing;
        int created = CreateWhole(path, initial);
        if (created != state_file::kDone) return created;
        // Even after EEXIST the path now names a complete file, perhaps someone else's, so it is
        // opened and locked like any other.
        return kReopen;
    }
    if (fd < 0) return CodeForOpenError(errno);

    struct flock lock = {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;  // start 0, length 0: the whole file, however it grows
    int rc;
    do {
        rc = ::fcntl(fd, F_OFD_SETLK, &lock);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        // Saved first, since close may change errno.
        int error = errno;
        ::close(fd);
        return error == EAGAIN || error == EACCES ? state_file::kBusy : state_file::kFileError;
    }
    // Between open and lock the former holder may have renamed a new file over the path. The lock
    // would then sit on a file without that name and exclude nobody who opens the path now.
    if (!SameFile(fd, path)) {
        ::close(fd);
        return kReopen;
    }
    m_fd = fd;
    m_path = path;
    return state_file::kDone;
}

int CStateFileLock::Lock(const std::string& path, const std::string& initial, std::uint32_t timeoutMs) {
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    const auto limit = std::chrono::milliseconds(timeoutMs);
    int result = state_file::kBusy;
    // With a time-out of 600 ms the attempts start at about 0, 250 and 500 ms; the last pause ends
    // near 750 ms.
    while (Clock::now() - start < limit) {
        result = TryLock(path, initial);
        if (result != state_file::kBusy) return result;
        std::this_thread::sleep_for(std::chrono::milliseconds(state_file::kRetryMs));
    }
    return result;
}

int CStateFileLock::ReadAll(std::string& bytes, std::size_t limit) const {
    bytes.clear();
    if (m_fd < 0) return state_file::kFileError;
    struct stat st;
    if (::fstat(m_fd, &st) != 0 || !S_ISREG(st.st_mode) || std::uint64_t(st.st_size) > limit)
        return state_file::kFileError;
    char buffer[16384];
    off_t offset = 0;
    for (;;) {
        // An explicit offset leaves the descriptor's position alone, so a second ReadAll starts at
        // the beginning again.
        ssize_t n = ::pread(m_fd, buffer, sizeof buffer, offset);
        if (n < 0) {
            if (errno == EINTR) continue;
            return state_file::kFileError;
        }
        if (n == 0) break;
        bytes.append(buffer, std::size_t(n));
        offset += n;
        // Tested again because the file may have grown since fstat.
        if (bytes.size() > limit) return state_file::kFileError;
    }
    return state_file::kDone;
}

int CStateFileLock::ReplaceAndUnlock(const std::string& bytes) {
    if (m_fd < 0) return state_file::kFileError;
    // The rename comes before the unlock, so whoever gets the old file's lock next fails SameFile
    // and reopens the new one.
    bool written = WriteFileAtomically(m_path, bytes);
    int closed = Unlock();
    return written ? closed : state_file::kFileError;
}

int CStateFileLock::Unlock() {
    if (m_fd < 0) return state_file::kDone;
    int fd = m_fd;
    m_fd = -1;
    m_path.clear();
    return ::close(fd) == 0 ? state_file::kDone : state_file::kFileError;  // closing ends the lock
}
