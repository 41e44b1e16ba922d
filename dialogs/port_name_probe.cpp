/*
 * Decides whether a typed name can serve as a printer port. Accept first normalises LPT and COM
 * shortcuts, then tries the text before a colon as a host, and last probes the name, or the device
 * behind a shortcut, in the file system. The outcome of that probe rests on errno: a refused open
 * may still mean a folder or a protected device, while an absent name is tested by creating it
 * briefly.
 */
#include "dialogs/port_name_probe.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <netdb.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Mount points escape blanks and backslashes as octal ("\040").
std::string UnescapeMountField(const std::string& field) {
    std::string out;
    for (size_t i = 0; i < field.size(); ++i) {
        // An escape needs three octal digits after the backslash: "My\040Disc" gives 040, which is
        // 32, a blank. Anything else is copied as it stands.
        if (field[i] == '\\' && i + 3 < field.size()) {
            const std::string digits = field.substr(i + 1, 3);
            if (digits.find_first_not_of("01234567") == std::string::npos) {
                out += char(std::stoi(digits, nullptr, 8));
                i += 3;
                continue;
            }
        }
        out += field[i];
    }
    return out;
}

bool IsDiscMountPoint(const std::string& folder, const char* mounts) {
    std::ifstream in(mounts);
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        std::string device, point, type;
        if (!(fields >> device >> point >> type)) continue;
        if ((type == "iso9660" || type == "udf") && UnescapeMountField(point) == folder) return true;
    }
    return false;
}

// The mount table lists folders without a closing slash, so "/media/disc/" has to lose its own to
// match; "/" alone is kept.
std::string WithoutTrailingSlash(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

}  // namespace

int ProbeFolderAccess(const char* path, const char* mounts) {
    struct stat info;
    if (::stat(path, &info) != 0) return errno == ENOENT || errno == ENOTDIR ? FOLDER_MISSING : FOLDER_ERROR;
    if (!S_ISDIR(info.st_mode)) return FOLDER_MISSING;
    if (IsDiscMountPoint(WithoutTrailingSlash(path), mounts)) return FOLDER_READ_ONLY;
    // Creating a file in a folder takes both write and search permission.
    if (::access(path, W_OK | X_OK) == 0) return FOLDER_WRITABLE;
    return errno == EACCES || errno == EROFS || errno == EPERM ? FOLDER_READ_ONLY : FOLDER_ERROR;
}

CString NormalizePortShortcut(const CString& text, int* number) {
    int n = 0;
    *number = 0;
    // The starred letter sets are not counted by sscanf, so a result of 1 means the number was
    // read. "lpt12" yields 12, fails the range and is returned unchanged with *number 0.
    if (std::sscanf(text.c_str(), "%*[Ll]%*[Pp]%*[Tt]%d", &n) == 1 && n > 0 && n < 10) {
        *number = n;
        return FormatString("LPT%d:", n);
    }
    if (std::sscanf(text.c_str(), "%*[Cc]%*[Oo]%*[Mm]%d", &n) == 1 && n > 0 && n < 10) {
        *number = n;
        return FormatString("COM%d:", n);
    }
    return text;
}

bool IsKnownHost(const std::string& host) {
    in_addr address;
    // A numeric IPv4 address is settled here without asking the resolver.
    if (::inet_pton(AF_INET, host.c_str(), &address) == 1) return true;
    addrinfo hints = {};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0) return false;
    ::freeaddrinfo(found);
    return true;
}

// Ports count from 1 and devices from 0: LPT1 is /dev/lp0 and COM3 is /dev/ttyS2.
std::string PortShortcutDevice(bool serial, int number) {
    return (serial ? "/dev/ttyS" : "/dev/lp") + std::to_string(number - 1);
}

bool CPortProbe::Accept(const CString& typed, CString& accepted) const {
    int shortcut = 0;
    const CString name = NormalizePortShortcut(typed, &shortcut);
    const size_t colon = name.str().find(':');
    if (colon != std::string::npos && colon > 0 && isHost(name.str().substr(0, colon))) {
        accepted = name;
        return true;
    }
    // The "COM" prefix matters only when shortcut is non-zero; accepted is written only on
    // success.
    if (!AcceptExisting(name, shortcut, name.str().rfind("COM", 0) == 0)) return false;
    accepted = name;
    return true;
}

// Opens the name for writing as it exists: without creating, truncating or waiting for a reader.
bool CPortProbe::AcceptExisting(const CString& name, int shortcut, bool serial) const {
    const std::string path = shortcut ? PortShortcutDevice(serial, shortcut) : name.str();
    const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd >= 0) {
        struct stat info;
        const bool usable = ::fstat(fd, &info) != 0 || S_ISCHR(info.st_mode) || !S_ISDIR(info.st_mode);
        ::close(fd);
        return usable;
    }
    // Opening a folder for writing fails with EISDIR, so folders are judged here. A shortcut
    // device that denies access still counts as a port, but a plain file that does so is refused.
    if (errno == EACCES || errno == EISDIR) {
        if (shortcut) return true;
        const int folder = ProbeFolderAccess(path.c_str(), mounts);
        return folder == FOLDER_WRITABLE || folder == FOLDER_READ_ONLY;
    }
    // A port that is not there is not made up; any other name is tried as a new file, which only a
    // device would survive.
    if (shortcut) return false;
    // O_EXCL makes sure that the unlink below can only hit a file made by this call. A FIFO
    // without a reader also gets this far, and is refused because it already exists.
    const int created = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600);
    if (created < 0) return false;
    struct stat info;
    const bool device = ::fstat(created, &info) == 0 && S_ISCHR(info.st_mode);
    ::close(created);
    if (!device) ::unlink(path.c_str());
    return device;
}
