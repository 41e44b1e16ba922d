/*
 * Turns a row of ink samples into 1-bit dots, either by error diffusion or by a repeating
 * threshold matrix. Both ways clamp the sample and set or clear single bits, so bits outside the
 * given columns keep their values. Error diffusion needs Reset first and then the rows in order,
 * because each row leaves its error for the next; the ordered way keeps no state.
 */
#include "plugins/dither/halftone.h"

#include <algorithm>

namespace {

constexpr int kFull = 4095;

void Put(std::uint8_t* bits, int column, bool dot) {
    const std::uint8_t mask = static_cast<std::uint8_t>(0x80 >> (column & 7));
    if (dot)
        bits[column >> 3] |= mask;
    else
        bits[column >> 3] &= static_cast<std::uint8_t>(~mask);
}

int Sample(const std::uint16_t* contone, int devicePixel, int scale) {
    return std::min<int>(contone[devicePixel / scale], kFull);
}

}  // namespace

void ErrorDiffusion::Reset(int devicePixels) {
    m_pixels = std::max(devicePixels, 0);
    m_current.assign(static_cast<size_t>(m_pixels) + 2, 0);
    m_next.assign(static_cast<size_t>(m_pixels) + 2, 0);
}

void ErrorDiffusion::Row(const std::uint16_t* contone, int scale, std::uint8_t* bits, int firstDevice, int deviceRow) {
    const bool leftToRight = (deviceRow & 1) == 0;
    const int step = leftToRight ? 1 : -1;
    std::fill(m_next.begin(), m_next.end(), 0);
    for (int n = 0; n < m_pixels; ++n) {
        const int x = leftToRight ? n : m_pixels - 1 - n;
        // The shift by one lets the neighbours of the first and last pixel fall into the spare
        // cells.
        const int at = x + 1;
        const int value = Sample(contone, x, scale) + m_current[at] / 16;
        const bool dot = value >= (kFull + 1) / 2;
        const int error = value - (dot ? kFull : 0);
        // Errors are stored times 16 and divided when read: a sample of 1000 without carried error
        // gives no dot, and the next pixel gains 7000 / 16 = 437.
        m_current[at + step] += error * 7;
        m_next[at - step] += error * 3;
        m_next[at] += error * 5;
        m_next[at + step] += error * 1;
        Put(bits, firstDevice + x, dot);
    }
    m_current.swap(m_next);
}

void OrderedRow(const std::uint16_t* contone, int scale, int devicePixels, std::uint8_t* bits, int firstDevice,
                int deviceRow) {
    static const int kBayer[8][8] = {
        {0, 32, 8, 40, 2, 34, 10, 42},  {48, 16, 56, 24, 50, 18, 58, 26}, {12, 44, 4, 36, 14, 46, 6, 38},
        {60, 28, 52, 20, 62, 30, 54, 22}, {3, 35, 11, 43, 1, 33, 9, 41},  {51, 19, 59, 27, 49, 17, 57, 25},
        {15, 47, 7, 39, 13, 45, 5, 37},  {63, 31, 55, 23, 61, 29, 53, 21}};
    const int* line = kBayer[deviceRow & 7];
    for (int x = 0; x < devicePixels; ++x) {
        // The matrix follows the absolute column, so the pattern stays aligned whatever
        // firstDevice is.
        const int column = firstDevice + x;
        // A dot where value / 4095 exceeds (b + 0.5) / 64.
        Put(bits, column, Sample(contone, x, scale) * 128 > (2 * line[column & 7] + 1) * kFull);
    }
}
