/*
 * Shows how a requested Lab colour would print, keeping the edits, spins and three colour buttons
 * in step with the model. An edit's change handler reads its number, updates m_lab and calls
 * UpdateColor, which writes the model's answers back to the controls. Those writes raise further
 * change notifications, so the handlers share one guard counter that makes the nested ones return
 * at once. In grid mode the three Lab edits hold grid indices instead of Lab values, and
 * m_gridMode decides how a number is read.
 */
#include "profiler/app/printer_test_dlg.h"

#include <cstdlib>

#include "platform/color/prof_path_settings.h"
#include "platform/ui/common_controls.h"
#include "platform/ui/data_exchange.h"
#include "profiler/app/profiler_context.h"
#include "profiler/app/profiler_settings.h"
#include "resources/huel7/printer_test_ids.h"

namespace {

// These three tables run in parallel and are indexed by channel: 0 for L, 1 for a and 2 for b.
constexpr int kEdits[3] = {IDC_PT_L, IDC_PT_A, IDC_PT_B};
constexpr int kSpins[3] = {IDC_PT_L_SPIN, IDC_PT_A_SPIN, IDC_PT_B_SPIN};
constexpr int kRequested[3] = {IDC_PT_REQ_L, IDC_PT_REQ_A, IDC_PT_REQ_B};

CMdlColorLink* MonitorLink() {
    CProfilerSettings* settings = AfxGetProfilerContext().settings;
    return settings ? settings->GetMonitorColorLink() : nullptr;
}

// Raises the edit guard for one handler; a handler entered while it is raised does nothing.
class CGuard {
public:
    // m_entered is taken before the counter rises. From 0 the outer handler enters and makes it 1;
    // a nested one finds 1, does not enter, and brings the counter from 2 back to 1 when it ends.
    explicit CGuard(int& guard) : m_guard(guard), m_entered(guard == 0) { ++m_guard; }
    ~CGuard() { --m_guard; }
    bool Entered() const { return m_entered; }

private:
    int& m_guard;
    bool m_entered;
};

}  // namespace

// The volume is read through m_model because the parameter is empty after the move. This relies on
// m_model being declared before m_volume.
CPrinterTestDlg::CPrinterTestDlg(std::unique_ptr<CPrinterTestModel> model, CWnd* parent)
    : CDialog(IDD_PRINTER_TEST, parent), m_model(std::move(model)), m_volume(m_model->GetVolume()) {}

CPrinterTestDlg::~CPrinterTestDlg() = default;

void CPrinterTestDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_PT_L, m_lab.L);
    // Each range check directly follows the exchange of its edit, since a failed check returns the
    // focus to the control exchanged last.
    DDV_MinMaxInt(pDX, m_lab.L, 0, 100);
    DDX_Text(pDX, IDC_PT_A, m_lab.a);
    DDV_MinMaxInt(pDX, m_lab.a, -128, 127);
    DDX_Text(pDX, IDC_PT_B, m_lab.b);
    DDV_MinMaxInt(pDX, m_lab.b, -128, 127);
    DDX_Text(pDX, IDC_PT_VOLUME, m_volume);
}

BOOL CPrinterTestDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // While the base fills the edits, their change notifications already arrive, and UpdateColor
    // ignores them until this flag is set.
    m_initialised = 1;
    SetSpinRange(IDC_PT_C_SPIN, 0, 150);
    SetSpinRange(IDC_PT_H_SPIN, -180, 179);
    SetRanges(false);
    m_requestedButton.SubclassDlgItem(IDC_PT_REQ_COLOR, this);
    m_printedButton.SubclassDlgItem(IDC_PT_PRINT_COLOR, this);
    m_clippedButton.SubclassDlgItem(IDC_PT_CLIP_COLOR, this);
    // The buttons are attached by now, so these calls can show the first colours.
    OnLightnessChanged();
    OnAChanged();
    OnBChanged();
    return TRUE;
}

