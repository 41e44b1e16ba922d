// CResReader: a little-endian cursor over the bytes of one resource. Every read is checked against
// the resource's size; a read past the end sets the failed flag and yields zeros.
#pragma once

#include "platform/base/cstring.h"

#include <cstddef>
#include <cstdint>
#include <span>

using ResBytes = std::span<const uint8_t>;

class CResReader {
public:
    explicit CResReader(ResBytes bytes, size_t pos = 0) : m_bytes(bytes), m_pos(pos) {
        if (pos > bytes.size()) m_failed = true;
    }

    uint8_t ReadU8();
    uint16_t ReadU16();
    uint32_t ReadU32();
    int16_t ReadI16() { return static_cast<int16_t>(ReadU16()); }
    // A null-terminated UTF-16 string, returned as UTF-8.
    CString ReadSz();
    bool Skip(size_t count);
    // Moves to the next multiple of 4 counted from the start of the bytes.
    void AlignTo4();
    // Peeks at the next 16-bit value without moving; 0 and failed when none is left.
    uint16_t PeekU16();

    size_t Pos() const { return m_pos; }
    size_t Left() const { return m_failed ? 0 : m_bytes.size() - m_pos; }
    bool Failed() const { return m_failed; }
    ResBytes Bytes() const { return m_bytes; }

private:
    bool Need(size_t count);

    ResBytes m_bytes;
    size_t m_pos = 0;
    bool m_failed = false;
};

// UTF-16 little-endian code units to UTF-8; unpaired surrogates become U+FFFD.
CString Utf16ToUtf8(const uint16_t* units, size_t count);
