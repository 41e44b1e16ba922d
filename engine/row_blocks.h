// CRowBlocks: the row buffers a memory grant pays for, taken from the heap in zero-filled blocks of at
// most 4 GiB each. It may obtain fewer rows than asked when memory runs out; the caller decides whether
// that is enough.
#pragma once

#include "platform/base/win_types.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class CRowBlocks {
public:
    // rowPointers must have room for count pointers; no memory is taken yet.
    CRowBlocks(std::int64_t count, std::size_t rowBytes, BYTE** rowPointers);
    virtual ~CRowBlocks();
    CRowBlocks(const CRowBlocks&) = delete;
    CRowBlocks& operator=(const CRowBlocks&) = delete;

    // Number of rows obtained (0 on failure); rowPointers[0 .. n-1] point at zeroed rows. The count asked
    // is replaced by the count obtained.
    std::int64_t Allocate();
    // Frees every block; the row pointers are left dangling. Called by the destructor too.
    void Free();

    std::int64_t GetCount() const { return m_count; }
    std::size_t GetRowBytes() const { return m_rowBytes; }
    std::int64_t GetRowsPerBlock() const { return m_rowsPerBlock; }
    std::size_t GetBlockSlots() const { return m_blocks.size(); }

    // Largest block: the rows of one block stay addressable by a 32-bit byte count.
    static constexpr std::uint64_t kMaxBlockBytes = 0xFFFFFFFFu;

protected:
    // One zero-filled block, or null. A derived class that replaces these must call Free in its own
    // destructor.
    virtual void* AllocBlock(std::size_t bytes);
    virtual void FreeBlock(void* block);

private:
    std::int64_t m_count;
    std::size_t m_rowBytes;
    BYTE** m_rowPointers;
    std::int64_t m_rowsPerBlock = 0;
    std::vector<void*> m_blocks;
};
