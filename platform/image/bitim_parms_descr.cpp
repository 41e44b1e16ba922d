// Import options as a self-sized block.
#include "platform/image/bitim_parms_descr.h"

#include <cstring>

namespace {

// Writes low byte first whatever the machine's byte order: size 300 (0x12C) becomes 2C 01 00 00.
void PutSizeWord(std::uint8_t* p, std::uint32_t size) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(size >> (8 * i));
}

std::uint32_t SizeWord(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24);
}

}  // namespace

// A size below 4 is raised to 4, so the size word set afterwards holds the block's real length and
// not the argument.
CBitimParmsDescr::CBitimParmsDescr(std::uint32_t size) : m_block(size < 4 ? 4 : size, 0) {
    PutSizeWord(m_block.data(), GetSize());
}

CBitimParmsDescr* CBitimParmsDescr::FromBlock(const void* block, std::uint32_t size) {
    if (!block || size < 4 || size > kMaxSize) return nullptr;
    const auto* bytes = static_cast<const std::uint8_t*>(block);
    // The range check above guarantees that these four bytes lie inside the block.
    if (SizeWord(bytes) != size) return nullptr;
    auto* parms = new CBitimParmsDescr(size);
    std::memcpy(parms->GetData(), bytes, size);
    return parms;
}

// The caller owns the copy.
CBitimParmsDescr* CBitimParmsDescr::CreateCopy() const { return new CBitimParmsDescr(*this); }
