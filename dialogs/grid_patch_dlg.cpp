/*
 * Turns the chosen page kind, hue, column and row into the Lab and chroma texts of one patch.
 * Edits, radio buttons and spins end up in Recompute, which reads the controls through
 * ReadSilently, asks m_grid for the patch and writes only the result fields. m_ready holds the
 * handlers back until OnInitDialog has set up the spins, and m_busy mutes the change notice that
 * the dialog causes by rewriting the row letter.
 */
#include "dialogs/grid_patch_dlg.h"

#include "platform/ui/common_controls.h"
#include "platform/ui/data_exchange.h"
#include "resources/qvui7/color_book_ids.h"

#include <algorithm>
#include <string>

namespace {

constexpr int kMaxHue = 359;
// With at most 25 rows the letters run from A to Y, so RowLetter stays inside the alphabet.
constexpr int kMaxLines = 25;

CString Decimal(int value) { return CString(std::to_string(value)); }

}  // namespace

// The column and row counts are read back from m_grid, which works because m_grid is declared, and
// so built, before them.
CGridPatchDlg::CGridPatchDlg(int columns, int rows, int hueStep, CWnd* parent)
    : CDialog(IDD_GRID_PATCH, parent),
      m_grid(std::clamp(columns, 1, kMaxLines), std::clamp(rows, 1, kMaxLines)),
      m_columns(m_grid.GetColumns()),
      m_rows(m_grid.GetRows()),
      m_hueStep(std::clamp(hueStep, 1, kMaxHue)) {
    m_rowLetter = RowLetter();
    MapCommand(IDC_PATCH_HUE, EN_CHANGE, [this] { Recompute(); });
    MapCommand(IDC_PATCH_COLUMN, EN_CHANGE, [this] { Recompute(); });
    MapCommand(IDC_PATCH_HUE_PAGE, BN_CLICKED, [this] { OnPageKind(); });
    MapCommand(IDC_PATCH_GRAY_PAGE, BN_CLICKED, [this] { OnPageKind(); });
    MapCommand(IDC_PATCH_ROW, EN_CHANGE, [this] { OnRowLetter(); });
}

void CGridPatchDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_PATCH_A, m_aText);
    DDX_Text(pDX, IDC_PATCH_B, m_bText);
    DDX_Text(pDX, IDC_PATCH_CHROMA, m_chromaText);
    DDX_Text(pDX, IDC_PATCH_HUE, m_hue);
    DDV_MinMaxInt(pDX, m_hue, 0, kMaxHue);
    DDX_Text(pDX, IDC_PATCH_COLUMN, m_column);
    DDX_Text(pDX, IDC_PATCH_ROW, m_rowLetter);
    DDX_Text(pDX, IDC_PATCH_L, m_lText);
    DDX_Radio(pDX, IDC_PATCH_HUE_PAGE, m_pageKind);
}

BOOL CGridPatchDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    if (auto* spin = GetDlgItemAs<CSpinButtonCtrl>(IDC_PATCH_HUE_SPIN)) {
        spin->SetRange(0, kMaxHue);
        const UDACCEL accel{0, UINT(m_hueStep)};
        spin->SetAccel(1, &accel);
    }
    if (auto* spin = GetDlgItemAs<CSpinButtonCtrl>(IDC_PATCH_COLUMN_SPIN)) {
        spin->SetRange(0, m_columns - 1);
        // The columns run from light to dark: the up arrow goes to the lighter column on the left.
        const UDACCEL accel{0, UINT(-1)};
        spin->SetAccel(1, &accel);
    }
    if (auto* spin = GetDlgItemAs<CSpinButtonCtrl>(IDC_PATCH_ROW_SPIN)) spin->SetRange(0, m_rows - 1);
    // The handlers return at once until this is set; OnRowLetter then normalises the letter and
    // makes the first calculation.
    m_ready = 1;
    OnRowLetter();
    return TRUE;
}

void CGridPatchDlg::ReadSilently() {
    // A half-typed number never prompts: the dialog has no OK that could check it.
    CDataExchange dx(this, TRUE);
    // The locals start with the current values, so text that can't be read or lies out of range
    // leaves the members as they were.
    int hue = m_hue, column = m_column;
    DDX_Text_NoMessage(&dx, IDC_PATCH_HUE, hue);
    if (hue >= 0 && hue <= kMaxHue) m_hue = hue;
    DDX_Text_NoMessage(&dx, IDC_PATCH_COLUMN, column);
    if (column >= 0 && column < m_columns) m_column = column;
    m_pageKind = IsDlgButtonChecked(IDC_PATCH_GRAY_PAGE) ? 1 : 0;
    GetDlgItemText(IDC_PATCH_ROW, m_rowLetter);
}

