/*
 * Locates the configuration folder, fills it on first use and works out which settings file is the
 * main one. OpenSettingsFiles takes the whole path: EnsureConfigFolder creates the folder and its
 * files, and only then can GetMainIniPath read win.ini, which names the main file. The folder is
 * derived from the environment variables on every call and not cached, so changing them between
 * calls changes the paths.
 */
#include "platform/base/config_folder.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/base/atomic_file.h"
#include "platform/base/ini_file.h"
#include "platform/base/ini_text.h"
#include "platform/base/paths.h"

namespace {

const char kMainIni[] = "Orva.ini";
const char kUserIni[] = "QvUser.ini";
const char kWinIni[] = "win.ini";

// Built-in contents for a file the installation ships no default for.
std::string BuiltInDefault(const std::string& name) {
    if (name == kWinIni) return "[Orva7]\nIniFile=Orva.ini\n";
    return "";
}

// The folder is escaped first because it lands inside an ini value. The search resumes behind the
// inserted text, so a folder path that itself contains the marker is not expanded again without
// end.
std::string Substitute(std::string text, const std::string& folder) {
    const std::string marker = "@CONFIG@";
    std::string escaped = ini_text::EscapeValue(folder);
    for (size_t pos = text.find(marker); pos != std::string::npos; pos = text.find(marker, pos + escaped.size()))
        text.replace(pos, marker.size(), escaped);
    return text;
}

// Creates `path` with `bytes` unless it exists; two programs seeding at once cannot overwrite each other.
bool CreateIfMissing(const std::string& path, const std::string& bytes) {
    // Only a shortcut for the usual case; the link call below decides when two programs get past
    // this point together.
    if (::access(path.c_str(), F_OK) == 0) return true;
    std::string temp = path + ".XXXXXX";
    int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) return false;
    // mkostemp creates the file readable by its owner only, hence the fchmod. A short write counts
    // as failure, so a truncated file never gets the final name.
    bool ok = ::fchmod(fd, 0644) == 0 && ::write(fd, bytes.data(), bytes.size()) == ssize_t(bytes.size()) &&
              ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    // link refuses to replace an existing name, where rename would overwrite it. EEXIST means
    // another program seeded the file first; its content stays and the call still succeeds.
    if (ok && ::link(temp.c_str(), path.c_str()) != 0 && errno != EEXIST) ok = false;
    ::unlink(temp.c_str());
    return ok;
}

}  // namespace

CString GetConfigFolder() {
    if (const char* home = std::getenv("CALDERINE_HOME"); home && *home) return CString(home);
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg) return CString(std::string(xdg) + "/calderine");
    const char* home = std::getenv("HOME");
    return CString(std::string(home && *home ? home : ".") + "/.config/calderine");
}

bool EnsureConfigFolder(CString* error) {
    std::string folder = GetConfigFolder().str();
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec || !std::filesystem::is_directory(folder)) {
        if (error) *error = FormatString("Cannot create the configuration folder %s", folder.c_str());
        return false;
    }
    std::string defaults = BuildOnExeDirPathName("defaults").str() + "/";
    for (const char* name : {kWinIni, kMainIni, kUserIni}) {
        // A default that cannot be read, for whatever reason, is replaced by the built-in text,
        // which is empty for all but win.ini.
        std::optional<std::string> shipped = ReadFileBytes(defaults + name);
        std::string bytes = Substitute(shipped ? *shipped : BuiltInDefault(name), folder);
        if (!CreateIfMissing(folder + "/" + name, bytes)) {
            if (error) *error = FormatString("Cannot create %s/%s: %s", folder.c_str(), name, std::strerror(errno));
            return false;
        }
    }
    return true;
}

CString GetMainIniPath() {
    std::string folder = GetConfigFolder().str();
    CIniFile winIni((folder + "/" + kWinIni).c_str());
    std::string named = winIni.GetString("Orva7", "IniFile", "").str();
    // A missing or empty entry selects Orva.ini; a name without a leading slash is taken relative
    // to the configuration folder, not the working directory.
    if (named.empty()) return CString(folder + "/" + kMainIni);
    if (named[0] == '/') return CString(named);
    return CString(folder + "/" + named);
}

CString GetUserIniPath() { return CString(GetConfigFolder().str() + "/" + kUserIni); }

bool OpenSettingsFiles(CString* error) {
    if (!EnsureConfigFolder(error)) return false;
    IniFile.SetFileName(GetMainIniPath());
    return true;
}
