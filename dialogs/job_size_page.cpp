/*
 * Edits a job's width, height and margins, keeping lengths in 1/1800 inch while the operator sees
 * a unit chosen per group. The constructor copies the options in, DoDataExchange moves them
 * between members and controls, and Store copies the results out. A length of -1 goes together
 * with the group's auto flag and a disabled edit. The button and unit handlers record which edits
 * hold typed text before they reload the controls, so that unsaved typing survives.
 */
#include "dialogs/job_size_page.h"

#include "colormgmt/unit_table.h"
#include "dialogs/length_exchange.h"
#include "dialogs/number_fields.h"
#include "dialogs/settings_dialogs.h"
#include "platform/base/message_service.h"
#include "platform/ui/button.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/data_exchange.h"
#include "resources/qvui7/options_pages_ids.h"

namespace {

// A missing control counts as untouched, which lets the next load or save leave its length alone.
int EditedState(const CWnd& page, int id) {
    const CEdit* edit = page.GetDlgItemAs<CEdit>(id);
    return edit && edit->GetModify() ? 1 : 0;
}

}  // namespace

CJobSizePage::CJobSizePage(const CUnitTable& units, const COptionsValues& values)
    : COptionsPage(IDD_OPTIONS_JOB_SIZE), m_units(units) {
    m_psp.dwFlags &= ~PSP_HASHELP;
    const COptionsValues::JobSize& size = values.jobSize;
    m_width = size.width;
    m_height = size.height;
    m_marginX = size.marginX;
    m_marginY = size.marginY;
    m_minWidth = size.minWidth;
    m_maxWidth = size.maxWidth;
    m_minHeight = size.minHeight;
    m_maxHeight = size.maxHeight;
    m_mediaSize = size.mediaSize;
    m_unitWidth = m_unitHeight = m_unitMargin = units.GetCurrentUnit();
    MapCommand(IDC_JOB_WIDTH_AUTO, BN_CLICKED, [this] { OnWidthAuto(); });
    MapCommand(IDC_JOB_HEIGHT_AUTO, BN_CLICKED, [this] { OnHeightAuto(); });
    MapCommand(IDC_JOB_MEDIA_SIZE, BN_CLICKED, [this] { OnMediaSize(); });
    MapCommand(IDC_JOB_WIDTH_UNIT, CBN_SELCHANGE, [this] { OnUnitChange(IDC_JOB_WIDTH_UNIT, m_unitWidth); });
    MapCommand(IDC_JOB_HEIGHT_UNIT, CBN_SELCHANGE, [this] { OnUnitChange(IDC_JOB_HEIGHT_UNIT, m_unitHeight); });
    MapCommand(IDC_JOB_MARGIN_UNIT, CBN_SELCHANGE, [this] { OnUnitChange(IDC_JOB_MARGIN_UNIT, m_unitMargin); });
}

// The bounds are left out although OnMediaSize may have changed them, so a media size limits this
// page only. An automatic length is stored as -1.
void CJobSizePage::Store(COptionsValues& values) const {
    COptionsValues::JobSize& size = values.jobSize;
    size.width = m_width;
    size.height = m_height;
    size.marginX = m_marginX;
    size.marginY = m_marginY;
}

BOOL CJobSizePage::OnInitDialog() {
    GetDlgItem(IDC_JOB_MEDIA_SIZE)->ShowWindow(m_mediaSize ? SW_SHOW : SW_HIDE);
    // Set before the base class call below, because the first load of the controls reads these
    // flags in DoDataExchange.
    m_widthAuto = m_width == -1 ? 1 : 0;
    m_heightAuto = m_height == -1 ? 1 : 0;
    GetDlgItem(IDC_JOB_WIDTH)->EnableWindow(!m_widthAuto);
    GetDlgItem(IDC_JOB_HEIGHT)->EnableWindow(!m_heightAuto);
    FillUnitCombo(GetDlgItemAs<CComboBox>(IDC_JOB_WIDTH_UNIT), m_units, m_unitWidth);
    FillUnitCombo(GetDlgItemAs<CComboBox>(IDC_JOB_HEIGHT_UNIT), m_units, m_unitHeight);
    FillUnitCombo(GetDlgItemAs<CComboBox>(IDC_JOB_MARGIN_UNIT), m_units, m_unitMargin);
    return COptionsPage::OnInitDialog();
}

