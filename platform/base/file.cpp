// CFile over POSIX descriptors, CMemFile over a byte vector, CSaveFile as temporary file plus rename.
#include "platform/base/file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Builds the attribute from the mode bits and the last part of the path. Read-only reflects the
// owner's write bit, not whether this process may write. A leading dot means hidden, so ".profile"
// is hidden while "." and ".." are not.
std::uint8_t AttributesOf(mode_t mode, const char* path) {
    std::uint8_t attribute = CFile::normal;
    if (S_ISDIR(mode)) attribute |= CFile::directory;
    if (!(mode & S_IWUSR)) attribute |= CFile::readOnly;
    const char* base = std::strrchr(path, '/');
    base = base ? base + 1 : path;
    if (base[0] == '.' && base[1] != '\0' && std::strcmp(base, "..") != 0) attribute |= CFile::hidden;
    return attribute;
}

bool StatusOf(int fd, const char* path, CFileStatus& status) {
    struct statx sx {};
    // With AT_EMPTY_PATH and an empty name statx describes the descriptor itself; path then serves
    // only for the hidden attribute.
    int r = fd >= 0 ? statx(fd, "", AT_EMPTY_PATH, STATX_BASIC_STATS | STATX_BTIME, &sx)
                    : statx(AT_FDCWD, path, 0, STATX_BASIC_STATS | STATX_BTIME, &sx);
    if (r != 0) return false;
    status.m_mtime = sx.stx_mtime.tv_sec;
    status.m_atime = sx.stx_atime.tv_sec;
    // The file system may not supply a birth time, which the returned mask tells; stx_btime must
    // not be used without that bit.
    status.m_ctime = (sx.stx_mask & STATX_BTIME) ? sx.stx_btime.tv_sec : sx.stx_ctime.tv_sec;
    status.m_size = static_cast<std::int64_t>(sx.stx_size);
    status.m_attribute = AttributesOf(sx.stx_mode, path);
    return true;
}

// Only puts the current folder in front and resolves nothing: "../a.txt" in /work becomes
// "/work/../a.txt". If the folder cannot be read, the path stays relative.
CString AbsolutePath(const char* path) {
    if (!path || path[0] == '/') return CString(path);
    char cwd[4096];
    if (!getcwd(cwd, sizeof cwd)) return CString(path);
    return CString(cwd) + "/" + path;
}

// Keeps the target's folder, because rename cannot cross file systems. "/a/job.dat" gives a name
// like "/a/.job.dat.1a2b3c4d.tmp". Each thread has its own generator, so no lock is needed.
CString TempNameFor(const CString& target) {
    thread_local std::mt19937_64 engine{std::random_device{}() ^ (std::uint64_t(getpid()) << 32)};
    int slash = target.ReverseFind('/');
    CString folder = slash >= 0 ? target.Left(slash + 1) : CString();
    CString base = slash >= 0 ? target.Mid(slash + 1) : target;
    return folder + "." + base + FormatString(".%08x.tmp", unsigned(engine()));
}

}  // namespace

const char* CFileException::what() const noexcept {
    // Indexed by m_cause, so the order must match the enum in the header. A cause outside the
    // range gets the generic text.
    static const char* const texts[] = {
        "no error", "file error", "file not found", "bad path", "too many open files", "access denied",
        "invalid file", "cannot remove the current folder", "folder full", "bad seek", "hardware I/O error",
        "sharing violation", "lock violation", "disk full", "end of file"};
    return (m_cause >= 0 && m_cause <= endOfFile) ? texts[m_cause] : texts[generic];
}

int CFileException::OsErrorToException(long osError) {
    switch (osError) {
    case 0: return none;
    case ENOENT: return fileNotFound;
    case ENOTDIR: case ENAMETOOLONG: case ELOOP: case EINVAL: return badPath;
    case EACCES: case EPERM: case EROFS: case EISDIR: return accessDenied;
    case EMFILE: case ENFILE: return tooManyOpenFiles;
    case EBUSY: case ETXTBSY: return sharingViolation;
    case EAGAIN: return lockViolation;
    case ENOSPC: case EDQUOT: case EFBIG: return diskFull;
    case EIO: return hardIO;
    case ESPIPE: case EOVERFLOW: return badSeek;
    case EBADF: return invalidFile;
    default: return generic;
    }
}

