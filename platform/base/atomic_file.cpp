/*
 * Reads whole regular files under a size limit and replaces files in one step, so that a reader
 * finds either the old contents or the new. Both reading functions report why they failed through
 * an optional ReadFailure. WriteFileAtomically neither follows links nor locks: a caller that
 * needs this runs ResolveWriteTarget and holds a CFileLock around its work.
 */
#include "platform/base/atomic_file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>

namespace atomic_file_testing {
void (*beforeRename)(const std::string&) = nullptr;
}

namespace {

// Gives "." for "a.txt", "/" for "/a" and "/x" for "/x/y".
std::string FolderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// One write may take only part of the bytes or be interrupted by a signal, so it goes on from what
// was taken.
bool WriteAll(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += size_t(n);
    }
    return true;
}

}  // namespace

int OpenRegularFile(const std::string& path, std::uint64_t& size, ReadFailure* failure) {
    auto fail = [failure](ReadFailure why) {
        if (failure) *failure = why;
        return -1;
    };
    // O_NONBLOCK keeps the open from waiting on a FIFO without a writer; the type is checked
    // afterwards on the descriptor itself. The flag is cleared again before the descriptor is
    // handed out.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return fail(errno == ENOENT || errno == ENOTDIR ? ReadFailure::missing : ReadFailure::unreadable);
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        ::close(fd);
        return fail(ReadFailure::unreadable);
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return fail(ReadFailure::notRegular);
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    size = std::uint64_t(st.st_size);
    if (failure) *failure = ReadFailure::none;
    return fd;
}

std::optional<std::string> ReadFileBytes(const std::string& path, ReadFailure* failure, std::size_t limit) {
    std::uint64_t size = 0;
    int fd = OpenRegularFile(path, size, failure);
    if (fd < 0) return std::nullopt;
    if (size > limit) {
        ::close(fd);
        if (failure) *failure = ReadFailure::tooLarge;
        return std::nullopt;
    }
    std::string bytes;
    bytes.reserve(size_t(size));
    char buffer[16384];
    // Reads to the end of the file rather than to the reported size, which is only a snapshot and
    // serves as a reservation.
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            if (failure) *failure = ReadFailure::unreadable;
            return std::nullopt;
        }
        if (n == 0) break;
        if (bytes.size() + size_t(n) > limit) {  // grew while being read
            ::close(fd);
            if (failure) *failure = ReadFailure::tooLarge;
            return std::nullopt;
        }
        bytes.append(buffer, size_t(n));
    }
    ::close(fd);
    return bytes;
}

std::string ResolveWriteTarget(const std::string& path) {
    std::string current = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st;
        // A path that does not exist ends the walk too, so a dangling link resolves to the file it
        // would create. The hop limit ends circular links.
        if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return current;
        std::string target(size_t(st.st_size > 0 ? st.st_size : 4096) + 1, '\0');
        ssize_t n = ::readlink(current.c_str(), target.data(), target.size());
        // A completely filled buffer may mean a truncated target, hence the one spare byte above.
        if (n <= 0 || size_t(n) >= target.size()) return current;
        target.resize(size_t(n));
        current = target[0] == '/' ? target : FolderOf(current) + "/" + target;
    }
    return current;
}

bool WriteFileAtomically(const std::string& path, const std::string& bytes) {
    // The temporary file lies in the target's folder because rename works only within one file
    // system.
    std::string temp = path + ".XXXXXX";
    int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) return false;
    struct stat old;
    mode_t mode = 0644;
    if (::stat(path.c_str(), &old) == 0) mode = old.st_mode & 07777;
    // mkostemp creates the file for its owner only, so the mode is set explicitly. The fsync comes
    // before the rename, so that after a crash the name does not lead to unwritten data.
    bool ok = ::fchmod(fd, mode) == 0 && WriteAll(fd, bytes) && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    if (ok && atomic_file_testing::beforeRename) atomic_file_testing::beforeRename(temp);
    if (!ok || ::rename(temp.c_str(), path.c_str()) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    // Syncing the folder makes the rename itself durable. The new file is already in place, so a
    // failure here does not change the result.
    int dir = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

CFileLock::CFileLock(const std::string& path) {
    // Locks a separate file, since the rename gives the path a new file and a lock on the old one
    // would no longer exclude anyone.
    std::string lockPath = path + ".lock";
    m_fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (m_fd < 0) return;
    struct flock lock = {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    int rc;
    do {
        // Waits until the lock is free. It belongs to this open description, so two CFileLock
        // objects within one process exclude each other as well.
        rc = ::fcntl(m_fd, F_OFD_SETLKW, &lock);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

CFileLock::~CFileLock() {
    if (m_fd >= 0) ::close(m_fd);  // closing the description releases its lock
}
