/*
 * Keeps one set of chromaticities and gamma positions in step with three views: the edit fields,
 * the gamma sliders and the xy diagram. An edit, a drag or a scroll is written into m_values, the
 * other views are refreshed from it, and OnValuesChanged then marks the dialog as modified. Text
 * that the code itself puts into a field is written under m_guard, so that OnCommand does not take
 * it for typing. The colour arithmetic, and the check that the values describe a colour space, is
 * left to the functions of primaries_math. SetColorSpace has to run before the dialog opens,
 * because OnInitDialog fills the controls from the values it loaded.
 */
#include "profiler/app/primaries_dlg.h"

#include "platform/base/message_service.h"
#include "platform/base/mfx_string.h"
#include "platform/ui/button.h"
#include "platform/ui/scroll_bar.h"
#include "resources/huel7/primaries_ids.h"
#include "resources/huel7/wizard_ids.h"

namespace {

// The order must match CPrimariesValues::xy: an even index is an x, the odd one after it the y of
// the same point, and index / 2 is the number of the diagram point.
constexpr int kChromaIds[PRIM_CHROMA_COUNT] = {IDC_PRIM_RED_X,   IDC_PRIM_RED_Y,  IDC_PRIM_GREEN_X, IDC_PRIM_GREEN_Y,
                                               IDC_PRIM_BLUE_X,  IDC_PRIM_BLUE_Y, IDC_PRIM_WHITE_X, IDC_PRIM_WHITE_Y};
constexpr int kGammaEdits[3] = {IDC_PRIM_GAMMA_RED, IDC_PRIM_GAMMA_GREEN, IDC_PRIM_GAMMA_BLUE};
constexpr int kGammaBars[3] = {IDC_PRIM_GAMMA_RED_BAR, IDC_PRIM_GAMMA_GREEN_BAR, IDC_PRIM_GAMMA_BLUE_BAR};
constexpr int kMarkerSize = 5;

int ChromaIndex(int id) {
    for (int i = 0; i < PRIM_CHROMA_COUNT; ++i)
        if (kChromaIds[i] == id) return i;
    return -1;
}

int GammaChannelOfEdit(int id) {
    for (int c = 0; c < 3; ++c)
        if (kGammaEdits[c] == id) return c;
    return -1;
}

// Raises the update guard for one scope.
class CGuard {
public:
    // A counter instead of a flag lets guarded scopes nest: messages stay ignored until the
    // outermost scope ends.
    explicit CGuard(int& counter) : m_counter(counter) { ++m_counter; }
    ~CGuard() { --m_counter; }
    CGuard(const CGuard&) = delete;
    CGuard& operator=(const CGuard&) = delete;

private:
    int& m_counter;
};

}  // namespace

void CPrimaryPoint::OnMoved(int x, int y) { m_dialog->OnPointMoved(m_index, x, y); }

CPrimariesDlg::CPrimariesDlg(CWnd* parent)
    : CDialog(IDD_PRIMARIES, parent), m_points{{this, 0}, {this, 1}, {this, 2}, {this, 3}} {
    // Gives Reset something to return to when SetColorSpace is not called.
    m_backup = m_values;
}

CPrimariesDlg::~CPrimariesDlg() = default;

void CPrimariesDlg::SetColorSpace(const LOGCOLORSPACE& record, const CIEXYZ& white, int d50) {
    m_d50 = d50 ? 1 : 0;
    m_savedWhite = white;
    LoadColorSpaceValues(record, white, &m_values);
    m_backupValid = 1;
    m_backup = m_values;
    m_modified = 0;
}

int CPrimariesDlg::GetColorSpace(LOGCOLORSPACE* record, CIEXYZ* white) const {
    // Starts from the caller's record because BuildColorSpace writes only the endpoints and
    // gammas; the other fields pass through unchanged.
    LOGCOLORSPACE built = *record;
    CIEXYZ ws{};
    if (BuildColorSpace(m_values, &built, &ws)) {
        *record = built;
        *white = m_d50 ? kD50Fixed : ws;
    }
    return m_d50;
}

