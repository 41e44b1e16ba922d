/*
 * Produces spot samples from the simulator, without opening a serial port. The constructor settles
 * from the port text whether the dialog is simulated; if not, the first action closes it and
 * TakeSample gives 0.
 */
#include "platform/measure/dlg_dtp22.h"

#include "platform/base/res_chain.h"
#include "platform/measure/com_parms.h"
#include "resources/common/measure_ids.h"

CDlgDtp22::CDlgDtp22(const char* title, UINT templateId, CWnd* parent, int kind, const char* port, int)
    : CDlgDtp(title, kind, templateId, parent, port) {
    ComParms parms;
    m_simulated = ScanComDef(port, &parms) && parms.simulated;
    if (m_simulated) m_promptText = LoadResString(IDS_MEASURE_SAMPLE_WHITE);
}

// No serial exchange: the simulator needs no set-up, and no real DTP22 can be driven.
LRESULT CDlgDtp22::OnMsgFirstAction(WPARAM, LPARAM) {
    if (!m_simulated) {
        ReportString(IDS_MEASURE_NOT_SUPPORTED, "DTP22");
        EndDialog(IDCANCEL);
    }
    return 0;
}

int CDlgDtp22::TakeSample(int sample) {
    if (!m_simulated || m_bCancel) return 0;
    const int taken = m_samples.Take(sample);
    CSimSamples::Xyz(taken, m_xyz);
    // The scale of 100 makes these percentages.
    CSimSamples::Spectrum(taken, 400, kSpectralCount, 100.0, m_spectrum);
    m_promptText = LoadResString(IDS_MEASURE_SAMPLE_NEXT);
    // Called last, so that an override already finds the new values through GetXYZSample and the
    // new prompt text.
    OnSampleCompleted();
    return 1;
}

void CDlgDtp22::GetXYZSample(double* xyz, double* spectrum) const {
    for (int i = 0; i < 3; ++i) xyz[i] = m_xyz[i];
    for (int i = 0; i < kSpectralCount; ++i) spectrum[i] = m_spectrum[i];
}

void CDlgDtp22::OnSampleCompleted() {}
