// CUnitTable: the measurement units lengths are shown in, and the conversions between a unit, pixels at
// a resolution and the internal length of 1/1800 inch. Units come from an INI section ("factor,decimals,
// name" per key) and from a string resource ("key=factor,decimals,name|..."). Numbers are read in the
// "C" locale whatever the process locale is.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/base/cstring.h"

class CIniFile;

struct CUnitRecord {
    CString key;                // identifier stored in the settings
    CString name;               // shown to the user
    double unitsPerInch = 1.0;  // > 0
    int decimals = 0;           // >= 0, digits shown after the decimal point
};

class CUnitTable {
public:
    // Internal lengths per inch.
    static constexpr double kInternalPerInch = 1800.0;

    // The INI file is not owned and may be null (LoadFromIni then adds nothing).
    explicit CUnitTable(CIniFile* iniFile = nullptr);

    // Appends a unit and returns its index.
    int AddUnit(const char* key, const char* name, double unitsPerInch, int decimals);
    // Appends the valid units of the section's keys in key order; returns how many were added.
    int LoadFromIni(const char* section);
    // Appends the valid units of the string resource; returns how many were added.
    int LoadFromResource(unsigned stringId);
    // Appends the valid units of a "key=factor,decimals,name|..." text; returns how many were added.
    int LoadFromText(const char* text);

    // "factor,decimals,name": exactly three parts, factor > 0, decimals >= 0, name not empty. The unit's
    // key is left alone. False when the value is not valid.
    static bool ParseUnit(const char* value, CUnitRecord& unit);

    int GetUnitCount() const { return static_cast<int>(m_units.size()); }
    // The unit at index (-1: the current unit); null when there is none.
    const CUnitRecord* GetUnit(int index = -1) const;
    // Index of the unit with that key (ASCII case ignored), or -1.
    int FindUnit(const char* key) const;

    int GetCurrentUnit() const { return m_currentUnit; }
    void SetCurrentUnit(int index) { m_currentUnit = index; }
    double GetResolution() const { return m_resolution; }
    void SetResolution(double dpi) { m_resolution = dpi; }
    double GetRatio() const { return m_ratio; }
    void SetRatio(double ratio) { m_ratio = ratio; }
    CIniFile* GetIniFile() const { return m_iniFile; }
    void SetIniFile(CIniFile* iniFile) { m_iniFile = iniFile; }

    // Conversions; index -1 means the current unit. A missing unit or a zero divisor (resolution or ratio
    // not set) gives 0. Rounded results use nearest(x) = trunc(x + 0.5).
    double PixelsToUnits(double pixels, int index = -1) const;
    double PixelsToUnitsScaled(double pixels, int index = -1) const;
    int64_t UnitsToPixels(double value, int index = -1) const;
    int64_t UnitsToPixelsScaled(double value, int index = -1) const;
    double InternalToUnits(double length, int index = -1) const;
    int64_t UnitsToInternal(double value, int index = -1) const;
    int64_t InternalToPixels(double length) const;
    int64_t InternalToPixelsScaled(double length) const;
    int64_t PixelsToInternal(double pixels) const;

    // trunc(x + 0.5), held inside the 64-bit range; NaN gives 0.
    static int64_t Nearest(double x);

private:
    double m_resolution = 0.0;
    int m_currentUnit = 0;
    std::vector<CUnitRecord> m_units;
    CIniFile* m_iniFile;  // not owned
    double m_ratio = 1.0;
};
