/*
 * Converts a slot setting, a head followed by one ink code per slot with backquotes between, into
 * codes and back, checks the choice and writes the resulting channels to the environment. Init
 * comes first, since it fixes the slot count and the offered codes that Parse and the setters rely
 * on. Check comes before Store, because it decides m_noBlack, on which the stored channels depend.
 * Sorting by InkSortKey gives the channel order to both.
 */
#include "dialogs/ink_slots.h"

#include "platform/base/device_env.h"
#include "platform/base/ini_entries.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <set>

namespace {

// Keeps empty fields, so the result always has at least one: "" gives one empty field, and "x`1`"
// gives "x", "1" and "".
std::vector<CString> SplitFields(const CString& text, char separator) {
    std::vector<CString> fields;
    const std::string& s = text.str();
    size_t start = 0;
    for (;;) {
        const size_t end = s.find(separator, start);
        fields.emplace_back(s.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) return fields;
        start = end + 1;
    }
}

// A decimal field as the setting's reader takes it: leading digits, anything else 0.
int FieldValue(const CString& field) { return std::atoi(field.c_str()); }

// The default setting's code per slot; slots beyond it have none (-1).
std::vector<int> DefaultCodes(const CString& defaultSetting, int slotCount) {
    // Field 0 is the head, so slot i reads field i + 1.
    std::vector<CString> fields = SplitFields(defaultSetting, '`');
    std::vector<int> codes(size_t(slotCount), -1);
    for (int i = 0; i < slotCount && size_t(i) + 1 < fields.size(); ++i) codes[size_t(i)] = FieldValue(fields[size_t(i) + 1]);
    return codes;
}

}  // namespace

// The order matters: a position in the list is the choice index that ChoiceIndex and
// SetChoiceIndex exchange with the controls.
const std::vector<int>& OfferedInkCodes(bool deviceColorCodes) {
    static const std::vector<int> plain = {99, 1, 2, 3, 0, 4, 5, 6, 8, 9, 7, 22, 21, 20};
    static const std::vector<int> device = {99, 1, 2, 3, 0, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33};
    return deviceColorCodes ? device : plain;
}

// Codes 1 and 3 trade places; a code without a counterpart, such as 4, gives -1.
int DeviceColorCode(int code) {
    switch (code) {
    case 0: return 0;
    case 1: return 3;
    case 2: return 2;
    case 3: return 1;
    case 23: return 8;
    default: break;
    }
    if (code >= 24 && code <= 29) return code - 13;  // 11 to 16
    if (code >= 30 && code <= 33) return code - 10;  // 20 to 23
    return -1;
}

// The keys put codes 1, 2, 3 and 0 in that order, which Check tests by position. Codes 17 to 22
// run backwards: 22 gets 4096 and 17 gets 24576. Codes 23 to 98 share one key and so keep their
// slot order, and 99 or a negative code goes last.
int InkSortKey(int code) {
    static const int low[] = {4, 1, 2, 3, 5, 6, 7, 64, 16, 32, 1024, 256, 512};
    if (code >= 0 && code <= 12) return low[code];
    if (code >= 13 && code <= 16) return 0;
    if (code >= 17 && code <= 22) return 4096 * (23 - code);
    if (code >= 23 && code <= 98) return 65536;
    return INT_MAX;
}

int LightInkLevel(int code) {
    if (code >= 7 && code <= 9) return 1;
    if (code >= 10 && code <= 12) return 2;
    return 0;
}

const char* DitherListSection(int level) {
    static const char* const sections[] = {"DitherLibs", "DitherLibsLCM", "DitherLibsLLCM"};
    return sections[std::clamp(level, 0, 2)];
}

void CInkSlots::Init(const CString& defaultSetting, bool deviceColorCodes) {
    m_deviceColorCodes = deviceColorCodes;
    m_defaultSetting = defaultSetting;
    // The head is not a slot: "x`1`2" gives 2 slots and an empty setting none. The count is capped
    // at kMaxInkSlots.
    const int count = std::min(int(SplitFields(defaultSetting, '`').size()) - 1, kMaxInkSlots);
    m_codes.assign(size_t(std::max(count, 0)), kInkEmpty);
    m_head = "";
}

// A code that is not offered in the current mode becomes an empty slot. The slot must be below
// SlotCount(), as it is not checked here.
void CInkSlots::SetCode(int slot, int code) {
    const std::vector<int>& offered = OfferedInkCodes(m_deviceColorCodes);
    const bool known = std::find(offered.begin(), offered.end(), code) != offered.end();
    m_codes[size_t(slot)] = known ? code : kInkEmpty;
}

void CInkSlots::Parse(const CString& setting) {
    std::vector<CString> fields = SplitFields(setting, '`');
    m_head = fields[0];
    for (int i = 0; i < SlotCount(); ++i) {
        const size_t field = size_t(i) + 1;
        // Slots without a field become empty, and surplus fields are ignored.
        SetCode(i, field < fields.size() ? FieldValue(fields[field]) : kInkEmpty);
    }
}

CString CInkSlots::Format() const {
    CString text = m_head;
    for (int code : m_codes) text += "`" + std::to_string(code);
    return text;
}

// A code outside the list gives the list's size, which SetChoiceIndex turns back into an empty
// slot.
int CInkSlots::ChoiceIndex(int slot) const {
    const std::vector<int>& offered = OfferedInkCodes(m_deviceColorCodes);
    return int(std::find(offered.begin(), offered.end(), Code(slot)) - offered.begin());
}

void CInkSlots::SetChoiceIndex(int slot, int index) {
    const std::vector<int>& offered = OfferedInkCodes(m_deviceColorCodes);
    m_codes[size_t(slot)] = index >= 0 && size_t(index) < offered.size() ? offered[size_t(index)] : kInkEmpty;
}

