// Registry of temporary files, deleted at the end of the program.
#include "platform/base/temp_file_mgr.h"

#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char kSuffix[] = ".tmp";

}  // namespace

CString GetTempFolder() {
    const char* env = std::getenv("TMPDIR");
    std::string folder = env && *env ? env : "";
    struct stat st {};
    if (folder.empty() || stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) folder = "/tmp";
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return CString(std::move(folder));
}

CTempFileMgr::CTempFileMgr(const char* folder)
    : m_folder(folder && *folder ? CString(folder) : GetTempFolder()) {}

CTempFileMgr::~CTempFileMgr() { DeleteAll(); }

CTempFileMgr& CTempFileMgr::Instance() {
    // Never destroyed, so that destructors of other objects that run at exit may still use it; the files
    // go at exit through the handler registered once here.
    static CTempFileMgr* instance = [] {
        auto* mgr = new CTempFileMgr;
        std::atexit([] { Instance().DeleteAll(); });
        return mgr;
    }();
    return *instance;
}

std::string CTempFileMgr::Key(const char* path) {
    std::error_code ec;
    std::filesystem::path p = std::filesystem::absolute(path ? path : "", ec);
    if (ec) p = path ? path : "";
    return p.lexically_normal().string();
}

CString CTempFileMgr::GenFileNameAndAlloc(const char* prefix) {
    std::string pre(prefix ? prefix : "");
    if (pre.find('/') != std::string::npos || pre.find('\\') != std::string::npos) return CString();
    std::string name = std::string(m_folder.c_str()) + (m_folder == "/" ? "" : "/") + pre + "XXXXXX" + kSuffix;
    // mkstemps opens with O_CREAT | O_EXCL and mode 0600: no other process can take the same name.
    int fd = mkstemps(name.data(), int(sizeof kSuffix - 1));
    if (fd < 0) return CString();
    close(fd);
    std::lock_guard lock(m_mutex);
    m_files[Key(name.c_str())] = getpid();
    return CString(std::move(name));
}

void CTempFileMgr::Alloc(const char* path) {
    if (!path || !*path) return;
    std::lock_guard lock(m_mutex);
    m_files[Key(path)] = getpid();
}

bool CTempFileMgr::IsTempFileName(const char* path) const {
    if (!path || !*path) return false;
    std::lock_guard lock(m_mutex);
    return m_files.count(Key(path)) != 0;
}

void CTempFileMgr::DeleteAll() {
    std::lock_guard lock(m_mutex);
    pid_t self = getpid();
    for (const auto& [file, owner] : m_files)
        if (owner == self) unlink(file.c_str());
    m_files.clear();
}