BOOL CPrimariesDlg::OnInitDialog() {
    if (!CDialog::OnInitDialog()) return FALSE;
    // The box starts ticked only if all three positions are equal, so opening the dialog never
    // forces different gammas together.
    m_sameGamma = m_values.positions[0] == m_values.positions[1] && m_values.positions[1] == m_values.positions[2];
    CheckDlgButton(IDC_PRIM_SAME_GAMMA, m_sameGamma ? BST_CHECKED : BST_UNCHECKED);
    if (CWnd* picture = GetDlgItem(IDC_PRIM_PICTURE)) picture->ShowWindow(SW_HIDE);
    m_diagram.SubclassDlgItem(IDC_PRIM_DIAGRAM, this);
    if (GetDlgItem(IDC_PRIM_D50)) {
        // The box must be set first, since OnD50Clicked reads the wanted state back from it. The
        // call keeps the flag as it is but reloads the values for the white in force.
        CheckDlgButton(IDC_PRIM_D50, m_d50 ? BST_CHECKED : BST_UNCHECKED);
        OnD50Clicked();
    }
    // One marker is 5 × 5 pixels of 4 bytes, 100 zero bytes in all, and the four points share it.
    const std::vector<BYTE> black(size_t(kMarkerSize) * kMarkerSize * 4, 0);
    m_marker.CreateBitmap(kMarkerSize, kMarkerSize, 1, 32, black.data());
    for (CPrimaryPoint& point : m_points) {
        point.SetBitmap(&m_marker);
        point.SetMovable(true);
        m_diagram.AddPoint(&point);
    }
    // The first three pairs draw the triangle of the primaries, the last three join each primary
    // to the white, point 3.
    const int lines[6][2] = {{0, 1}, {1, 2}, {2, 0}, {0, 3}, {1, 3}, {2, 3}};
    for (const auto& line : lines) m_diagram.AddLine(&m_points[line[0]], &m_points[line[1]]);
    EnableWhite();
    UpdateDiagram();
    for (int c = 0; c < 3; ++c)
        if (auto* bar = GetDlgItemAs<CScrollBar>(kGammaBars[c])) bar->SetScrollRange(-kGammaPositionMax, kGammaPositionMax);
    ShowPositions();
    ShowChromaticities();
    // Comes last, so that filling the controls does not count as a change by the operator.
    ClearModified();
    return TRUE;
}

void CPrimariesDlg::ShowPositions() {
    for (int c = 0; c < 3; ++c) {
        if (auto* bar = GetDlgItemAs<CScrollBar>(kGammaBars[c])) bar->SetScrollPos(m_values.positions[c]);
        ShowGammaText(c);
    }
}

void CPrimariesDlg::ShowGammaText(int channel) {
    // SetDlgItemText raises EN_CHANGE at once. Unguarded, OnGammaChanged would read the printed
    // text back and replace the exact position with one derived from it.
    CGuard guard(m_guard);
    SetDlgItemText(kGammaEdits[channel], CMfxString::Print(GammaOfPosition(m_values.positions[channel]), 2));
}

void CPrimariesDlg::ShowChromaticities() {
    // Unguarded, writing a new x would make OnChromaticityChanged read the pair while the y field
    // still holds its old text, and that old y would overwrite the new one in m_values before it
    // is shown.
    CGuard guard(m_guard);
    for (int i = 0; i < PRIM_CHROMA_COUNT; ++i) SetDlgItemText(kChromaIds[i], CMfxString::Print(m_values.xy[i], 4));
}

void CPrimariesDlg::UpdateDiagram() {
    for (int p = 0; p < 4; ++p) m_points[p].SetPos(ToDiagram(m_values.xy[2 * p]), ToDiagram(m_values.xy[2 * p + 1]));
    m_diagram.Invalidate();
}

