// CMonitorPatchMeasure: the measuring sequence of a monitor, run by an instrument dialog whose patch
// (control 8041) it is. It measures black, levels 178 and 255 of each primary (which give the
// channel's gamma), then the n × n × n cube of patch colours spaced by those gammas. The owner measures
// each shown patch on message WM_MEASURE_PATCH and shows the prompts of WM_MEASURE_PROMPT.
//
// Cube order: entry (i, j, k) is at (i·n + j)·n + k; i drives red, j green, k blue; 0 on an axis is
// full drive, n − 1 none. Entry 0 is white, the last entry black.
#pragma once

#include <vector>

#include "platform/base/cstring.h"
#include "platform/ui/color_button.h"

class CDialog;

class CMonitorPatchMeasure : public CColorButton {
public:
    // n points per channel (1 becomes 2, 0 means no cube).
    CMonitorPatchMeasure(CDialog* owner, UINT n);
    ~CMonitorPatchMeasure() override;

    using CColorButton::Attach;
    // Subclasses the owner's patch control and paints it white.
    BOOL Attach();

    // Paints the patch, lets it settle, and has the owner measure it; 0 when cancelled or not measured.
    int MeasureColor(COLORREF color, double* xyz);
    // The sequence; 0 only when one is running already. Whether it succeeded is IsOk.
    int Run();
    COLORREF GridColor(UINT i, UINT j, UINT k) const;
    // Stops a running sequence at its next patch (with message 41); nothing when none runs.
    void Cancel();
    void PumpWaitingMessages();

    BOOL IsBusy() const { return m_busy; }
    BOOL IsOk() const { return m_ok; }
    UINT GetSteps() const { return m_n; }
    const CString& GetPrompt() const { return m_prompt; }
    // n³ × 3 doubles (X, Y, Z of entry i at 3i), empty for n = 0.
    const std::vector<double>& GetResults() const { return m_results; }
    void GetGammas(double* red, double* green, double* blue) const;

    // How long a painted patch is shown before it is measured (the screen's response), for every
    // monitor dialog; 150 ms unless set.
    static void SetSettleTime(int milliseconds);
    static int GetSettleTime();

    // A gamma the cube can be spaced by.
    static bool IsUsableGamma(double gamma);

private:
    bool MeasurePrimaries(double black[3], double full[3][3]);
    void MeasureCube(const double black[3], const double full[3][3]);
    void Prompt(const CString& text);

    BOOL m_busy = FALSE;
    UINT m_n;
    CDialog* m_owner;  // not owned
    BOOL m_cancelled = FALSE;
    CString m_prompt;
    BOOL m_ok = FALSE;
    std::vector<double> m_results;
    double m_gamma[3] = {1.0, 1.0, 1.0};
};

// Euclidean distance of two XYZ triples.
double XyzDistance(const double* a, const double* b);
// The grid colour of (i, j, k) for n points per channel and three gammas (red, green, blue).
COLORREF MonitorGridColor(UINT n, const double gamma[3], UINT i, UINT j, UINT k);
// An exclamation box on owner with string textId and the caption of string captionId.
void ShowMeasureMessage(CWnd* owner, UINT textId, UINT captionId);
// Lets a painted patch reach the screen: repaints it at once, then waits the settle time.
void SettlePatch(CWnd* patch);