BOOL CPrinterTestDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam), code = HIWORD(wParam);
    if (code == EN_CHANGE) {
        switch (id) {
        case IDC_PT_L: OnLightnessChanged(); return TRUE;
        case IDC_PT_A: OnAChanged(); return TRUE;
        case IDC_PT_B: OnBChanged(); return TRUE;
        case IDC_PT_C: OnChromaChanged(); return TRUE;
        case IDC_PT_H: OnHueChanged(); return TRUE;
        default: break;
        }
    }
    if (code == BN_CLICKED && id == IDC_PT_GRID_MODE) {
        OnGridModeClicked();
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

// An empty edit or a lone minus sign reads as 0, so half-typed input is harmless; "12x" reads as
// 12.
int CPrinterTestDlg::ReadEdit(int control) const {
    CString text;
    GetDlgItemText(control, text);
    return std::atoi(text.c_str());
}

void CPrinterTestDlg::SetSpinRange(int control, int lower, int upper) {
    if (auto* spin = GetDlgItemAs<CSpinButtonCtrl>(control)) spin->SetRange32(lower, upper);
}

// Negative positions survive the cut to 16 bits: -5 becomes 0xFFFB and then -5 again.
void CPrinterTestDlg::SetSpinPos(int control, int pos) {
    // The position goes as the low 16 bits of the message word.
    if (auto* spin = GetDlgItemAs<CSpinButtonCtrl>(control)) spin->SetPos32(int(short(pos & 0xFFFF)));
}

void CPrinterTestDlg::SetRanges(bool grid) {
    if (grid) {
        // Grid indices start at 0, so a grid of 9 points gives the range 0 to 8.
        const int last = int(m_model->GetGridSize()) - 1;
        for (int spin : kSpins) SetSpinRange(spin, 0, last);
    } else {
        SetSpinRange(IDC_PT_L_SPIN, 0, 100);
        SetSpinRange(IDC_PT_A_SPIN, -128, 127);
        SetSpinRange(IDC_PT_B_SPIN, -128, 127);
    }
    m_gridMode = grid ? 1 : 0;
}

void CPrinterTestDlg::OnChannelChanged(int channel) {
    CGuard guard(m_editGuard);
    if (!guard.Entered()) return;
    const int typed = ReadEdit(kEdits[channel]);
    // In grid mode the number is an index and is turned into the Lab value of that grid point;
    // otherwise it is a Lab value and is clamped to the channel's range.
    const int value = m_gridMode ? m_model->GridIndexToRequested(channel, typed)
                                 : CPrinterTestModel::ClampRequested(channel, typed);
    (channel == 0 ? m_lab.L : channel == 1 ? m_lab.a : m_lab.b) = value;
    // Chroma and hue depend on a and b but not on L, so a change of lightness does not ask for
    // them to be rewritten.
    UpdateColor(false, channel != 0);
}

void CPrinterTestDlg::OnChromaChanged() {
    CGuard guard(m_editGuard);
    if (!guard.Entered()) return;
    const int typed = ReadEdit(IDC_PT_C);
    if (!m_gridMode) CPrinterTestModel::ApplyChroma(m_lab, typed);
    // The edit being typed in is not rewritten, which would disturb the typing; a and b are, since
    // they follow from chroma and hue.
    UpdateColor(true, false);
}

void CPrinterTestDlg::OnHueChanged() {
    CGuard guard(m_editGuard);
    if (!guard.Entered()) return;
    const int typed = ReadEdit(IDC_PT_H);
    if (!m_gridMode) CPrinterTestModel::ApplyHue(m_lab, typed);
    UpdateColor(true, false);
}

void CPrinterTestDlg::OnGridModeClicked() {
    const bool grid = IsDlgButtonChecked(IDC_PT_GRID_MODE) != 0;
    // The ranges change before the positions are set, because a spin limits a position to its
    // current range: an a of -40 would not fit a grid range.
    SetRanges(grid);
    {
        // The edits are rewritten here and read again below, so their notifications wait.
        CGuard guard(m_editGuard);
        if (!grid) {
            for (int c = 0; c < 3; ++c) {
                CString text;
                GetDlgItemText(kRequested[c], text);
                SetDlgItemText(kEdits[c], text.c_str());
                SetSpinPos(kSpins[c], std::atoi(text.c_str()));
            }
        } else {
            int indices[3];
            // The indices are worked out from m_lab before an edit is written, and the guard keeps
            // m_lab unchanged until all three edits hold their new values.
            m_model->RequestedToGridIndices(m_lab, indices);
            for (int c = 0; c < 3; ++c) {
                // The padding does no harm when the edit is read back, since atoi skips leading
                // spaces: "  4" gives 4.
                SetDlgItemText(kEdits[c], FormatString("%3d", indices[c]).c_str());
                SetSpinPos(kSpins[c], indices[c]);
            }
        }
    }
    // Chroma and hue (with their spins, whose steps would rewrite the edits) only in Lab mode.
    for (int control : {IDC_PT_C, IDC_PT_C_SPIN, IDC_PT_H, IDC_PT_H_SPIN})
        if (CWnd* wnd = GetDlgItem(control)) wnd->EnableWindow(!grid);
    // With the guard released, the edits are read in the new mode, so m_lab takes the values that
    // they now stand for.
    OnLightnessChanged();
    OnAChanged();
    OnBChanged();
}

// The edit handlers call this with the guard raised, so the texts set here do not start another
// round. The monitor link is fetched on each call and may be null when there are no settings.
void CPrinterTestDlg::UpdateColor(bool writeAb, bool writeCh) {
    if (!m_initialised) return;
    const PrinterTestOutput out = m_model->UpdateColor(m_lab, writeAb, writeCh, MonitorLink());
    for (const auto& [control, text] : out.texts) SetDlgItemText(control, text.c_str());
    for (const auto& [control, pos] : out.spins) SetSpinPos(control, pos);
    m_requestedButton.SetColor(out.requested, TRUE);
    m_clippedButton.SetColor(out.clipped, TRUE);
    m_printedButton.SetColor(out.printed, TRUE);
}
