/*
 * Makes one copy of a program the holder of a file lock and lets later copies ask it to raise its
 * window. Acquire checks the name and tries the lock: the winner goes on to Listen, a loser to
 * AskFirst. When a Qt application exists, a notifier hands incoming connections to OnConnection,
 * which reads one line, runs the raise handler and answers with one line. The lock alone decides
 * who is first; the socket only carries the request.
 */
#include "platform/ui/single_instance.h"

#include "platform/base/runtime_folder.h"
#include "platform/ui/win_app.h"
#include "platform/ui/wnd.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QWidget>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

constexpr char kRequest[] = "raise\n";
constexpr char kRaised[] = "raised\n";
constexpr char kUnknown[] = "unknown\n";

CString Errno(const char* what, const std::string& path) {
    return FormatString("%s %s: %s", what, path.c_str(), std::strerror(errno));
}

// The name becomes part of two file names, so a slash or a leading dot is refused: "my-app.1"
// passes, while "", ".app" and "a/b" do not.
bool ValidName(const CString& name) {
    if (name.IsEmpty() || name.GetLength() > 64) return false;
    for (char c : name.str())
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_' || c == '-')) return false;
    return name[0] != '.';
}

// Reads up to a newline (or size - 1 bytes) within the time left; the text read.
std::string ReadLine(int fd, int timeoutMs) {
    std::string line;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // Stops at 63 bytes. On a timeout, end of stream or error the part read so far is returned, so
    // callers compare the whole line, newline included.
    while (line.size() < 63) {
        int left = int(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count());
        if (left <= 0) break;
        pollfd p{fd, POLLIN, 0};
        int r = ::poll(&p, 1, left);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) break;
        char c;
        ssize_t n = ::read(fd, &c, 1);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n <= 0) break;
        line += c;
        if (c == '\n') break;
    }
    return line;
}

bool WriteAll(int fd, const char* text) {
    size_t length = std::strlen(text), done = 0;
    while (done < length) {
        // send may take only part of the text, hence the loop. MSG_NOSIGNAL turns a closed peer
        // into an error return instead of a SIGPIPE, which would by default end the process.
        ssize_t n = ::send(fd, text + done, length - done, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += size_t(n);
    }
    return true;
}

bool PeerIsMe(int fd) {
    ucred cred{};
    socklen_t length = sizeof(cred);
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &length) == 0 && cred.uid == ::geteuid();
}

bool FillAddress(const CString& path, sockaddr_un& address) {
    std::memset(&address, 0, sizeof(address));
    address.sun_family = AF_UNIX;
    // The path must be shorter than sun_path so that a zero from the memset still ends it: of the
    // 108 bytes on Linux, 107 can be used.
    if (size_t(path.GetLength()) >= sizeof(address.sun_path)) return false;
    std::memcpy(address.sun_path, path.c_str(), size_t(path.GetLength()));
    return true;
}

}  // namespace

CSingleInstance::CSingleInstance(const char* name) : m_name(name) {}

CSingleInstance::~CSingleInstance() { Release(); }

CString CSingleInstance::RuntimeFolder(CString* error) { return GetRuntimeFolder(error); }

CString CSingleInstance::LockPath() const { return RuntimeFolder() + "/" + m_name + ".lock"; }
CString CSingleInstance::SocketPath() const { return RuntimeFolder() + "/" + m_name + ".sock"; }

CSingleInstance::Result CSingleInstance::Acquire(CString* error) {
    // The holder must not open the file again: a second open file description would conflict with
    // its own lock, and this copy would end up asking itself.
    if (IsFirst()) return First;
    if (!ValidName(m_name)) {
        if (error) *error = FormatString("unusable instance name \"%s\"", m_name.c_str());
        return Failed;
    }
    CString folder = RuntimeFolder(error);
    if (folder.IsEmpty()) return Failed;
    std::string lockPath = (folder + "/" + m_name + ".lock").str();
    // The lock belongs to the open file description, so without O_CLOEXEC a program started from
    // here could inherit it and keep the lock after this copy has ended.
    int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        if (error) *error = Errno("cannot open", lockPath);
        return Failed;
    }
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    if (::fcntl(fd, F_OFD_SETLK, &lock) == 0) {
        // IsFirst is true from here on. Listen may still fill in the error, so callers must go by
        // the result and not by the text.
        m_lockFd = fd;
        // Without the socket this copy is still the only one; it just cannot be raised.
        Listen(error);
        return First;
    }
    int failure = errno;
    ::close(fd);
    if (failure != EAGAIN && failure != EACCES) {
        errno = failure;
        if (error) *error = Errno("cannot lock", lockPath);
        return Failed;
    }
    return AskFirst(error);
}

