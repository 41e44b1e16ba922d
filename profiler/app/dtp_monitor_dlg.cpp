/*
 * Runs one measuring sequence when OK is pressed: black and two levels of each primary give three
 * gammas, which then choose the colours of the cube. Both stages read through MeasurePatch, which
 * shows a colour, sends the measuring command and parses the answer. It polls m_bCancel, so a
 * cancelled run stops there, while m_busy tells OnOK and OnCancel that a run is in progress.
 */
#include "profiler/app/dtp_monitor_dlg.h"

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstring>

#include <locale.h>

#include "platform/base/res_chain.h"
#include "profiler/app/monitor_patch_measure.h"
#include "resources/common/measure_ids.h"
#include "resources/huel7/monitor_measure_ids.h"

namespace {

constexpr const char* kSetupLines[] = {"CE\r", "EFC\r", "DPB\r", "DOK\r", "0221CF\r"};
constexpr const char* kMeasureLine = "0201RM\r";

// COLORREF keeps red in the low byte, so the entries run red, green, blue; 0xB2 is 178.
constexpr COLORREF kLevel178[3] = {0x0000B2, 0x00B200, 0xB20000};
constexpr COLORREF kLevel255[3] = {0x0000FF, 0x00FF00, 0xFF0000};

// The "C" locale for this thread while it lives.
class CScopedCLocale {
public:
    // m_c must stay declared before m_old, whose initialiser uses it. When newlocale fails, the
    // thread keeps its locale and the destructor does nothing.
    CScopedCLocale() : m_c(newlocale(LC_NUMERIC_MASK, "C", locale_t(0))), m_old(m_c ? uselocale(m_c) : locale_t(0)) {}
    ~CScopedCLocale() {
        if (m_c) {
            // The old locale goes back first, because freeing a locale still in use is undefined.
            uselocale(m_old);
            freelocale(m_c);
        }
    }

private:
    locale_t m_c;
    locale_t m_old;
};

}  // namespace

CDtpPatchDlg::CDtpPatchDlg(CWnd* parent, const char* port)
    : CDlgDtp("", 2, IDD_MEASURE_MONITOR, parent, port) {}

CDtpPatchDlg::~CDtpPatchDlg() = default;

BOOL CDtpPatchDlg::OnInitDialog() {
    if (m_patch.SubclassDlgItem(IDC_MEASURE_PATCH, this)) m_patch.SetColor(0xFFFFFF, TRUE);
    return CDlgDtp::OnInitDialog();
}

int CDtpPatchDlg::Initialize() {
    if (!CDlgDtp::Initialize()) return 0;
    for (const char* line : kSetupLines)
        if (!WriteAndCheck(line, int(std::strlen(line)), "<00>", 100)) return 0;
    return 1;
}

bool CDtpPatchDlg::ParseXyzAnswer(const char* line, double xyz[3]) {
    CScopedCLocale c;
    double values[3];
    if (!line || std::sscanf(line, " X%lf Y%lf Z%lf", &values[0], &values[1], &values[2]) != 3) return false;
    // Values are copied one by one, so xyz may be partly written when the result is false.
    for (int i = 0; i < 3; ++i) {
        if (!std::isfinite(values[i])) return false;
        xyz[i] = values[i];
    }
    return true;
}

int CDtpPatchDlg::MeasurePatch(COLORREF color, double xyz[3]) {
    if (m_bCancel) return 0;
    m_patch.SetColor(color, TRUE);
    SettlePatch(&m_patch);
    // A cancel may have come in while the patch settled, so the flag is read again before the
    // command goes out.
    if (m_bCancel || !WriteWaitLinesError(kMeasureLine, 1, 1, 0)) return 0;
    if (const int error = GetDeviceError()) {
        CString text;
        text.Format(LoadResString(IDS_MONMEAS_DEVICE_ERROR).c_str(), error);
        MessageBox(text, LoadResString(IDS_MONMEAS_CAPTION), MB_OK | MB_ICONEXCLAMATION);
        return 0;
    }
    return ParseXyzAnswer(GetAnswerLine(), xyz) ? 1 : 0;
}

