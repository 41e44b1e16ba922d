// Loading and checking an importer plug-in.
#include "platform/image/imp_lib.h"

#include "platform/base/ini_entries.h"
#include "platform/base/ini_file.h"

#include <cctype>
#include <string>

CImpLib::CImpLib(CIniFile* settings, std::uint16_t* status, const char* dllName)
    : m_settings(settings), m_dllName(dllName ? dllName : "") {
    // Read before anything is written back; a null status asks for IMP_VERSION.
    const std::uint16_t wanted = status ? *status : IMP_VERSION;
    m_loaded = Bind(wanted);
    // Bind can fail with the library loaded and some pointers filled, so both are cleared and no
    // pointer into an unloaded library remains.
    if (!m_loaded) {
        m_library.Unload();
        m_entries = ImpEntryPoints();
    }
    if (status && !m_loaded) *status = 0;
}

bool CImpLib::Bind(std::uint16_t wanted) {
    if (!m_library.Load(m_dllName)) {
        m_loadError = m_library.GetLastError();
        return false;
    }
    m_entries.getVersion = m_library.GetFunction<IMP_GETVERSION_PROC>("impGetVersion");
    m_entries.getLibInfo = m_library.GetFunction<IMP_GETLIBINFO_PROC>("impGetLibInfo");
    m_entries.open = m_library.GetFunction<IMP_OPEN_PROC>("impOpen");
    m_entries.getIccProfile = m_library.GetFunction<IMP_GETICCPROFILE_PROC>("impGetIccProfile");
    m_entries.decode = m_library.GetFunction<IMP_DECODE_PROC>("impDecode");
    m_entries.close = m_library.GetFunction<IMP_CLOSE_PROC>("impClose");
    if (!m_entries.getVersion || !m_entries.getLibInfo || !m_entries.open || !m_entries.getIccProfile ||
        !m_entries.decode || !m_entries.close) {
        m_loadError = "an entry point of the importer interface is missing";
        return false;
    }
    const std::uint32_t version = m_entries.getVersion();
    // The low byte is the interface and must match exactly; the rest only has to be non-zero. With
    // 0x0104 wanted, 0x0304 passes, while 0x0105 and 0x0004 are refused.
    if ((version & 0xFFu) != (wanted & 0xFFu) || version < 0x100u) {
        m_loadError = FormatString("importer interface version 0x%04X, 0x%04X wanted", version, unsigned(wanted));
        return false;
    }
    ImpLibInfo info{};
    info.size = sizeof(info);
    if (m_entries.getLibInfo(&info) != IMP_OK) {
        m_loadError = "the importer gave no description";
        return false;
    }
    // The plug-in may have filled the whole array, so the text is ended before it is copied as a C
    // string.
    info.description[sizeof(info.description) - 1] = '\0';
    m_description = info.description;
    return true;
}

// The caller owns the returned copy.
CBitimParmsDescr* CImpLib::CreateUIParmsFromUser(const CBitimParmsDescr* parms, int* ok) const {
    if (ok) *ok = 1;
    return parms ? parms->CreateCopy() : nullptr;
}

std::uint64_t CImpLib::GetMemoryLimit() const {
    const CIniFile& settings = m_settings ? *m_settings : IniFile;
    // The setting is in KB and is widened before multiplying, since 4194304 KB is already 4 GiB.
    // Zero or a negative value gives a limit of 0.
    const int kb = settings.GetInt(IniBitimMemoryLimit);
    return kb > 0 ? std::uint64_t(kb) * 1024u : 0u;
}

// Compares the bare lower-case name, so "plugins/RdCgr.DLL" matches as "rdcgr.dll".
// CreateUIParmsFromFile relies on this to decide whether the chart pointer bytes are cleared.
bool CImpLib::IsGridImporter() const {
    std::string name = m_dllName.c_str();
    for (char& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
    const size_t slash = name.find_last_of("/\\");
    if (slash != std::string::npos) name.erase(0, slash + 1);
    return name == "rdcgr.dll" || name == "rdcgr.so" || name == "rdcgr";
}
