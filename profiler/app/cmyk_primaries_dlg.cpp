/*
 * Runs the dialog in which the operator enters the red, green and blue appearance of six ink
 * corners, and carries the values to and from the corner array. EditCmykPrimaries converts stored
 * values to shown ones, runs the dialog and converts back only on OK. One corner table ties cube
 * entries, edits and buttons together, so every loop uses the same corner index. While the
 * operator types, only the button colours follow; m_values changes through the data exchange.
 */
#include "profiler/app/cmyk_primaries_dlg.h"

#include <algorithm>

#include "platform/color/gamma_tab.h"
#include "platform/ui/data_exchange.h"
#include "profiler/engine/col_arr.h"
#include "resources/huel7/cmyk_input_wizard_ids.h"

namespace {

// One row of the table: a cube entry whose indices are 1 where cyan, magenta or yellow is present,
// and the controls that show it.
struct CornerControls {
    int i, j, k;  // the corner's entry of the cube
    int edits[3];
    int button;
};

// The row order fixes the layout of m_values: corner c, channel ch is at 3 * c + ch. Red is
// magenta plus yellow, hence (0, 1, 1).
const CornerControls kCorners[CMYK_CHROMATIC_CORNERS] = {
    {1, 0, 0, {IDC_CMYK_CYAN_R, IDC_CMYK_CYAN_G, IDC_CMYK_CYAN_B}, IDC_CMYK_CYAN_COLOR},
    {0, 1, 0, {IDC_CMYK_MAGENTA_R, IDC_CMYK_MAGENTA_G, IDC_CMYK_MAGENTA_B}, IDC_CMYK_MAGENTA_COLOR},
    {0, 0, 1, {IDC_CMYK_YELLOW_R, IDC_CMYK_YELLOW_G, IDC_CMYK_YELLOW_B}, IDC_CMYK_YELLOW_COLOR},
    {0, 1, 1, {IDC_CMYK_RED_R, IDC_CMYK_RED_G, IDC_CMYK_RED_B}, IDC_CMYK_RED_COLOR},
    {1, 0, 1, {IDC_CMYK_GREEN_R, IDC_CMYK_GREEN_G, IDC_CMYK_GREEN_B}, IDC_CMYK_GREEN_COLOR},
    {1, 1, 0, {IDC_CMYK_BLUE_R, IDC_CMYK_BLUE_G, IDC_CMYK_BLUE_B}, IDC_CMYK_BLUE_COLOR},
};

int CornerOfEdit(int id) {
    for (int c = 0; c < CMYK_CHROMATIC_CORNERS; ++c)
        for (int edit : kCorners[c].edits)
            if (edit == id) return c;
    return -1;
}

int ToByteRange(int v) { return std::clamp(v, 0, 255); }

}  // namespace

// 65535 is 255 × 257, so every shown value survives storing and reading back. Stored values in
// between are rounded: 32768 shows as 128, which is stored as 32639.
int CmykShownValue(WORD value) { return 255 - int(DWORD(value) * 255 / 65535); }

WORD CmykStoredValue(int shown) { return WORD((255 - ToByteRange(shown)) * 257); }

CCmykPrimariesDlg::CCmykPrimariesDlg(CWnd* parent) : CDialog(IDD_CMYK_PRIMARIES, parent) {}

void CCmykPrimariesDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    for (int c = 0; c < CMYK_CHROMATIC_CORNERS; ++c) {
        for (int ch = 0; ch < 3; ++ch) {
            int& value = m_values[3 * c + ch];
            DDX_Text_NoMessage(pDX, kCorners[c].edits[ch], value);
            // A value outside a byte would wrap in the stored corner.
            DDV_MinMaxInt(pDX, value, 0, 255);
        }
    }
}

BOOL CCmykPrimariesDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    for (int c = 0; c < CMYK_CHROMATIC_CORNERS; ++c) {
        m_buttons[c].SubclassDlgItem(UINT(kCorners[c].button), this);
        const int* v = &m_values[3 * c];
        // The edits' change notices do nothing until the button is attached, so the first colour
        // is set here.
        m_buttons[c].SetColor(DisplayColor(v[0], v[1], v[2]));
    }
    return TRUE;
}

BOOL CCmykPrimariesDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (HIWORD(wParam) == EN_CHANGE) {
        const int corner = CornerOfEdit(LOWORD(wParam));
        if (corner >= 0) {
            RecolorCorner(corner);
            return TRUE;
        }
    }
    return CDialog::OnCommand(wParam, lParam);
}

void CCmykPrimariesDlg::RecolorCorner(int corner) {
    if (!m_buttons[corner].GetSafeHwnd()) return;
    int rgb[3];
    for (int ch = 0; ch < 3; ++ch) {
        // Reading without the range check: a half-typed number is no error yet.
        CString text;
        GetDlgItemText(kCorners[corner].edits[ch], text);
        long long v = 0;
        // Unreadable text falls back to the last exchanged value, so the button keeps a sensible
        // colour during typing.
        rgb[ch] = ParseDdxInt(text, v) ? int(std::clamp<long long>(v, 0, 255)) : m_values[3 * corner + ch];
    }
    m_buttons[corner].SetColor(DisplayColor(rgb[0], rgb[1], rgb[2]));
}

COLORREF CCmykPrimariesDlg::DisplayColor(int red, int green, int blue) const {
    static const CGammaTab table(0.6);
    return RGB(table[ToByteRange(red)], table[ToByteRange(green)], table[ToByteRange(blue)]);
}

BOOL EditCmykPrimaries(CColArr& corners, CWnd* parent) {
    CCmykPrimariesDlg dialog(parent);
    for (int c = 0; c < CMYK_CHROMATIC_CORNERS; ++c) {
        WORD value[3] = {0, 0, 0};
        corners.GetColor(kCorners[c].i, kCorners[c].j, kCorners[c].k, value);
        for (int ch = 0; ch < 3; ++ch) dialog.m_values[3 * c + ch] = CmykShownValue(value[ch]);
    }
    if (dialog.DoModal() != IDOK) return FALSE;
    for (int c = 0; c < CMYK_CHROMATIC_CORNERS; ++c) {
        WORD value[3];
        for (int ch = 0; ch < 3; ++ch) value[ch] = CmykStoredValue(dialog.m_values[3 * c + ch]);
        corners.SetColorAt(corners.IndexOf(kCorners[c].i, kCorners[c].j, kCorners[c].k), value);
    }
    // Paper and full ink have no edits; OK overwrites whatever the array held for them.
    const WORD white[3] = {0, 0, 0};
    const WORD black[3] = {65535, 65535, 65535};
    corners.SetColorAt(corners.IndexOf(0, 0, 0), white);
    corners.SetColorAt(corners.IndexOf(1, 1, 1), black);
    return TRUE;
}
