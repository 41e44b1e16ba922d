// CAppSettings: qvui7's one colour settings object: the shared settings base (profile folders, current
// profiles, instrument settings, monitor link), the unit table, the monitor profile, the raster-in-CMYK
// setting and the four built-in colour tables with the row conversions that use them. The tables are the
// program's "mft" resources; without one, RGB <-> CMYK use the fixed rules and Lab rows the analytic
// Lab -> sRGB conversion, so an output row is always written.
#pragma once

#include <cstddef>
#include <memory>

#include "platform/color/prof_path_settings.h"

class CFunc_8Tab3Mft;
class CMft3_8;
class CMft4_8;
class CRgbProfile;
class CUnitTable;

// Names of the built-in tables (resource type "mft").
inline constexpr const char* MFT_RESOURCE_TYPE = "mft";
inline constexpr const char* MFT_RGB_TO_CMYK = "rgbtocmyk";
inline constexpr const char* MFT_CMYK_TO_RGB = "cmyktorgb";
inline constexpr const char* MFT_LAB_TO_CMYK = "labtocmyk";
inline constexpr const char* MFT_LAB_TO_RGB = "labtorgb";

class CAppSettings : public CProfPathSettings {
public:
    explicit CAppSettings(int quiet = 0);
    ~CAppSettings() override;

    // Start-up, after SetIniFileName and SetUserSettings: the base's entries, monitor link and user
    // bundle, the monitor profile, the performance test level, the unit table, the raster setting and the
    // built-in tables. Calling it again starts these afresh.
    void Init();

    CString GetProfileBasePath() const { return GetBasePath(); }

    // The base's SetMonitorProfile, then the monitor profile object loads the new path.
    void SetMonitorProfile(const char* path);

    std::unique_ptr<BYTE[]> LoadResourceDataById(unsigned id, unsigned type, size_t* size) {
        return LoadResourceCopy(id, type, size);
    }

    int GetRasterCmyk() const { return m_rasterCmyk; }
    void SetRasterCmyk(int flag);
    // Read and written straight through the user settings.
    BOOL GetUseEmbeddedRgb();
    void SetUseEmbeddedRgb(BOOL use);
    BOOL GetUseEmbeddedCmyk();
    void SetUseEmbeddedCmyk(BOOL use);

    // The process-wide performance test level (colormgmt/perf_test_level.h).
    int GetPerfTestLevel() const;

    // Null until Init.
    CUnitTable* GetUnitTable() const { return m_unitTable.get(); }
    CRgbProfile* GetMonitorProfile() const { return m_monitorProfile.get(); }
    // Null when the resource is missing or damaged.
    const CMft3_8* GetRgbToCmykTable() const { return m_rgbToCmyk.get(); }
    const CMft4_8* GetCmykToRgbTable() const { return m_cmykToRgb.get(); }
    const CFunc_8Tab3Mft* GetLabToCmykTable() const { return m_labToCmyk.get(); }
    const CFunc_8Tab3Mft* GetLabToRgbTable() const { return m_labToRgb.get(); }

    // Packed 8-bit rows of count pixels.
    void RgbToCmykRow(const BYTE* rgb, BYTE* cmyk, size_t count) const;
    void CmykToRgbRow(const BYTE* cmyk, BYTE* rgb, size_t count) const;
    void LabToCmykRow(const BYTE* lab, BYTE* cmyk, size_t count) const;
    void LabToRgbRow(const BYTE* lab, BYTE* rgb, size_t count) const;

private:
    // One table object read from the "mft" resource of that name; null unless it is of class Table and
    // maps inputs to outputs channels.
    template <class Table>
    std::unique_ptr<Table> LoadTable(const char* name, int inputs, int outputs);

    std::unique_ptr<CUnitTable> m_unitTable;
    std::unique_ptr<CRgbProfile> m_monitorProfile;
    int m_rasterCmyk = 1;
    std::unique_ptr<CMft3_8> m_rgbToCmyk;
    std::unique_ptr<CMft4_8> m_cmykToRgb;
    std::unique_ptr<CFunc_8Tab3Mft> m_labToCmyk;
    std::unique_ptr<CFunc_8Tab3Mft> m_labToRgb;
};

// The program's one colour settings object (quiet 0).
CAppSettings& GetAppSettings();
