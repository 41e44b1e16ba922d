// CFontIndex: which of the fonts a document needs the interpreter would not find. The map from font
// name to font file is built once from the interpreter's Fontmap files and font folders and kept in
// a temporary file in Fontmap syntax for the rest of the run; later questions read it back.
#pragma once

#include <optional>

#include "platform/base/cstring.h"
#include "platform/base/list.h"
#include "platform/base/runtime_class.h"
#include "postscript/font_folders.h"

class CFontMapFile;

// Fills the map: the first "fontmap" of the library folders, then the first "fontmap.qv" over it
// (both names matched ignoring case), then the Type 1 (.pfb, .pfa, .t1) and TrueType or OpenType
// (.ttf, .otf) files of the font folders, later entries replacing earlier ones.
void BuildFontIndex(CFontMapFile& map, const CFontFolders& folders);
// The same with the folders of the settings and the interpreter's own.
void BuildFontIndex(CFontMapFile& map);

class CFontIndex : public CObject {
    DECLARE_DYNAMIC(CFontIndex)

public:
    CFontIndex() = default;
    ~CFontIndex() override;
    CFontIndex(const CFontIndex&) = delete;
    CFontIndex& operator=(const CFontIndex&) = delete;

    // Appends to missing, in the order given, every name that the font map lacks (exact names).
    void GetMissingFonts(const CStringList& names, CStringList& missing);
    // Fills the map from the cache file, or builds it and caches it. False when the map was built but
    // could not be cached (the map is filled all the same and the next question builds again).
    bool LoadFontMap(CFontMapFile& map);
    // Removes the cache file, ignoring errors; the next question builds again.
    void DeleteCacheFile();

    const CString& GetCacheFile() const { return m_cachePath; }
    // Reads these folders only, instead of the settings' and the interpreter's.
    void SetFolders(const CFontFolders& folders) { m_folders = folders; }

private:
    bool ReadCache(CFontMapFile& map) const;
    bool WriteCache(const CFontMapFile& map);

    CString m_cachePath;
    std::optional<CFontFolders> m_folders;
};
