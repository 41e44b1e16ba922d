// CDtpPatchDlg and CDtpMonitorDlg: measuring the monitor with the DTP instrument on a serial port.
// CDtpPatchDlg holds the patch and speaks the instrument's commands: the set-up lines, each answered
// "<00>", and "0201RM\r", answered " X<x> Y<y> Z<z>" or "<nn>" for device error nn. CDtpMonitorDlg
// runs the measuring sequence: black, levels 178 and 255 of each primary, then every entry of the
// n × n × n cube (in the order of CMonitorPatchMeasure).
#pragma once

#include <vector>

#include "platform/measure/dlg_dtp.h"
#include "platform/ui/color_button.h"

class CDtpPatchDlg : public CDlgDtp {
public:
    CDtpPatchDlg(CWnd* parent, const char* port);
    ~CDtpPatchDlg() override;

    BOOL OnInitDialog() override;
    // Opens the port, then sends the set-up lines; 1 when each was answered "<00>".
    int Initialize() override;
    // Shows the colour, lets it settle and measures it; 0 when the instrument gave no three values.
    int MeasurePatch(COLORREF color, double xyz[3]);

    // " X%lf Y%lf Z%lf" read in the "C" locale whatever the process locale; false unless three values.
    static bool ParseXyzAnswer(const char* line, double xyz[3]);

protected:
    CColorButton m_patch;
    BOOL m_busy = FALSE;
};

class CDtpMonitorDlg : public CDtpPatchDlg {
public:
    // n points per channel (1 becomes 2).
    CDtpMonitorDlg(UINT n, CWnd* parent, const char* port);
    ~CDtpMonitorDlg() override;

    void OnOK() override;
    void OnCancel() override;
    LRESULT OnMsgFirstAction(WPARAM wParam, LPARAM lParam) override;

    void GetGammas(double* red, double* green, double* blue) const;
    // n³ × 3 doubles (X, Y, Z of entry i at 3i).
    const std::vector<double>& GetResults() const { return m_results; }

private:
    bool MeasurePrimaries();
    bool MeasureCube();
    void ReportFailure(UINT stringId);

    UINT m_n;
    std::vector<double> m_results;
    double m_gamma[3] = {1.0, 1.0, 1.0};
};