void CPrimariesDlg::EnableWhite() {
    // While D50 is in force the white is fixed, so neither a drag nor typing may change it.
    const BOOL on = !m_d50;
    m_points[3].SetMovable(on);
    if (CWnd* w = GetDlgItem(IDC_PRIM_WHITE_X)) w->EnableWindow(on);
    if (CWnd* w = GetDlgItem(IDC_PRIM_WHITE_Y)) w->EnableWindow(on);
}

void CPrimariesDlg::ClearModified() {
    for (int id : kChromaIds)
        if (auto* edit = GetDlgItemAs<CEdit>(id)) edit->SetModify(FALSE);
    for (int id : kGammaEdits)
        if (auto* edit = GetDlgItemAs<CEdit>(id)) edit->SetModify(FALSE);
    m_modified = 0;
}

bool CPrimariesDlg::ReadNumber(int id, double* value) const {
    CString text;
    GetDlgItemText(id, text);
    return CMfxString::Scan(text.c_str(), *value) == 1;
}

BOOL CPrimariesDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    // Only changes made by the operator pass; those made under a CGuard fall through to the base
    // class.
    if (code == EN_CHANGE && m_guard == 0) {
        if (ChromaIndex(id) >= 0) {
            OnChromaticityChanged(id);
            return TRUE;
        }
        if (GammaChannelOfEdit(id) >= 0) {
            OnGammaChanged(GammaChannelOfEdit(id));
            return TRUE;
        }
    }
    if (code == BN_CLICKED) {
        switch (id) {
        // Ticking the box moves no slider. The gammas come together at the next gamma change,
        // which is then copied to all channels.
        case IDC_PRIM_SAME_GAMMA: m_sameGamma = IsDlgButtonChecked(IDC_PRIM_SAME_GAMMA) == BST_CHECKED; return TRUE;
        case IDC_PRIM_D50: OnD50Clicked(); return TRUE;
        case IDC_PRIM_RESET: OnReset(); return TRUE;
        default: break;
        }
    }
    return CDialog::OnCommand(wParam, lParam);
}

void CPrimariesDlg::OnChromaticityChanged(int id) {
    // Clearing the lowest bit gives the x of the pair: the blue y, index 5, leads to 4, so fields
    // 4 and 5 are read and point 4 / 2 = 2 is moved. If either field holds no number, as may
    // happen in the middle of typing, the values and the diagram stay as they were.
    const int first = ChromaIndex(id) & ~1;
    double x, y;
    if (!ReadNumber(kChromaIds[first], &x) || !ReadNumber(kChromaIds[first + 1], &y)) return;
    m_values.xy[first] = x;
    m_values.xy[first + 1] = y;
    m_points[first / 2].SetPos(ToDiagram(x), ToDiagram(y));
    m_diagram.Invalidate();
    OnValuesChanged();
}

void CPrimariesDlg::OnPointMoved(int index, int x, int y) {
    if (index < 0 || index > 3) return;
    m_values.xy[2 * index] = FromDiagram(x);
    m_values.xy[2 * index + 1] = FromDiagram(y);
    ShowChromaticities();
    OnValuesChanged();
}

void CPrimariesDlg::OnGammaChanged(int channel) {
    double gamma;
    // A half-typed or out-of-range gamma is ignored and the last good position stays in force.
    if (!ReadNumber(kGammaEdits[channel], &gamma) || !IsGammaInRange(gamma)) return;
    const int position = PositionOfGamma(gamma);
    // The other fields receive the typed text itself. The field being edited is not rewritten,
    // which would disturb the typing.
    CString text;
    GetDlgItemText(kGammaEdits[channel], text);
    {
        CGuard guard(m_guard);
        for (int c = 0; c < 3; ++c) {
            if (c != channel && !m_sameGamma) continue;
            m_values.positions[c] = position;
            if (auto* bar = GetDlgItemAs<CScrollBar>(kGammaBars[c])) bar->SetScrollPos(position);
            if (c != channel) SetDlgItemText(kGammaEdits[c], text);
        }
    }
    OnValuesChanged();
}

