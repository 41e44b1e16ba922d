/*
 * Converts the size of an image between pixels and the unit the operator chose, and back. The
 * output size is held in pixels; DoDataExchange shows it through ToUnit and reads it back through
 * FromUnit. Typing in one field lets OnFieldChanged compute the other, and m_updating keeps the
 * program's own writes to the fields from starting that again.
 */
#include "app/scale_dlg.h"

#include "colormgmt/unit_table.h"
#include "dialogs/number_fields.h"
#include "engine/abst_img.h"
#include "engine/placed_img.h"
#include "platform/base/mfx_string.h"
#include "platform/base/res_chain.h"
#include "platform/base/res_format.h"
#include "platform/ui/button.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/data_exchange.h"
#include "resources/qvui7/size_ids.h"

#include <algorithm>
#include <climits>

namespace {

// The pixels of a field, refused with the framework's range message unless there is at least one.
int CheckPixels(CDataExchange* pDX, int64_t pixels) {
    // Clamped before it is narrowed, so that a huge 64-bit count cannot wrap round to a small
    // number that looks valid.
    const int value = int(std::clamp<int64_t>(pixels, INT_MIN, INT_MAX));
    DDV_MinMaxInt(pDX, value, 1, INT_MAX);
    return value;
}

}  // namespace

// The percent and pixel units go into the dialog's own copy of the table, not into the caller's.
// An item without an image leaves all sizes at 0.
CScaleDlg::CScaleDlg(const CPlacedImg& item, const CUnitTable& units) : m_units(std::make_unique<CUnitTable>(units)) {
    if (const CAbstImg* image = item.GetImage()) {
        CSize size;
        image->GetCroppedSize(&size);
        m_sourceWidth = size.cx;
        m_sourceHeight = size.cy;
        image->GetSize(&size);
        m_outputWidth = size.cx;
        m_outputHeight = size.cy;
        m_keepAspect = image->GetKeepAspect();
        m_name = image->GetName();
    }
    m_unit = units.GetCurrentUnit();
    // Percentages are computed by the dialog; the table's factor only names the unit.
    m_percentUnit = m_units->AddUnit("%", LoadResString(IDS_UNIT_PERCENT).c_str(), 100, 2);
    m_pixelUnit = m_units->AddUnit("", LoadResString(IDS_UNIT_PIXELS).c_str(), units.GetResolution(), 0);

    MapCommand(IDC_SIZE_WIDTH, EN_CHANGE, [this] { OnFieldChanged(false); });
    MapCommand(IDC_SIZE_HEIGHT, EN_CHANGE, [this] { OnFieldChanged(true); });
    MapCommand(IDC_SIZE_UNIT, CBN_SELCHANGE, [this] { OnUnitChanged(); });
    // Keeps the member in step with the box at once: a later UpdateData(FALSE) writes m_keepAspect
    // back and would otherwise undo the click.
    MapCommand(IDC_SIZE_KEEP_ASPECT, BN_CLICKED, [this] { m_keepAspect = IsDlgButtonChecked(IDC_SIZE_KEEP_ASPECT) ? 1 : 0; });
}

CScaleDlg::~CScaleDlg() = default;

double CScaleDlg::ToUnit(double pixels, bool vertical) const {
    if (m_unit == m_percentUnit) {
        const int source = vertical ? m_sourceHeight : m_sourceWidth;
        // For a cropped width of 800, 400 pixels give 400 / 800 * 100 = 50 percent.
        return source > 0 ? pixels / source * 100 : 0;
    }
    return vertical ? m_units->PixelsToUnitsScaled(pixels, m_unit) : m_units->PixelsToUnits(pixels, m_unit);
}

