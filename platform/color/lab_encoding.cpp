/*
 * Converts single Lab triples between 8-bit, 16-bit and floating-point form, keeping no state.
 */
#include "platform/color/lab_encoding.h"

#include <algorithm>
#include <cmath>

namespace {

WORD RoundToWord(double v) {
    if (!(v > 0.0)) return 0;  // also NaN
    if (v >= 65535.0) return 65535;
    return static_cast<WORD>(std::lround(v));
}

}  // namespace

void Lab8ToLab16(const BYTE* lab8, WORD* lab16) {
    // 257 takes 255 exactly to 65535, while a shift would stop at 65280.
    lab16[0] = WORD(lab8[0] * 257);
    lab16[1] = WORD(lab8[1] << 8);
    lab16[2] = WORD(lab8[2] << 8);
}

void Lab16ToLab8(const WORD* lab16, BYTE* lab8) {
    lab8[0] = BYTE((unsigned(lab16[0]) * 255 + 32767) / 65535);
    // Rounding can pass the top: (65535 + 128) >> 8 is 256, so it is limited to 255.
    lab8[1] = BYTE(std::min(255u, (unsigned(lab16[1]) + 128) >> 8));
    lab8[2] = BYTE(std::min(255u, (unsigned(lab16[2]) + 128) >> 8));
}

void Lab16ToFloat(const WORD* lab16, double* lab) {
    lab[0] = lab16[0] * 100.0 / 65535.0;
    lab[1] = (lab16[1] - 32768.0) / 256.0;
    lab[2] = (lab16[2] - 32768.0) / 256.0;
}

void FloatToLab16(const double* lab, WORD* lab16) {
    lab16[0] = RoundToWord(lab[0] * 65535.0 / 100.0);
    lab16[1] = RoundToWord(lab[1] * 256.0 + 32768.0);
    lab16[2] = RoundToWord(lab[2] * 256.0 + 32768.0);
}
