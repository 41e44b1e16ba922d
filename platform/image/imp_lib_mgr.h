// CImpLibMgr: the registry of importer plug-ins. Four built-in importers are chosen by the file type that
// DetectImageFileType reads from a file's first bytes; further importers are listed in the installation's
// section IniImportLibs ("description=pattern, importer[, section]") and loaded on first use. A plug-in
// that does not load leaves its slot empty.
#pragma once

#include "platform/base/cstring.h"
#include "platform/image/imp_lib.h"

#include <memory>
#include <vector>

class CIniFile;

// File type codes.
enum {
    IMG_TYPE_NOFILE = 0,     // the file cannot be opened
    IMG_TYPE_TIFF = 1,
    IMG_TYPE_BMP = 2,
    IMG_TYPE_JPEG = 3,       // JFIF; no built-in importer
    IMG_TYPE_PHOTOSHOP = 4,  // raster EPS of the image editor
    IMG_TYPE_COLORGRID = 5,  // "CGDS" text
    IMG_TYPE_PDF = 998,
    IMG_TYPE_POSTSCRIPT = 999,
    IMG_TYPE_UNKNOWN = 1000
};

// The type of a file from its first 512 bytes (and, behind a DOS EPS header, the first 512 bytes of its
// PostScript section).
int DetectImageFileType(const char* path);

class CImpLibMgr {
public:
    // settings: the user settings object every importer is given (may be null).
    explicit CImpLibMgr(CIniFile* settings);
    virtual ~CImpLibMgr();
    CImpLibMgr(const CImpLibMgr&) = delete;
    CImpLibMgr& operator=(const CImpLibMgr&) = delete;

    // The importers of IniImportLibs, in the section's order.
    int GetCount() const { return static_cast<int>(m_entries.size()); }
    const CString& GetDescription(int i) const { return m_entries.at(size_t(i)).description; }
    const CString& GetPattern(int i) const { return m_entries.at(size_t(i)).pattern; }
    const CString& GetDllName(int i) const { return m_entries.at(size_t(i)).dllName; }
    const CString& GetSection(int i) const { return m_entries.at(size_t(i)).section; }
    // Entry i's importer, loaded on first use; null when i is out of range or the plug-in does not load
    // (it is tried again next time).
    CImpLib* GetImporter(int i);

    // The built-in importer of a type code; null for codes without one, or when it did not load.
    CImpLib* GetBuiltinImporter(int type) const;
    // Detects the file's type and hands out its built-in importer; returns IsSupportedType of the type.
    int FindImporter(const char* path, CImpLib** importer, int* type);
    static int IsSupportedType(int type);
    // The importer that a job file names: the INI entry with this importer and section (ignoring case),
    // else the built-in importer of that name; null when there is none.
    CImpLib* FindImporterByDll(const char* dll, const char* section);

    // File-dialog filter of the INI importers: "description (pattern)|pattern|" for each.
    const CString& GetFilter() const { return m_filter; }

protected:
    CIniFile* m_settings;

private:
    struct Entry {
        CString description;
        CString pattern;
        CString dllName;
        CString section;
        std::unique_ptr<CImpLib> importer;
    };

    std::vector<Entry> m_entries;
    CString m_filter;
    std::unique_ptr<CImpLib> m_builtins[6];
};