int64_t CScaleDlg::FromUnit(double value, bool vertical) const {
    if (m_unit == m_percentUnit) {
        const int source = vertical ? m_sourceHeight : m_sourceWidth;
        // The added 0.5 rounds to the nearest pixel: 800 * 50 * 0.01 + 0.5 = 400.5, cut to 400.
        // The clamp comes before the cast because a double outside the integer's range has no
        // defined conversion.
        return int64_t(std::clamp(source * value * 0.01 + 0.5, double(INT_MIN), double(INT_MAX)));
    }
    return vertical ? m_units->UnitsToPixelsScaled(value, m_unit) : m_units->UnitsToPixels(value, m_unit);
}

int CScaleDlg::Decimals() const {
    const CUnitRecord* unit = m_units->GetUnit(m_unit);
    return unit ? unit->decimals : 0;
}

BOOL CScaleDlg::OnInitDialog() {
    CModelessDlg::OnInitDialog();
    // The dialog's caption serves as the format text into which the image's name is put.
    SetWindowText(AfxFormatStrings(GetWindowText(), {m_name}));
    FillUnitCombo(GetDlgItemAs<CComboBox>(IDC_SIZE_UNIT), *m_units, m_unit);
    return TRUE;
}

void CScaleDlg::DoDataExchange(CDataExchange* pDX) {
    CModelessDlg::DoDataExchange(pDX);
    // A failed check leaves by an exception: the count must still come down.
    struct Updating {
        int& count;
        explicit Updating(int& c) : count(c) { ++count; }
        ~Updating() { --count; }
    } updating(m_updating);
    if (!pDX->m_bSaveAndValidate) {
        m_widthValue = ToUnit(m_outputWidth, false);
        m_heightValue = ToUnit(m_outputHeight, true);
    }
    DDX_Check(pDX, IDC_SIZE_KEEP_ASPECT, m_keepAspect);
    DDX_Number(pDX, IDC_SIZE_WIDTH, m_widthValue, Decimals());
    int width = m_outputWidth;
    // Checked before the height field is exchanged, so that a refusal concerns the width. The
    // result waits in a local: if the height is then refused, neither output member has changed.
    if (pDX->m_bSaveAndValidate) width = CheckPixels(pDX, FromUnit(m_widthValue, false));
    DDX_Number(pDX, IDC_SIZE_HEIGHT, m_heightValue, Decimals());
    if (pDX->m_bSaveAndValidate) {
        m_outputHeight = CheckPixels(pDX, FromUnit(m_heightValue, true));
        m_outputWidth = width;
    }
}

void CScaleDlg::OnFieldChanged(bool height) {
    if (!m_keepAspect || m_updating) return;
    const int from = height ? m_sourceHeight : m_sourceWidth;
    const int to = height ? m_sourceWidth : m_sourceHeight;
    CString text;
    GetDlgItemText(height ? IDC_SIZE_HEIGHT : IDC_SIZE_WIDTH, text);
    double number = 0;
    // Text that does not read as a number, such as an empty field, leaves the other field as it
    // is.
    if (CMfxString::Scan(text.c_str(), number) != 1) return;
    double other = number;
    if (m_unit != m_percentUnit) {
        // Without a cropped size there is no proportion to keep.
        if (from <= 0) return;
        // With a cropped size of 800 x 600, a typed width of 10 gives a height of 10 * 600 / 800 =
        // 7.5. In percent both fields simply get the same number.
        other = number * to / from;
    }
    ++m_updating;
    (height ? m_widthValue : m_heightValue) = other;
    SetWindowNumber(GetDlgItem(height ? IDC_SIZE_WIDTH : IDC_SIZE_HEIGHT), other, Decimals());
    --m_updating;
}

void CScaleDlg::OnUnitChanged() {
    const int unit = GetDlgItemAs<CComboBox>(IDC_SIZE_UNIT)->GetCurSel();
    if (unit < 0) return;
    m_unit = unit;
    // Typed numbers stay as they are and are from now on read in the new unit; untouched fields
    // are shown again, converted from the output pixels.
    const bool typed = GetDlgItemAs<CEdit>(IDC_SIZE_WIDTH)->GetModify() || GetDlgItemAs<CEdit>(IDC_SIZE_HEIGHT)->GetModify();
    if (!typed) UpdateData(FALSE);
}
