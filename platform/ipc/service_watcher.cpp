/*
 * Watches a folder with inotify and reports when a socket file with a valid service name appears
 * or goes. The dispatcher calls OnEvents, which drains the descriptor and lets ServiceOf pick out
 * the names that matter, judging by the name alone. Only changes after StartIn are reported, so a
 * service that was there before must be asked for with IsPresent. The folder is kept after Stop,
 * so IsPresent still answers then.
 */
#include "platform/ipc/service_watcher.h"

#include "platform/base/runtime_folder.h"
#include "platform/ipc/unix_socket.h"

#include <cerrno>

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char kSuffix[] = ".sock";

// The service of a socket's file name; empty for other files (temporary names start with ".").
std::string ServiceOf(const char* name) {
    const std::string file(name);
    const size_t n = sizeof(kSuffix) - 1;
    // "files.sock" gives "files", while a bare ".sock" is no longer than the suffix and names no
    // service.
    if (file.size() <= n || file.compare(file.size() - n, n, kSuffix) != 0) return {};
    const std::string service = file.substr(0, file.size() - n);
    return ipc::ValidServiceName(service) ? service : std::string();
}

}  // namespace

CServiceWatcher::~CServiceWatcher() { Stop(); }

bool CServiceWatcher::Start(CString* error) {
    const CString folder = GetRuntimeFolder(error);
    return !folder.IsEmpty() && StartIn(folder.str(), error);
}

bool CServiceWatcher::StartIn(const std::string& folder, CString* error) {
    // Starting again drops the earlier watch first; if the new one fails, the watcher is left
    // stopped.
    Stop();
    m_fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    // The moves count as well as create and delete, because the channel's server renames its
    // socket into place and so shows up as IN_MOVED_TO.
    if (m_fd < 0 || ::inotify_add_watch(m_fd, folder.c_str(), IN_CREATE | IN_MOVED_TO | IN_DELETE | IN_MOVED_FROM) < 0) {
        if (error) *error = ipc::ErrnoText("cannot watch", folder);
        Stop();
        return false;
    }
    m_folder = folder;
    m_watch = m_dispatcher.WatchRead(m_fd, [this] { OnEvents(); });
    return true;
}

void CServiceWatcher::Stop() {
    if (m_fd < 0) return;
    if (m_watch) m_dispatcher.Unwatch(m_watch);
    m_watch = 0;
    ::close(m_fd);
    m_fd = -1;
}

bool CServiceWatcher::IsPresent(const std::string& service) const {
    struct stat st {};
    // A socket left behind by a dead server counts as present, but a symbolic link to a socket
    // does not, since lstat does not follow it.
    return !m_folder.empty() && ::lstat(ipc::SocketPathIn(m_folder, service).c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
}

void CServiceWatcher::OnEvents() {
    // The events are read in place through a cast pointer, so the buffer needs their alignment.
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(m_fd, buffer, sizeof(buffer));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        for (ssize_t at = 0; at + ssize_t(sizeof(inotify_event)) <= n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            // The length includes the zeros that pad the name, so this lands on the next event. It
            // moves on before the name is looked at, so skipping a foreign file cannot repeat the
            // same event.
            at += ssize_t(sizeof(inotify_event) + event->len);
            if (!event->len || at > n) break;
            const std::string service = ServiceOf(event->name);
            if (service.empty()) continue;
            if (event->mask & (IN_CREATE | IN_MOVED_TO)) {
                if (m_appeared) m_appeared(service);
            } else if (m_removed) {
                m_removed(service);
            }
            // A callback may have stopped the watcher.
            if (m_fd < 0) return;
        }
    }
}
