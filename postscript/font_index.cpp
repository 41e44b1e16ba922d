#include "postscript/font_index.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "colormgmt/app_settings.h"
#include "platform/base/ini_file.h"
#include "platform/base/temp_file_mgr.h"
#include "postscript/font_map_file.h"
#include "postscript/font_name_reader.h"

IMPLEMENT_DYNAMIC(CFontIndex, CObject)

namespace {

constexpr int kLineBufferSize = 512;

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

enum class FontKind { none, type1, trueType };

// By the extension: the text after the last dot, when that dot is not the first character.
FontKind KindOf(const std::string& fileName) {
    const std::size_t dot = fileName.rfind('.');
    if (dot == std::string::npos || dot == 0) return FontKind::none;
    const std::string_view extension = std::string_view(fileName).substr(dot + 1);
    for (const char* type1 : {"pfb", "pfa", "t1"}) {
        if (EqualsNoCaseAscii(extension, type1)) return FontKind::type1;
    }
    for (const char* trueType : {"ttf", "otf"}) {
        if (EqualsNoCaseAscii(extension, trueType)) return FontKind::trueType;
    }
    return FontKind::none;
}

// The entries of the first folder's file of that name; the remaining folders are not tried.
void MergeFirstFontMap(CFontMapFile& map, const std::vector<CString>& folders, const char* name) {
    for (const CString& folder : folders) {
        const CString path = FindFileNoCase(folder, name);
        if (path.IsEmpty()) continue;
        FilePtr file(std::fopen(path, "r"));
        if (!file) continue;
        CFontMapFile found;
        found.Read(file.get(), kLineBufferSize);
        map.Merge(found);
        return;
    }
}

void AddFontFiles(CFontMapFile& map, const CString& folder) {
    namespace fs = std::filesystem;
    std::error_code error;
    for (fs::directory_iterator it(folder.str(), error), end; !error && it != end; it.increment(error)) {
        // Regular files only: opening a pipe or a device would wait or read without end.
        std::error_code kindError;
        if (!it->is_regular_file(kindError)) continue;
        const FontKind kind = KindOf(it->path().filename().string());
        if (kind == FontKind::none) continue;
        const std::string path = it->path().string();
        CString name;
        const bool found = kind == FontKind::type1 ? ReadType1FontName(path.c_str(), name)
                                                   : ReadTrueTypeFontName(path.c_str(), name);
        if (found && CFontMapFile::IsValidName(name)) map.SetFile(name, path.c_str());
    }
}

CIniFile& UserSettings() {
    CIniFile* user = GetAppSettings().GetIniFile();
    return user ? *user : IniFile;
}

}  // namespace

void BuildFontIndex(CFontMapFile& map, const CFontFolders& folders) {
    MergeFirstFontMap(map, folders.libraryFolders, "fontmap");
    MergeFirstFontMap(map, folders.libraryFolders, "fontmap.qv");
    for (const CString& folder : folders.fontFolders) AddFontFiles(map, folder);
}

void BuildFontIndex(CFontMapFile& map) {
    BuildFontIndex(map, GetFontFolders(IniFile, UserSettings(), GetInterpreterFontFolders()));
}

CFontIndex::~CFontIndex() { DeleteCacheFile(); }

void CFontIndex::GetMissingFonts(const CStringList& names, CStringList& missing) {
    CFontMapFile map;
    LoadFontMap(map);
    for (const CString& name : names) {
        if (!map.Contains(name)) missing.AddTail(name);
    }
}

bool CFontIndex::LoadFontMap(CFontMapFile& map) {
    if (!m_cachePath.IsEmpty()) {
        if (ReadCache(map)) return true;
        // The cache went away or cannot be read: build the map again rather than answer from nothing.
        DeleteCacheFile();
        map.RemoveAll();
    }
    if (m_folders) {
        BuildFontIndex(map, *m_folders);
    } else {
        BuildFontIndex(map);
    }
    return WriteCache(map);
}

void CFontIndex::DeleteCacheFile() {
    if (!m_cachePath.IsEmpty()) std::remove(m_cachePath);
    m_cachePath.Empty();
}

bool CFontIndex::ReadCache(CFontMapFile& map) const {
    FilePtr file(std::fopen(m_cachePath, "r"));
    if (!file) return false;
    map.Read(file.get(), kLineBufferSize);
    return !std::ferror(file.get());
}

bool CFontIndex::WriteCache(const CFontMapFile& map) {
    // A new file of its own in the temporary folder, made with a unique name and readable by the user only.
    const CString path = CTempFileMgr::Instance().GenFileNameAndAlloc("pfi");
    if (path.IsEmpty()) return false;
    std::FILE* file = std::fopen(path, "w");
    bool written = file && map.Write(file);
    if (file && std::fclose(file) != 0) written = false;
    if (!written) {
        std::remove(path);
        return false;
    }
    m_cachePath = path;
    return true;
}
