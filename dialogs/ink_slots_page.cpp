/*
 * Lets the operator pick an ink for each slot and writes an accepted assignment to the
 * environment. A choice stays in its combo box until UpdateData(TRUE) carries it through
 * DoDataExchange into m_slots, and CheckSlots judges that copy, so the exchange must come before
 * the check. Leaving the page checks without storing; OK checks again and stores. Both do so only
 * once OnInitDialog has run to its end.
 */
#include "dialogs/ink_slots_page.h"

#include "dialogs/percent_dlg.h"
#include "platform/base/device_env.h"
#include "platform/base/ini_entries.h"
#include "platform/base/message_service.h"
#include "platform/base/res_chain.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/data_exchange.h"
#include "platform/ui/property_sheet.h"
#include "resources/qvui7/ink_slots_ids.h"

namespace {

// The names have consecutive string ids, so code 7 loads IDS_INK_NAME0 + 7. The empty slot's 99
// lies outside that run and has an id of its own.
CString InkName(int code) { return LoadResString(code == kInkEmpty ? IDS_INK_NAME_EMPTY : IDS_INK_NAME0 + code); }

}  // namespace

CInkSlotsPage::CInkSlotsPage(CDeviceEnv& env) : CPropertyPage(IDD_INK_SLOTS), m_env(env) {
    m_psp.dwFlags &= ~PSP_HASHELP;
    MapCommand(IDC_INK_SLOT_DEFAULTS, BN_CLICKED, [this] { OnDefaults(); });
    // All ten slots are mapped because the slot count is known only in OnInitDialog; the handlers
    // turn away slots beyond it.
    for (int k = 0; k < kMaxInkSlots; ++k) {
        MapCommand(IDC_INK_SLOT_COMBO1 + k, CBN_SELCHANGE, [this, k] { OnSlotChange(k); });
        MapCommand(IDC_INK_SLOT_PERCENT1 + k, BN_CLICKED, [this, k] { OnSlotPercentages(k); });
    }
}

void CInkSlotsPage::DoDataExchange(CDataExchange* pDX) {
    CPropertyPage::DoDataExchange(pDX);
    for (int i = 0; i < m_slots.SlotCount(); ++i) {
        // Serves both directions: on loading, this position is shown in the combo; on saving,
        // DDX_CBIndex replaces it with the selection, which then goes back to the slot.
        int index = m_slots.ChoiceIndex(i);
        DDX_CBIndex(pDX, IDC_INK_SLOT_COMBO1 + i, index);
        if (pDX->m_bSaveAndValidate) m_slots.SetChoiceIndex(i, index);
    }
}

BOOL CInkSlotsPage::OnInitDialog() {
    const CString defaults = m_env.GetString(PrEnv_SlotsSettingDefault);
    // Without a default setting there is no slot count. m_initialised stays false, so the page can
    // still be left and the sheet accepted without a check.
    if (defaults.IsEmpty()) return FALSE;
    m_slots.Init(defaults, m_env.GetInt(PrEnv_IsColorCamm) != 0);
    if (m_env.GetInt(PrEnv_NoBlack)) m_slots.SetAskNoBlack(false);
    const bool locked = m_env.GetInt(PrEnv_NoDeviceColorManip) != 0;
    for (int k = 0; k < kMaxInkSlots; ++k) {
        const bool shown = k < m_slots.SlotCount();
        for (int id : {IDC_INK_SLOT_LABEL1 + k, IDC_INK_SLOT_COMBO1 + k, IDC_INK_SLOT_PERCENT1 + k})
            if (CWnd* control = GetDlgItem(id)) control->ShowWindow(shown ? SW_SHOW : SW_HIDE);
        CComboBox* combo = GetDlgItemAs<CComboBox>(IDC_INK_SLOT_COMBO1 + k);
        if (!shown || !combo) continue;
        // Entries go in by their order in the offered list, because ChoiceIndex and SetChoiceIndex
        // exchange positions, not codes.
        for (int code : OfferedInkCodes(m_slots.DeviceColorCodes())) combo->AddString(InkName(code).c_str());
        if (locked) combo->EnableWindow(FALSE);
    }
    if (locked)
        if (CWnd* defaultsButton = GetDlgItem(IDC_INK_SLOT_DEFAULTS)) defaultsButton->EnableWindow(FALSE);
    const CString setting = m_env.GetString(PrEnv_SlotsSetting);
    // Parse must follow Init, which sets the slot count and the offered codes that the fields are
    // held against.
    m_slots.Parse(setting.IsEmpty() ? defaults : setting);
    UpdateSlotButtons();
    m_initialised = true;
    return CPropertyPage::OnInitDialog();
}

