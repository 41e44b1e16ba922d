// CDlgGretagSpectrolino: the dialog of the Gretag Spectrolino. Only its simulator exists here (port
// text "sim"); any other port gives a message that the instrument cannot be driven, and the dialog
// ends with Cancel. It measures a monitor patch (LaunchMeasurement) or takes spot samples: each
// sample leaves its XYZ and 36 spectral values (380..730 nm, fractions of 1) and runs
// OnSampleCompleted.
#pragma once

#include <memory>

#include "platform/measure/dlg_instrument.h"
#include "platform/measure/sim_samples.h"

class IInstrumentBackend;

class CDlgGretagSpectrolino : public CDlgInstrument {
public:
    // The flags are kept for the instrument's driver; the simulator needs none.
    CDlgGretagSpectrolino(const char* title, UINT templateId, CWnd* parent, const char* port, int flag1, int flag2,
                          int flag3, int flag4);
    ~CDlgGretagSpectrolino() override;

    LRESULT OnMsgFirstAction(WPARAM wParam, LPARAM lParam) override;

    // One measurement; non-zero when it gave a value (then read by GetXYZ).
    int LaunchMeasurement();
    void GetXYZ(double* xyz) const;

    static constexpr int kSpectralCount = 36;
    int TakeSample(int sample) override;
    // The last sample's spectral values; a caller that scales them scales its own copy.
    const double* GetSpectralValues() const { return m_spectrum; }

protected:
    // A sample arrived; the base does nothing.
    virtual void OnSampleCompleted();

private:
    std::unique_ptr<IInstrumentBackend> m_backend;
    CSimSamples m_samples;
    double m_xyz[3] = {0, 0, 0};
    double m_spectrum[kSpectralCount] = {};
};
