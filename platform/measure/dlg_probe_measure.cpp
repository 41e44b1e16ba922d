/*
 * Measures through a backend chosen from the port text, or takes spot samples from the simulator.
 * A null backend means the port cannot be driven: both ways of measuring then give 0 and the first
 * action closes the dialog. Both write m_xyz, so GetXYZ returns whichever came last.
 */
#include "platform/measure/dlg_probe_measure.h"

#include "platform/base/res_chain.h"
#include "platform/measure/instrument_backend.h"
#include "resources/common/measure_ids.h"

CDlgGretagSpectrolino::CDlgGretagSpectrolino(const char* title, UINT templateId, CWnd* parent, const char* port,
                                             int, int, int, int)
    : CDlgInstrument(title, templateId, parent), m_backend(CreateMonitorBackend(port)) {
    if (m_backend) m_promptText = LoadResString(IDS_MEASURE_SAMPLE_WHITE);
}

// Defined here because unique_ptr needs the complete IInstrumentBackend type to delete it.
CDlgGretagSpectrolino::~CDlgGretagSpectrolino() = default;

LRESULT CDlgGretagSpectrolino::OnMsgFirstAction(WPARAM, LPARAM) {
    if (!m_backend) {
        ReportString(IDS_MEASURE_NOT_SUPPORTED, "Gretag Spectrolino");
        EndDialog(IDCANCEL);
    }
    return 0;
}

int CDlgGretagSpectrolino::LaunchMeasurement() {
    if (!m_backend || m_bCancel) return 0;
    return m_backend->Launch(this, m_xyz);
}

void CDlgGretagSpectrolino::GetXYZ(double* xyz) const {
    for (int i = 0; i < 3; ++i) xyz[i] = m_xyz[i];
}

int CDlgGretagSpectrolino::TakeSample(int sample) {
    if (!m_backend || m_bCancel) return 0;
    const int taken = m_samples.Take(sample);
    CSimSamples::Xyz(taken, m_xyz);
    // 36 values from 380 nm reach 730 nm in steps of 10.
    CSimSamples::Spectrum(taken, 380, kSpectralCount, 1.0, m_spectrum);
    m_promptText = LoadResString(IDS_MEASURE_SAMPLE_NEXT);
    OnSampleCompleted();
    return 1;
}

void CDlgGretagSpectrolino::OnSampleCompleted() {}
