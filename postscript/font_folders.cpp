/*
 * Assembles the lists of folders the font index searches and finds a file in one of them whatever
 * its letter case. The interpreter's fixed folders are joined by the ones fontconfig reports, and
 * this set becomes the defaults that go behind the folders named in the settings. Order carries
 * meaning: the index takes its Fontmap from the first library folder that has a readable one, so a
 * named folder goes before a default.
 */
#include "postscript/font_folders.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "platform/base/ini_entries.h"
#include "platform/base/ini_file.h"

namespace {

// Compares the folder names as text, with no path clean-up: one folder reached through a link
// counts as two. The linear search keeps the order of first appearance, which a set would lose.
void AddOnce(std::vector<CString>& folders, const CString& folder) {
    if (std::find(folders.begin(), folders.end(), folder) == folders.end()) folders.push_back(folder);
}

std::vector<CString> Combined(const std::vector<CString>& named, const std::vector<CString>& defaults) {
    std::vector<CString> folders;
    for (const CString& folder : named) AddOnce(folders, folder);
    for (const CString& folder : defaults) AddOnce(folders, folder);
    return folders;
}

// Loads a configuration of its own, which therefore has to be destroyed here. The folder strings
// belong to the list, so it is released only after the loop. Without a configuration the result is
// empty and the fixed folders stand alone.
std::vector<CString> FontconfigFolders() {
    std::vector<CString> folders;
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (!config) return folders;
    // Every folder fontconfig scans, subfolders included.
    if (FcStrList* list = FcConfigGetFontDirs(config)) {
        while (const FcChar8* folder = FcStrListNext(list)) folders.emplace_back(reinterpret_cast<const char*>(folder));
        FcStrListDone(list);
    }
    FcConfigDestroy(config);
    return folders;
}

}  // namespace

std::vector<CString> SplitFolderList(const char* list) {
    std::vector<CString> folders;
    std::string_view rest = list ? list : "";
    while (!rest.empty()) {
        // Without a further semicolon find gives npos, which min turns into the length of the
        // rest, so the last part needs no closing semicolon.
        const std::size_t end = std::min(rest.find(';'), rest.size());
        const std::string_view part = TrimBlanks(rest.substr(0, end));
        if (!part.empty()) folders.emplace_back(part);
        // Skips the part and its semicolon. For "/a;/b" the first round removes 3 characters; in
        // the second, end is 2 and end + 1 would pass the end of "/b", so the count is held to 2.
        rest.remove_prefix(std::min(end + 1, rest.size()));
    }
    return folders;
}

CFontFolders GetInterpreterFontFolders() {
    CFontFolders folders;
    folders.libraryFolders = {"/var/lib/ghostscript/fonts", "/usr/share/ghostscript/fonts"};
    folders.fontFolders = {"/usr/share/ghostscript/fonts", "/var/lib/ghostscript/fonts", "/usr/share/cups/fonts",
                           "/usr/local/lib/ghostscript/fonts", "/usr/share/fonts"};
    for (const CString& folder : FontconfigFolders()) AddOnce(folders.fontFolders, folder);
    return folders;
}

// The two lists come from different settings files: library folders from the main one, font
// folders from the user's.
CFontFolders GetFontFolders(const CIniFile& mainSettings, const CIniFile& userSettings,
                            const CFontFolders& defaults) {
    CFontFolders folders;
    folders.libraryFolders =
        Combined(SplitFolderList(mainSettings.GetString(IniMordaxLibPath)), defaults.libraryFolders);
    folders.fontFolders = Combined(SplitFolderList(userSettings.GetString(IniMordaxFontPath)), defaults.fontFolders);
    return folders;
}

CString FindFileNoCase(const CString& folder, const char* name) {
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path exact = fs::path(folder.str()) / name;
    if (fs::is_regular_file(exact, error)) return exact.string();
    std::string best;
    // The error code form does not throw: a folder that is missing or cannot be read ends the loop
    // at once and gives an empty result.
    for (fs::directory_iterator it(folder.str(), error), end; !error && it != end; it.increment(error)) {
        const std::string file = it->path().filename().string();
        std::error_code kindError;
        // The file kind has an error code of its own, because an error in the loop's one would end
        // the scan at a single bad entry.
        if (!EqualsNoCaseAscii(file, name) || !it->is_regular_file(kindError)) continue;
        // Of several spellings the same one every time.
        if (best.empty() || file < fs::path(best).filename().string()) best = it->path().string();
    }
    return best;
}
