/*
 * Edits ten values of the print marks options: the constructor copies them out of the array, the
 * exchange moves them to and from the controls, and Store writes them back at the same indices.
 * The lengths are whole numbers apart from the unit they are shown in, so choosing another unit
 * alters the display and is not stored. Three units serve three groups of edits, each with its own
 * combo box. Enabling follows the check boxes on screen and is renewed after each exchange and
 * each click on the two switches.
 */
#include "dialogs/print_marks_page.h"

#include "colormgmt/unit_table.h"
#include "dialogs/length_exchange.h"
#include "dialogs/number_fields.h"
#include "dialogs/settings_dialogs.h"
#include "platform/ui/button.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/data_exchange.h"
#include "resources/qvui7/options_pages_ids.h"

namespace {

// COptionsValues::printMarks in the order of its entries.
enum { kMarksOn, kCut, kDistance, kCropThickness, kCropLength, kHeading, kCropInward, kInkWidth, kInkDistance, kInkOn };

}  // namespace

CPrintMarksPage::CPrintMarksPage(const CUnitTable& units, const COptionsValues& values)
    : COptionsPage(IDD_OPTIONS_PRINT_MARKS), m_units(units) {
    // The enumerators are the array's layout, and Store uses the same ones. An entry moved in one
    // place must move in the other, or two options trade values.
    const int* marks = values.printMarks;
    m_marksOn = marks[kMarksOn];
    m_cutMarks = marks[kCut];
    m_distance = marks[kDistance];
    m_cropThickness = marks[kCropThickness];
    m_cropLength = marks[kCropLength];
    m_headingHeight = marks[kHeading];
    m_cropInward = marks[kCropInward];
    m_inkWidth = marks[kInkWidth];
    m_inkDistance = marks[kInkDistance];
    m_inkOn = marks[kInkOn];
    // All three groups start in the program's current unit and part ways once a combo box is
    // changed.
    m_unitMarks = m_unitHeading = m_unitInk = units.GetCurrentUnit();
    MapCommand(IDC_MARKS_ON, BN_CLICKED, [this] { UpdateMarkControls(); });
    MapCommand(IDC_MARKS_INK_ON, BN_CLICKED, [this] { UpdateMarkControls(); });
    // The handler passes the member itself, so OnUnitChange can set the unit of just this group.
    MapCommand(IDC_MARKS_UNIT, CBN_SELCHANGE, [this] { OnUnitChange(IDC_MARKS_UNIT, m_unitMarks); });
    MapCommand(IDC_MARKS_HEADING_UNIT, CBN_SELCHANGE, [this] { OnUnitChange(IDC_MARKS_HEADING_UNIT, m_unitHeading); });
    MapCommand(IDC_MARKS_INK_UNIT, CBN_SELCHANGE, [this] { OnUnitChange(IDC_MARKS_INK_UNIT, m_unitInk); });
}

void CPrintMarksPage::Store(COptionsValues& values) const {
    int* marks = values.printMarks;
    marks[kMarksOn] = m_marksOn;
    marks[kCut] = m_cutMarks;
    marks[kDistance] = m_distance;
    marks[kCropThickness] = m_cropThickness;
    marks[kCropLength] = m_cropLength;
    marks[kHeading] = m_headingHeight;
    marks[kCropInward] = m_cropInward;
    marks[kInkWidth] = m_inkWidth;
    marks[kInkDistance] = m_inkDistance;
    marks[kInkOn] = m_inkOn;
}

// The combo boxes get their rows before the base class runs the first exchange, which shows the
// lengths in these units.
BOOL CPrintMarksPage::OnInitDialog() {
    FillUnitCombo(GetDlgItemAs<CComboBox>(IDC_MARKS_UNIT), m_units, m_unitMarks);
    FillUnitCombo(GetDlgItemAs<CComboBox>(IDC_MARKS_HEADING_UNIT), m_units, m_unitHeading);
    FillUnitCombo(GetDlgItemAs<CComboBox>(IDC_MARKS_INK_UNIT), m_units, m_unitInk);
    return COptionsPage::OnInitDialog();
}

