// CImpLib: one importer plug-in (plugins/sdk/importer.h), loaded by its logical name ("RdTiff.dll" in any
// case stands for RdTiff.so in the plug-in folder). It gives the bitmap classes the plug-in's entry
// points, and the registry its description, INI section and options handling.
#pragma once

#include "platform/base/cstring.h"
#include "platform/base/dynamic_library.h"
#include "platform/base/win_types.h"
#include "platform/image/bitim_parms_descr.h"
#include "plugins/sdk/grid_parms.h"
#include "plugins/sdk/importer.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class CIniFile;
class CImpLibMgr;

struct ImpEntryPoints {
    IMP_GETVERSION_PROC getVersion = nullptr;
    IMP_GETLIBINFO_PROC getLibInfo = nullptr;
    IMP_OPEN_PROC open = nullptr;
    IMP_GETICCPROFILE_PROC getIccProfile = nullptr;
    IMP_DECODE_PROC decode = nullptr;
    IMP_CLOSE_PROC close = nullptr;
};

class CImpLib {
public:
    // Loads the plug-in. *status holds the interface version the caller asks for (260 = 0x0104: interface
    // 4); it is set to 0 when the plug-in is missing, answers another interface, has a version below
    // 0x100 or lacks an entry point, and is left as it is when the plug-in is loaded. settings (may be
    // null: then the main settings file) is where the bitmaps read their memory limit.
    CImpLib(CIniFile* settings, std::uint16_t* status, const char* dllName);
    virtual ~CImpLib() = default;
    CImpLib(const CImpLib&) = delete;
    CImpLib& operator=(const CImpLib&) = delete;

    BOOL IsLoaded() const { return m_loaded; }
    // The name it was loaded by, and why it did not load.
    const CString& GetDllName() const { return m_dllName; }
    const CString& GetLoadError() const { return m_loadError; }

    void SetSection(const char* section) { m_section = section ? section : ""; }
    const CString& Section() const { return m_section; }
    void SetImportMgr(CImpLibMgr* mgr) { m_importMgr = mgr; }
    CImpLibMgr* GetImportMgr() const { return m_importMgr; }
    CIniFile* GetSettings() const { return m_settings; }

    // The file type the plug-in reads, as the file dialog and the information page show it.
    const CString& GetDescrText() const { return m_description; }

    // None of the importers has options for the user to edit or reads a list of files as one image.
    BOOL CanEditUIParms() const { return FALSE; }
    BOOL AcceptsFileNameList() const { return FALSE; }
    // The options the user chose, starting from parms: without an options dialog a copy of parms (null
    // for null); *ok is 1.
    CBitimParmsDescr* CreateUIParmsFromUser(const CBitimParmsDescr* parms, int* ok) const;

    // The options block in a job file: the block as it is, its first 32-bit word (little-endian) its
    // size. Reading gives null for a block whose size word is out of range or that ends early. A chart
    // pointer in a colour-grid block means nothing in another run, so it is cleared.
    template <class File>
    CBitimParmsDescr* CreateUIParmsFromFile(File& file) const;
    template <class File>
    BOOL WriteUIParms(File& file, const CBitimParmsDescr* parms) const;

    // The bound entry points; null while the plug-in is not loaded.
    const ImpEntryPoints* GetEntryPoints() const { return m_loaded ? &m_entries : nullptr; }
    // Decoded bitmaps of at most this many bytes stay in memory (IniBitimMemoryLimit).
    std::uint64_t GetMemoryLimit() const;

private:
    bool Bind(std::uint16_t wanted);
    // The colour-grid importer, whose options may carry a pointer to a chart.
    bool IsGridImporter() const;

    CIniFile* m_settings;
    CString m_dllName;
    CString m_section;
    CString m_description;
    CString m_loadError;
    CImpLibMgr* m_importMgr = nullptr;
    CDynamicLibrary m_library;
    ImpEntryPoints m_entries;
    bool m_loaded = false;
};

template <class File>
CBitimParmsDescr* CImpLib::CreateUIParmsFromFile(File& file) const {
    std::uint8_t head[4];
    if (file.Read(head, 4) != 4) return nullptr;
    const std::uint32_t size = std::uint32_t(head[0]) | (std::uint32_t(head[1]) << 8) |
                               (std::uint32_t(head[2]) << 16) | (std::uint32_t(head[3]) << 24);
    if (size < 4 || size > CBitimParmsDescr::kMaxSize) return nullptr;
    std::vector<std::uint8_t> block(size);
    for (int i = 0; i < 4; ++i) block[i] = head[i];
    if (size > 4 && file.Read(block.data() + 4, size - 4) != size - 4) return nullptr;
    if (IsGridImporter() && size >= sizeof(CgrGridParms)) {
        for (std::size_t i = offsetof(CgrGridParms, chartData); i < offsetof(CgrGridParms, partSize); ++i) block[i] = 0;
    }
    return CBitimParmsDescr::FromBlock(block.data(), size);
}

template <class File>
BOOL CImpLib::WriteUIParms(File& file, const CBitimParmsDescr* parms) const {
    if (!parms) return FALSE;
    file.Write(parms->GetData(), parms->GetSize());
    return TRUE;
}
