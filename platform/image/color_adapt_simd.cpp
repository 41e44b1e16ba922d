// AVX2 table lookups of the colour adaptation's rows.
//
// A byte shuffle looks up 16 entries. For a 256-entry table, step k (0..7) shuffles with the index
// x + 16 (7 - k), saturated at 255: its top bit is clear, and the entry taken, exactly when x's high
// nibble is at most k, so a byte with high nibble h < 8 collects the shuffle-form pieces h..7, whose XOR
// is the table piece h. Bytes of 128 and above take steps 8..15 the same way on x - 128.
#include "platform/image/color_adapt_simd.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define COLOR_ADAPT_AVX2 1
#endif

namespace color_adapt_simd {

void BuildShuffleForm(const BYTE* table, BYTE* form) {
    for (int k = 0; k < 16; ++k)
        for (int i = 0; i < 16; ++i) {
            const bool last = k == 7 || k == 15;
            form[16 * k + i] = BYTE(table[16 * k + i] ^ (last ? 0 : table[16 * (k + 1) + i]));
        }
}

#ifndef COLOR_ADAPT_AVX2

bool Available() { return false; }
std::size_t Map3(const BYTE* const*, const BYTE*, BYTE*, std::size_t) { return 0; }
std::size_t Map4(const BYTE* const*, const BYTE*, BYTE*, std::size_t) { return 0; }

#else

bool Available() {
    static const bool available = __builtin_cpu_supports("avx2");
    return available;
}

namespace {

// Split masks of three-byte pixels: plane p takes from source vector s of a 48-byte group, and the
// inverse masks that put the planes back. 0x80 leaves a byte zero.
struct Masks3 {
    BYTE split[3][3][16];  // [plane][source]
    BYTE join[3][3][16];   // [output][plane]
};

const Masks3& Masks() {
    static const Masks3 masks = [] {
        Masks3 m{};
        for (int p = 0; p < 3; ++p)
            for (int s = 0; s < 3; ++s)
                for (int i = 0; i < 16; ++i) {
                    const int from = 3 * i + p;
                    m.split[p][s][i] = BYTE(from / 16 == s ? from % 16 : 0x80);
                    const int at = 16 * s + i;
                    m.join[s][p][i] = BYTE(at % 3 == p ? at / 3 : 0x80);
                }
        return m;
    }();
    return masks;
}

__attribute__((target("avx2"))) inline __m256i Piece(const BYTE* form, int k) {
    return _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(form + 16 * k)));
}

__attribute__((target("avx2"))) inline __m256i Lookup(const BYTE* form, __m256i x) {
    const __m256i step = _mm256_set1_epi8(16);
    __m256i r = _mm256_setzero_si256();
    __m256i index = x;
    for (int k = 7; k >= 0; --k) {
        r = _mm256_xor_si256(r, _mm256_shuffle_epi8(Piece(form, k), index));
        index = _mm256_adds_epu8(index, step);
    }
    index = _mm256_xor_si256(x, _mm256_set1_epi8(char(0x80)));
    for (int k = 15; k >= 8; --k) {
        r = _mm256_xor_si256(r, _mm256_shuffle_epi8(Piece(form, k), index));
        index = _mm256_adds_epu8(index, step);
    }
    return r;
}

__attribute__((target("avx2"))) inline __m256i Load2(const BYTE* low, const BYTE* high) {
    return _mm256_inserti128_si256(
        _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(low))),
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(high)), 1);
}

__attribute__((target("avx2"))) inline void Store2(BYTE* low, BYTE* high, __m256i v) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(low), _mm256_castsi256_si128(v));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(high), _mm256_extracti128_si256(v, 1));
}

// Four rows of four 4-byte groups per half, transposed; its own inverse.
__attribute__((target("avx2"))) inline void Transpose(__m256i& a, __m256i& b, __m256i& c, __m256i& d) {
    const __m256i t0 = _mm256_unpacklo_epi32(a, b), t1 = _mm256_unpackhi_epi32(a, b);
    const __m256i t2 = _mm256_unpacklo_epi32(c, d), t3 = _mm256_unpackhi_epi32(c, d);
    a = _mm256_unpacklo_epi64(t0, t2);
    b = _mm256_unpackhi_epi64(t0, t2);
    c = _mm256_unpacklo_epi64(t1, t3);
    d = _mm256_unpackhi_epi64(t1, t3);
}

__attribute__((target("avx2"))) inline __m256i Mask(const BYTE* bytes) {
    return _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes)));
}

}  // namespace

// 32 pixels a pass: two groups of 16 (48 bytes), one in each half of the registers.
__attribute__((target("avx2"))) std::size_t Map3(const BYTE* const forms[3], const BYTE* in, BYTE* out,
                                                 std::size_t count) {
    const Masks3& m = Masks();
    std::size_t done = 0;
    for (; done + 32 <= count; done += 32, in += 96, out += 96) {
        __m256i v[3], plane[3];
        for (int s = 0; s < 3; ++s) v[s] = Load2(in + 16 * s, in + 48 + 16 * s);
        for (int p = 0; p < 3; ++p) {
            __m256i x = _mm256_shuffle_epi8(v[0], Mask(m.split[p][0]));
            x = _mm256_or_si256(x, _mm256_shuffle_epi8(v[1], Mask(m.split[p][1])));
            x = _mm256_or_si256(x, _mm256_shuffle_epi8(v[2], Mask(m.split[p][2])));
            plane[p] = Lookup(forms[p], x);
        }
        for (int s = 0; s < 3; ++s) {
            __m256i y = _mm256_shuffle_epi8(plane[0], Mask(m.join[s][0]));
            y = _mm256_or_si256(y, _mm256_shuffle_epi8(plane[1], Mask(m.join[s][1])));
            y = _mm256_or_si256(y, _mm256_shuffle_epi8(plane[2], Mask(m.join[s][2])));
            Store2(out + 16 * s, out + 48 + 16 * s, y);
        }
    }
    return done;
}

// 32 pixels a pass in four registers: bytes sorted by channel inside each 16-byte half, then the
// halves' 4-byte groups transposed, so that each register holds one channel; back the same way.
__attribute__((target("avx2"))) std::size_t Map4(const BYTE* const forms[4], const BYTE* in, BYTE* out,
                                                 std::size_t count) {
    const __m256i sort = _mm256_setr_epi8(0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15, 0, 4, 8, 12, 1,
                                          5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15);
    std::size_t done = 0;
    for (; done + 32 <= count; done += 32, in += 128, out += 128) {
        __m256i v[4];
        for (int s = 0; s < 4; ++s)
            v[s] = _mm256_shuffle_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + 32 * s)), sort);
        Transpose(v[0], v[1], v[2], v[3]);
        for (int c = 0; c < 4; ++c) v[c] = Lookup(forms[c], v[c]);
        Transpose(v[0], v[1], v[2], v[3]);
        for (int s = 0; s < 4; ++s)
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 32 * s), _mm256_shuffle_epi8(v[s], sort));
    }
    return done;
}

#endif

}  // namespace color_adapt_simd