void CFileException::ThrowOsError(long osError, const char* fileName) {
    throw CFileException(OsErrorToException(osError), osError, fileName);
}

CFile::CFile(const char* fileName, unsigned openFlags) {
    CFileException error;
    if (!Open(fileName, openFlags, &error)) throw error;
}

// A failing close goes unnoticed here, as a destructor must not throw; call Close to learn of it.
// An attached descriptor is left open.
CFile::~CFile() {
    if (m_bCloseOnDelete && m_hFile != hFileNull) ::close(m_hFile);
}

// Members change only after every check has passed, so a failed Open leaves the object closed and
// reusable. An object that already holds a descriptor is refused as a sharing violation.
bool CFile::Open(const char* fileName, unsigned openFlags, CFileException* error) {
    auto fail = [&](int osError) {
        if (error) *error = CFileException(CFileException::OsErrorToException(osError), osError, fileName);
        return false;
    };
    if (m_hFile != hFileNull) return fail(EBUSY);
    if (!fileName || !*fileName) return fail(ENOENT);
    int flags = O_CLOEXEC;
    switch (openFlags & 3) {
    case modeRead: flags |= O_RDONLY; break;
    case modeWrite: flags |= O_WRONLY; break;
    default: flags |= O_RDWR; break;
    }
    if (openFlags & modeCreate) flags |= O_CREAT | ((openFlags & modeNoTruncate) ? 0 : O_TRUNC);
    // A reader opens without blocking, so that a FIFO without writer or a device cannot hold it.
    const bool reading = (openFlags & 3) == modeRead;
    if (reading) flags |= O_NONBLOCK | O_NOCTTY;
    int fd;
    do fd = ::open(fileName, flags, 0666);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) return fail(errno);
    struct stat st {};
    // open accepts a folder for reading, so folders are turned away here. The error code is passed
    // explicitly because close may change errno.
    if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        return fail(EISDIR);
    }
    if (reading) {
        // Readers accept regular files only. If fstat failed, st is still zeroed and the file is
        // refused here as well.
        if (!S_ISREG(st.st_mode)) {
            ::close(fd);
            return fail(EINVAL);
        }
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    }
    m_hFile = fd;
    m_bCloseOnDelete = true;
    // Stored as an absolute path, so later messages and status calls still name the right file
    // after a change of the current folder.
    m_strFileName = AbsolutePath(fileName);
    return true;
}

// Call it straight after the failing system call, before anything else can change errno.
void CFile::ThrowErrno() const { CFileException::ThrowOsError(errno, m_strFileName); }

std::size_t CFile::Read(void* buffer, std::size_t count) {
    auto* out = static_cast<char*>(buffer);
    std::size_t done = 0;
    // read may deliver less than asked, so the loop goes on until the buffer is full or the file
    // ends. An error throws even if some bytes have already arrived, and the file position has
    // then moved.
    while (done < count) {
        ssize_t n = ::read(m_hFile, out + done, count - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            ThrowErrno();
        }
        if (n == 0) break;
        done += std::size_t(n);
    }
    return done;
}

void CFile::Write(const void* buffer, std::size_t count) {
    const auto* in = static_cast<const char*>(buffer);
    std::size_t done = 0;
    while (done < count) {
        ssize_t n = ::write(m_hFile, in + done, count - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            ThrowErrno();
        }
        // A write that makes no progress is reported as a full disk; looping on it might never
        // end.
        if (n == 0) CFileException::ThrowOsError(ENOSPC, m_strFileName);
        done += std::size_t(n);
    }
}

