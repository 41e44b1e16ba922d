/*
 * Changes Lab16 into three coordinates that share the lightness and differ by a tilt in a and b,
 * and back again. The tilt factor is fixed at construction, either given or derived from a set of
 * points, and Trn and Inv must use the same one to undo each other.
 */
#include "profiler/engine/lab_uvw.h"

#include <algorithm>
#include <cmath>

#include "platform/base/log_trace.h"

namespace {

constexpr double kScale = 8.0 / 9.0;

// Truncated towards zero, clamped; false when clamped.
bool ToWord(double v, WORD& out) {
    const double t = std::trunc(v);
    // Written as a negation so that NaN also ends up as 0 and false.
    if (!(t >= 0.0)) {
        out = 0;
        return false;
    }
    if (t > 65535.0) {
        out = 65535;
        return false;
    }
    out = WORD(t);
    return true;
}

// The factor at which base + factor × slope reaches 63488 or 2047. Base 3640 with slope -1000
// gives (2047 - 3640) / -1000 = 1.593; a zero slope sets no bound of its own.
double Limit(double base, double slope) {
    if (slope > 0) return (63488.0 - base) / slope;
    if (slope < 0) return (2047.0 - base) / slope;
    return CLabUVW::kStartLimit;
}

}  // namespace

CLabUVW::CLabUVW(const WORD* labPoints, size_t count) : CFunc_16(3, 3) {
    double hmax = kStartLimit;
    for (size_t p = 0; p < count; ++p) {
        const WORD* lab = labPoints + 3 * p;
        const double f = double(lab[1]) - 0x8000, g = double(lab[2]) - 0x8000;
        const double h = g * 5.0 / 6.0;
        // For any L the base lies between 3640 and 61893, inside both bounds, so Limit stays
        // positive.
        const double base = std::trunc((double(lab[0]) + 4095.0) * kScale);
        const double slopes[3] = {(6.5 * f + h) * kScale, (-3.5 * f + h) * kScale, (1.5 * f - 7.5 * g) * kScale};
        for (double s : slopes) hmax = std::min(hmax, Limit(base, s));
    }
    MfxLogTrace("CLabUVW: hmax %f\n", hmax);
    if (!(hmax >= kLowestLimit)) {
        MfxLogTrace("Limit unterschritten!\n");
        hmax = kLowestLimit;
    }
    m_hmax = hmax;
    m_reciprocal = 1.0 / (10.0 * hmax);
}

CLabUVW::CLabUVW(double hmax)
    : CFunc_16(3, 3), m_hmax(std::max(hmax, kLowestLimit)), m_reciprocal(1.0 / (10.0 * m_hmax)) {}

BOOL CLabUVW::Trn(const WORD* lab, WORD* uvw) const {
    const double L = lab[0], a = double(lab[1]) - 0x8000, b = double(lab[2]) - 0x8000;
    const double tilt[3] = {6.5 * a + 5.0 / 6.0 * b, -3.5 * a + 5.0 / 6.0 * b, 1.5 * a - 7.5 * b};
    bool ok = true;
    for (int c = 0; c < 3; ++c) ok &= ToWord((L + m_hmax * tilt[c] + 4095.0) * kScale, uvw[c]);
    return ok;
}

BOOL CLabUVW::Inv(const WORD* uvw, WORD* lab) const {
    const double c0 = uvw[0], c1 = uvw[1], c2 = uvw[2];
    // The weights 0.3, 0.6 and 0.1 cancel the tilts of a and b (for a: 1.95 - 2.1 + 0.15 = 0),
    // which leaves L alone.
    const double L = std::trunc((0.1 * c2 + 0.6 * c1 + 0.3 * c0 + 0.5) * 1.125) - 4095.0;
    const double b = (c1 + c0 - 2.0 * c2) * m_reciprocal * 0.675;
    const double a = (c0 - c1) * m_reciprocal * 1.125;
    ToWord(L, lab[0]);
    bool ok = ToWord(a + 0x8000, lab[1]);
    ok &= ToWord(b + 0x8000, lab[2]);
    return ok;
}
