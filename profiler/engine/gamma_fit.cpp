/*
 * Fits a gamma per channel and a matrix of primaries to the edge colours of a cube and writes them
 * as a logical colour space. GammaFit gathers the points of both cubes in the same order for
 * CGammaMatrixFit. Fit solves the primaries for the present gammas, turns the measured colours
 * back into linear channel values with the inverse matrix, and refits each gamma to those through
 * CGammaError and MinimizeBounded. m_gamma and m_primaries carry the state between rounds, and
 * GetColorSpace reads them, so it has to follow Fit.
 */
#include "profiler/engine/gamma_fit.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/base/log_trace.h"
#include "profiler/engine/col_arr.h"

namespace {

constexpr int kMaxRounds = 20;
constexpr double kTolerance = 0.0001;

// Truncated toward zero into a LONG; out-of-range values are held at its limits.
LONG ToFixed(double v) {
    // NaN and infinities have no integer counterpart, so they become 0 before the range tests.
    if (!std::isfinite(v)) return 0;
    v = std::trunc(v);
    if (v >= double(std::numeric_limits<LONG>::max())) return std::numeric_limits<LONG>::max();
    if (v <= double(std::numeric_limits<LONG>::min())) return std::numeric_limits<LONG>::min();
    return LONG(v);
}

}  // namespace

double CGammaError::operator()(double gamma) const {
    double sum = 0.0;
    for (size_t i = 0; i < m_count; ++i) {
        const double d = m_linear[i] - std::pow(m_device[i], gamma);
        sum += d * d;
    }
    return m_count ? sum / double(m_count) : 0.0;
}

// Keeps a pair of points and mirrors the worse one across the better. If the mirror point is at
// least as good as the better one, a step twice as long is tried; if it is worse than both, the
// middle of the pair is taken. With f = (x − 2.2)² and a start of 1, the pair 1, 2 leads to 3; the
// pair 2, 3 then mirrors to 1, which is worse than both, so 2.5 comes next.
bool MinimizeBounded(const std::function<double(double)>& f, double* x, double lower, double upper) {
    auto clamp = [&](double v) { return std::clamp(v, lower, upper); };
    double p0 = clamp(*x), p1 = clamp(p0 + 1.0), best = p0;
    bool converged = false;
    for (int round = 0; round < 10 && !converged; ++round) {
        const double f0 = f(p0), f1 = f(p1);
        const bool firstBetter = !(f1 < f0);
        best = firstBetter ? p0 : p1;
        const double worst = firstBetter ? p1 : p0;
        const double fBest = firstBetter ? f0 : f1, fWorst = firstBetter ? f1 : f0;
        const double d = worst - best;
        const double r = clamp(best - d), fr = f(r);
        double next;
        if (fr <= fBest) {
            const double e = clamp(best - 2.0 * d);
            next = f(e) <= fBest ? e : r;
        } else {
            next = fWorst >= fr ? r : best + d / 2.0;
        }
        converged = std::fabs(best - next) < kTolerance && std::fabs(fBest - f(next)) < kTolerance;
        p0 = best;
        p1 = next;
    }
    *x = best;
    return converged;
}

CGammaMatrixFit::CGammaMatrixFit(size_t count, const WORD* measured, const WORD* device)
    : m_count(count), m_measuredIn(measured), m_deviceIn(device) {
    for (int c = 0; c < 3; ++c) {
        m_device[c].resize(count);
        m_linear[c].resize(count);
        m_measured[c].resize(count);
        for (size_t i = 0; i < count; ++i) {
            m_device[c][i] = device[3 * i + c] / 65535.0;
            m_measured[c][i] = measured[3 * i + c] / 65535.0;
        }
    }
}

bool CGammaMatrixFit::Fit() {
    bool result = m_count > 0;
    double previous = 100000.0;
    for (int round = 0; round < kMaxRounds && result; ++round) {
        // Normal equations: A = Σ L Lᵀ, B = Σ L mᵀ; primaries P (rows) = A⁻¹ B.
        CMatrix3 a, b;
        for (size_t i = 0; i < m_count; ++i) {
            double l[3];
            for (int c = 0; c < 3; ++c) l[c] = std::pow(m_device[c][i], m_gamma[c]);
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 3; ++c) {
                    a.m[r][c] += l[r] * l[c];
                    b.m[r][c] += l[r] * m_measured[c][i];
                }
        }
        CMatrix3 aInverse, pInverse;
        // A is singular when the linearised device triples do not span three dimensions, for
        // example when they are all grey.
        if (!a.Invert(&aInverse)) {
            result = false;
            break;
        }
        m_primaries = aInverse * b;
        // m_primaries already holds the new, singular matrix here, while the gammas are still
        // those from before this round; GetColorSpace then works from both.
        if (!m_primaries.Invert(&pInverse)) {
            result = false;
            break;
        }
        for (size_t i = 0; i < m_count; ++i) {
            const double m[3] = {m_measured[0][i], m_measured[1][i], m_measured[2][i]};
            double l[3];
            // The model is m = l × P with l as a row vector, so l = m × P⁻¹.
            pInverse.CombineRows(m, l);
            for (int c = 0; c < 3; ++c) m_linear[c][i] = l[c];
        }
        for (int c = 0; c < 3; ++c) {
            const CGammaError error(m_count, m_device[c].data(), m_linear[c].data());
            // The search starts at the gamma of the last round, and its result is used even when
            // it did not converge.
            MinimizeBounded([&error](double g) { return error(g); }, &m_gamma[c], 0.1, 10.0);
        }
        double sum = 0.0;
        for (size_t i = 0; i < m_count; ++i) {
            double l[3], model[3];
            for (int c = 0; c < 3; ++c) l[c] = std::pow(m_device[c][i], m_gamma[c]);
            m_primaries.CombineRows(l, model);
            for (int c = 0; c < 3; ++c) sum += (model[c] - m_measured[c][i]) * (model[c] - m_measured[c][i]);
        }
        m_deviation = std::sqrt(sum / double(m_count));
        if (std::fabs(m_deviation - previous) < kTolerance) break;
        previous = m_deviation;
    }
    m_primaries.Dump("X-Matrix");
    MfxLogTrace("Gammas %f %f %f\n", m_gamma[0], m_gamma[1], m_gamma[2]);
    return result;
}

