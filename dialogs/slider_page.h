// CSliderPage: a colour adaptation page of two or three values, each shown by a slider, an edit field
// and a spin control. A value v of -100..100 stands at position v + 100 of the slider and the spin;
// the slider and the spin write it into the edit as "%+d" ("0" for 0). With the link flag a change of
// one value is copied to the others. A field that does not hold a number makes the page refuse to
// store until it does.
#pragma once

#include <vector>

#include "dialogs/color_adapt_page.h"

class CSliderPage : public CColorAdaptPage {
public:
    // The values' controls: slider, edit and spin of value i have these ids plus i.
    static constexpr int kSliderBase = 1110;
    static constexpr int kEditBase = 1031;
    static constexpr int kSpinBase = 1101;
    static constexpr int kValueMin = -100;
    static constexpr int kRange = 200;
    static constexpr int kTickFrequency = 25;

    CSliderPage(UINT templateId, int count);

    int GetCount() const { return int(m_values.size()); }
    int GetValue(int index) const { return m_values[size_t(index)]; }

    void OnHScroll(UINT nSBCode, UINT nPos, CWnd* pScrollBar) override;
    void OnVScroll(UINT nSBCode, UINT nPos, CWnd* pScrollBar) override;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

    // Takes the values and shows them when the page exists.
    void SetValues(const std::vector<int>& values);
    // For the store step: FALSE when the last edit held no number or a field holds no number in
    // -100..100; else the values are those of the fields.
    bool ReadBack();

    BOOL m_link = FALSE;

private:
    static CString FormatValue(int value);
    void OnEditChange(int index);
    // Shows value at index in the controls other than the one that caused the change, then copies
    // it to the other values when linked, and tells the sheet.
    void ValueMoved(int index, int value, int sourceId);
    void ShowValue(int index, int value, int exceptId);

    std::vector<int> m_values;
    bool m_lastParse = true;
    bool m_busy = false;
};
