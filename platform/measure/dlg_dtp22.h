// CDlgDtp22: the dialog of the DTP22 spot instrument. Only its simulator exists here (port text
// "sim"); any other port gives a message that the instrument cannot be driven, and the dialog ends
// with Cancel. Each sample leaves its XYZ and 31 spectral values (400..700 nm, in percent), read by
// GetXYZSample, and runs OnSampleCompleted.
#pragma once

#include "platform/measure/dlg_dtp.h"
#include "platform/measure/sim_samples.h"

class CDlgDtp22 : public CDlgDtp {
public:
    static constexpr int kSpectralCount = 31;

    // The last argument is kept for the instrument's driver; the simulator needs none.
    CDlgDtp22(const char* title, UINT templateId, CWnd* parent, int kind, const char* port, int mode);

    LRESULT OnMsgFirstAction(WPARAM wParam, LPARAM lParam) override;
    int TakeSample(int sample) override;
    // The last sample: xyz gets 3 values, spectrum kSpectralCount.
    void GetXYZSample(double* xyz, double* spectrum) const;
    BOOL IsSimulated() const { return m_simulated; }

protected:
    // A sample arrived; the base does nothing.
    virtual void OnSampleCompleted();

private:
    BOOL m_simulated = FALSE;
    CSimSamples m_samples;
    double m_xyz[3] = {0, 0, 0};
    double m_spectrum[kSpectralCount] = {};
};
