/*
 * Makes ids from program text or from resource fields and compares them by kind before value, so
 * the ordinal 5 and the name "5" differ.
 */
#include "platform/base/res_id.h"

#include <cstdlib>

CResId::CResId(const char* text) {
    if (!text || !*text) return;
    if (text[0] == '#' && text[1]) {
        char* end = nullptr;
        unsigned long v = std::strtoul(text + 1, &end, 10);
        // "#65535" becomes an ordinal; "#65536" and "#12a" fall through and are kept whole as
        // names, with their "#".
        if (*end == '\0' && v <= 0xFFFF) {
            m_kind = Kind::Ordinal;
            m_ordinal = static_cast<uint16_t>(v);
            return;
        }
    }
    m_kind = Kind::Name;
    m_name = text;
}

CResId CResId::FromName(const CString& text) {
    // Starts as none and stays so for an empty text, so a name is never empty.
    CResId id;
    if (!text.IsEmpty()) {
        id.m_kind = Kind::Name;
        id.m_name = text;
    }
    return id;
}

CString CResId::ToString() const {
    switch (m_kind) {
    case Kind::Ordinal: return FormatString("#%u", unsigned(m_ordinal));
    case Kind::Name: return m_name;
    case Kind::None: break;
    }
    return CString();
}

bool operator==(const CResId& a, const CResId& b) {
    if (a.m_kind != b.m_kind) return false;
    switch (a.m_kind) {
    case CResId::Kind::Ordinal: return a.m_ordinal == b.m_ordinal;
    case CResId::Kind::Name: return EqualsNoCaseAscii(a.m_name.str(), b.m_name.str());
    case CResId::Kind::None: return true;
    }
    return false;
}

CResId ReadResIdField(CResReader& reader) {
    // Only a peek, because for a text this unit is already its first character and ReadSz must
    // still find it.
    uint16_t first = reader.PeekU16();
    if (reader.Failed()) return CResId();
    if (first == 0xFFFF) {
        reader.ReadU16();
        uint16_t ordinal = reader.ReadU16();
        return reader.Failed() ? CResId() : CResId(ordinal);
    }
    if (first == 0) {
        reader.ReadU16();
        return CResId();
    }
    CString text = reader.ReadSz();
    if (reader.Failed()) return CResId();
    return text.IsEmpty() ? CResId() : CResId::FromName(text);
}
