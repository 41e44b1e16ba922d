// CDlgColortron and CDlgColortronMeasure: the dialogs of the X-Rite Colortron on its serial settings.
// Only its simulator exists here (port text "sim"); any other port gives a message that the instrument
// cannot be driven, and the dialog ends with Cancel. It measures a monitor patch (LaunchMeasurement)
// or takes spot samples: each sample leaves its XYZ and 32 spectral values (390..700 nm, fractions
// of 1) and runs OnSampleCompleted.
#pragma once

#include <memory>

#include "platform/measure/com_parms.h"
#include "platform/measure/dlg_instrument.h"
#include "platform/measure/sim_samples.h"

class IInstrumentBackend;

class CDlgColortron : public CDlgInstrument {
public:
    CDlgColortron(const char* title, UINT templateId, CWnd* parent, const ComParms* parms);
    ~CDlgColortron() override;

    LRESULT OnMsgFirstAction(WPARAM wParam, LPARAM lParam) override;

    // One measurement; non-zero when it gave a value (then read by GetXYZ).
    int LaunchMeasurement();
    void GetXYZ(double* xyz) const;

    static constexpr int kSpectralCount = 32;
    int TakeSample(int sample) override;
    // The last sample's spectral values; a caller that scales them scales its own copy.
    const double* GetSpectralValues() const { return m_spectrum; }

protected:
    // A sample arrived; the base does nothing.
    virtual void OnSampleCompleted();

    ComParms m_parms;

private:
    std::unique_ptr<IInstrumentBackend> m_backend;
    CSimSamples m_samples;
    double m_xyz[3] = {0, 0, 0};
    double m_spectrum[kSpectralCount] = {};
};

class CDlgColortronMeasure : public CDlgColortron {
public:
    // The mode is kept for the instrument's driver; the simulator needs none.
    CDlgColortronMeasure(const char* title, UINT templateId, CWnd* parent, const ComParms* parms, int mode);
};
