// In-place conversion between host order and big-endian for the ICC code; on a big-endian host every
// conversion is the identity. Pointers need not be aligned.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

namespace icc_byte_order {

inline void Swap32(void* at) {
    if constexpr (std::endian::native == std::endian::little) {
        uint32_t v;
        std::memcpy(&v, at, 4);
        v = __builtin_bswap32(v);
        std::memcpy(at, &v, 4);
    }
}

inline void Swap16(void* at) {
    if constexpr (std::endian::native == std::endian::little) {
        uint16_t v;
        std::memcpy(&v, at, 2);
        v = __builtin_bswap16(v);
        std::memcpy(at, &v, 2);
    }
}

inline uint32_t LoadHost32(const void* at) {
    uint32_t v;
    std::memcpy(&v, at, 4);
    return v;
}

inline uint32_t LoadBig32(const void* at) {
    uint32_t v = LoadHost32(at);
    if constexpr (std::endian::native == std::endian::little) v = __builtin_bswap32(v);
    return v;
}

inline uint16_t LoadBig16(const void* at) {
    uint16_t v;
    std::memcpy(&v, at, 2);
    if constexpr (std::endian::native == std::endian::little) v = __builtin_bswap16(v);
    return v;
}

}  // namespace icc_byte_order
