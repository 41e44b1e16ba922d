/*
 * Converts between what the dialogs edit, chromaticities and slider positions, and the XYZ
 * matrices and fixed-point records made from them. On the way out, ComputeMatrix scales the
 * primaries to the white, AdaptToWhite moves them to D50, and BuildColorSpace rounds them into the
 * record. LoadColorSpaceValues goes the opposite way, and ToggleD50 chains both to express the
 * same colours under another white. The preview functions combine the adapted matrix with that of
 * a profile. Primaries are matrix rows throughout, so products read from left to right, starting
 * with the RGB row.
 */
#include "profiler/app/primaries_math.h"

#include <cmath>
#include <limits>

#include "platform/ui/win_messages.h"

namespace {

// Each row gives one cone response from XYZ and sums to about 1, so X = Y = Z = 1 gives nearly
// equal responses.
CMatrix3 HuntPointerEstevez() {
    CMatrix3 h;
    const double rows[3][3] = {{0.38971, 0.68898, -0.07868}, {-0.22981, 1.18340, 0.04641}, {0.0, 0.0, 1.0}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) h(r, c) = rows[r][c];
    return h;
}

bool IsFinite(const CMatrix3& m) {
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            if (!std::isfinite(m(r, c))) return false;
    return true;
}

// The matrix whose rows are the xyz (z = 1 - x - y) of red, green and blue.
CMatrix3 ChromaticityRows(const double* xy) {
    CMatrix3 m;
    for (int p = 0; p < 3; ++p) {
        m(p, 0) = xy[2 * p];
        m(p, 1) = xy[2 * p + 1];
        m(p, 2) = 1.0 - xy[2 * p] - xy[2 * p + 1];
    }
    return m;
}

void Chromaticity(const double xyz[3], double* x, double* y) {
    // Black or non-finite input has no chromaticity and gives (0, 0) instead of a division by
    // zero. For D50 the sum is 2.7891, which gives x = 0.3457 and y = 0.3585.
    const double sum = xyz[0] + xyz[1] + xyz[2];
    if (sum == 0.0 || !std::isfinite(sum)) {
        *x = *y = 0.0;
        return;
    }
    *x = xyz[0] / sum;
    *y = xyz[1] / sum;
}

void WhiteOf(const CIEXYZ& white, double out[3]) {
    out[0] = white.ciexyzX / 65536.0;
    out[1] = white.ciexyzY / 65536.0;
    out[2] = white.ciexyzZ / 65536.0;
}

CIEXYZ FixedWhite(const double w[3]) { return {ToFixed16(w[0]), ToFixed16(w[1]), ToFixed16(w[2])}; }

// The weights S of the primaries whose sum is the white (Sᵀ × rows = white): false when the rows are
// singular or a weight is (nearly) 0, a white on an edge of the triangle that leaves a primary no colour.
bool SolveScales(const CPrimariesValues& values, double s[3]) {
    const double xw = values.xy[PRIM_WHITE_X], yw = values.xy[PRIM_WHITE_X + 1];
    // The white's XYZ scaled to Y = 1; 0.328, 0.337 becomes about 0.9733, 1, 0.9941. This divides
    // by y, so callers must have made sure that y > 0.
    const double white[3] = {xw / yw, 1.0, (1.0 - xw - yw) / yw};
    CMatrix3 inverse;
    if (!ChromaticityRows(values.xy).Invert(&inverse)) return false;
    inverse.CombineRows(white, s);
    // The limit is relative to the sum of the weights, so it does not depend on their scale. Only
    // the size is tested: a white outside the triangle gives a negative weight and still passes.
    const double total = std::fabs(s[0]) + std::fabs(s[1]) + std::fabs(s[2]);
    for (int p = 0; p < 3; ++p)
        if (!std::isfinite(s[p]) || !(std::fabs(s[p]) > 1e-9 * total)) return false;
    return true;
}

}  // namespace

LONG ToFixed16(double v) {
    // 0.9642 × 65536 is 63189.8 and becomes 63190, the X of kD50Fixed. The limits are tested while
    // the value is still a double, since converting one that does not fit a LONG is undefined.
    // Infinity gives 0, not a limit.
    const double f = std::floor(v * 65536.0 + 0.5);
    if (!std::isfinite(f)) return 0;
    if (f >= double(std::numeric_limits<LONG>::max())) return std::numeric_limits<LONG>::max();
    if (f <= double(std::numeric_limits<LONG>::min())) return std::numeric_limits<LONG>::min();
    return LONG(f);
}

double GammaOfPosition(int position) { return std::pow(5.0, position / 10000.0); }

int PositionOfGamma(double gamma) {
    // Written as a negation so that NaN is caught too, before the logarithm.
    if (!(gamma > 0.0)) return -kGammaPositionMax;
    // A gamma of 2.2 gives 10000 × 0.78846 / 1.60944 = 4898.96, hence position 4899. The limits
    // below are again applied before the conversion to int.
    const double p = std::floor(10000.0 * std::log(gamma) / std::log(5.0) + 0.5);
    if (!(p > -kGammaPositionMax)) return -kGammaPositionMax;
    if (!(p < kGammaPositionMax)) return kGammaPositionMax;
    return int(p);
}

