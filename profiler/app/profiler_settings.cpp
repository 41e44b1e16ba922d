// The profiler's settings: point densities and the table sizes they give.
#include "profiler/app/profiler_settings.h"

#include "platform/base/ini_entries.h"
#include "platform/base/ini_file.h"

CProfilerSettings::~CProfilerSettings() = default;

// The base entries are loaded first, then the densities and the table sizes are read independently
// as stored. Nothing is derived again here, so a size kept in the user settings stands until one
// of the setters below replaces it.
void CProfilerSettings::LoadSettings() {
    CProfPathSettings::LoadSettings();
    CIniFile& user = UserIni();
    m_scanTiffPath = user.GetString(IniScanTiffPath);
    m_printerPoints = user.GetInt(IniPointsPrinter);
    m_monitorPoints = user.GetInt(IniPointsMonitor);
    m_scannerPoints = user.GetInt(IniPointsScanner);
    m_fromCmykSize = user.GetInt(IniClpFromCmyk);
    m_toCmykSize = user.GetInt(IniClpToCmyk);
    m_gamutSize = user.GetInt(IniClpGamut);
    m_previewSize = user.GetInt(IniClpPreview);
    m_scannerSize = user.GetInt(IniClpScanner);
    m_monitorSize = user.GetInt(IniClpMonitor);
    m_monitorMeasureSteps = user.GetInt(IniClpMonitorMess);
    // This comes from the shared IniFile, not from the user's file, and no setter in this class
    // writes it.
    m_blackPercent = IniFile.GetInt(IniClpProzentSchwarzAbgleich);
}

void CProfilerSettings::SetPrinterPoints(int points) {
    m_printerPoints = points;
    // The density picks the entry at points - 1. With points 2 the to-CMYK and gamut sizes both
    // take the IniClpToCmykMed value, from-CMYK becomes 9 and preview 17; with points 1 the last
    // two are 7 and 9.
    if (points >= 1 && points <= 3) {
        // Read each time: the installation may change them.
        static const _INIENTRY* const kToCmyk[] = {&IniClpToCmykLow, &IniClpToCmykMed, &IniClpToCmykHi};
        m_toCmykSize = m_gamutSize = IniFile.GetInt(*kToCmyk[points - 1]);
        m_fromCmykSize = points == 1 ? 7 : 9;
        m_previewSize = points == 1 ? 9 : 17;
    }
    CIniFile& user = UserIni();
    user.PutInt(IniPointsPrinter, m_printerPoints);
    user.PutInt(IniClpFromCmyk, m_fromCmykSize);
    user.PutInt(IniClpToCmyk, m_toCmykSize);
    user.PutInt(IniClpGamut, m_gamutSize);
    user.PutInt(IniClpPreview, m_previewSize);
}

void CProfilerSettings::SetMonitorPoints(int points) {
    static const int kSize[] = {5, 9, 17};
    static const int kSteps[] = {2, 4, 6};
    m_monitorPoints = points;
    // The check also guards the array index. Points 2 gives size 9 and 4 measuring steps.
    if (points >= 1 && points <= 3) {
        m_monitorSize = kSize[points - 1];
        m_monitorMeasureSteps = kSteps[points - 1];
    }
    CIniFile& user = UserIni();
    user.PutInt(IniPointsMonitor, m_monitorPoints);
    user.PutInt(IniClpMonitor, m_monitorSize);
    user.PutInt(IniClpMonitorMess, m_monitorMeasureSteps);
}

void CProfilerSettings::SetScannerPoints(int points) {
    static const int kSize[] = {9, 17, 33};
    m_scannerPoints = points;
    // Points 3 gives size 33; points 0 or 4 leaves the size alone.
    if (points >= 1 && points <= 3) m_scannerSize = kSize[points - 1];
    CIniFile& user = UserIni();
    user.PutInt(IniPointsScanner, m_scannerPoints);
    user.PutInt(IniClpScanner, m_scannerSize);
}
