// CBitmapStore: the pixels of one decoded bitmap, rows of equal length one after the other. A small image
// lives in memory; a large one in a temporary file mapped into the address space, so that it never has
// to fit in memory. Of a mapped image only a few recently used chunks stay resident (at least those of
// the band of rows a decoder writes in turn, such as a row of tiles): older ones are handed back to the
// page cache, and come back from it (or the disk) when a row of theirs is read again.
// Row pointers stay valid until Free.
#pragma once

#include "platform/base/cstring.h"

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

class CBitmapStore {
public:
    enum class Kind { None, Memory, Mapped };

    CBitmapStore() = default;
    ~CBitmapStore() { Free(); }
    CBitmapStore(const CBitmapStore&) = delete;
    CBitmapStore& operator=(const CBitmapStore&) = delete;

    // Makes room for `rows` zero-filled rows of rowBytes bytes: in memory when the whole takes at most
    // memoryLimit bytes, else in a temporary file in `folder` (which must have the room). Returns 0, or
    // the image error code 11 (no memory) or 7 (no room on the disk).
    int Allocate(std::uint64_t rowBytes, std::uint32_t rows, std::uint64_t memoryLimit, const char* folder);
    void Free();
    // A decoder writes `rows` rows in turn (a row of tiles, tile by tile): the resident window grows to
    // hold all of them, so that writing the band never sends its own chunks away.
    void KeepRowsResident(std::uint32_t rows);

    // The row's first byte; null when the row is outside the store.
    std::uint8_t* Row(std::uint32_t row) {
        if (row >= m_rows) return nullptr;
        std::uint8_t* p = m_base + std::uint64_t(row) * m_rowBytes;
        if (m_kind == Kind::Mapped) Touch(std::uint64_t(row) * m_rowBytes);
        return p;
    }

    Kind GetKind() const { return m_kind; }
    std::uint64_t GetSize() const { return m_size; }

    // Bytes of a mapped store kept resident: kChunk bytes times kResidentChunks, or the band's chunks.
    static constexpr std::uint64_t kChunk = std::uint64_t(8) << 20;
    static constexpr int kResidentChunks = 4;
    int GetResidentLimit() const { return m_residentLimit; }
    // Chunks handed back to the page cache so far.
    std::uint64_t GetEvictions() const { return m_evictions; }

private:
    void Touch(std::uint64_t offset);
    void Resident(std::uint64_t chunk);

    Kind m_kind = Kind::None;
    std::uint8_t* m_base = nullptr;
    std::uint64_t m_size = 0;
    std::uint64_t m_rowBytes = 0;
    std::uint32_t m_rows = 0;
    std::mutex m_mutex;                     // guards the resident list of a mapped store
    std::vector<std::uint64_t> m_resident;  // most recent first
    int m_residentLimit = kResidentChunks;
    std::uint64_t m_evictions = 0;
};
