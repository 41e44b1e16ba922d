// The ink slots page of the print environment sheet: which ink each slot holds, checked before the
// page can be left, stored with the sheet; light inks get two percentages of their own.
#pragma once

#include "dialogs/ink_slots.h"
#include "platform/ui/property_page.h"

class CDeviceEnv;

class CInkSlotsPage : public CPropertyPage {
public:
    explicit CInkSlotsPage(CDeviceEnv& env);

    // What the quality page reads: the dither list and the channel count of the current choice.
    CString GetDitherSection() const { return m_slots.DitherSection(); }
    int GetChannelCount() const { return m_slots.ChannelCount(); }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnKillActive() override;

private:
    void OnDefaults();
    void OnSlotChange(int slot);
    void OnSlotPercentages(int slot);
    void UpdateSlotButtons();
    void UpdateSlotButton(int slot, int code);
    // Check with its message; stores when store is set and the check passes.
    bool CheckSlots(bool store);

    CDeviceEnv& m_env;
    CInkSlots m_slots;
    bool m_initialised = false;
};