std::uint64_t CFile::Seek(std::int64_t offset, unsigned from) {
    int whence = from == current ? SEEK_CUR : from == end ? SEEK_END : SEEK_SET;
    off_t r = ::lseek(m_hFile, offset, whence);
    // Every failure counts as a bad seek, without the errno mapping used elsewhere; the errno
    // value is still kept in the exception.
    if (r < 0) throw CFileException(CFileException::badSeek, errno, m_strFileName);
    return std::uint64_t(r);
}

std::uint64_t CFile::GetPosition() const {
    off_t r = ::lseek(m_hFile, 0, SEEK_CUR);
    if (r < 0) ThrowErrno();
    return std::uint64_t(r);
}

std::uint64_t CFile::GetLength() const {
    struct stat st {};
    if (fstat(m_hFile, &st) != 0) ThrowErrno();
    return std::uint64_t(st.st_size);
}

void CFile::SetLength(std::uint64_t newLength) {
    // off_t is signed, so a larger value would turn negative in the cast below.
    if (newLength > std::uint64_t(INT64_MAX)) CFileException::ThrowOsError(EFBIG, m_strFileName);
    if (ftruncate(m_hFile, off_t(newLength)) != 0) ThrowErrno();
}

void CFile::Flush() {
    if (m_hFile == hFileNull) return;
    // EINVAL comes from descriptors that cannot be synced, such as pipes, and is not treated as a
    // lost write.
    if (fsync(m_hFile) != 0 && errno != EINVAL && errno != EROFS) ThrowErrno();
}

void CFile::Close() {
    if (m_hFile == hFileNull) return;
    int fd = m_hFile;
    bool owned = m_bCloseOnDelete;
    // The members are reset before close is called, so if it throws, the destructor does not close
    // the same number again, which by then might belong to another file. An attached descriptor is
    // only forgotten.
    m_hFile = hFileNull;
    m_bCloseOnDelete = false;
    if (owned && ::close(fd) != 0 && errno != EINTR) ThrowErrno();
}

void CFile::Abort() {
    if (m_hFile != hFileNull && m_bCloseOnDelete) ::close(m_hFile);
    m_hFile = hFileNull;
    m_bCloseOnDelete = false;
}

bool CFile::GetStatus(CFileStatus& status) const {
    if (m_hFile == hFileNull || !StatusOf(m_hFile, m_strFileName, status)) return false;
    status.m_szFullName = m_strFileName;
    return true;
}

bool CFile::GetStatus(const char* fileName, CFileStatus& status) {
    if (!fileName || !*fileName || !StatusOf(-1, fileName, status)) return false;
    status.m_szFullName = AbsolutePath(fileName);
    return true;
}

// As with POSIX rename, an existing file called newName is replaced. The exception carries
// oldName.
void CFile::Rename(const char* oldName, const char* newName) {
    if (::rename(oldName, newName) != 0) CFileException::ThrowOsError(errno, oldName);
}

void CFile::Remove(const char* fileName) {
    if (::unlink(fileName) != 0) CFileException::ThrowOsError(errno, fileName);
}

CString CFile::GetFileName() const {
    int slash = m_strFileName.ReverseFind('/');
    return slash >= 0 ? m_strFileName.Mid(slash + 1) : m_strFileName;
}

CMemFile::CMemFile(const void* data, std::size_t size)
    : m_data(static_cast<const std::uint8_t*>(data), static_cast<const std::uint8_t*>(data) + size) {}

std::size_t CMemFile::Read(void* buffer, std::size_t count) {
    // Seek may leave the position beyond the end; without this test the subtraction below would
    // wrap.
    if (m_position >= m_data.size()) return 0;
    std::size_t n = std::min(count, m_data.size() - m_position);
    std::memcpy(buffer, m_data.data() + m_position, n);
    m_position += n;
    return n;
}

void CMemFile::Write(const void* buffer, std::size_t count) {
    if (count == 0) return;
    // Writing beyond the end fills the gap with zeros: with 4 bytes and position 10, writing 2
    // gives 12 bytes, of which 4 to 9 are zero.
    if (m_position + count > m_data.size()) m_data.resize(m_position + count);
    std::memcpy(m_data.data() + m_position, buffer, count);
    m_position += count;
}

