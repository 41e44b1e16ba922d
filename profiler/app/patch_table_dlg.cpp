/*
 * Shows a chart's patches as a grid, with device values, XYZ, Lab and a colour preview of the
 * selected one. SetPatchValue fills the records and marks them with state 3; a choice in the grid
 * comes back through OnCommand, which sets m_current and calls ShowCurrentPatch. Preview colours,
 * and Lab unless the absolute setting is on, are relative to m_white. OnInitDialog takes that from
 * the white patch's record, so its value has to be set before the dialog opens.
 */
#include "profiler/app/patch_table_dlg.h"

#include <cmath>

#include "platform/base/ini_entries.h"
#include "platform/base/ini_file.h"
#include "platform/base/res_chain.h"
#include "platform/color/chroma_hue.h"
#include "platform/color/lab_encoding.h"
#include "platform/color/mdl_color_link.h"
#include "platform/measure/grid_desc.h"
#include "profiler/app/profiler_settings.h"
#include "profiler/app/profiler_context.h"
#include "resources/huel7/measure_chart_ids.h"

namespace {

constexpr double kD50[3] = {96.42, 100.0, 82.49};
constexpr COLORREF kGrey = 0xC0C0C0;
// Controls of the chart templates that the table does not use.
constexpr int kUnused[] = {IDCANCEL, 29910, 29911, 29912, 29917, 29301, 29302};

}  // namespace

// One dimension of 0 or less makes both 0 and the table empty. Members are initialised in the
// order the class declares them, so m_rows and m_columns must stay declared ahead of m_grid, which
// is built from them.
CPatchTableDlg::CPatchTableDlg(int rows, int columns, UINT gridParam, UINT firstButton, CMdlColorLink* monitorLink,
                               unsigned initialPatch, UINT templateId, CWnd* parent, const CGridDesc1* desc)
    : CDialog(templateId, parent),
      m_firstButton(firstButton),
      m_rows(rows > 0 && columns > 0 ? rows : 0),
      m_columns(rows > 0 && columns > 0 ? columns : 0),
      m_grid(m_rows, m_columns, gridParam, IDS_PATCH_CELL_NAME),
      m_current(initialPatch),
      m_whitePatch(initialPatch),
      m_monitorLink(monitorLink),
      m_desc(desc) {
    m_records.resize(size_t(GetPatchCount()));
    if (m_firstButton)
        for (int i = 0; i < GetPatchCount(); ++i) m_buttons.push_back(std::make_unique<CColorButton>());
    if (CProfilerSettings* settings = AfxGetProfilerContext().settings)
        if (CIniFile* ini = settings->GetIniFile()) m_labAbsolute = ini->GetInt(IniHuelShowLabAbsolute);
}

CPatchTableDlg::~CPatchTableDlg() = default;

// The values are relative to D50, 1.0 being white: 0.5 for all three is stored as 48.21, 50 and
// 41.245.
void CPatchTableDlg::SetPatchValue(unsigned index, const double* v) {
    if (index >= m_records.size()) return;
    Record& record = m_records[index];
    for (int c = 0; c < 3; ++c) record.xyz[c] = v[c] * kD50[c];
    record.state = 3;
}

void CPatchTableDlg::SelectCell() {
    if (m_columns == 0 || !m_grid.IsWindow()) return;
    const unsigned row = m_current / unsigned(m_columns), column = m_current % unsigned(m_columns);
    // Posted, not sent, so the grid handles it when messages are next pumped. Row 1, column 2
    // travels as 0x20001.
    m_grid.PostMessage(GCM_SELECTCELL, 0, LPARAM(row | column << 16));
}

CColorButton* CPatchTableDlg::GetPatchButton(unsigned index) const {
    return index < m_buttons.size() ? m_buttons[index].get() : nullptr;
}

void CPatchTableDlg::SetButtonColor(unsigned index, COLORREF color) {
    if (CColorButton* button = GetPatchButton(index)) button->SetColor(color, TRUE);
}

void CPatchTableDlg::RelativeXyz(const Record& record, const double* white, WORD* xyz) {
    for (int c = 0; c < 3; ++c) {
        // White maps to 65535: Y 50 against a white of 100 gives 32767.5, cut to 32767.
        const double v = std::trunc(record.xyz[c] / (white[c] / 65535.0));
        // A white component of 0 gives inf or NaN: clamped like any other value.
        xyz[c] = v >= 65535.0 ? 65535 : v > 0.0 ? WORD(v) : 0;
    }
}