void CPrintMarksPage::DoDataExchange(CDataExchange* pDX) {
    COptionsPage::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_MARKS_ON, m_marksOn);
    DDX_Check(pDX, IDC_MARKS_CROP_INWARD, m_cropInward);
    DDX_Check(pDX, IDC_MARKS_INK_ON, m_inkOn);
    // The first four lengths share the marks' unit, the heading has its own, and the two ink strip
    // lengths share the third.
    ExchangeLength(pDX, m_units, IDC_MARKS_DISTANCE, m_editedDistance, m_distance, m_unitMarks);
    ExchangeLength(pDX, m_units, IDC_MARKS_CROP_THICKNESS, m_editedThickness, m_cropThickness, m_unitMarks);
    ExchangeLength(pDX, m_units, IDC_MARKS_CROP_LENGTH, m_editedLength, m_cropLength, m_unitMarks);
    ExchangeLength(pDX, m_units, IDC_MARKS_CUT, m_editedCut, m_cutMarks, m_unitMarks);
    ExchangeLength(pDX, m_units, IDC_MARKS_HEADING, m_editedHeading, m_headingHeight, m_unitHeading);
    ExchangeLength(pDX, m_units, IDC_MARKS_INK_WIDTH, m_editedInkWidth, m_inkWidth, m_unitInk);
    ExchangeLength(pDX, m_units, IDC_MARKS_INK_DISTANCE, m_editedInkDistance, m_inkDistance, m_unitInk);
    // Comes after the check boxes were exchanged, because it reads their state from the controls.
    UpdateMarkControls();
}

// Reads the buttons and not the members, which a click leaves unchanged until the next exchange.
void CPrintMarksPage::UpdateMarkControls() {
    const BOOL marks = IsDlgButtonChecked(IDC_MARKS_ON) ? TRUE : FALSE;
    for (int id : {IDC_MARKS_DISTANCE, IDC_MARKS_CROP_THICKNESS, IDC_MARKS_CROP_LENGTH, IDC_MARKS_HEADING, IDC_MARKS_CUT,
                   IDC_MARKS_CROP_INWARD, IDC_MARKS_INK_ON})
        GetDlgItem(id)->EnableWindow(marks);
    // The strip needs both switches: with the marks off and the strip checked, this is 0 and its
    // two edits are disabled, while the check itself is kept for when the marks come back on.
    const BOOL strip = marks && IsDlgButtonChecked(IDC_MARKS_INK_ON);
    GetDlgItem(IDC_MARKS_INK_DISTANCE)->EnableWindow(strip);
    GetDlgItem(IDC_MARKS_INK_WIDTH)->EnableWindow(strip);
}

// Notes for each length whether its edit was modified by the user; a control that is absent counts
// as not edited.
void CPrintMarksPage::RefreshEditedFlags() {
    const auto state = [this](int id) {
        const CEdit* edit = GetDlgItemAs<CEdit>(id);
        return edit && edit->GetModify() ? 1 : 0;
    };
    m_editedDistance = state(IDC_MARKS_DISTANCE);
    m_editedThickness = state(IDC_MARKS_CROP_THICKNESS);
    m_editedLength = state(IDC_MARKS_CROP_LENGTH);
    m_editedCut = state(IDC_MARKS_CUT);
    m_editedHeading = state(IDC_MARKS_HEADING);
    m_editedInkWidth = state(IDC_MARKS_INK_WIDTH);
    m_editedInkDistance = state(IDC_MARKS_INK_DISTANCE);
}

// The row number is the unit number, so the combo rows must keep the unit table's order. Choosing
// row 2 for the heading sets m_unitHeading to 2 and leaves the other two groups as they were.
void CPrintMarksPage::OnUnitChange(int combo, int& unit) {
    const int chosen = GetDlgItemAs<CComboBox>(combo)->GetCurSel();
    // No row is selected (-1), which would be no valid unit.
    if (chosen < 0) return;
    unit = chosen;
    // Must precede UpdateData, since the exchange hands these flags to ExchangeLength.
    RefreshEditedFlags();
    // The switches as they stand, so that showing the members does not undo a click.
    m_marksOn = IsDlgButtonChecked(IDC_MARKS_ON) ? 1 : 0;
    m_cropInward = IsDlgButtonChecked(IDC_MARKS_CROP_INWARD) ? 1 : 0;
    m_inkOn = IsDlgButtonChecked(IDC_MARKS_INK_ON) ? 1 : 0;
    UpdateData(FALSE);
}
