// qvui7's colour settings: start-up, the settings it adds and the built-in row conversions.
#include "output/app_settings.h"

#include "engine/unit_table.h"
#include "output/builtin_conversions.h"
#include "output/perf_test_level.h"
#include "output/rgb_profile.h"
#include "platform/base/ini_entries.h"
#include "platform/base/ini_file.h"
#include "platform/color/func_8_tab3_mft.h"
#include "platform/color/mft_8.h"

CAppSettings::CAppSettings(int quiet) : CProfPathSettings(quiet) {}

CAppSettings::~CAppSettings() = default;

// The single instance is made at the first call, but its settings are read only by Init.
CAppSettings& GetAppSettings() {
    static CAppSettings settings(0);
    return settings;
}

// LoadAll comes first, since the monitor profile's name is asked for right after it. The profile
// object exists afterwards even when no name is set.
void CAppSettings::Init() {
    LoadAll();
    m_monitorProfile = std::make_unique<CRgbProfile>();
    if (!GetMonitorProfileName().IsEmpty()) m_monitorProfile->LoadIccFile(GetMonitorProfilePath());
    ReadPerfTestLevel();
    m_unitTable = std::make_unique<CUnitTable>(GetIniFile());
    m_rasterCmyk = UserIni().GetInt(IniRasterCmyk);
}

void CAppSettings::SetMonitorProfile(const char* path) {
    // The base class takes the path first; the profile is then loaded from the path it reports,
    // not from the argument.
    CProfPathSettings::SetMonitorProfile(path);
    if (!m_monitorProfile) m_monitorProfile = std::make_unique<CRgbProfile>();
    m_monitorProfile->LoadIccFile(GetMonitorProfilePath());
}

void CAppSettings::SetRasterCmyk(int flag) {
    m_rasterCmyk = flag;
    UserIni().PutInt(IniRasterCmyk, flag);
}

// These flags are not kept in a member, unlike the raster one: each call goes to the user's ini
// file.
BOOL CAppSettings::GetUseEmbeddedRgb() { return UserIni().GetInt(IniCpUseEmbeddedRgb); }
void CAppSettings::SetUseEmbeddedRgb(BOOL use) { UserIni().PutInt(IniCpUseEmbeddedRgb, use); }
BOOL CAppSettings::GetUseEmbeddedCmyk() { return UserIni().GetInt(IniCpUseEmbeddedCmyk); }
void CAppSettings::SetUseEmbeddedCmyk(BOOL use) { UserIni().PutInt(IniCpUseEmbeddedCmyk, use); }

// The leading :: picks the free function; without it the method would call itself without end.
int CAppSettings::GetPerfTestLevel() const { return ::GetPerfTestLevel(); }

// A transform, when there is one, converts the row; otherwise the built-in conversion does. The
// three methods below choose in the same way, each by its own transform.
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