// The ends are 5^-1 and 5^1, exactly the positions -10000 and 10000, so an accepted gamma is not
// cut off by the slider's range.
bool IsGammaInRange(double gamma) { return gamma >= 0.2 && gamma <= 5.0; }

bool ScrollGammaPosition(int position, unsigned code, int thumbPos, int* result) {
    int next;
    // Each step starts from the given position and is limited afterwards: a line right from 9900
    // makes 10100 and ends at 10000.
    switch (code) {
    case SB_LINELEFT: next = position - 200; break;
    case SB_LINERIGHT: next = position + 200; break;
    case SB_PAGELEFT: next = position - 2000; break;
    case SB_PAGERIGHT: next = position + 2000; break;
    case SB_THUMBTRACK: next = thumbPos; break;
    default: return false;
    }
    *result = next < -kGammaPositionMax ? -kGammaPositionMax : next > kGammaPositionMax ? kGammaPositionMax : next;
    return true;
}

int ToDiagram(double v) {
    const double t = std::trunc(1000.0 * v);
    // The bound keeps the conversion within int; a number too large to draw is put at 0. An
    // ordinary 0.3217 gives 321.
    if (!std::isfinite(t) || std::fabs(t) > 1e9) return 0;
    return int(t);
}

double FromDiagram(int v) { return v * 0.001; }

bool ArePrimariesValid(const CPrimariesValues& values) {
    // All four points, the white included, are checked before SolveScales, which divides by the
    // white's y.
    for (int p = 0; p < 4; ++p) {
        const double x = values.xy[2 * p], y = values.xy[2 * p + 1];
        if (!std::isfinite(x) || !std::isfinite(y) || !(y > 0.0) || !(x >= 0.0) || !(x + y <= 1.0)) return false;
    }
    double scales[3];
    return SolveScales(values, scales);
}

bool ComputeMatrix(const CPrimariesValues& values, CMatrix3* primaries, double gammas[3]) {
    double s[3];
    if (!ArePrimariesValid(values) || !SolveScales(values, s)) return false;
    const CMatrix3 rows = ChromaticityRows(values.xy);
    CMatrix3 m;
    for (int p = 0; p < 3; ++p) {
        // The weight times y is the luminance of the primary; X and Z follow from the ratios x / y
        // and z / y. A weight of 0.5 with x = 0.6, y = 0.3 gives Y = 0.15, X = 0.3 and Z = 0.05.
        const double Y = s[p] * rows(p, 1);
        m(p, 0) = Y * rows(p, 0) / rows(p, 1);
        m(p, 1) = Y;
        m(p, 2) = Y * rows(p, 2) / rows(p, 1);
    }
    if (!IsFinite(m)) return false;
    *primaries = m;
    for (int c = 0; c < 3; ++c) gammas[c] = GammaOfPosition(values.positions[c]);
    return true;
}

bool AdaptToWhite(CMatrix3* primaries, const double* targetWhite, double* sourceWhite) {
    const CMatrix3 h = HuntPointerEstevez();
    CMatrix3 hInverse;
    if (!h.Invert(&hInverse)) return false;
    // The source white is not passed in: it is the sum of the three rows, what the device shows
    // with all channels full.
    double ws[3] = {0.0, 0.0, 0.0};
    for (int p = 0; p < 3; ++p)
        for (int c = 0; c < 3; ++c) ws[c] += (*primaries)(p, c);
    const double* wt = targetWhite ? targetWhite : kD50;
    double hs[3], ht[3];
    h.Apply(ws, hs);
    h.Apply(wt, ht);
    // Only the diagonal is filled in below, so this relies on a new CMatrix3 being zero elsewhere.
    CMatrix3 d;
    for (int c = 0; c < 3; ++c) {
        if (hs[c] == 0.0 || ht[c] == 0.0) return false;
        d(c, c) = ht[c] / hs[c];
    }
    // Applied to an XYZ column, this works from right to left: to cone responses, scaled by target
    // over source, and back to XYZ. The adapted rows therefore add up to the target white.
    const CMatrix3 adapt = hInverse * d * h;
    CMatrix3 result;
    for (int p = 0; p < 3; ++p) {
        const double xyz[3] = {(*primaries)(p, 0), (*primaries)(p, 1), (*primaries)(p, 2)};
        double out[3];
        adapt.Apply(xyz, out);
        for (int c = 0; c < 3; ++c) result(p, c) = out[c];
    }
    // The result is checked before it replaces the input, so a caller that ignores a failure still
    // has its original matrix.
    if (!IsFinite(result)) return false;
    *primaries = result;
    if (sourceWhite)
        for (int c = 0; c < 3; ++c) sourceWhite[c] = ws[c];
    return true;
}