CString CInkSlots::DitherSection() const {
    int level = 0;
    // The highest level in any slot decides: a single code 10 is enough to select
    // "DitherLibsLLCM".
    for (int code : m_codes) level = std::max(level, LightInkLevel(code));
    return DitherListSection(level);
}

// One record per slot, ordered by the ink's key and, for equal keys, by slot.
std::vector<CInkSlots::Record> CInkSlots::SortedRecords() const {
    std::vector<Record> records;
    for (int i = 0; i < SlotCount(); ++i) records.push_back({i, m_codes[size_t(i)], InkSortKey(m_codes[size_t(i)])});
    std::stable_sort(records.begin(), records.end(), [](const Record& a, const Record& b) { return a.key < b.key; });
    return records;
}

int CInkSlots::Check(const std::function<bool()>& askNoBlack) {
    // Any number of slots may be empty, but no other code may occur twice.
    std::set<int> used;
    for (int code : m_codes)
        if (code != kInkEmpty && !used.insert(code).second) return INKSLOTS_DUPLICATE;
    const std::vector<Record> records = SortedRecords();
    const auto codeAt = [&](size_t i) { return i < records.size() ? records[i].code : kInkEmpty; };
    m_noBlack = false;
    if (codeAt(0) != 1 || codeAt(1) != 2 || codeAt(2) != 3) return INKSLOTS_PRIMARIES;
    if (codeAt(3) != 0) {
        // A virtual black channel needs an empty slot.
        if (std::find(m_codes.begin(), m_codes.end(), kInkEmpty) == m_codes.end()) return INKSLOTS_PRIMARIES;
        // A yes clears the flag, so the question is not repeated; after a no it comes up again at
        // the next check.
        if (m_askNoBlack) {
            if (!askNoBlack()) return INKSLOTS_NO_BLACK;
            m_askNoBlack = false;
        }
        m_noBlack = true;
    }
    // Codes 1, 2, 3 and one empty slot with the virtual black make 4 channels.
    m_channelCount = int(std::count_if(m_codes.begin(), m_codes.end(), [](int c) { return c != kInkEmpty; })) + (m_noBlack ? 1 : 0);
    return 0;
}

void CInkSlots::Store(CDeviceEnv& env) const {
    env.PutString(PrEnv_SlotsSetting, Format().c_str());
    env.PutString(PrEnv_DitherList, DitherSection().c_str());
    env.PutInt(PrEnv_NoBlack, m_noBlack ? 1 : 0);
    std::vector<Record> records = SortedRecords();
    int virtualBlackSlot = -1;
    // The first empty record becomes the black channel and takes the slot after the highest one in
    // use. With codes 1, 2, 3 and an empty last slot that is slot 3; with slot 1 empty instead,
    // the highest is 3 and black gets slot 4, past the last one. This counts on the empty records
    // being sorted last.
    if (m_noBlack) {
        int highest = -1;
        for (Record& r : records) {
            if (r.code == kInkEmpty) {
                r = {highest + 1, 0, InkSortKey(0)};
                virtualBlackSlot = r.slot;
                break;
            }
            highest = std::max(highest, r.slot);
        }
        // The new record now has the key of code 0 and must move up behind 1, 2 and 3, as its
        // position becomes the channel number.
        std::stable_sort(records.begin(), records.end(), [](const Record& a, const Record& b) { return a.key < b.key; });
    }
    WriteSlotEntries(env, records, virtualBlackSlot);
}

void CInkSlots::WriteSlotEntries(CDeviceEnv& env, const std::vector<Record>& records, int virtualBlackSlot) const {
    const std::vector<int> defaults = DefaultCodes(m_defaultSetting, SlotCount());
    // A virtual black slot past the last slot has no default code: its channel is black.
    const auto defaultCode = [&](int slot) { return slot < SlotCount() ? defaults[size_t(slot)] : 0; };
    // n is the channel number. Each channel stores the default code of its slot beside the code
    // chosen for it, and the first empty record ends the list.
    for (size_t n = 0; n < records.size() && int(n) < SlotCount() && records[n].code != kInkEmpty; ++n) {
        env.PutIndexedInt(PrEnv_Col, int(n), defaultCode(records[n].slot));
        env.PutIndexedInt(PrEnv_LogCol, int(n), records[n].code);
    }
    CString sequence;
    int position = 0;
    // The default sequence names slots by their default codes, so each value is looked up in
    // defaults to find its slot. With defaults 1, 2, 3, 0 and the sequence "0,1,2,3", an empty
    // slot 1 turns the 2 into kInkEmpty and leaves the rest. Values that no slot has by default
    // are dropped.
    for (const CString& field : SplitFields(env.GetString(PrEnv_OutputSequenceDefault), ',')) {
        if (field.IsEmpty()) continue;
        const int value = FieldValue(field);
        const auto slot = std::find(defaults.begin(), defaults.end(), value);
        if (slot == defaults.end()) continue;
        const int number = int(slot - defaults.begin());
        const int chosen = m_codes[size_t(number)];
        // m_codes still holds kInkEmpty for the virtual black, so its slot has to be counted as
        // used separately.
        const bool used = chosen != kInkEmpty || (m_noBlack && number == virtualBlackSlot);
        if (!sequence.IsEmpty()) sequence += ",";
        sequence += std::to_string(used ? value : kInkEmpty);
        if (m_deviceColorCodes) env.PutIndexedInt(PrEnv_ColCode, position, DeviceColorCode(chosen));
        // Counts only the values kept, so the indexed entries stay in step with the written
        // sequence.
        ++position;
    }
    env.PutString(PrEnv_OutputSequence, sequence.c_str());
}
