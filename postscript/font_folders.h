// The folders the font index reads: folders that may hold a Fontmap file, and folders of font files.
// The settings name folders of their own; the interpreter always goes on to search its own folders
// and fontconfig's, so those follow the named ones.
#pragma once

#include <vector>

#include "platform/base/cstring.h"

class CIniFile;

struct CFontFolders {
    std::vector<CString> libraryFolders;
    std::vector<CString> fontFolders;
};

// The parts of a ";" separated folder list, without blanks around them and without empty parts.
std::vector<CString> SplitFolderList(const char* list);

// The interpreter's library folder with the real Fontmap (the one in its start-up folder only runs
// another file), its font folders, and every folder fontconfig searches.
CFontFolders GetInterpreterFontFolders();

// The library folders of IniMordaxLibPath (main settings) and the font folders of IniMordaxFontPath
// (user settings), each followed by the defaults; a folder named twice is kept at its first place.
CFontFolders GetFontFolders(const CIniFile& mainSettings, const CIniFile& userSettings,
                            const CFontFolders& defaults);

// The full name of the file in the folder whose name equals the given one ignoring ASCII case (the
// exact spelling first); empty when there is none.
CString FindFileNoCase(const CString& folder, const char* name);