std::uint64_t CMemFile::Seek(std::int64_t offset, unsigned from) {
    std::int64_t base = from == current ? std::int64_t(m_position) : from == end ? std::int64_t(m_data.size()) : 0;
    // Rejects a position before the start and a sum that would overflow. From position 10 an
    // offset of -11 throws, while -10 lands on 0. Positions past the end are allowed.
    if ((offset < 0 && base + offset < 0) || (offset > 0 && offset > INT64_MAX - base))
        throw CFileException(CFileException::badSeek);
    m_position = std::size_t(base + offset);
    return m_position;
}

void CMemFile::SetLength(std::uint64_t newLength) {
    m_data.resize(std::size_t(newLength));
    // A position beyond the new end is pulled back to it.
    m_position = std::min(m_position, m_data.size());
}

CSaveFile::~CSaveFile() { Abort(); }

// Opens the temporary file for writing only and makes the CFile members refer to it, so the
// inherited Write and Seek work on it until Commit or Abort.
bool CSaveFile::Create(const char* target, CFileException* error) {
    auto fail = [&](int osError) {
        if (error) *error = CFileException(CFileException::OsErrorToException(osError), osError, target);
        return false;
    };
    if (m_hFile != hFileNull) return fail(EBUSY);
    if (!target || !*target) return fail(ENOENT);
    m_target = AbsolutePath(target);
    struct stat st {};
    m_targetMode = -1;
    if (::stat(m_target, &st) == 0) {
        if (S_ISDIR(st.st_mode)) return fail(EISDIR);
        m_targetMode = int(st.st_mode & 07777);
    }
    for (int attempt = 0; attempt < 100; ++attempt) {
        CString temp = TempNameFor(m_target);
        // O_EXCL guarantees a new file, never one that another save is using; a name already taken
        // leads to another try with a fresh one.
        int fd = ::open(temp, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST || errno == EINTR) continue;
            return fail(errno);
        }
        // The mode given to open is reduced by the umask, so the old target's permissions are set
        // explicitly.
        if (m_targetMode >= 0) fchmod(fd, mode_t(m_targetMode));
        m_hFile = fd;
        m_bCloseOnDelete = true;
        m_tempPath = temp;
        // Errors and GetFilePath name the target, although the descriptor belongs to the temporary
        // file.
        m_strFileName = m_target;
        return true;
    }
    return fail(EEXIST);
}

void CSaveFile::Commit() {
    if (m_hFile == hFileNull) throw CFileException(CFileException::invalidFile, EBADF, m_target);
    int osError = 0;
    // The data must reach the disk before the rename; otherwise a crash could leave the target's
    // name on incomplete contents.
    if (fsync(m_hFile) != 0) osError = errno;
    if (::close(m_hFile) != 0 && !osError && errno != EINTR) osError = errno;
    m_hFile = hFileNull;
    m_bCloseOnDelete = false;
    // rename swaps the file in one step, so other processes see either the old contents or the
    // new. It is skipped after any earlier error, which keeps the old target.
    if (!osError && ::rename(m_tempPath, m_target) != 0) osError = errno;
    if (osError) {
        ::unlink(m_tempPath);
        m_tempPath.Empty();
        CFileException::ThrowOsError(osError, m_target);
    }
    m_tempPath.Empty();
    int slash = m_target.ReverseFind('/');
    // For "/a.txt" the slash is at 0 and the folder is the root itself.
    CString folder = slash > 0 ? m_target.Left(slash) : CString("/");
    int dirFd = ::open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        // Syncing the folder makes the rename itself durable. Failures are ignored, since the
        // target has already been replaced.
        fsync(dirFd);
        ::close(dirFd);
    }
}

void CSaveFile::Abort() {
    CFile::Abort();
    // Commit empties m_tempPath, so a later Abort or the destructor deletes nothing.
    if (!m_tempPath.IsEmpty()) {
        ::unlink(m_tempPath);
        m_tempPath.Empty();
    }
}
