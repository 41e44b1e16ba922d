/*
 * Simulates an instrument for monitor patches and spot samples, working from parsed serial
 * settings instead of a port text. The backend exists only for simulated settings, and the other
 * methods test it to decide whether they can work. LaunchMeasurement and TakeSample share m_xyz,
 * so GetXYZ gives the later result.
 */
#include "platform/measure/dlg_serial_probe.h"

#include "platform/base/res_chain.h"
#include "platform/measure/instrument_backend.h"
#include "resources/common/measure_ids.h"

// Null parms become the default settings, which are not simulated, so the first action then
// reports the instrument as unsupported.
CDlgColortron::CDlgColortron(const char* title, UINT templateId, CWnd* parent, const ComParms* parms)
    : CDlgInstrument(title, templateId, parent), m_parms(parms ? *parms : ComParms()) {
    if (!m_parms.simulated) return;
    m_backend = CreateSimMonitorBackend();
    m_promptText = LoadResString(IDS_MEASURE_SAMPLE_WHITE);
}

// Kept in this file, where the backend's type is complete for unique_ptr.
CDlgColortron::~CDlgColortron() = default;

LRESULT CDlgColortron::OnMsgFirstAction(WPARAM, LPARAM) {
    if (!m_backend) {
        ReportString(IDS_MEASURE_NOT_SUPPORTED, "X-Rite Colortron");
        EndDialog(IDCANCEL);
    }
    return 0;
}

int CDlgColortron::LaunchMeasurement() {
    if (!m_backend || m_bCancel) return 0;
    return m_backend->Launch(this, m_xyz);
}

void CDlgColortron::GetXYZ(double* xyz) const {
    for (int i = 0; i < 3; ++i) xyz[i] = m_xyz[i];
}

int CDlgColortron::TakeSample(int sample) {
    if (!m_backend || m_bCancel) return 0;
    const int taken = m_samples.Take(sample);
    CSimSamples::Xyz(taken, m_xyz);
    // 32 values from 390 nm end at 700 nm in steps of 10.
    CSimSamples::Spectrum(taken, 390, kSpectralCount, 1.0, m_spectrum);
    m_promptText = LoadResString(IDS_MEASURE_SAMPLE_NEXT);
    OnSampleCompleted();
    return 1;
}

void CDlgColortron::OnSampleCompleted() {}

CDlgColortronMeasure::CDlgColortronMeasure(const char* title, UINT templateId, CWnd* parent, const ComParms* parms,
                                           int)
    : CDlgColortron(title, templateId, parent, parms) {}