bool BuildColorSpace(const CPrimariesValues& values, LOGCOLORSPACE* record, CIEXYZ* white) {
    CMatrix3 m;
    double gammas[3], ws[3];
    // Null selects D50 as the target. ws receives the sum from before the adaptation, which is the
    // white of the device itself.
    if (!ComputeMatrix(values, &m, gammas) || !AdaptToWhite(&m, nullptr, ws)) return false;
    CIEXYZ* endpoints[3] = {&record->lcsEndpoints.ciexyzRed, &record->lcsEndpoints.ciexyzGreen,
                            &record->lcsEndpoints.ciexyzBlue};
    for (int p = 0; p < 3; ++p) *endpoints[p] = {ToFixed16(m(p, 0)), ToFixed16(m(p, 1)), ToFixed16(m(p, 2))};
    record->lcsGammaRed = DWORD(ToFixed16(gammas[0]));
    record->lcsGammaGreen = DWORD(ToFixed16(gammas[1]));
    record->lcsGammaBlue = DWORD(ToFixed16(gammas[2]));
    *white = FixedWhite(ws);
    return true;
}

void LoadColorSpaceValues(const LOGCOLORSPACE& record, const CIEXYZ& white, CPrimariesValues* values) {
    const CIEXYZ* endpoints[3] = {&record.lcsEndpoints.ciexyzRed, &record.lcsEndpoints.ciexyzGreen,
                                  &record.lcsEndpoints.ciexyzBlue};
    CMatrix3 m;
    for (int p = 0; p < 3; ++p) {
        m(p, 0) = endpoints[p]->ciexyzX / 65536.0;
        m(p, 1) = endpoints[p]->ciexyzY / 65536.0;
        m(p, 2) = endpoints[p]->ciexyzZ / 65536.0;
    }
    double target[3];
    WhiteOf(white, target);
    // The result is ignored on purpose: on failure m is unchanged and its chromaticities are taken
    // as they stand. On success the rows sum to the target, so the white computed below is that of
    // the argument.
    AdaptToWhite(&m, target);
    double sum[3] = {0.0, 0.0, 0.0};
    for (int p = 0; p < 3; ++p) {
        const double xyz[3] = {m(p, 0), m(p, 1), m(p, 2)};
        Chromaticity(xyz, &values->xy[2 * p], &values->xy[2 * p + 1]);
        for (int c = 0; c < 3; ++c) sum[c] += xyz[c];
    }
    Chromaticity(sum, &values->xy[PRIM_WHITE_X], &values->xy[PRIM_WHITE_X + 1]);
    const DWORD gammas[3] = {record.lcsGammaRed, record.lcsGammaGreen, record.lcsGammaBlue};
    // The gamma is read as signed 16.16: 144179 is about 2.2 and gives 4899, while a value with
    // the top bit set turns negative and ends at -10000.
    for (int c = 0; c < 3; ++c) values->positions[c] = PositionOfGamma(LONG(gammas[c]) / 65536.0);
}

bool IsD50(const CIEXYZ& white) {
    return white.ciexyzX == kD50Fixed.ciexyzX && white.ciexyzY == kD50Fixed.ciexyzY &&
           white.ciexyzZ == kD50Fixed.ciexyzZ;
}

void ToggleD50(CPrimariesValues* values, int* d50, CIEXYZ* savedWhite, bool on) {
    LOGCOLORSPACE record{};
    CIEXYZ ws{};
    // Built before anything changes, because the record holds the colours relative to D50 and can
    // be reloaded for either white.
    const bool built = BuildColorSpace(*values, &record, &ws);
    // Tests the old flag, so it must come before the flag is overwritten. With D50 already in
    // force, ws is just the D50 white and must not replace the saved device white.
    if (built && !*d50) *savedWhite = ws;
    *d50 = on ? 1 : 0;
    const CIEXYZ white = on ? kD50Fixed : *savedWhite;
    if (built) {
        LoadColorSpaceValues(record, white, values);
        return;
    }
    double w[3];
    WhiteOf(white, w);
    Chromaticity(w, &values->xy[PRIM_WHITE_X], &values->xy[PRIM_WHITE_X + 1]);
}

bool MonitorPreviewMatrix(const CPrimariesValues& values, const CMatrix3& profileMatrix, CMatrix3* combined,
                          double outputGammas[3]) {
    CMatrix3 monitor, inverse;
    double gammas[3];
    if (!ComputeMatrix(values, &monitor, gammas) || !AdaptToWhite(&monitor, nullptr)) return false;
    if (!monitor.Invert(&inverse)) return false;
    *combined = profileMatrix * inverse;
    // The output side undoes the monitor's gamma, so 2.2 becomes about 0.4545. A power of 5 is
    // never 0, so the division is always defined.
    for (int c = 0; c < 3; ++c) outputGammas[c] = 1.0 / gammas[c];
    return true;
}

bool ScannerPreviewMatrix(const CPrimariesValues& values, const CMatrix3& inverseMonitorMatrix, CMatrix3* combined,
                          double inputGammas[3]) {
    CMatrix3 scanner;
    double gammas[3];
    if (!ComputeMatrix(values, &scanner, gammas) || !AdaptToWhite(&scanner, nullptr)) return false;
    *combined = scanner * inverseMonitorMatrix;
    for (int c = 0; c < 3; ++c) inputGammas[c] = gammas[c];
    return true;
}
