/*
 * Opens, deletes and measures print files named by an untrusted path. All three public functions
 * first go through OpenInSpool, which splits off the file name, compares the resolved folders and
 * returns a directory descriptor. The work then uses that descriptor and the bare name, not the
 * path text, so a later change to the folder's path cannot redirect it. The caller of OpenInSpool
 * closes the descriptor; the caller of OpenSpoolFile owns the file descriptor it gets.
 */
#include "queue/spool_path.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr DWORD kFileNotFound = 2;
constexpr DWORD kAccessDenied = 5;

// An empty result means the path could not be resolved. With a null buffer realpath allocates the
// text, hence the free.
std::string Resolve(const std::string& path) {
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (!resolved) return {};
    std::string out(resolved);
    std::free(resolved);
    return out;
}

// The spool folder opened as a directory and the name of the file in it; -1 when the path does not
// name a file directly inside the spool folder.
int OpenInSpool(const CString& spoolDir, const CString& path, std::string& name, DWORD* error) {
    const std::string& text = path.str();
    std::size_t slash = text.rfind('/');
    name = slash == std::string::npos ? std::string() : text.substr(slash + 1);
    // A path without a slash leaves the name empty and is refused here, so slash is a valid index
    // below. The prefix test refuses every name that begins with $$sync$$, not just that exact
    // name.
    if (name.empty() || name == "." || name == ".." || name.rfind("$$sync$$", 0) == 0) {
        if (error) *error = kAccessDenied;
        return -1;
    }
    // A file in the root keeps its slash: "/a.prn" has slash 0 and gives the folder "/", while
    // "/spool/a.prn" has slash 6 and gives "/spool".
    std::string folder = Resolve(text.substr(0, slash == 0 ? 1 : slash));
    std::string spool = Resolve(spoolDir.str());
    if (spool.empty() || folder != spool) {
        // Code 2 is given only when the spool folder resolves and the file's folder does not; a
        // different folder, or an unresolvable spool folder, gives 5.
        if (error) *error = folder.empty() && !spool.empty() ? kFileNotFound : kAccessDenied;
        return -1;
    }
    int dir = ::open(spool.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0 && error) *error = kFileNotFound;
    return dir;
}

}  // namespace

int OpenSpoolFile(const CString& spoolDir, const CString& path, DWORD* error) {
    std::string name;
    int dir = OpenInSpool(spoolDir, path, name, error);
    if (dir < 0) return -1;
    // O_NONBLOCK keeps a FIFO with no writer from blocking the open. O_NOFOLLOW makes a symbolic
    // link fail, which is reported as 5.
    int fd = ::openat(dir, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    // Saved at once, because close may overwrite errno.
    int openError = errno;
    ::close(dir);
    if (fd < 0) {
        if (error) *error = openError == ENOENT ? kFileNotFound : kAccessDenied;
        return -1;
    }
    struct stat st;
    // The type is checked on the open descriptor, so it is the very file that will be read. Once
    // it is known to be regular, blocking mode is restored for the caller.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        if (error) *error = kAccessDenied;
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

bool DeleteSpoolFile(const CString& spoolDir, const CString& path) {
    std::string name;
    int dir = OpenInSpool(spoolDir, path, name, nullptr);
    if (dir < 0) return false;
    struct stat st;
    // The link itself is examined, not its target, so a symbolic link counts as not regular and is
    // left in place.
    bool ok = ::fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
              ::unlinkat(dir, name.c_str(), 0) == 0;
    ::close(dir);
    return ok;
}

bool GetSpoolFileSize(const CString& spoolDir, const CString& path, std::int64_t& size) {
    std::string name;
    int dir = OpenInSpool(spoolDir, path, name, nullptr);
    if (dir < 0) return false;
    struct stat st;
    bool ok = ::fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode);
    ::close(dir);
    // On failure size keeps the caller's value.
    if (ok) size = st.st_size;
    return ok;
}
