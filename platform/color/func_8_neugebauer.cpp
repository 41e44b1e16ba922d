/*
 * Mixes eight stored corner colours in exact integers and rounds once at the end.
 */
#include "platform/color/func_8_neugebauer.h"

#include <cstdint>
#include <cstring>

CFunc_8Neugebauer::CFunc_8Neugebauer(const BYTE* corners) : CFunc_8(4, 3) {
    std::memcpy(m_corners, corners, sizeof m_corners);
}

BOOL CFunc_8Neugebauer::Trn(const BYTE* cmyk, BYTE* rgb) const {
    // Weights in 255ths per ink; their product is in 255^3ths, the black factor adds one more 255.
    const uint64_t full = 255ull * 255 * 255 * 255;
    uint64_t sum[3] = {0, 0, 0};
    for (int corner = 0; corner < 8; ++corner) {
        const int ci = (corner >> 2) & 1, mi = (corner >> 1) & 1, yi = corner & 1;
        // The eight weights add up to 255^3: full cyan alone gives corner 4 all of it and the
        // other corners 0.
        const uint64_t w = uint64_t(ci ? cmyk[0] : 255 - cmyk[0]) * (mi ? cmyk[1] : 255 - cmyk[1]) *
                           (yi ? cmyk[2] : 255 - cmyk[2]);
        if (w == 0) continue;
        const BYTE* colour = m_corners + corner * 3;
        for (int c = 0; c < 3; ++c) sum[c] += w * colour[c];
    }
    const uint64_t black = 255 - cmyk[3];
    // The product is at most 255^5, about 1.1e12, so 64 bits suffice; adding half the divisor
    // rounds to nearest.
    for (int c = 0; c < 3; ++c) rgb[c] = BYTE((sum[c] * black + full / 2) / full);
    return TRUE;
}
