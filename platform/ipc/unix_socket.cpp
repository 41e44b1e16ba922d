/*
 * Wraps the socket calls that both ends of the channel need, from checking a service name to
 * sending a whole buffer. Failures come back as return values with the reason in errno, so
 * ErrnoText must be called before any other call that may change it.
 */
#include "platform/ipc/unix_socket.h"

#include <cctype>
#include <cerrno>
#include <cstring>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace ipc {

bool ValidServiceName(const std::string& name) {
    // As no slash is allowed either, a name cannot lead out of the folder it is joined to.
    if (name.empty() || name.size() > 64 || name[0] == '.') return false;
    for (char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_' || c == '-')) return false;
    return true;
}

std::string SocketPathIn(const std::string& folder, const std::string& service) { return folder + "/" + service + ".sock"; }

bool PeerUid(int fd, uid_t& uid) {
    // The system records these credentials when the connection is made, so they do not depend on
    // anything the peer sends.
    ucred cred{};
    socklen_t length = sizeof(cred);
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &length) != 0) return false;
    uid = cred.uid;
    return true;
}

int ConnectTo(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof(address.sun_path)) {
        errno = ENAMETOOLONG;
        return -1;
    }
    std::memcpy(address.sun_path, path.data(), path.size());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return -1;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
        // Closing the socket may overwrite errno, and the caller needs the reason connect failed.
        const int failure = errno;
        ::close(fd);
        errno = failure;
        return -1;
    }
    return fd;
}

bool SendNow(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0 && errno == EINTR) continue;
        // A full socket buffer ends here too. If 3000 of 8000 bytes fitted, the result is false
        // with those 3000 already sent, so the caller cannot simply send the frame again.
        if (n <= 0) return false;
        done += size_t(n);
    }
    return true;
}

CString ErrnoText(const char* what, const std::string& path) {
    return FormatString("%s %s: %s", what, path.c_str(), std::strerror(errno));
}

}  // namespace ipc