COLORREF CPatchTableDlg::MonitorColor(const Record& record) {
    if (!m_monitorLink) return 0;
    WORD xyz[3], lab16[3];
    BYTE lab8[3], rgb[3];
    RelativeXyz(record, m_white, xyz);
    m_converter.Inv(xyz, lab16);
    Lab16ToLab8(lab16, lab8);
    m_monitorLink->Transform(lab8, rgb, 1);
    return RGB(rgb[0], rgb[1], rgb[2]);
}

void CPatchTableDlg::ShowPatchColors() {
    for (size_t i = 0; i < m_records.size(); ++i)
        if (m_records[i].state == 3) SetButtonColor(unsigned(i), MonitorColor(m_records[i]));
}

void CPatchTableDlg::ShowCurrentPatch() {
    // A table without columns has no records, so this also guards the divisions by m_columns
    // below.
    if (m_current >= m_records.size()) return;
    const Record& record = m_records[m_current];
    const int row = int(m_current / unsigned(m_columns)), column = int(m_current % unsigned(m_columns));

    CString device = "   CMYK:";
    WORD values[CGridDesc1::kMaxChannels] = {};
    if (m_desc && m_desc->GetValue(row, column, values))
        for (int c = 0; c < m_desc->GetChannels(); ++c) device += FormatString(" %3d", 100 * int(values[c]) / 255);
    SetDlgItemText(IDC_PATCH_DEVICE, device.c_str());

    WORD xyz[3], lab16[3];
    BYTE lab8[3];
    RelativeXyz(record, m_labAbsolute ? kD50 : m_white, xyz);
    m_converter.Inv(xyz, lab16);
    Lab16ToLab8(lab16, lab8);
    int c4 = 0, h1024 = 0;
    ChromaHue.Trn(lab8[1], lab8[2], &c4, &h1024);
    // XYZ is printed as stored, not relative to a white. The 16-bit a and b have their zero at
    // 32768, so 40000 prints as 28.25. Chroma and hue come from the 8-bit Lab and can differ
    // slightly from what the printed a and b give.
    const CString text = FormatString(
        "XYZ: %7.2f  %7.2f  %7.2f\r\nLab: %7.2f  %7.2f  %7.2f    Ch: %3d  %3d", record.xyz[0], record.xyz[1],
        record.xyz[2], lab16[0] * 100.0 / 65535.0, (int(lab16[1]) - 32768) * 256.0 / 65535.0,
        (int(lab16[2]) - 32768) * 256.0 / 65535.0, c4 / 4, h1024 * 180 / 1024);
    SetDlgItemText(IDC_PATCH_VALUES, text.c_str());

    // The preview stays relative to m_white even when the Lab text is against D50.
    m_currentButton.SetColor(MonitorColor(record), TRUE);
}

BOOL CPatchTableDlg::OnInitDialog() {
    CString title = LoadResString(IDS_PATCH_TABLE_TITLE) + " - ";
    if (m_desc) title += m_desc->GetName().IsEmpty() ? FormatString("%u", unsigned(m_desc->GetId())) : m_desc->GetName();
    SetWindowText(title.c_str());
    for (int id : kUnused)
        if (CWnd* control = GetDlgItem(id)) control->ShowWindow(SW_HIDE);
    m_currentButton.SubclassDlgItem(IDC_PATCH_COLOR, this);
    m_grid.SubclassDlgItem(IDC_PATCH_GRID, this);
    SelectCell();
    for (size_t i = 0; i < m_buttons.size(); ++i)
        if (m_buttons[i]->SubclassDlgItem(m_firstButton + UINT(i), this)) m_buttons[i]->SetColor(kGrey, FALSE);
    // Must come before ShowPatchColors, which scales by m_white. A white patch without a value
    // leaves m_white as it was.
    if (m_whitePatch < m_records.size() && m_records[m_whitePatch].state == 3)
        for (int c = 0; c < 3; ++c) m_white[c] = m_records[m_whitePatch].xyz[c];
    if (!m_buttons.empty()) ShowPatchColors();
    const BOOL result = CDialog::OnInitDialog();
    if (result) m_grid.SetFocus();
    return result;
}

BOOL CPatchTableDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (LOWORD(wParam) == IDC_PATCH_GRID) {
        // Anything but a cell of the chart (the grid's focus notifications among them) is no patch.
        const unsigned cell = HIWORD(wParam);
        if (m_rows > 0 && cell < unsigned(GetPatchCount())) {
            // The grid counts cells down the columns, while the records run along the rows: with 3
            // rows and 4 columns, cell 7 is row 1, column 2, and so record 4 · 1 + 2 = 6.
            m_current = unsigned(m_columns) * (cell % unsigned(m_rows)) + cell / unsigned(m_rows);
            ShowCurrentPatch();
        }
    }
    return CDialog::OnCommand(wParam, lParam);
}
