// Block allocation of row buffers.
#include "engine/row_blocks.h"

#include <algorithm>
#include <cstdlib>

CRowBlocks::CRowBlocks(std::int64_t count, std::size_t rowBytes, BYTE** rowPointers)
    : m_count(count), m_rowBytes(rowBytes), m_rowPointers(rowPointers) {}

CRowBlocks::~CRowBlocks() { Free(); }

void* CRowBlocks::AllocBlock(std::size_t bytes) { return std::calloc(1, bytes); }

void CRowBlocks::FreeBlock(void* block) { std::free(block); }

std::int64_t CRowBlocks::Allocate() {
    Free();
    if (m_rowBytes == 0 || m_count <= 0 || m_rowPointers == nullptr)
        return 0;
    m_rowsPerBlock = std::min<std::int64_t>(m_count, std::int64_t(kMaxBlockBytes / m_rowBytes));
    if (m_rowsPerBlock == 0)
        return 0;
    m_blocks.assign(std::size_t((m_count + m_rowsPerBlock - 1) / m_rowsPerBlock), nullptr);

    std::int64_t remaining = m_count;
    std::int64_t obtained = 0;
    for (std::size_t slot = 0; slot < m_blocks.size() && remaining > 0; ++slot) {
        const std::int64_t n = std::min(m_rowsPerBlock, remaining);
        BYTE* block = static_cast<BYTE*>(AllocBlock(std::size_t(n) * m_rowBytes));
        if (block == nullptr)
            break;
        m_blocks[slot] = block;
        for (std::int64_t i = 0; i < n; ++i)
            m_rowPointers[obtained + i] = block + std::size_t(i) * m_rowBytes;
        obtained += n;
        remaining -= n;
    }
    m_count = obtained;
    return obtained;
}

void CRowBlocks::Free() {
    for (void* block : m_blocks)
        if (block != nullptr)
            FreeBlock(block);
    m_blocks.clear();
}
