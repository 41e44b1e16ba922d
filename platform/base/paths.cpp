// File-name helpers and the program's data folder.
#include "platform/base/paths.h"

#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

size_t LastSeparator(std::string_view path) {
    // i runs one ahead of the index it tests, because an unsigned index counting down to 0 would
    // wrap.
    for (size_t i = path.size(); i > 0; --i)
        if (IsSeparator(path[i - 1])) return i - 1;
    return std::string_view::npos;
}

std::string_view FilePart(std::string_view path) {
    size_t sep = LastSeparator(path);
    return sep == std::string_view::npos ? path : path.substr(sep + 1);
}

}  // namespace

CString SplitFileName(const char* path) { return CString(FilePart(path ? path : "")); }

CString SplitPathName(const char* path) {
    std::string_view p(path ? path : "");
    size_t sep = LastSeparator(p);
    if (sep == std::string_view::npos) return CString();
    // Steps back over a run of separators, so "/a//b" gives "/a". In "//b" the run reaches the
    // start and one separator is kept as the root.
    size_t end = sep;
    while (end > 0 && IsSeparator(p[end - 1])) --end;
    if (end == 0) return CString(p.substr(0, 1));  // the root itself
    return CString(p.substr(0, end));
}

CString SplitPathNoExtName(const char* path) {
    std::string_view name = FilePart(path ? path : "");
    // Only the last dot counts, so "a.tar.gz" gives "a.tar". Searching the file part alone keeps a
    // dot in a folder name from being taken for an extension.
    size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0) return CString(name);
    return CString(name.substr(0, dot));
}

CString BuildFileName(const char* folder, const char* name) {
    std::string f(folder ? folder : "");
    std::string n(name ? name : "");
    for (char& c : n)
        if (c == '\\') c = '/';
    // Leading separators are dropped, so a rooted name still lands under the folder: "/data" with
    // "\x\y" gives "/data/x/y". A name made only of separators counts as empty.
    size_t skip = n.find_first_not_of('/');
    n.erase(0, skip == std::string::npos ? n.size() : skip);
    if (f.empty()) return CString(std::move(n));
    if (n.empty()) return CString(std::move(f));
    if (!IsSeparator(f.back())) f += '/';
    return CString(f + n);
}

CString GetExeDir() {
    const char* forced = std::getenv("CALDERINE_BIN_DIR");
    if (forced && *forced) return CString(forced);
    std::string buffer(4096, '\0');
    ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
    // readlink adds no terminator and cuts long paths silently, so a completely filled buffer is
    // treated as a failure.
    if (n <= 0 || size_t(n) >= buffer.size()) return CString();
    buffer.resize(size_t(n));
    size_t slash = buffer.rfind('/');
    if (slash == std::string::npos) return CString();
    return CString(slash == 0 ? std::string("/") : buffer.substr(0, slash));
}

CString BuildOnExeDirPathName(const char* name) {
    CString dir = GetExeDir();
    // Without this test BuildFileName would return the bare name, which would then resolve against
    // the current directory.
    if (dir.IsEmpty()) return CString();
    return BuildFileName(dir, name);
}
