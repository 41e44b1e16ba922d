// The loader over dlopen with the plug-in folder's bare-name rule.
#include "platform/base/dynamic_library.h"

#include "platform/base/paths.h"

#include <dirent.h>
#include <dlfcn.h>
#include <string>
#include <sys/stat.h>
#include <utility>

namespace {

bool IsFile(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The length test comes first; without it a text shorter than the suffix would make the unsigned
// subtraction wrap.
bool EndsWithNoCase(const std::string& text, std::string_view suffix) {
    return text.size() >= suffix.size() &&
           EqualsNoCaseAscii(std::string_view(text).substr(text.size() - suffix.size()), suffix);
}

// "Name.dll" -> "Name.so", "Name" -> "Name.so"; other names keep their extension.
std::string SharedObjectName(const std::string& bare) {
    if (EndsWithNoCase(bare, ".dll")) return bare.substr(0, bare.size() - 4) + ".so";
    // A dot anywhere counts as an extension, so "filter.v2" is looked up as it stands and gets no
    // ".so".
    if (bare.find('.') == std::string::npos) return bare + ".so";
    return bare;
}

// The file of that name in the folder, ignoring ASCII case as the names in settings files do; the exact
// spelling wins, then the first match in sorted order.
std::string FindInFolder(const std::string& folder, const std::string& name) {
    if (IsFile(folder + "/" + name)) return folder + "/" + name;
    DIR* dir = opendir(folder.c_str());
    if (!dir) return {};
    std::string best;
    while (dirent* entry = readdir(dir)) {
        std::string candidate = entry->d_name;
        if (EqualsNoCaseAscii(candidate, name) && IsFile(folder + "/" + candidate) &&
            (best.empty() || candidate < best))
            best = candidate;
    }
    closedir(dir);
    return best.empty() ? std::string() : folder + "/" + best;
}

void SetWhy(CString* why, const CString& text) {
    if (why) *why = text;
}

}  // namespace

CDynamicLibrary::~CDynamicLibrary() { Unload(); }

// The source is left with a null handle, so its destructor does not close the library that now
// belongs here.
CDynamicLibrary::CDynamicLibrary(CDynamicLibrary&& other) noexcept
    : m_handle(std::exchange(other.m_handle, nullptr)),
      m_path(std::move(other.m_path)),
      m_error(std::move(other.m_error)) {}

CDynamicLibrary& CDynamicLibrary::operator=(CDynamicLibrary&& other) noexcept {
    // Without this test a self-move would unload the very library it is meant to keep.
    if (this != &other) {
        Unload();
        m_handle = std::exchange(other.m_handle, nullptr);
        m_path = std::move(other.m_path);
        m_error = std::move(other.m_error);
    }
    return *this;
}

CString CDynamicLibrary::GetPluginFolder() { return BuildOnExeDirPathName("plugins"); }

CString CDynamicLibrary::ResolvePath(const char* name, CString* why) {
    std::string n(name ? name : "");
    if (n.empty()) {
        SetWhy(why, "empty library name");
        return CString();
    }
    if (n[0] == '/') {
        if (IsFile(n)) return CString(n);
        SetWhy(why, FormatString("%s: no such file", n.c_str()));
        return CString();
    }
    // Absolute names have returned by now, so a slash here means a relative path. Backslashes are
    // refused too, which covers folder parts in Windows spelling.
    if (n.find('/') != std::string::npos || n.find('\\') != std::string::npos || n == "." || n == "..") {
        SetWhy(why, FormatString("%s: only bare names or absolute paths are loaded", n.c_str()));
        return CString();
    }
    CString folder = GetPluginFolder();
    if (folder.IsEmpty()) {
        SetWhy(why, FormatString("%s: the plug-in folder is unknown", n.c_str()));
        return CString();
    }
    std::string file = SharedObjectName(n);
    std::string found = FindInFolder(folder.str(), file);
    if (found.empty()) {
        SetWhy(why, FormatString("%s: %s not found in %s", n.c_str(), file.c_str(), folder.c_str()));
        return CString();
    }
    return CString(found);
}

// The old library goes first, so a failed load leaves nothing loaded and an empty path.
bool CDynamicLibrary::Load(const char* name) {
    Unload();
    CString why;
    CString path = ResolvePath(name, &why);
    if (path.IsEmpty()) {
        m_error = why;
        return false;
    }
    // Clears any older message, so that the text read after a failure belongs to this dlopen.
    dlerror();
    // RTLD_NOW makes an unresolved function fail here and not at its first call; RTLD_LOCAL keeps
    // the exports from resolving symbols of libraries loaded later.
    m_handle = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (!m_handle) {
        const char* text = dlerror();
        m_error = text ? text : "dlopen failed";
        return false;
    }
    m_path = path;
    m_error.Empty();
    return true;
}

void CDynamicLibrary::Unload() {
    if (m_handle) dlclose(m_handle);
    m_handle = nullptr;
    m_path.Empty();
}

// Addresses handed out are valid only while the library stays loaded. Success leaves an older
// m_error in place, so test the returned pointer and not the error text.
void* CDynamicLibrary::GetSymbol(const char* symbol) {
    if (!m_handle) {
        m_error = "no library loaded";
        return nullptr;
    }
    dlerror();
    void* address = dlsym(m_handle, symbol ? symbol : "");
    // dlsym can also return null for a symbol that exists with a null value; dlerror then has no
    // text and the fallback wording is used.
    if (!address) {
        const char* text = dlerror();
        m_error = FormatString("%s: %s", symbol ? symbol : "", text ? text : "the export is null");
        return nullptr;
    }
    return address;
}
