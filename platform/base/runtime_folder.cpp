/*
 * Picks, makes and checks the per-user runtime folder. BaseFolder chooses the path, making the
 * configuration folder when it has to fall back to it; GetRuntimeFolder then makes the last
 * component and checks what is really there, so a folder left by an earlier run passes the same
 * tests as a new one. An empty string means failure in both, with the reason written through the
 * optional error pointer.
 */
#include "platform/base/runtime_folder.h"

#include "platform/base/config_folder.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>
#include <filesystem>

#include <sys/stat.h>
#include <unistd.h>

namespace {

CString Errno(const char* what, const std::string& path) {
    return FormatString("%s %s: %s", what, path.c_str(), std::strerror(errno));
}

std::string BaseFolder(CString* error) {
    if (const char* xdg = std::getenv("XDG_RUNTIME_DIR"); xdg && xdg[0] == '/') {
        struct stat st;
        if (::stat(xdg, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid()) return std::string(xdg) + "/calderine";
    }
    const CString config = GetConfigFolder();
    std::error_code ec;
    if (config.IsEmpty() || (std::filesystem::create_directories(config.c_str(), ec), ec)) {
        if (error) *error = "no configuration folder for the runtime files";
        return {};
    }
    return config.str() + "/run";
}

}  // namespace

CString GetRuntimeFolder(CString* error) {
    const std::string base = BaseFolder(error);
    if (base.empty()) return CString();
    if (::mkdir(base.c_str(), 0700) != 0 && errno != EEXIST) {
        if (error) *error = Errno("cannot make", base);
        return CString();
    }
    // The folder must be this user's alone.
    struct stat st;
    // lstat does not follow a link, so a link at this path fails S_ISDIR even when it points to a
    // folder.
    if (::lstat(base.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) {
        if (error) *error = FormatString("%s is not a folder of this user", base.c_str());
        return CString();
    }
    if ((st.st_mode & 077) && ::chmod(base.c_str(), 0700) != 0) {
        if (error) *error = Errno("cannot make private", base);
        return CString();
    }
    return CString(base);
}
