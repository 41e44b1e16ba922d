// CBitimParmsDescr: the import options of one bitmap. They are a block of bytes that starts with its own
// size as a 32-bit word; the host hands the block to the importer as it is and keeps it in job files as it
// is. Options of a particular importer derive from this class and lay their fields out in the block.
#pragma once

#include <cstdint>
#include <vector>

class CBitimParmsDescr {
public:
    // Largest block the host takes from a job file.
    static constexpr std::uint32_t kMaxSize = 1u << 20;

    // A zero-filled block of `size` bytes (at least the size word) with its size word set.
    explicit CBitimParmsDescr(std::uint32_t size);
    virtual ~CBitimParmsDescr() = default;

    // A block read from elsewhere: null unless its size word is at least 4, at most kMaxSize and equal
    // to `size`.
    static CBitimParmsDescr* FromBlock(const void* block, std::uint32_t size);
    virtual CBitimParmsDescr* CreateCopy() const;

    std::uint32_t GetSize() const { return static_cast<std::uint32_t>(m_block.size()); }
    const std::uint8_t* GetData() const { return m_block.data(); }
    std::uint8_t* GetData() { return m_block.data(); }

protected:
    CBitimParmsDescr(const CBitimParmsDescr&) = default;
    CBitimParmsDescr& operator=(const CBitimParmsDescr&) = default;

private:
    std::vector<std::uint8_t> m_block;
};
