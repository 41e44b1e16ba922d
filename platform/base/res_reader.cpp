/*
 * Implements the checked cursor and the UTF-16 conversion it uses for strings. The reads and Skip
 * go through Need, whose failed flag is never cleared, so callers can read several fields and test
 * Failed once at the end.
 */
#include "platform/base/res_reader.h"

#include <string>
#include <vector>

bool CResReader::Need(size_t count) {
    // The flag is tested first because a reader constructed past the end has m_pos beyond the
    // size, where the subtraction would wrap.
    if (m_failed || m_bytes.size() - m_pos < count) {
        m_failed = true;
        return false;
    }
    return true;
}

uint8_t CResReader::ReadU8() {
    if (!Need(1)) return 0;
    return m_bytes[m_pos++];
}

uint16_t CResReader::ReadU16() {
    if (!Need(2)) return 0;
    uint16_t v = uint16_t(m_bytes[m_pos] | (m_bytes[m_pos + 1] << 8));
    m_pos += 2;
    return v;
}

uint32_t CResReader::ReadU32() {
    if (!Need(4)) return 0;
    uint32_t v = uint32_t(m_bytes[m_pos]) | (uint32_t(m_bytes[m_pos + 1]) << 8) |
                 (uint32_t(m_bytes[m_pos + 2]) << 16) | (uint32_t(m_bytes[m_pos + 3]) << 24);
    m_pos += 4;
    return v;
}

uint16_t CResReader::PeekU16() {
    size_t pos = m_pos;
    uint16_t v = ReadU16();
    // A failed read has not moved the position, so it needs restoring only after success.
    if (!m_failed) m_pos = pos;
    return v;
}

CString CResReader::ReadSz() {
    std::vector<uint16_t> units;
    for (;;) {
        uint16_t u = ReadU16();
        // A text without its terminator yields an empty string and a failed reader, not the part
        // read so far.
        if (m_failed) return CString();
        if (u == 0) break;
        units.push_back(u);
    }
    return Utf16ToUtf8(units.data(), units.size());
}

bool CResReader::Skip(size_t count) {
    if (!Need(count)) return false;
    m_pos += count;
    return true;
}

void CResReader::AlignTo4() {
    // Rounds up: 5 becomes 8, while 8 stays 8.
    size_t next = (m_pos + 3) & ~size_t(3);
    // Padding at the very end of a resource may be missing; that is not an error by itself.
    m_pos = next <= m_bytes.size() ? next : m_bytes.size();
}

namespace {

// Lead byte first, then six bits per byte: U+20AC gives E2 82 AC.
void AppendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

}  // namespace

CString Utf16ToUtf8(const uint16_t* units, size_t count) {
    std::string out;
    out.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        uint32_t u = units[i];
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < count && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
            // Each half carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600. The
            // second half is then skipped.
            AppendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (units[i + 1] - 0xDC00));
            ++i;
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            AppendUtf8(out, 0xFFFD);
        } else {
            AppendUtf8(out, u);
        }
    }
    return CString(std::move(out));
}
