/*
 * Converts each Lab channel on its own by linear interpolation in a 256-byte table, forward or
 * inverse, scaling between 16-bit values and byte positions.
 */
#include "profiler/engine/lab_input_func.h"

#include <algorithm>
#include <cmath>

namespace {

double Interpolate(const BYTE* table, double position) {
    position = std::clamp(position, 0.0, 255.0);
    // Capped at 254 so that low + 1 stays inside the table: position 255 gives low 254 and
    // fraction 1, which is exactly table[255].
    const int low = std::min(int(position), 254);
    const double fraction = position - low;
    return table[low] + (table[low + 1] - table[low]) * fraction;
}

WORD Round(double v) { return WORD(std::clamp(std::lround(v), 0L, 65535L)); }

constexpr double kLabUnit[3] = {257.0, 256.0, 256.0};

}  // namespace

CLabInputFunc::CLabInputFunc(const BYTE* tables) : CFunc_16(3, 3), m_tables(3, tables) {}

BOOL CLabInputFunc::Trn(const WORD* lab, WORD* grid) const {
    for (int c = 0; c < 3; ++c) grid[c] = Round(Interpolate(m_tables.GetTable(c), lab[c] / kLabUnit[c]) * 257.0);
    return TRUE;
}

BOOL CLabInputFunc::Inv(const WORD* grid, WORD* lab) const {
    for (int c = 0; c < 3; ++c)
        lab[c] = Round(Interpolate(m_tables.GetInverseTable(c), grid[c] / 257.0) * kLabUnit[c]);
    return TRUE;
}
