// CProfilerSettings: the profiler's one settings object: the shared profile folders and instruments of
// CProfPathSettings, plus the scanned-target folder, the point density of each profile kind and the
// table sizes derived from it, and the black adjustment percentage.
#pragma once

#include "platform/base/cstring.h"
#include "platform/color/prof_path_settings.h"

class CProfilerSettings : public CProfPathSettings {
public:
    explicit CProfilerSettings(int quiet = 0) : CProfPathSettings(quiet) {}
    ~CProfilerSettings() override;

    // The base entries, then the scan folder, the densities, the seven sizes and the black percentage.
    void LoadSettings() override;

    // Each stores the density (1..3) and writes it with the sizes it sets. A density outside 1..3 is
    // stored and written; the sizes keep their values and are written again.
    void SetPrinterPoints(int points);
    void SetMonitorPoints(int points);
    void SetScannerPoints(int points);

    const CString& GetScanTiffPath() const { return m_scanTiffPath; }
    int GetPrinterPoints() const { return m_printerPoints; }
    int GetMonitorPoints() const { return m_monitorPoints; }
    int GetScannerPoints() const { return m_scannerPoints; }
    int GetFromCmykSize() const { return m_fromCmykSize; }
    int GetToCmykSize() const { return m_toCmykSize; }
    int GetGamutSize() const { return m_gamutSize; }
    int GetPreviewSize() const { return m_previewSize; }
    int GetScannerSize() const { return m_scannerSize; }
    int GetMonitorSize() const { return m_monitorSize; }
    int GetMonitorMeasureSteps() const { return m_monitorMeasureSteps; }
    int GetBlackPercent() const { return m_blackPercent; }

private:
    CString m_scanTiffPath;
    int m_printerPoints = 1;
    int m_monitorPoints = 1;
    int m_scannerPoints = 1;
    int m_fromCmykSize = 0;
    int m_toCmykSize = 0;
    int m_gamutSize = 0;
    int m_previewSize = 0;
    int m_scannerSize = 0;
    int m_monitorSize = 0;
    int m_monitorMeasureSteps = 0;
    int m_blackPercent = 100;
};
