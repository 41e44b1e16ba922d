// Bounded reading of an importer's source: a file read with pread, or a block of memory. Every read is
// checked against the end of the source, so a damaged offset or count ends in ImportError, never in a read
// outside the data.
#pragma once

#include "plugins/importers/image_reader.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace imp {

// A descriptor of the regular file at path, open for reading, and its size; -1 for anything else (a
// folder, FIFO or device fails at once, without blocking).
int OpenRegularFile(const char* path, uint64_t& size);

class ByteSource {
public:
    // Opens the file or takes the memory block of the source; IMP_ERR_OPEN when neither works.
    explicit ByteSource(const ImpSource& source);
    ~ByteSource();
    ByteSource(const ByteSource&) = delete;
    ByteSource& operator=(const ByteSource&) = delete;

    uint64_t Size() const { return m_size; }
    bool IsMemory() const { return m_data != nullptr; }
    // Up to n bytes at offset; returns how many were read (fewer only at the end).
    size_t ReadSome(uint64_t offset, void* buffer, size_t n) const;
    // Exactly n bytes at offset, else IMP_ERR_READ.
    void ReadAt(uint64_t offset, void* buffer, size_t n) const;

private:
    int m_fd = -1;
    const uint8_t* m_data = nullptr;
    uint64_t m_size = 0;
};

// Sequential buffered reading of the range [begin, end) of a source.
class ByteStream {
public:
    ByteStream(const ByteSource& source, uint64_t begin, uint64_t end);

    uint64_t Position() const { return m_pos; }
    uint64_t Remaining() const { return m_end - m_pos; }
    bool AtEnd() const { return m_pos >= m_end; }
    // The next byte, or -1 at the end of the range.
    int Get() {
        if (m_bufPos == m_buf.size() && !Fill()) return -1;
        ++m_pos;
        return m_buf[m_bufPos++];
    }
    // The next byte without taking it, or -1.
    int Peek() {
        if (m_bufPos == m_buf.size() && !Fill()) return -1;
        return m_buf[m_bufPos];
    }
    // Exactly n bytes, else IMP_ERR_READ.
    void Read(void* buffer, size_t n);
    void Skip(uint64_t n);
    void Seek(uint64_t position);

private:
    bool Fill();

    const ByteSource& m_source;
    uint64_t m_pos;
    uint64_t m_end;
    std::vector<uint8_t> m_buf;
    size_t m_bufPos = 0;
};

inline uint16_t Le16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
inline uint32_t Le32(const uint8_t* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
inline uint16_t Be16(const uint8_t* p) { return uint16_t((p[0] << 8) | p[1]); }
inline uint32_t Be32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

}  // namespace imp
