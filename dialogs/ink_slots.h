// Which ink is loaded in each slot of a printer (up to ten), whether that assignment can be printed,
// and the channel and output-order entries the print run reads, derived from it.
// Ink codes: 0 black, 1-3 the primaries, 4-33 further inks, 99 an empty slot.
#pragma once

#include "platform/base/cstring.h"

#include <functional>
#include <vector>

class CDeviceEnv;

constexpr int kInkEmpty = 99;
constexpr int kMaxInkSlots = 10;

// The codes a slot offers, in list order: 14, or 16 for a printer with device colour codes.
const std::vector<int>& OfferedInkCodes(bool deviceColorCodes);
// The printer's own colour code of an ink, -1 where it has none.
int DeviceColorCode(int code);
// Channels are ordered by this key, ascending.
int InkSortKey(int code);
// 1 for the light inks 7-9, 2 for the lighter inks 10-12, else 0.
int LightInkLevel(int code);
// "DitherLibs", "DitherLibsLCM" or "DitherLibsLLCM" for a light-ink level.
const char* DitherListSection(int level);

// Results of CInkSlots::Check besides 0 (accepted): the id of the message that says why not.
enum {
    INKSLOTS_DUPLICATE = 20590,
    INKSLOTS_PRIMARIES = 20591,  // the primaries are missing or misplaced, or black has no channel
    INKSLOTS_NO_BLACK = 20592,   // the question whether to print without black, answered No
};

class CInkSlots {
public:
    // From the environment's default setting ("head`code`code..."): the slot count and the offered
    // codes.
    void Init(const CString& defaultSetting, bool deviceColorCodes);

    // The head and a code per slot; fields missing, out of 0..98 or not offered mean an empty slot.
    void Parse(const CString& setting);
    CString Format() const;

    int SlotCount() const { return int(m_codes.size()); }
    int Code(int slot) const { return m_codes[size_t(slot)]; }
    void SetCode(int slot, int code);
    // The position of the slot's code in the offered list, and back.
    int ChoiceIndex(int slot) const;
    void SetChoiceIndex(int slot, int index);
    const CString& Head() const { return m_head; }
    bool DeviceColorCodes() const { return m_deviceColorCodes; }

    // The dither list of the highest light-ink level among the slots.
    CString DitherSection() const;

    // 0 when the assignment can be printed, else the INKSLOTS_ message. askNoBlack is asked (once
    // per slots object, until it answers yes) when the slots hold no black.
    int Check(const std::function<bool()>& askNoBlack);
    void SetAskNoBlack(bool ask) { m_askNoBlack = ask; }
    bool NoBlack() const { return m_noBlack; }
    int ChannelCount() const { return m_channelCount; }

    // After an accepted Check: the slot setting, the dither list, NoBlack and the channel and output
    // order entries.
    void Store(CDeviceEnv& env) const;

private:
    struct Record {
        int slot, code, key;
    };
    std::vector<Record> SortedRecords() const;
    void WriteSlotEntries(CDeviceEnv& env, const std::vector<Record>& records, int virtualBlackSlot) const;

    bool m_deviceColorCodes = false;
    CString m_head;
    CString m_defaultSetting;
    std::vector<int> m_codes;
    bool m_noBlack = false;
    bool m_askNoBlack = true;
    int m_channelCount = 0;
};
