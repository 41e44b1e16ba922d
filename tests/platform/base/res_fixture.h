// Byte writer for hand-made resource fixtures: little-endian words, UTF-16 texts, alignment, and
// .res entries around them.
#pragma once

#include "platform/base/res_reader.h"

#include <cstdint>
#include <string>

class ResBytesWriter {
public:
    ResBytesWriter& U8(uint8_t v) { m_bytes += char(v); return *this; }
    ResBytesWriter& U16(uint32_t v) { U8(v & 0xFF); return U8((v >> 8) & 0xFF); }
    ResBytesWriter& U32(uint32_t v) { U16(v & 0xFFFF); return U16(v >> 16); }
    // ASCII text as UTF-16 with its terminating zero.
    ResBytesWriter& Sz(const std::string& text) {
        for (unsigned char c : text) U16(c);
        return U16(0);
    }
    ResBytesWriter& Ord(uint16_t v) { U16(0xFFFF); return U16(v); }
    ResBytesWriter& Raw(const std::string& bytes) { m_bytes += bytes; return *this; }
    ResBytesWriter& Align4() {
        while (m_bytes.size() % 4) m_bytes += char(0);
        return *this;
    }
    size_t Size() const { return m_bytes.size(); }
    const std::string& Str() const { return m_bytes; }
    ResBytes Bytes() const { return ResBytes(reinterpret_cast<const uint8_t*>(m_bytes.data()), m_bytes.size()); }

private:
    std::string m_bytes;
};

// One .res entry; type and name are ordinals unless a text is given.
inline void AppendResEntry(ResBytesWriter& out, uint16_t typeOrd, const std::string& typeName, uint16_t nameOrd,
                           const std::string& name, const std::string& data, uint16_t language = 0x0409) {
    ResBytesWriter head;
    if (typeName.empty()) head.Ord(typeOrd); else head.Sz(typeName);
    if (name.empty()) head.Ord(nameOrd); else head.Sz(name);
    head.Align4();
    head.U32(0).U16(0x1030).U16(language).U32(0).U32(0);
    out.U32(uint32_t(data.size())).U32(uint32_t(head.Size() + 8)).Raw(head.Str()).Raw(data).Align4();
}

// The empty entry every .res file begins with.
inline ResBytesWriter NewResFile() {
    ResBytesWriter out;
    AppendResEntry(out, 0, "", 0, "", "", 0);
    return out;
}