void CInkSlotsPage::UpdateSlotButton(int slot, int code) {
    if (CWnd* button = GetDlgItem(IDC_INK_SLOT_PERCENT1 + slot)) button->ShowWindow(LightInkLevel(code) >= 1 ? SW_SHOW : SW_HIDE);
}

void CInkSlotsPage::UpdateSlotButtons() {
    for (int i = 0; i < m_slots.SlotCount(); ++i) UpdateSlotButton(i, m_slots.Code(i));
}

// Reads the combo itself, as m_slots keeps the old code until the next exchange. No selection
// counts as an empty slot and hides the percentages button.
void CInkSlotsPage::OnSlotChange(int slot) {
    if (slot >= m_slots.SlotCount()) return;
    const CComboBox* combo = GetDlgItemAs<CComboBox>(IDC_INK_SLOT_COMBO1 + slot);
    const int index = combo ? combo->GetCurSel() : -1;
    const std::vector<int>& offered = OfferedInkCodes(m_slots.DeviceColorCodes());
    UpdateSlotButton(slot, index >= 0 && size_t(index) < offered.size() ? offered[size_t(index)] : kInkEmpty);
}

void CInkSlotsPage::OnDefaults() {
    m_slots.Parse(m_env.GetString(PrEnv_SlotsSettingDefault));
    UpdateSlotButtons();
    UpdateData(FALSE);
}

// The percentages belong to the ink, not to the slot, and are written at once.
void CInkSlotsPage::OnSlotPercentages(int slot) {
    // The exchange comes first so that the percentages shown belong to the ink now selected in the
    // combo.
    if (slot >= m_slots.SlotCount() || !UpdateData(TRUE)) return;
    const int code = m_slots.Code(slot);
    CPercentDlg dlg(GetSheet() ? static_cast<CWnd*>(GetSheet()) : this);
    dlg.m_first = m_env.GetIndexedInt(PrEnv_MMT, code);
    dlg.m_second = m_env.GetIndexedInt(PrEnv_VMT, code);
    dlg.m_text = InkName(code);
    if (dlg.DoModal() != IDOK) return;
    m_env.PutIndexedInt(PrEnv_MMT, code, dlg.m_first);
    m_env.PutIndexedInt(PrEnv_VMT, code, dlg.m_second);
}

bool CInkSlotsPage::CheckSlots(bool store) {
    const int refused = m_slots.Check([] {
        return AfxMessageBox(IDS_INK_NO_BLACK, MB_YESNO | MB_ICONEXCLAMATION) == IDYES;
    });
    // INKSLOTS_NO_BLACK gets no message here: the operator has just answered that question with
    // No.
    if (refused == INKSLOTS_DUPLICATE || refused == INKSLOTS_PRIMARIES) AfxMessageBox(unsigned(refused), MB_ICONEXCLAMATION);
    if (refused) return false;
    if (store) m_slots.Store(m_env);
    return true;
}

BOOL CInkSlotsPage::OnKillActive() {
    if (!m_initialised) return CPropertyPage::OnKillActive();
    return UpdateData(TRUE) && CheckSlots(false);
}

void CInkSlotsPage::OnOK() {
    if (m_initialised && (!UpdateData(TRUE) || !CheckSlots(true))) return;
    CPropertyPage::OnOK();
}
