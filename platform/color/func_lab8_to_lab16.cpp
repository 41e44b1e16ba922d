/*
 * Evaluates the wrapped 8-bit function at the byte triples around a 16-bit colour and blends the
 * results, in both directions through one routine.
 */
#include "platform/color/func_lab8_to_lab16.h"

#include <cmath>

namespace {

WORD RoundToWord(double v) {
    // The negated test also sends NaN to 0.
    if (!(v > 0.0)) return 0;
    if (v >= 65535.0) return 65535;
    return WORD(std::lround(v));
}

}  // namespace

CFuncLab8ToLab16::CFuncLab8ToLab16(const CFunc_8& function) : CFunc_16(3, 3), m_function(&function) {}

CFuncLab8ToLab16::CFuncLab8ToLab16(std::unique_ptr<CFunc_8> function)
    : CFunc_16(3, 3), m_owned(std::move(function)), m_function(m_owned.get()) {}

BOOL CFuncLab8ToLab16::Trn(const WORD* in, WORD* out) const { return Evaluate(in, out, false); }

BOOL CFuncLab8ToLab16::Inv(const WORD* in, WORD* out) const { return Evaluate(in, out, true); }

BOOL CFuncLab8ToLab16::Evaluate(const WORD* in, WORD* out, bool inverse) const {
    // A function of other channel counts is refused with out untouched.
    if (m_function->GetInputs() != 3 || m_function->GetOutputs() != 3) return FALSE;
    // Byte positions of the Lab16 input: L / 257, a / 256, b / 256.
    const double position[3] = {in[0] / 257.0, in[1] / 256.0, in[2] / 256.0};
    int low[3];
    double fraction[3];
    for (int c = 0; c < 3; ++c) {
        low[c] = int(position[c]);
        // At the top byte there is no upper neighbour: an a of 65535 lies at 255.996 and is taken
        // as 255.
        if (low[c] >= 255) {
            low[c] = 255;
            fraction[c] = 0.0;
        } else {
            // An a of 32832 lies at 128.25, weighting bytes 128 and 129 by 0.75 and 0.25; an
            // identity function gives 32832 back.
            fraction[c] = position[c] - low[c];
        }
    }
    double sum[3] = {0, 0, 0};
    BOOL ok = TRUE;
    for (int corner = 0; corner < 8; ++corner) {
        double weight = 1.0;
        BYTE at[3];
        for (int c = 0; c < 3; ++c) {
            bool up = (corner >> c) & 1;
            weight *= up ? fraction[c] : 1.0 - fraction[c];
            at[c] = BYTE(low[c] + (up ? 1 : 0));
        }
        // Skipping zero weights also drops the corners where low + 1 has wrapped from 256 to 0.
        if (weight == 0.0) continue;
        BYTE result[3];
        ok &= inverse ? m_function->Inv(at, result) : m_function->Trn(at, result);
        for (int c = 0; c < 3; ++c) sum[c] += weight * result[c];
    }
    out[0] = RoundToWord(sum[0] * 257.0);
    out[1] = RoundToWord(sum[1] * 256.0);
    out[2] = RoundToWord(sum[2] * 256.0);
    return ok;
}