bool CSingleInstance::Listen(CString* error) {
    CString path = SocketPath();
    sockaddr_un address;
    if (!FillAddress(path, address)) {
        if (error) *error = FormatString("socket path too long: %s", path.c_str());
        return false;
    }
    // A socket left by a copy that died: the lock says no one listens on it.
    ::unlink(path.c_str());
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        if (error) *error = Errno("cannot make a socket for", path.str());
        return false;
    }
    // With this mask bind creates the socket file with mode 0600 from the start. The mask applies
    // to the whole process, so it is put back at once.
    mode_t old = ::umask(0177);
    int bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    ::umask(old);
    if (bound != 0 || ::chmod(path.c_str(), 0600) != 0 || ::listen(fd, 4) != 0) {
        if (error) *error = Errno("cannot listen on", path.str());
        ::close(fd);
        return false;
    }
    m_listenFd = fd;
    // Without a Qt application nothing accepts connections here; a later copy can still connect,
    // but gets no answer and reports Running.
    if (QCoreApplication::instance()) {
        m_notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
        QObject::connect(m_notifier.get(), &QSocketNotifier::activated, m_notifier.get(), [this] { OnConnection(); });
    }
    return true;
}

void CSingleInstance::OnConnection() {
    int client = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) return;
    // Only a copy of this user may ask.
    if (!PeerIsMe(client)) {
        ::close(client);
        return;
    }
    // ReadLine polls before it reads, so a silent client holds up the event loop for about one
    // second at most.
    std::string request = ReadLine(client, 1000);
    if (request == kRequest) {
        if (m_onRaise) m_onRaise();
        else AfxRaiseMainWindow();
        WriteAll(client, kRaised);
    } else {
        WriteAll(client, kUnknown);
    }
    ::close(client);
}

CSingleInstance::Result CSingleInstance::AskFirst(CString* error) {
    CString path = SocketPath();
    sockaddr_un address;
    if (!FillAddress(path, address)) {
        if (error) *error = FormatString("socket path too long: %s", path.c_str());
        return Running;
    }
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(m_timeoutMs);
    for (;;) {
        int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) break;
        if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0) {
            if (!PeerIsMe(fd)) {
                ::close(fd);
                if (error) *error = FormatString("%s belongs to another user", path.c_str());
                return Failed;
            }
            int left = int(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count());
            // The answer gets at least 100 ms even when connecting used up the time: with a
            // timeout of 3000 and a connection after 2950, 50 ms are left but the read waits up to
            // 100.
            bool raised = WriteAll(fd, kRequest) && ReadLine(fd, std::max(left, 100)) == kRaised;
            ::close(fd);
            return raised ? Raised : Running;
        }
        // ENOENT means there is no socket file yet, ECONNREFUSED that nobody listens on it; only
        // these two are worth another try. The value is kept because close may change errno.
        int failure = errno;
        ::close(fd);
        // The first copy may not be listening yet.
        if (std::chrono::steady_clock::now() >= deadline || (failure != ENOENT && failure != ECONNREFUSED)) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (error) *error = FormatString("the running copy did not answer on %s", path.c_str());
    return Running;
}

// The socket file is removed while the lock is still held. With the lock dropped first, a new copy
// could create its own socket and have it unlinked here. A second call finds both descriptors at
// -1 and does nothing.
void CSingleInstance::Release() {
    m_notifier.reset();
    if (m_listenFd >= 0) {
        ::close(m_listenFd);
        m_listenFd = -1;
        ::unlink(SocketPath().c_str());
    }
    // The lock file itself stays: if it were removed, one copy could hold a lock on the old file
    // while another creates and locks a new one.
    if (m_lockFd >= 0) {
        ::close(m_lockFd);
        m_lockFd = -1;
    }
}

void AfxRaiseMainWindow() {
    CWnd* main = AfxGetMainWnd();
    QWidget* w = main ? main->GetSafeHwnd() : nullptr;
    if (!w) return;
    // Only the minimised bit is cleared, so a maximised window comes back maximised.
    if (w->isMinimized()) w->setWindowState(w->windowState() & ~Qt::WindowMinimized);
    if (w->isHidden()) w->show();
    CWnd* popup = main->GetLastActivePopup();
    QWidget* front = popup && popup->GetSafeHwnd() ? popup->GetSafeHwnd() : w;
    front->raise();
    front->activateWindow();
}
