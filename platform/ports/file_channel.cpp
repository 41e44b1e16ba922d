/*
 * Opens a file, FIFO or character device for writing, checks that it is of the expected sort and
 * hands the descriptor to the base class, which does the writing. BeginJob only checks that the
 * channel is open, and EndJob syncs a regular file.
 */
#include "platform/ports/file_channel.h"

#include "platform/ports/port_errors.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool CFileChannel::Open() {
    Close();
    if (m_path.empty()) return Fail(port_error::kPathNotFound);
    // With O_NONBLOCK, opening a FIFO that has no reader fails at once with ENXIO instead of
    // waiting for one.
    int flags = O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    if (m_kind == Kind::file) flags |= O_CREAT;
    int fd = ::open(m_path.c_str(), flags, 0666);
    if (fd < 0) return FailErrno(errno);
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        int error = errno;
        ::close(fd);
        return FailErrno(error);
    }
    bool fits = m_kind == Kind::device ? S_ISCHR(st.st_mode) : (S_ISREG(st.st_mode) || S_ISFIFO(st.st_mode));
    if (!fits) {
        ::close(fd);
        return Fail(port_error::kBadDevice);
    }
    // Emptied only after the type check.
    if (S_ISREG(st.st_mode) && ::ftruncate(fd, 0) != 0) {
        int error = errno;
        ::close(fd);
        return FailErrno(error);
    }
    m_fd = fd;
    return true;
}

bool CFileChannel::BeginJob(DWORD, DWORD) {
    return m_fd >= 0 || Fail(port_error::kInvalidHandle);
}

bool CFileChannel::EndJob(int abort) {
    if (m_fd < 0) return Fail(port_error::kInvalidHandle);
    if (abort) return true;
    struct stat st;
    if (::fstat(m_fd, &st) == 0 && S_ISREG(st.st_mode) && ::fsync(m_fd) != 0) return FailErrno(errno);
    return true;
}
