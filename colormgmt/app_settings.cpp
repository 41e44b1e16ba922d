// qvui7's colour settings: start-up, the settings it adds and the built-in row conversions.
#include "colormgmt/app_settings.h"

#include "colormgmt/unit_table.h"
#include "colormgmt/builtin_conversions.h"
#include "colormgmt/perf_test_level.h"
#include "colormgmt/rgb_profile.h"
#include "platform/base/archive.h"
#include "platform/base/file.h"
#include "platform/base/ini_entries.h"
#include "platform/base/ini_file.h"
#include "platform/color/func_8_tab3_mft.h"
#include "platform/color/mft_8.h"

// Start-up loads the base settings, the monitor profile and four colour tables; afterwards pixel
// rows are converted with whatever was loaded. Init fills the members that the getters and row
// methods read, and LoadTable leaves a member null when its table cannot be used. Each row method
// tests its table on every call and otherwise takes the fixed or analytic rule, so rows convert
// even before Init has run.
CAppSettings::CAppSettings(int quiet) : CProfPathSettings(quiet) {}

// Defined here rather than in the header, where the classes held by the unique_ptr members are
// only declared; deleting them needs their full definitions.
CAppSettings::~CAppSettings() = default;

CAppSettings& GetAppSettings() {
    static CAppSettings settings(0);
    return settings;
}

template <class Table>
std::unique_ptr<Table> CAppSettings::LoadTable(const char* name, int inputs, int outputs) {
    // The archive reads through the file straight out of copy, so the buffer has to outlive both.
    // They are declared in the try block and are gone before copy is.
    size_t size = 0;
    std::unique_ptr<BYTE[]> copy = LoadResourceData(CResId(name), CResId(MFT_RESOURCE_TYPE), &size);
    if (!copy) return nullptr;
    try {
        CMemFile file(copy.get(), size);
        CArchive archive(&file, CArchive::load, 4096);
        CFunc_8* read = nullptr;
        archive >> read;
        std::unique_ptr<CFunc_8> function(read);
        // The type is tested while function still owns the object, so a table of another class is
        // deleted on return. Only after that does ownership move to the typed pointer.
        if (!dynamic_cast<Table*>(function.get())) return nullptr;
        std::unique_ptr<Table> table(static_cast<Table*>(function.release()));
        // The rows are sized for these pixels: a table of another shape would write past them.
        if (table->IsEmpty() || table->GetInputs() != inputs || table->GetOutputs() != outputs) return nullptr;
        table->Prepare();
        return table;
    } catch (const CException&) {
        // A damaged table is no table: the conversions fall back to their rules.
        return nullptr;
    }
}

// Assigning new objects deletes the previous ones: after a second Init, pointers from
// GetUnitTable, GetMonitorProfile and the table getters dangle, and no row conversion may be
// running meanwhile.
void CAppSettings::Init() {
    LoadAll();
    m_monitorProfile = std::make_unique<CRgbProfile>();
    if (!GetMonitorProfileName().IsEmpty()) m_monitorProfile->LoadIccFile(GetMonitorProfilePath());
    ReadPerfTestLevel();
    m_unitTable = std::make_unique<CUnitTable>(GetIniFile());
    m_rasterCmyk = UserIni().GetInt(IniRasterCmyk);
    m_rgbToCmyk = LoadTable<CMft3_8>(MFT_RGB_TO_CMYK, 3, 4);
    m_cmykToRgb = LoadTable<CMft4_8>(MFT_CMYK_TO_RGB, 4, 3);
    m_labToCmyk = LoadTable<CFunc_8Tab3Mft>(MFT_LAB_TO_CMYK, 3, 4);
    m_labToRgb = LoadTable<CFunc_8Tab3Mft>(MFT_LAB_TO_RGB, 3, 3);
}

void CAppSettings::SetMonitorProfile(const char* path) {
    CProfPathSettings::SetMonitorProfile(path);
    // Before Init there is no profile object yet, so it is made here.
    if (!m_monitorProfile) m_monitorProfile = std::make_unique<CRgbProfile>();
    m_monitorProfile->LoadIccFile(GetMonitorProfilePath());
}

void CAppSettings::SetRasterCmyk(int flag) {
    m_rasterCmyk = flag;
    UserIni().PutInt(IniRasterCmyk, flag);
}

BOOL CAppSettings::GetUseEmbeddedRgb() { return UserIni().GetInt(IniCpUseEmbeddedRgb); }
void CAppSettings::SetUseEmbeddedRgb(BOOL use) { UserIni().PutInt(IniCpUseEmbeddedRgb, use); }
BOOL CAppSettings::GetUseEmbeddedCmyk() { return UserIni().GetInt(IniCpUseEmbeddedCmyk); }
void CAppSettings::SetUseEmbeddedCmyk(BOOL use) { UserIni().PutInt(IniCpUseEmbeddedCmyk, use); }

// The leading :: picks the global function; without it the method would call itself without end.
int CAppSettings::GetPerfTestLevel() const { return ::GetPerfTestLevel(); }

void CAppSettings::RgbToCmykRow(const BYTE* rgb, BYTE* cmyk, size_t count) const {
    if (m_rgbToCmyk)
        m_rgbToCmyk->TrnRow(rgb, cmyk, count);
    else
        RgbToCmykFixedRow(rgb, cmyk, count);
}

void CAppSettings::CmykToRgbRow(const BYTE* cmyk, BYTE* rgb, size_t count) const {
    if (m_cmykToRgb)
        m_cmykToRgb->TrnRow(cmyk, rgb, count);
    else
        CmykToRgbFixedRow(cmyk, rgb, count);
}

void CAppSettings::LabToCmykRow(const BYTE* lab, BYTE* cmyk, size_t count) const {
    if (m_labToCmyk)
        m_labToCmyk->TrnRow(lab, cmyk, count);
    else
        LabToCmykAnalyticRow(lab, cmyk, count);
}

void CAppSettings::LabToRgbRow(const BYTE* lab, BYTE* rgb, size_t count) const {
    if (m_labToRgb)
        m_labToRgb->TrnRow(lab, rgb, count);
    else
        LabToRgbAnalyticRow(lab, rgb, count);
}