void CJobSizePage::DoDataExchange(CDataExchange* pDX) {
    COptionsPage::DoDataExchange(pDX);
    // The check box goes first: when saving, its fresh state decides whether the width edit is
    // read at all.
    DDX_Check(pDX, IDC_JOB_WIDTH_AUTO, m_widthAuto);
    if (!m_widthAuto) {
        const auto typed = ExchangeRoundedLength(pDX, m_units, IDC_JOB_WIDTH, m_editedWidth, m_width, m_unitWidth);
        ValidateLengthRange(pDX, m_units, m_width, m_minWidth, m_maxWidth, m_unitWidth, typed);
    } else if (!pDX->m_bSaveAndValidate) {
        // An automatic width shows the maximum in its disabled edit. The exchange gets local
        // copies, so m_width stays -1, and the zero flag makes it overwrite whatever text is
        // there.
        int shown = m_maxWidth, untouched = 0;
        ExchangeRoundedLength(pDX, m_units, IDC_JOB_WIDTH, untouched, shown, m_unitWidth);
    }
    DDX_Check(pDX, IDC_JOB_HEIGHT_AUTO, m_heightAuto);
    if (!m_heightAuto) {
        const auto typed = ExchangeRoundedLength(pDX, m_units, IDC_JOB_HEIGHT, m_editedHeight, m_height, m_unitHeight);
        // With equal bounds, such as 0 and 0, the height has no upper limit and is only raised to
        // the minimum.
        ValidateLengthRange(pDX, m_units, m_height, m_minHeight, m_maxHeight, m_unitHeight, typed);
    } else if (!pDX->m_bSaveAndValidate) {
        int shown = m_maxHeight, untouched = 0;
        ExchangeRoundedLength(pDX, m_units, IDC_JOB_HEIGHT, untouched, shown, m_unitHeight);
    }
    ExchangeLength(pDX, m_units, IDC_JOB_MARGIN_X, m_editedMarginX, m_marginX, m_unitMargin);
    ExchangeLength(pDX, m_units, IDC_JOB_MARGIN_Y, m_editedMarginY, m_marginY, m_unitMargin);
}

// Has to run before Show, because a load keeps the text of an edit only if its flag is set.
void CJobSizePage::RefreshEditedFlags() {
    m_editedWidth = EditedState(*this, IDC_JOB_WIDTH);
    m_editedHeight = EditedState(*this, IDC_JOB_HEIGHT);
    m_editedMarginX = EditedState(*this, IDC_JOB_MARGIN_X);
    m_editedMarginY = EditedState(*this, IDC_JOB_MARGIN_Y);
}

void CJobSizePage::Show() { UpdateData(FALSE); }

void CJobSizePage::OnWidthAuto() {
    RefreshEditedFlags();
    m_widthAuto = IsDlgButtonChecked(IDC_JOB_WIDTH_AUTO) ? 1 : 0;
    // Leaving automatic starts from the maximum, as -1 is no usable length for the edit.
    m_width = m_widthAuto ? -1 : m_maxWidth;
    // Cleared after the refresh; otherwise Show would keep the old typed text instead of the new
    // width.
    m_editedWidth = 0;
    GetDlgItem(IDC_JOB_WIDTH)->EnableWindow(!m_widthAuto);
    Show();
}

void CJobSizePage::OnHeightAuto() {
    RefreshEditedFlags();
    m_heightAuto = IsDlgButtonChecked(IDC_JOB_HEIGHT_AUTO) ? 1 : 0;
    m_height = m_heightAuto ? -1 : m_maxHeight;
    m_editedHeight = 0;
    GetDlgItem(IDC_JOB_HEIGHT)->EnableWindow(!m_heightAuto);
    Show();
}

void CJobSizePage::OnMediaSize() {
    int width = 0, length = 0;
    if (!m_mediaSize || !m_mediaSize(width, length)) {
        AfxMessageBox(IDS_NO_MEDIA_SIZE, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // The maxima change first, because OnWidthAuto and OnHeightAuto copy them into the lengths
    // once their boxes are cleared.
    m_maxWidth = width;
    m_maxHeight = length;
    CheckDlgButton(IDC_JOB_WIDTH_AUTO, 0);
    OnWidthAuto();
    // A medium length of 0 gives no height to copy, so the height keeps its value and its
    // automatic state.
    if (m_maxHeight != 0) {
        CheckDlgButton(IDC_JOB_HEIGHT_AUTO, 0);
        OnHeightAuto();
    }
    Show();
}

// unit refers to the group's own member. Stored lengths do not change, only their display. Typed
// text stays and is read in the new unit when saved: 10 typed before the change is still 10 after
// it, but of the new unit.
void CJobSizePage::OnUnitChange(int combo, int& unit) {
    const int chosen = GetDlgItemAs<CComboBox>(combo)->GetCurSel();
    if (chosen < 0) return;
    unit = chosen;
    RefreshEditedFlags();
    Show();
}
