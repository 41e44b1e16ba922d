/*
 * Reaches a string by stepping over those before it, as a block has no offset table.
 */
#include "platform/base/res_string_table.h"

#include <vector>

bool ReadStringFromBlock(ResBytes block, unsigned index, CString& out) {
    if (index > 15) return false;
    CResReader r(block);
    for (unsigned i = 0; i < index; ++i) {
        uint16_t length = r.ReadU16();
        // Lengths count UTF-16 units, so the byte distance is twice that.
        if (!r.Skip(size_t(length) * 2)) return false;
    }
    uint16_t length = r.ReadU16();
    if (r.Failed() || length == 0) return false;
    std::vector<uint16_t> units(length);
    for (uint16_t i = 0; i < length; ++i) units[i] = r.ReadU16();
    // out is assigned only after this check, so failure leaves it unchanged.
    if (r.Failed()) return false;
    out = Utf16ToUtf8(units.data(), units.size());
    return true;
}