CString CGridPatchDlg::RowLetter() const { return CString(std::string(1, char('A' + m_row))); }

void CGridPatchDlg::OnRowLetter() {
    if (!m_ready || m_busy) return;
    ReadSilently();
    // An empty or unusable letter falls back to row A. With 5 rows, "c" gives row 2 and is
    // rewritten as "C", while "G" gives row 0.
    m_row = 0;
    if (!m_rowLetter.IsEmpty()) {
        const char c = m_rowLetter.c_str()[0];
        if (c >= 'A' && c < 'A' + m_rows) m_row = c - 'A';
        else if (c >= 'a' && c < 'a' + m_rows) m_row = c - 'a';
    }
    m_rowLetter = RowLetter();
    // Writing the edit raises EN_CHANGE, which would enter this method again without the flag.
    m_busy = true;
    SetDlgItemText(IDC_PATCH_ROW, m_rowLetter.c_str());
    if (auto* spin = GetDlgItemAs<CSpinButtonCtrl>(IDC_PATCH_ROW_SPIN)) spin->SetPos(m_row);
    m_busy = false;
    Recompute();
}

// The row spin needs its own step because the edit holds a letter: position 2 becomes "C". For the
// other spins Recompute reads the edits.
void CGridPatchDlg::OnSpin(UINT nPos, CWnd* pScrollBar) {
    if (!m_ready || !pScrollBar) return;
    if (pScrollBar->GetDlgCtrlID() == IDC_PATCH_ROW_SPIN) {
        m_row = std::clamp(int(LOWORD(nPos)), 0, m_rows - 1);
        m_rowLetter = RowLetter();
        m_busy = true;
        SetDlgItemText(IDC_PATCH_ROW, m_rowLetter.c_str());
        m_busy = false;
    }
    Recompute();
}

void CGridPatchDlg::OnVScroll(UINT, UINT nPos, CWnd* pScrollBar) { OnSpin(nPos, pScrollBar); }
void CGridPatchDlg::OnHScroll(UINT, UINT nPos, CWnd* pScrollBar) { OnSpin(nPos, pScrollBar); }

void CGridPatchDlg::OnPageKind() {
    if (!m_ready || !GetSafeHwnd()) return;
    m_pageKind = IsDlgButtonChecked(IDC_PATCH_GRAY_PAGE) ? 1 : 0;
    // The hue has no effect on a grey page, as GetGrayPatch takes none.
    if (CWnd* hue = GetDlgItem(IDC_PATCH_HUE)) hue->EnableWindow(m_pageKind == 0);
    Recompute();
}

void CGridPatchDlg::Recompute() {
    if (!m_ready || m_busy) return;
    ReadSilently();
    BYTE lab[3] = {};
    int chroma = 0;
    if (m_pageKind == 1) m_grid.GetGrayPatch(m_column, m_row, lab);
    else m_grid.GetHuePatch(m_column, m_row, m_hue, lab, &chroma);
    // The lightness byte is scaled from 0..255 to 0..100: 128 gives 12928 / 255, that is 50. The a
    // and b bytes carry an offset of 128, so byte 128 shows as 0 and byte 0 as -128.
    m_lText = Decimal((lab[0] * 100 + 128) / 255);
    m_aText = Decimal(lab[1] - 128);
    m_bText = Decimal(lab[2] - 128);
    m_chromaText = Decimal(chroma);
    // Only the results are written: the edits keep what the operator is typing.
    SetDlgItemText(IDC_PATCH_L, m_lText.c_str());
    SetDlgItemText(IDC_PATCH_A, m_aText.c_str());
    SetDlgItemText(IDC_PATCH_B, m_bText.c_str());
    SetDlgItemText(IDC_PATCH_CHROMA, m_chromaText.c_str());
}

void CGridPatchDlg::OnCancel() { DestroyWindow(); }

// Deletion is scheduled rather than done here, because the window's teardown is still running on
// this object. The dialog must therefore be allocated with new.
void CGridPatchDlg::PostNcDestroy() {
    m_deleteLater.Schedule(this);
}