// Finds the channel by the control ID of the bar; other bars go to the base class. A thumb
// position of -200 has the low word 65336, which the cast to short turns back into -200. For a
// code that moves nothing, the bar is set back to the stored position.
void CPrimariesDlg::OnHScroll(UINT nSBCode, UINT nPos, CWnd* pScrollBar) {
    int channel = -1;
    for (int c = 0; c < 3; ++c)
        if (pScrollBar && pScrollBar->GetDlgCtrlID() == kGammaBars[c]) channel = c;
    if (channel < 0) {
        CDialog::OnHScroll(nSBCode, nPos, pScrollBar);
        return;
    }
    int position;
    // The thumb position arrives as the low word of a signed position.
    if (ScrollGammaPosition(m_values.positions[channel], nSBCode, int(short(nPos)), &position))
        SetGammaPosition(channel, position);
    else if (auto* bar = GetDlgItemAs<CScrollBar>(kGammaBars[channel]))
        bar->SetScrollPos(m_values.positions[channel]);
}

void CPrimariesDlg::SetGammaPosition(int channel, int position) {
    m_values.positions[channel] = position;
    if (auto* bar = GetDlgItemAs<CScrollBar>(kGammaBars[channel])) bar->SetScrollPos(position);
    // Under a raised guard only this channel's position and bar change: no text is written, no
    // other channel follows and no change is reported.
    if (m_guard) return;
    ShowGammaText(channel);
    if (m_sameGamma)
        for (int c = 0; c < 3; ++c) {
            if (c == channel) continue;
            m_values.positions[c] = position;
            if (auto* bar = GetDlgItemAs<CScrollBar>(kGammaBars[c])) bar->SetScrollPos(position);
            ShowGammaText(c);
        }
    OnValuesChanged();
}

void CPrimariesDlg::OnD50Clicked() {
    // The toggle runs first because the three calls after it show its results: the reloaded
    // chromaticities and the new m_d50.
    ToggleD50(&m_values, &m_d50, &m_savedWhite, IsDlgButtonChecked(IDC_PRIM_D50) == BST_CHECKED);
    ShowChromaticities();
    EnableWhite();
    UpdateDiagram();
}

void CPrimariesDlg::OnReset() {
    if (!QueryDiscard()) return;
    m_values = m_backup;
    ShowPositions();
    ShowChromaticities();
    UpdateDiagram();
    ClearModified();
}

BOOL CPrimariesDlg::QueryDiscard() {
    // Drags and scrolls set m_modified through OnValuesChanged. Typed text that is no number or is
    // out of range never gets that far, so the fields' own modify flags are asked as well.
    bool modified = m_modified != 0;
    for (int id : kChromaIds)
        if (auto* edit = GetDlgItemAs<CEdit>(id); edit && edit->GetModify()) modified = true;
    for (int id : kGammaEdits)
        if (auto* edit = GetDlgItemAs<CEdit>(id); edit && edit->GetModify()) modified = true;
    if (!modified) return TRUE;
    // Both No and Cancel count as a refusal, and the callers then leave everything as it is.
    return AfxMessageBox(IDS_WIZ_DISCARD, MB_YESNOCANCEL | MB_ICONQUESTION) == IDYES;
}

void CPrimariesDlg::OnOK() {
    for (int i = 0; i < PRIM_CHROMA_COUNT; ++i) {
        double v;
        if (!ReadNumber(kChromaIds[i], &v)) break;
        m_values.xy[i] = v;
    }
    // The record and white built here are thrown away; the call only tests the values. On failure
    // the dialog stays open for correction.
    LOGCOLORSPACE record{};
    CIEXYZ white{};
    if (!BuildColorSpace(m_values, &record, &white)) {
        AfxMessageBox(IDS_PRIM_INVALID, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    OnCloseDialog();
    EndDialog(IDOK);
}

void CPrimariesDlg::OnCancel() {
    if (!QueryDiscard()) return;
    // The hook runs before EndDialog, as in OnOK, so a derived class can still use the controls.
    OnCloseDialog();
    EndDialog(IDCANCEL);
}
