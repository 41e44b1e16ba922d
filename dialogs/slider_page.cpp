/*
 * Keeps the edit, slider and spin control of each value in step. Whichever of them the operator
 * changes hands its value to ValueMoved, which shows it in the other two, copies it to the other
 * values when linked and calls PostChange. m_values is not touched by that: it changes only in
 * SetValues, the data exchange and ReadBack. m_busy keeps out the notifications that the code's
 * own updates cause, and m_lastParse remembers whether the last edit held a number.
 */
#include "dialogs/slider_page.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <iterator>

#include "platform/ui/common_controls.h"
#include "platform/ui/data_exchange.h"

namespace {

// Step 1 at once, 5 after a second, 10 after two.
constexpr UDACCEL kSpinAccel[] = {{0, 1}, {1, 5}, {2, 10}};

// Leaves value alone on failure. The bounds are inclusive: 100 passes, 101 does not.
bool ParseValue(const CString& text, int& value) {
    long long v = 0;
    if (!ParseDdxInt(text, v) || v < CSliderPage::kValueMin || v > CSliderPage::kValueMin + CSliderPage::kRange)
        return false;
    value = int(v);
    return true;
}

// Holds a flag set for a scope.
class CBusy {
public:
    explicit CBusy(bool& flag) : m_flag(flag), m_old(flag) { m_flag = true; }
    // Restores the earlier state instead of false, so that an inner scope does not clear the flag
    // while an outer one still needs it.
    ~CBusy() { m_flag = m_old; }
    CBusy(const CBusy&) = delete;
    CBusy& operator=(const CBusy&) = delete;

private:
    bool& m_flag;
    bool m_old;
};

}  // namespace

CSliderPage::CSliderPage(UINT templateId, int count) : CColorAdaptPage(templateId), m_values(size_t(count), 0) {
    MapCommandRange(kEditBase, kEditBase + count - 1, EN_CHANGE, [this](UINT id) { OnEditChange(int(id) - kEditBase); });
}

CString CSliderPage::FormatValue(int value) {
    char text[16];
    // The plus flag would turn 0 into "+0", hence the plain format for it; 25 gives "+25".
    std::snprintf(text, sizeof text, value ? "%+d" : "%d", value);
    return text;
}

BOOL CSliderPage::OnInitDialog() {
    for (int i = 0; i < GetCount(); ++i) {
        if (auto* slider = GetDlgItemAs<CSliderCtrl>(kSliderBase + i)) {
            // Set before any position: value 50 stands at 150, which the range must already allow.
            slider->SetRange(0, kRange);
            slider->SetTicFreq(kTickFrequency);
        }
        if (auto* spin = GetDlgItemAs<CSpinButtonCtrl>(kSpinBase + i)) {
            spin->SetRange(0, kRange);
            spin->SetAccel(int(std::size(kSpinAccel)), kSpinAccel);
        }
    }
    CBusy busy(m_busy);
    return CColorAdaptPage::OnInitDialog();
}

void CSliderPage::DoDataExchange(CDataExchange* pDX) {
    CColorAdaptPage::DoDataExchange(pDX);
    // Filling the fields is no change of the operator's.
    CBusy busy(m_busy);
    for (int i = 0; i < GetCount(); ++i) {
        DDX_Text(pDX, kEditBase + i, m_values[size_t(i)]);
        DDV_MinMaxInt(pDX, m_values[size_t(i)], kValueMin, kValueMin + kRange);
        // Storing needs only the edits. When filling, the slider and the spin follow the text just
        // written.
        if (pDX->m_bSaveAndValidate) continue;
        CString text;
        GetDlgItemText(kEditBase + i, text);
        int value;
        if (ParseValue(text, value)) ShowValue(i, value, kEditBase + i);
    }
    // The fields show the stored values again, so an earlier bad entry no longer blocks ReadBack.
    if (!pDX->m_bSaveAndValidate) m_lastParse = true;
}

void CSliderPage::SetValues(const std::vector<int>& values) {
    for (int i = 0; i < GetCount() && i < int(values.size()); ++i) m_values[size_t(i)] = values[size_t(i)];
    m_lastParse = true;
    if (IsWindow()) UpdateData(FALSE);
}

bool CSliderPage::ReadBack() {
    if (!m_lastParse) return false;
    if (!IsWindow()) return true;
    // Collected apart, so that one bad field leaves m_values entirely as it was.
    std::vector<int> values(m_values.size());
    for (int i = 0; i < GetCount(); ++i) {
        CString text;
        GetDlgItemText(kEditBase + i, text);
        if (!ParseValue(text, values[size_t(i)])) return false;
    }
    m_values = values;
    return true;
}

void CSliderPage::ShowValue(int index, int value, int exceptId) {
    // A typed value may lie outside the range: 150 gives position 250, cut to 200, while the edit
    // keeps its text.
    const int pos = std::clamp(value - kValueMin, 0, kRange);
    if (exceptId != kEditBase + index) SetDlgItemText(kEditBase + index, FormatValue(value).c_str());
    if (exceptId != kSliderBase + index)
        if (auto* slider = GetDlgItemAs<CSliderCtrl>(kSliderBase + index)) slider->SetPos(pos);
    if (exceptId != kSpinBase + index)
        if (auto* spin = GetDlgItemAs<CSpinButtonCtrl>(kSpinBase + index)) spin->SetPos(pos);
}

void CSliderPage::ValueMoved(int index, int value, int sourceId) {
    ShowValue(index, value, sourceId);
    // No control has the id 0, so all three controls of each other value are updated.
    if (m_link)
        for (int i = 0; i < GetCount(); ++i)
            if (i != index) ShowValue(i, value, 0);
    PostChange();
}

void CSliderPage::OnEditChange(int index) {
    if (m_busy || index < 0 || index >= GetCount()) return;
    CBusy busy(m_busy);
    CString text;
    GetDlgItemText(kEditBase + index, text);
    long long v = 0;
    // Checks for a number only, not for -100..100; ReadBack applies the range.
    m_lastParse = ParseDdxInt(text, v) && v >= INT_MIN && v <= INT_MAX;
    if (m_lastParse) ValueMoved(index, int(v), kEditBase + index);
}

void CSliderPage::OnHScroll(UINT nSBCode, UINT nPos, CWnd* pScrollBar) {
    const int index = pScrollBar ? pScrollBar->GetDlgCtrlID() - kSliderBase : -1;
    if (m_busy || index < 0 || index >= GetCount() || nSBCode == SB_ENDSCROLL) return;
    CBusy busy(m_busy);
    // The move rewrites this value's edit, so a bad entry there is gone. One in another field is
    // still found by ReadBack, which parses them all.
    m_lastParse = true;
    ValueMoved(index, int(nPos) + kValueMin, kSliderBase + index);
}

void CSliderPage::OnVScroll(UINT nSBCode, UINT nPos, CWnd* pScrollBar) {
    const int index = pScrollBar ? pScrollBar->GetDlgCtrlID() - kSpinBase : -1;
    if (m_busy || index < 0 || index >= GetCount() || nSBCode == SB_ENDSCROLL) return;
    CBusy busy(m_busy);
    m_lastParse = true;
    // The position is in the low word; 75 gives the value -25.
    ValueMoved(index, int(LOWORD(nPos)) + kValueMin, kSpinBase + index);
}