bool CGammaMatrixFit::GetColorSpace(LOGCOLORSPACE* colorSpace, CIEXYZ* white) const {
    double w[3] = {0, 0, 0};
    // Full device values give 1 in each channel whatever the gamma, so the model's white is the
    // sum of the three primaries.
    for (int p = 0; p < 3; ++p)
        for (int c = 0; c < 3; ++c) w[c] += m_primaries.m[p][c];
    DWORD* gammas[3] = {&colorSpace->lcsGammaRed, &colorSpace->lcsGammaGreen, &colorSpace->lcsGammaBlue};
    for (int c = 0; c < 3; ++c) *gammas[c] = DWORD(ToFixed(m_gamma[c] * 65536.0));
    white->ciexyzX = ToFixed(w[0] * 65535.0);
    white->ciexyzY = ToFixed(w[1] * 65535.0);
    white->ciexyzZ = ToFixed(w[2] * 65535.0);
    for (double component : w)
        if (!(component > 0.0) || !std::isfinite(component)) return false;
    static constexpr double kD50[3] = {0.9642, 1.0, 0.8249};
    CIEXYZ* endpoints[3] = {&colorSpace->lcsEndpoints.ciexyzRed, &colorSpace->lcsEndpoints.ciexyzGreen,
                            &colorSpace->lcsEndpoints.ciexyzBlue};
    for (int p = 0; p < 3; ++p) {
        // Dividing by the fitted white and multiplying by D50 scales each component on its own. A
        // primary X of 0.4 under a white X of 0.8 gives 0.4 / 0.8 × 0.9642 × 65536, cut to 31594.
        endpoints[p]->ciexyzX = ToFixed(m_primaries.m[p][0] / w[0] * kD50[0] * 65536.0);
        endpoints[p]->ciexyzY = ToFixed(m_primaries.m[p][1] / w[1] * kD50[1] * 65536.0);
        endpoints[p]->ciexyzZ = ToFixed(m_primaries.m[p][2] / w[2] * kD50[2] * 65536.0);
    }
    return true;
}

std::vector<std::array<int, 3>> CubeEdgePoints(int n) {
    std::vector<std::array<int, 3>> points;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            for (int k = 0; k < n; ++k) {
                // Each term is 0 or 1. For n = 3 the face centres reach one and the cube centre
                // none, so 20 of the 27 points remain.
                const int onEdge = (i == 0 || i == n - 1) + (j == 0 || j == n - 1) + (k == 0 || k == n - 1);
                if (onEdge >= 2) points.push_back({i, j, k});
            }
    return points;
}

bool GammaFit(const CColArr& measured, const CColArr& device, LOGCOLORSPACE* colorSpace, CIEXYZ* white) {
    const int n = int(measured.GetSteps());
    if (n < 2 || device.GetSteps() != measured.GetSteps()) return false;
    std::vector<WORD> measuredPoints, devicePoints;
    for (const auto& [i, j, k] : CubeEdgePoints(n)) {
        WORD m[3] = {0, 0, 0}, d[3] = {0, 0, 0};
        measured.GetColor(i, j, k, m);
        device.GetColor(i, j, k, d);
        measuredPoints.insert(measuredPoints.end(), m, m + 3);
        devicePoints.insert(devicePoints.end(), d, d + 3);
    }
    CGammaMatrixFit fit(measuredPoints.size() / 3, measuredPoints.data(), devicePoints.data());
    const bool fitted = fit.Fit();
    MfxLogTrace("GammaFitAbweichung: %5.3f\n", fit.GetDeviation());
    const bool written = fit.GetColorSpace(colorSpace, white);
    MfxLogTrace("Gammas %f %f %f\n", colorSpace->lcsGammaRed / 65536.0, colorSpace->lcsGammaGreen / 65536.0,
                colorSpace->lcsGammaBlue / 65536.0);
    return fitted && written;
}
