/*
 * Paints one colour after another on the patch and has the owning dialog measure each, first to
 * find each channel's gamma and then to fill a cube of XYZ values. Run drives it: MeasurePrimaries
 * sets m_gamma, and MeasureCube spaces its colours by those gammas, so the order is fixed. Both go
 * through MeasureColor, which pumps messages while it waits; a Cancel can therefore arrive in
 * mid-sequence, and m_cancelled carries it to the next check. m_ok ends the cube loops and tells
 * the dialog the outcome.
 */
#include "profiler/app/monitor_patch_measure.h"

#include <atomic>
#include <cmath>

#include "platform/base/message_service.h"
#include "platform/base/res_chain.h"
#include "platform/measure/dlg_instrument.h"
#include "platform/ui/dialog.h"
#include "platform/ui/message_pump.h"
#include "resources/common/measure_ids.h"
#include "resources/huel7/monitor_measure_ids.h"

namespace {

std::atomic<int> g_settleMs{150};

// The 178 and 255 levels of red, green and blue.
constexpr COLORREF kLevel178[3] = {0x0000B2, 0x00B200, 0xB20000};
constexpr COLORREF kLevel255[3] = {0x0000FF, 0x00FF00, 0xFF0000};

}  // namespace

double XyzDistance(const double* a, const double* b) {
    const double dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Light is taken to grow as drive to the power of gamma, so the inverse power turns equal index
// steps into equal steps of light. With n = 3 and gamma 2, index 1 asks for half the light: 255 ·
// 0.5^(1/2) = 180.3, cut to 180. Red goes into the lowest byte, as COLORREF expects.
COLORREF MonitorGridColor(UINT n, const double gamma[3], UINT i, UINT j, UINT k) {
    if (n < 2) return 0xFFFFFF;
    const double p = double(n - 1);
    const UINT index[3] = {i, j, k};
    COLORREF color = 0;
    for (int c = 0; c < 3; ++c) {
        const double level = index[c] >= n - 1 ? 0.0 : (p - index[c]) / p;
        const double value = 255.0 * std::pow(level, 1.0 / gamma[c]);
        color |= COLORREF(std::trunc(value < 0 ? 0 : value > 255 ? 255 : value)) << (8 * c);
    }
    return color;
}

void ShowMeasureMessage(CWnd* owner, UINT textId, UINT captionId) {
    CMessageRequest request;
    request.stringId = textId;
    request.caption = LoadResString(captionId);
    request.type = MB_OK | MB_ICONEXCLAMATION;
    request.owner = owner;
    ShowMessage(request);
}

void SettlePatch(CWnd* patch) {
    if (patch) patch->UpdateWindow();
    AfxPumpMessagesFor(g_settleMs);
}

CMonitorPatchMeasure::CMonitorPatchMeasure(CDialog* owner, UINT n) : m_n(n == 1 ? 2 : n), m_owner(owner) {
    if (m_n > 0) m_results.assign(size_t(m_n) * m_n * m_n * 3, 0.0);
}

CMonitorPatchMeasure::~CMonitorPatchMeasure() = default;

void CMonitorPatchMeasure::SetSettleTime(int milliseconds) { g_settleMs = milliseconds < 0 ? 0 : milliseconds; }
int CMonitorPatchMeasure::GetSettleTime() { return g_settleMs; }

bool CMonitorPatchMeasure::IsUsableGamma(double gamma) { return gamma >= 0.2 && gamma <= 5.0; }

BOOL CMonitorPatchMeasure::Attach() {
    if (!m_owner || !SubclassDlgItem(IDC_MEASURE_PATCH, m_owner)) return FALSE;
    SetColor(0xFFFFFF, TRUE);
    return TRUE;
}

// Tests for a cancel twice: before painting, and after the settle wait, during which Cancel may
// have run. SendMessage returns after the owner has handled the request, so xyz may point to a
// caller's local array.
int CMonitorPatchMeasure::MeasureColor(COLORREF color, double* xyz) {
    if (m_cancelled) return 0;
    SetColor(color, TRUE);
    SettlePatch(this);
    if (m_cancelled || !m_owner) return 0;
    return int(m_owner->SendMessage(WM_MEASURE_PATCH, WPARAM(xyz), 0));
}

COLORREF CMonitorPatchMeasure::GridColor(UINT i, UINT j, UINT k) const { return MonitorGridColor(m_n, m_gamma, i, j, k); }

void CMonitorPatchMeasure::GetGammas(double* red, double* green, double* blue) const {
    *red = m_gamma[0];
    *green = m_gamma[1];
    *blue = m_gamma[2];
}

void CMonitorPatchMeasure::Prompt(const CString& text) {
    m_prompt = text;
    if (m_owner) m_owner->SendMessage(WM_MEASURE_PROMPT, WPARAM(m_prompt.c_str()), 0);
}

bool CMonitorPatchMeasure::MeasurePrimaries(double black[3], double full[3][3]) {
    if (!MeasureColor(0, black)) return false;
    Prompt(LoadResString(IDS_MONMEAS_PRIMARIES));
    for (int c = 0; c < 3; ++c) {
        double m178[3], m255[3];
        if (!MeasureColor(kLevel178[c], m178) || !MeasureColor(kLevel255[c], m255)) return false;
        // 178 is about 0.7 of 255, so the gamma solves 0.7^gamma = (distance of level 178 from
        // black) / (distance of full drive from black). A ratio of 0.456 gives ln 0.456 / ln 0.7 =
        // 2.2.
        const double d = XyzDistance(m255, black);
        // Refuses a channel whose full drive lies closer to black than 1 % of its own Y. If
        // distance and Y are both 0 this test passes, but the quotient below is then infinite or
        // NaN and IsUsableGamma turns it down.
        if (0.01 * m255[1] > d) return false;
        // Outside 0.2..5 (a 178 level as dark as black, or brighter than full drive) no cube can be spaced.
        const double gamma = std::log(XyzDistance(m178, black) / d) / std::log(0.7);
        if (!IsUsableGamma(gamma)) return false;
        m_gamma[c] = gamma;
        for (int v = 0; v < 3; ++v) full[c][v] = m255[v];
    }
    return true;
}

void CMonitorPatchMeasure::MeasureCube(const double black[3], const double full[3][3]) {
    const UINT n = m_n, last = n - 1, total = n * n * n;
    UINT count = 0;
    for (UINT i = 0; i < n && m_ok; ++i) {
        for (UINT j = 0; j < n && m_ok; ++j) {
            for (UINT k = 0; k < n && m_ok; ++k, ++count) {
                double* entry = &m_results[size_t((i * n + j) * n + k) * 3];
                // These four corners were already measured with the primaries and are copied. For
                // n = 3 full red is (0, 2, 2), entry 8, with its X at index 24 of the results.
                const double* known = nullptr;
                if (i == 0 && j == last && k == last) known = full[0];
                else if (i == last && j == 0 && k == last) known = full[1];
                else if (i == last && j == last && k == 0) known = full[2];
                else if (i == last && j == last && k == last) known = black;
                if (known) {
                    for (int v = 0; v < 3; ++v) entry[v] = known[v];
                    // The loop's ++count still runs, so the prompt numbers give the position in
                    // the cube.
                    continue;
                }
                CString text;
                text.Format(LoadResString(IDS_MONMEAS_PATCH).c_str(), int(count + 1), int(total));
                Prompt(text);
                if (!MeasureColor(GridColor(i, j, k), entry)) m_ok = FALSE;
            }
        }
    }
}

int CMonitorPatchMeasure::Run() {
    // The waits pump messages, so a second call can come in while a sequence is running.
    if (m_busy) return 0;
    m_busy = TRUE;
    m_cancelled = FALSE;
    if (m_owner) {
        if (CWnd* ok = m_owner->GetDlgItem(IDOK)) ok->ShowWindow(SW_HIDE);
    }
    m_ok = TRUE;
    double black[3] = {0, 0, 0};
    double full[3][3] = {};
    if (!MeasurePrimaries(black, full)) {
        // A cancelled sequence stays silent here because Cancel shows its own message.
        if (!m_cancelled) ShowMeasureMessage(m_owner, IDS_MONMEAS_FAILED, IDS_HUEL7_APP_TITLE);
        m_ok = FALSE;
        m_busy = FALSE;
        return 1;
    }
    if (m_n > 0) MeasureCube(black, full);
    m_busy = FALSE;
    return 1;
}

void CMonitorPatchMeasure::Cancel() {
    if (!m_busy) return;
    m_cancelled = TRUE;
    PumpWaitingMessages();
    ShowMeasureMessage(m_owner, IDS_MONMEAS_CANCELLED, IDS_MONMEAS_CAPTION);
}

void CMonitorPatchMeasure::PumpWaitingMessages() {
    if (m_busy) AfxPumpWaitingMessages();
}
