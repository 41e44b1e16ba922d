// Byte order of ICC tag elements, per type, and the text of description tags.
#include <cstring>

#include "platform/color/icc_byte_order.h"
#include "platform/color/icc_profile.h"

using namespace icc_byte_order;

namespace {

// One pass over an element: with swap false it only checks the layout, with swap true it converts.
// Counts are read before they are converted, so both passes see the same numbers.
class ElementPass {
public:
    ElementPass(BYTE* data, size_t size, int direction, bool swap)
        : m_data(data), m_size(size), m_toHost(direction == ICC_TO_HOST), m_swap(swap) {}

    // The end is 64 bits wide so that an offset plus a 32-bit count from the file cannot wrap
    // round and appear to fit.
    bool Has(uint64_t end) const { return end <= m_size; }
    // Reads a count in the order the element has now: big-endian on the way to host order, host
    // order on the way to the file. The caller must have checked the range with Has.
    uint32_t Count32(size_t at) const { return m_toHost ? LoadBig32(m_data + at) : LoadHost32(m_data + at); }
    uint16_t Count16(size_t at) const {
        uint16_t v;
        // Copied bytewise because the offset need not be aligned for a 16-bit read.
        std::memcpy(&v, m_data + at, 2);
        return m_toHost ? LoadBig16(m_data + at) : v;
    }
    void Words32(size_t at, uint64_t count) {
        if (m_swap)
            for (uint64_t i = 0; i < count; ++i) Swap32(m_data + at + 4 * i);
    }
    void Words16(size_t at, uint64_t count) {
        if (m_swap)
            for (uint64_t i = 0; i < count; ++i) Swap16(m_data + at + 2 * i);
    }
    size_t Size() const { return m_size; }
    BYTE Byte(size_t at) const { return m_data[at]; }

private:
    BYTE* m_data;
    size_t m_size;
    bool m_toHost;
    bool m_swap;
};

// The ASCII count is at 8 and its characters start at 12. With a count of 5 the Unicode part
// starts at 17, its own count is at 21 and its characters at 25, so later numbers may sit at odd
// offsets.
bool SwapDesc(ElementPass& e) {
    if (!e.Has(12)) return false;
    const uint64_t ascii = e.Count32(8);
    if (!e.Has(12 + ascii)) return false;
    e.Words32(8, 1);
    // The Unicode and ScriptCode parts follow; what is present is converted.
    const uint64_t unicode = 12 + ascii;
    // Only the ASCII part is required; an element that ends before the Unicode header is still
    // accepted.
    if (!e.Has(unicode + 8)) return true;
    const uint64_t chars = e.Count32(size_t(unicode + 4));
    e.Words32(size_t(unicode), 2);
    if (!e.Has(unicode + 8 + 2 * chars)) return true;
    e.Words16(size_t(unicode + 8), chars);
    const uint64_t script = unicode + 8 + 2 * chars;
    // Only the 16-bit ScriptCode code needs turning; the length and text after it are single
    // bytes.
    if (e.Has(script + 2)) e.Words16(size_t(script), 1);
    return true;
}

// Nine 32-bit matrix numbers start at 12, the two table entry counts are at 48 and 50, and the
// input, grid and output tables follow from 52 as 16-bit values.
bool SwapLut16(ElementPass& e) {
    if (!e.Has(52)) return false;
    const uint64_t inputs = e.Byte(8), outputs = e.Byte(9), grid = e.Byte(10);
    const uint64_t inEntries = e.Count16(48), outEntries = e.Count16(50);
    uint64_t gridValues = outputs;
    // The grid holds outputs × grid^inputs values: 4 inputs, 3 outputs and 17 points give 3 ×
    // 83521 = 250563. Stopping once the product passes the element size keeps it from overflowing
    // with large counts.
    for (uint64_t i = 0; i < inputs && gridValues <= e.Size(); ++i) gridValues *= grid;
    if (gridValues > e.Size()) return false;
    const uint64_t values = inputs * inEntries + gridValues + outputs * outEntries;
    if (!e.Has(52 + 2 * values)) return false;
    e.Words32(12, 9);
    e.Words16(48, 2);
    e.Words16(52, values);
    return true;
}

// Relies on SwapTagData having refused anything under 8 bytes, since size - 8 is unsigned. It runs
// once to check and once to convert, so each case must make all its failing tests before its first
// conversion.
bool SwapBody(DWORD type, ElementPass& e) {
    const size_t size = e.Size();
    switch (type) {
    case IccSignature("text"):
        return true;
    case IccSignature("desc"):
        return SwapDesc(e);
    case IccSignature("ui32"):
    case IccSignature("XYZ "):
    case IccSignature("sf32"):
    case IccSignature("uf32"):
        // Whole numbers only: an element of 21 bytes has (21 - 8) / 4 = 3 numbers, and its last
        // byte stays as it is.
        e.Words32(8, (size - 8) / 4);
        return true;
    case IccSignature("ui16"):
        e.Words16(8, (size - 8) / 2);
        return true;
    case IccSignature("curv"): {
        if (!e.Has(12)) return false;
        // A count of 0 is valid and converts no entries; a count of 1 is a single 16-bit gamma and
        // takes the same path as a table.
        const uint64_t count = e.Count32(8);
        if (!e.Has(12 + 2 * count)) return false;
        e.Words32(8, 1);
        e.Words16(12, count);
        return true;
    }
    case IccSignature("para"):
        if (!e.Has(12)) return false;
        // The function type and the reserved word are 16 bits each; the 32-bit parameters begin at
        // 12.
        e.Words16(8, 2);
        e.Words32(12, (size - 12) / 4);
        return true;
    case IccSignature("sig "):
        if (!e.Has(12)) return false;
        e.Words32(8, 1);
        return true;
    case IccSignature("dtim"):
        if (!e.Has(20)) return false;
        e.Words16(8, 6);
        return true;
    case IccSignature("mft1"): {
        // The tables are bytes, but readers index them by the counts: they must fit.
        if (!e.Has(48)) return false;
        const uint64_t inputs = e.Byte(8), outputs = e.Byte(9), grid = e.Byte(10);
        uint64_t gridValues = outputs;
        for (uint64_t i = 0; i < inputs && gridValues <= e.Size(); ++i) gridValues *= grid;
        // For 3 inputs, 3 outputs and 33 grid points the element needs 48 + 256 × 6 + 3 × 35937 =
        // 109395 bytes.
        if (gridValues > e.Size() || !e.Has(48 + 256 * (inputs + outputs) + gridValues)) return false;
        e.Words32(12, 9);
        return true;
    }
    case IccSignature("mft2"):
        return SwapLut16(e);
    default:
        return true;  // body kept in file order
    }
}

// Writes one to four bytes depending on the size of the code; 0x20AC, for example, becomes E2 82
// AC.
void AppendUtf8(CString& text, uint32_t code) {
    if (code < 0x80) {
        text += char(code);
    } else if (code < 0x800) {
        text += char(0xC0 | (code >> 6));
        text += char(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        text += char(0xE0 | (code >> 12));
        text += char(0x80 | ((code >> 6) & 0x3F));
        text += char(0x80 | (code & 0x3F));
    } else {
        text += char(0xF0 | (code >> 18));
        text += char(0x80 | ((code >> 12) & 0x3F));
        text += char(0x80 | ((code >> 6) & 0x3F));
        text += char(0x80 | (code & 0x3F));
    }
}

// The length is in bytes. Conversion stops at a zero unit, and an odd last byte is ignored.
CString Utf16BigToUtf8(const BYTE* at, size_t length) {
    CString text;
    for (size_t i = 0; i + 1 < length; i += 2) {
        uint32_t unit = LoadBig16(at + i);
        if (unit == 0) break;
        // A high and a low surrogate form one character: D83D DE00 gives 0x10000 + (0x3D << 10) +
        // 0x200 = 0x1F600. The extra step of 2 skips the low half.
        if (unit >= 0xD800 && unit < 0xDC00 && i + 3 < length) {
            uint32_t low = LoadBig16(at + i + 2);
            if (low >= 0xDC00 && low < 0xE000) {
                AppendUtf8(text, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
                i += 2;
                continue;
            }
        }
        AppendUtf8(text, unit);
    }
    return text;
}

// The text need not end in a zero byte; length bounds the scan.
CString TextUpToNul(const BYTE* at, size_t length) {
    size_t n = 0;
    while (n < length && at[n] != 0) ++n;
    return CString(std::string(reinterpret_cast<const char*>(at), n));
}

}  // namespace

BOOL SwapTagData(void* data, size_t size, int direction) {
    if (!data || size < 8 || (direction != ICC_TO_FILE && direction != ICC_TO_HOST)) return FALSE;
    BYTE* bytes = static_cast<BYTE*>(data);
    // The type is read in the element's present order, so that it can be compared with the
    // IccSignature numbers in either direction.
    const DWORD type = direction == ICC_TO_HOST ? LoadBig32(bytes) : LoadHost32(bytes);
    ElementPass check(bytes, size, direction, false);
    // The checking pass writes nothing, so a refusal here leaves the element untouched.
    if (!SwapBody(type, check)) return FALSE;
    ElementPass convert(bytes, size, direction, true);
    SwapBody(type, convert);
    // The type signature is turned here for every type, including those whose body SwapBody leaves
    // alone.
    Swap32(bytes);
    return TRUE;
}

CString IccDescriptionText(const std::vector<BYTE>& element) {
    const size_t size = element.size();
    if (size < 8) return CString();
    const BYTE* e = element.data();
    switch (LoadHost32(e)) {
    case IccSignature("desc"): {
        if (size < 12) return CString();
        const uint64_t count = LoadHost32(e + 8);
        if (12 + count > size) return CString();
        return TextUpToNul(e + 12, size_t(count));
    }
    case IccSignature("text"):
        return TextUpToNul(e + 8, size - 8);
    case IccSignature("mluc"): {
        // The body of a multi-localised text stays in file order.
        if (size < 16) return CString();
        const uint64_t records = LoadBig32(e + 8), recordSize = LoadBig32(e + 12);
        // A record needs 12 bytes for language, country, length and offset. The product of two
        // 32-bit numbers plus 16 still fits in 64 bits, so the test cannot wrap.
        if (recordSize < 12 || 16 + records * recordSize > size) return CString();
        // The first record with language "en" is taken; record 0 serves when there is none.
        size_t chosen = 0;
        for (uint64_t r = 0; r < records; ++r)
            if (e[16 + r * recordSize] == 'e' && e[17 + r * recordSize] == 'n') {
                chosen = size_t(r);
                break;
            }
        if (records == 0) return CString();
        const BYTE* record = e + 16 + chosen * recordSize;
        // The length counts bytes, not characters, and the offset runs from the start of the
        // element, not from the record.
        const uint64_t length = LoadBig32(record + 4), offset = LoadBig32(record + 8);
        if (offset + length > size) return CString();
        return Utf16BigToUtf8(e + offset, size_t(length));
    }
    default:
        return CString();
    }
}
