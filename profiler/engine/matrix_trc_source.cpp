/*
 * Computes the grid points and curves of monitor profiles from primaries, gammas and an optional
 * white. The base constructor builds the matrix, one primary per row, and the curves; the forward
 * source combines the rows by the device values, and CMonitorB2ASource inverts the finished matrix
 * to go from XYZ back to device values. CLabOutputSource wraps another source and turns its XYZ
 * words into Lab bytes.
 */
#include "profiler/engine/matrix_trc_source.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

WORD ClampToWord(double v) {
    // The negated test sends NaN to 0 as well; values in range are truncated, not rounded.
    if (!(v > 0.0)) return 0;
    if (v >= 65535.0) return 65535;
    return WORD(v);
}

}  // namespace

CMatrixTrcSource::CMatrixTrcSource(int gridPoints, const LOGCOLORSPACE& colorSpace, const CIEXYZ* white)
    : CGridLutSource(3, gridPoints), m_colorSpace(colorSpace), m_white(white) {
    const CIEXYZTRIPLE& e = m_colorSpace.lcsEndpoints;
    const CIEXYZ* primaries[3] = {&e.ciexyzRed, &e.ciexyzGreen, &e.ciexyzBlue};
    m_xSum = e.ciexyzRed.ciexyzX + e.ciexyzGreen.ciexyzX + e.ciexyzBlue.ciexyzX;
    m_ySum = e.ciexyzRed.ciexyzY + e.ciexyzGreen.ciexyzY + e.ciexyzBlue.ciexyzY;
    m_zSum = e.ciexyzRed.ciexyzZ + e.ciexyzGreen.ciexyzZ + e.ciexyzBlue.ciexyzZ;

    DWORD* gammas[3] = {&m_colorSpace.lcsGammaRed, &m_colorSpace.lcsGammaGreen, &m_colorSpace.lcsGammaBlue};
    for (DWORD* g : gammas)
        if (*g == 0) *g = 0x10000;

    double scale[3] = {1.0, 1.0, 1.0};
    if (white) {
        const LONG sums[3] = {m_xSum, m_ySum, m_zSum};
        const LONG whites[3] = {white->ciexyzX, white->ciexyzY, white->ciexyzZ};
        for (int c = 0; c < 3; ++c) {
            // No factor can bring a zero sum to the white, so the source becomes invalid; the
            // factor stays 1.0 and the division is skipped.
            if (sums[c] == 0) {
                Invalidate();
                continue;
            }
            // Scales a whole XYZ column so that the three primaries add up to the white: sum 50000
            // and white 60000 give 1.2.
            scale[c] = double(whites[c]) / double(sums[c]);
        }
    }
    for (int p = 0; p < 3; ++p) {
        m_matrix(p, 0) = primaries[p]->ciexyzX * scale[0] / 65536.0;
        m_matrix(p, 1) = primaries[p]->ciexyzY * scale[1] / 65536.0;
        m_matrix(p, 2) = primaries[p]->ciexyzZ * scale[2] / 65536.0;
    }
    for (int c = 0; c < 3; ++c) {
        const double gamma = *gammas[c] / 65536.0;
        // Rounded to the nearest word: with gamma 2.0, index 51 is 0.2, squared 0.04, and gives
        // 2621.
        for (int i = 0; i < 256; ++i) m_curves[c][i] = WORD(std::floor(std::pow(i / 255.0, gamma) * 65535.0 + 0.5));
    }
}

void CMatrixTrcSource::Evaluate(const WORD* in, WORD* out) const {
    const double v[3] = {in[0] / 65535.0, in[1] / 65535.0, in[2] / 65535.0};
    double xyz[3];
    m_matrix.CombineRows(v, xyz);
    // XYZ 1.0 is stored as 32768, so values just below 2.0 still fit; CMonitorB2ASource::Evaluate
    // divides by the same 32768.
    for (int c = 0; c < 3; ++c) out[c] = ClampToWord(xyz[c] * 32768.0);
}

bool CMatrixTrcSource::GridPoint16(uint32_t gridIndex, WORD* out) {
    WORD rgb[3];
    CGridLutSource::GridCoords16(gridIndex, rgb);
    Evaluate(rgb, out);
    return true;
}

unsigned CMonitorA2BSource::InputValue(int index, int channel) const {
    if (channel < 0 || channel > 2 || index < 0 || index > 255) return 0;
    return m_curves[channel][index];
}

CMonitorB2ASource::CMonitorB2ASource(int gridPoints, const LOGCOLORSPACE& colorSpace, const CIEXYZ* white)
    : CMatrixTrcSource(gridPoints, colorSpace, white) {
    // XYZ = Mᵀ × rgb, so rgb = (M⁻¹)ᵀ × XYZ: the rows of M⁻¹ combined by the XYZ components.
    if (!m_matrix.Invert(&m_inverse)) Invalidate();
}

void CMonitorB2ASource::Evaluate(const WORD* in, WORD* out) const {
    const double v[3] = {in[0] / 32768.0, in[1] / 32768.0, in[2] / 32768.0};
    double rgb[3];
    m_inverse.CombineRows(v, rgb);
    // Leaves room for device values outside 0..1: -1 maps to 0, 0 to 21845, 1 to 43690 and 2 to
    // 65535.
    for (int c = 0; c < 3; ++c) out[c] = ClampToWord((rgb[c] + 1.0) * 21845.0);
}

bool CMonitorB2ASource::GridPoint16(uint32_t gridIndex, WORD* out) {
    WORD xyz[3];
    CGridLutSource::GridCoords16(gridIndex, xyz);
    Evaluate(xyz, out);
    return true;
}

CLabOutputSource::CLabOutputSource(CLutSource& wrapped)
    : CGridLutSource(3, wrapped.GetGridPoints()), m_wrapped(wrapped), m_lab(std::make_unique<CLabXYZ16>()) {}

unsigned CLabOutputSource::InputValue(int index, int channel) const {
    // The wrapped source has to answer 16-bit input values, as CMonitorA2BSource does; plain byte
    // values of 0..255 would all become 0 here.
    return (m_wrapped.InputValue(index, channel) >> 8) & 0xFF;
}

bool CLabOutputSource::GridPoint8(uint32_t gridIndex, BYTE* out) {
    WORD xyz[3];
    // A stop from the wrapped source is passed on before out is written.
    if (!m_wrapped.GridPoint16(gridIndex, xyz)) return false;
    static constexpr double kToD50[3] = {2.074226801931005, 1.9999695, 2.4244993119431144};
    WORD scaled[3], lab[3];
    // Stretches the 32768-based XYZ to the full word range, so a Y of 32768 becomes 65535;
    // anything larger is clamped.
    for (int c = 0; c < 3; ++c) scaled[c] = ClampToWord(xyz[c] * kToD50[c]);
    m_lab->Inv(scaled, lab);
    for (int c = 0; c < 3; ++c) out[c] = BYTE(lab[c] >> 8);
    return true;
}