CDtpMonitorDlg::CDtpMonitorDlg(UINT n, CWnd* parent, const char* port)
    : CDtpPatchDlg(parent, port), m_n(n == 1 ? 2 : n) {
    if (m_n > 0) m_results.assign(size_t(m_n) * m_n * m_n * 3, 0.0);
}

CDtpMonitorDlg::~CDtpMonitorDlg() = default;

LRESULT CDtpMonitorDlg::OnMsgFirstAction(WPARAM, LPARAM) {
    CDtpPatchDlg::OnMsgFirstAction(0, 0);
    if (CWnd* prompt = pCtlPrompt()) prompt->SetWindowText(LoadResString(IDS_MONMEAS_START));
    return 0;
}

void CDtpMonitorDlg::GetGammas(double* red, double* green, double* blue) const {
    *red = m_gamma[0];
    *green = m_gamma[1];
    *blue = m_gamma[2];
}

void CDtpMonitorDlg::ReportFailure(UINT stringId) {
    ShowMeasureMessage(this, stringId, IDS_MONMEAS_CAPTION);
}

bool CDtpMonitorDlg::MeasurePrimaries() {
    double black[3];
    if (!MeasurePatch(0, black)) return false;
    for (int c = 0; c < 3; ++c) {
        double m178[3], m255[3];
        if (!MeasurePatch(kLevel178[c], m178) || !MeasurePatch(kLevel255[c], m255)) return false;
        const double d = XyzDistance(m255, black);
        // Written as a negation so that a NaN distance fails too; it also keeps zero out of the
        // division below.
        if (!(d >= 1.0)) return false;
        // Level 178 is about 0.7 of 255, so gamma solves 0.7^gamma = ratio of the distances: 45.6
        // and 100 give log(0.456) / log(0.7), about 2.2.
        const double gamma = std::log(XyzDistance(m178, black) / d) / std::log(0.7);
        if (!CMonitorPatchMeasure::IsUsableGamma(gamma)) return false;
        m_gamma[c] = gamma;
    }
    return true;
}

bool CDtpMonitorDlg::MeasureCube() {
    const UINT n = m_n;
    // k runs fastest: with n = 3, i = 1, j = 2, k = 0 is entry 15 and starts at double 45. With n
    // = 0 nothing is measured and the result is true.
    for (UINT i = 0; i < n; ++i)
        for (UINT j = 0; j < n; ++j)
            for (UINT k = 0; k < n; ++k)
                if (!MeasurePatch(MonitorGridColor(n, m_gamma, i, j, k), &m_results[size_t((i * n + j) * n + k) * 3]))
                    return false;
    return true;
}

void CDtpMonitorDlg::OnOK() {
    if (m_busy) return;
    m_busy = TRUE;
    if (CWnd* ok = GetDlgItem(IDOK)) ok->ShowWindow(SW_HIDE);
    if (CWnd* prompt = pCtlPrompt()) prompt->SetWindowText(LoadResString(IDS_MONMEAS_RUNNING));
    if (!MeasurePrimaries()) {
        // A cancelled run was reported by Cancel already.
        if (!m_bCancel) ReportFailure(IDS_MONMEAS_FAILED);
        m_busy = FALSE;
        CDlgDtp::OnCancel();
        return;
    }
    const bool measured = MeasureCube();
    m_busy = FALSE;
    // A cancel during the last patch can still leave MeasureCube true, so the flag is checked as
    // well.
    if (measured && !m_bCancel) CDialog::OnOK();
    else CDlgDtp::OnCancel();
}

void CDtpMonitorDlg::OnCancel() {
    if (m_busy) ReportFailure(IDS_MONMEAS_CANCELLED);
    CDlgDtp::OnCancel();
}
