#include "platform/measure/dlg_probe_measure.h"

#include "platform/measure/instrument_backend.h"
#include "resources/common/measure_ids.h"

CDlgGretagSpectrolino::CDlgGretagSpectrolino(const char* title, UINT templateId, CWnd* parent, const char* port,
                                             int, int, int, int)
    : CDlgInstrument(title, templateId, parent), m_backend(CreateMonitorBackend(port)) {}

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
