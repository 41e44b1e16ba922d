/*
 * Converts 16-bit Lab to white-relative XYZ and that to the ICC scale, with an inverse for each.
 * Every component goes through ToWord, which rounds and reports clamping.
 */
#include "platform/color/lab_xyz16.h"

#include <cmath>

#include "platform/color/lab_encoding.h"

namespace {

constexpr double kD50[3] = {0.9642, 1.0, 0.8249};
constexpr double kEpsilon = 216.0 / 24389.0;  // (6/29)^3
constexpr double kKappa = 24389.0 / 27.0;

double LabF(double t) { return t > kEpsilon ? std::cbrt(t) : (kKappa * t + 16.0) / 116.0; }

double LabFInverse(double f) {
    double cube = f * f * f;
    return cube > kEpsilon ? cube : (116.0 * f - 16.0) / kKappa;
}

// Rounds into 0..65535; false when the value had to be clamped.
bool ToWord(double v, WORD& out) {
    // The negated comparison also catches NaN, which becomes 0 and counts as clamped.
    if (!(v >= -0.5)) {
        out = 0;
        return false;
    }
    if (v >= 65535.5) {
        out = 65535;
        return false;
    }
    long r = std::lround(v);
    // lround turns -0.5 into -1, which is still within the accepted range, so it is raised to 0
    // here.
    out = static_cast<WORD>(r < 0 ? 0 : r);
    return true;
}

}  // namespace

BOOL CLabXYZ16::Trn(const WORD* lab, WORD* xyz) const {
    double v[3];
    Lab16ToFloat(lab, v);
    double fy = (v[0] + 16.0) / 116.0;
    double f[3] = {fy + v[1] / 500.0, fy, fy - v[2] / 200.0};
    bool ok = true;
    // The &= form keeps the loop going after a clamp, so all three components are written even
    // when the result is 0.
    for (int c = 0; c < 3; ++c) ok &= ToWord(LabFInverse(f[c]) * 65535.0, xyz[c]);
    return ok;
}

BOOL CLabXYZ16::Inv(const WORD* xyz, WORD* lab) const {
    double f[3];
    for (int c = 0; c < 3; ++c) f[c] = LabF(xyz[c] / 65535.0);
    double L = 116.0 * f[1] - 16.0;
    double a = 500.0 * (f[0] - f[1]);
    double b = 200.0 * (f[1] - f[2]);
    bool ok = ToWord(L * 65535.0 / 100.0, lab[0]);
    ok &= ToWord(a * 256.0 + 32768.0, lab[1]);
    ok &= ToWord(b * 256.0 + 32768.0, lab[2]);
    return ok;
}

BOOL CXYZRelToIcc::Trn(const WORD* xyz16, WORD* icc) const {
    bool ok = true;
    // The white's X of 65535 becomes 0.9642 × 32768, rounded to 31595.
    for (int c = 0; c < 3; ++c) ok &= ToWord(xyz16[c] * kD50[c] * 32768.0 / 65535.0, icc[c]);
    return ok;
}

BOOL CXYZRelToIcc::Inv(const WORD* icc, WORD* xyz16) const {
    bool ok = true;
    for (int c = 0; c < 3; ++c) ok &= ToWord(icc[c] * 65535.0 / (kD50[c] * 32768.0), xyz16[c]);
    return ok;
}
