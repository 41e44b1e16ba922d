/*
 * Moves colours outside the printable range onto its edge, guided by their hue. CGamutPolyeder
 * samples the device's saturated cube edges once, at construction, into a closed ring;
 * MapToGamutByHue finds the cusp there and derives a target for a colour. CGamutClipper::Clip
 * tests the colour with Amount, takes that target as the inner end and halves the stretch between
 * the two until it is shorter than the tolerance. Lab values are 16-bit words, with the zero of a
 * and b at 0x8000.
 */
#include "profiler/engine/gamut_clipper.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/base/log_trace.h"
#include "profiler/engine/device_lab_source.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr WORD kMidGrey = 0x8000;

// Start point and direction of the six cube edges of the ring (in units of n − 1 and of one step).
constexpr int kEdgeStart[6][3] = {{1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 1, 1}, {0, 0, 1}, {1, 0, 1}};
constexpr int kEdgeDirection[6][3] = {{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}, {0, -1, 0}, {1, 0, 0}, {0, 0, -1}};

double HueOf(const WORD* lab) { return std::atan2(double(lab[2]) - 0x8000, double(lab[1]) - 0x8000) * 180.0 / kPi; }

WORD ToWord(double v) {
    if (!(v > 0.0)) return 0;
    if (v >= 65535.0) return 65535;
    return WORD(v);
}

void SetGrey(WORD* target) { target[0] = target[1] = target[2] = kMidGrey; }

}  // namespace

// The device must be fully measured by now, since its ring colours and black L are copied here.
CGamutPolyeder::CGamutPolyeder(CDeviceLabSource& device)
    : m_size(6 * (device.GetGridPoints() - 1)), m_ring(size_t(m_size + 1) * 3), m_hue(size_t(m_size + 1)),
      m_blackL(device.GetMinimumL()) {
    MfxLogTrace("CGamutPolyeder: Farbkreis der saturierten Farben\n");
    const int steps = device.GetGridPoints() - 1;
    for (int e = 0; e < 6; ++e)
        for (int t = 0; t < steps; ++t) {
            const int entry = e * steps + t;
            int at[3];
            // t stops one short of the edge's end, which is the next edge's start, so no corner is
            // stored twice. With 9 grid points, e = 1 and t = 3 give entry 11 at (5, 8, 0).
            for (int a = 0; a < 3; ++a) at[a] = kEdgeStart[e][a] * steps + t * kEdgeDirection[e][a];
            WORD* lab = &m_ring[size_t(entry) * 3];
            device.GridPointAt(uint32_t(at[0]), uint32_t(at[1]), uint32_t(at[2]), lab);
            m_hue[size_t(entry)] = HueOf(lab);
            MfxLogTrace("LCh: %6.1f %6.1f %6.1f\n", lab[0] * 100.0 / 65535.0,
                        std::hypot(double(lab[1]) - 0x8000, double(lab[2]) - 0x8000) / 256.0, m_hue[size_t(entry)]);
        }
    for (int c = 0; c < 3; ++c) m_ring[size_t(m_size) * 3 + size_t(c)] = m_ring[size_t(c)];
    m_hue[size_t(m_size)] = m_hue[0];
}

int CGamutPolyeder::FindHueSegment(double hue) const {
    int lo = 0, hi = m_size;
    while (lo + 1 < hi) {
        const int mid = (lo + hi) / 2;
        const double start = m_hue[size_t(lo)];
        // Hues jump from 180 to −180 on the way round, so values behind the start are lifted by
        // 360. With a start of 170 and a middle of −170, a hue of −175 compares as 185 against 190
        // and stays in the lower half. This relies on hues rising in ring order.
        const double h = start > hue ? hue + 360.0 : hue;
        const double m = start >= m_hue[size_t(mid)] ? m_hue[size_t(mid)] + 360.0 : m_hue[size_t(mid)];
        if (h >= m)
            lo = mid;
        else
            hi = mid;
    }
    return lo;
}

// The cusp C at the colour's hue, the anchor E (white or black) and the foot Y of the colour X on the
// line C–E; the target lies on X→Y where that path reaches the cusp's lightness or the grey axis.
// Degenerate geometry (equal ring entries, equal lightnesses, Y = X) falls back to the cusp or to mid
// grey instead of dividing by zero.
int CGamutPolyeder::MapToGamutByHue(const WORD* colour, WORD* target) const {
    const double xa = double(colour[1]) - 0x8000, xb = double(colour[2]) - 0x8000;
    if (xa == 0.0 && xb == 0.0) {
        SetGrey(target);
        return 0;
    }
    const int s = FindHueSegment(HueOf(colour));
    const WORD* P = GetRingEntry(s);
    const WORD* Q = GetRingEntry(s + 1);
    const double c1 = xa * (double(Q[2]) - 0x8000) - xb * (double(Q[1]) - 0x8000);
    const double c0 = xa * (double(P[2]) - 0x8000) - xb * (double(P[1]) - 0x8000);
    // v is the weight of P at which the mix of P and Q has no cross product with the colour in the
    // a-b plane, so that it lies on the colour's hue line. c0 = −3000 and c1 = 1000 give v = 0.25.
    const double v = c1 != c0 ? std::clamp(c1 / (c1 - c0), 0.0, 1.0) : 0.5;
    const double C[3] = {std::trunc(v * P[0] + (1 - v) * Q[0] + 0.5), std::trunc((1 - v) * Q[1] + v * P[1] + 0.5),
                         std::trunc((1 - v) * Q[2] + v * P[2] + 0.5)};
    const double X[3] = {double(colour[0]), double(colour[1]), double(colour[2])};
    const bool whiteAnchor = C[0] < X[0];
    const double E[3] = {whiteAnchor ? 65535.0 : double(m_blackL), double(kMidGrey), double(kMidGrey)};

    double dot = 0.0, length2 = 0.0;
    for (int c = 0; c < 3; ++c) {
        dot += (C[c] - X[c]) * (C[c] - E[c]);
        length2 += (C[c] - E[c]) * (C[c] - E[c]);
    }
    // t is 0 at the cusp and 1 at the anchor. A foot before the cusp yields the cusp, a foot past
    // the anchor yields mid grey.
    const double t = length2 > 0.0 ? dot / length2 : 0.0;
    if (t <= 0.0) {
        for (int c = 0; c < 3; ++c) target[c] = ToWord(C[c]);
        return 1;
    }
    if (t > 1.0) {
        SetGrey(target);
        return 0;
    }
    const double Y[3] = {std::trunc(t * E[0] + C[0] * (1 - t)), std::trunc(t * 32768.0 + C[1] * (1 - t)),
                         std::trunc(t * 32768.0 + C[2] * (1 - t))};
    const double dL = Y[0] - X[0], da = Y[1] - X[1], db = Y[2] - X[2];
    const bool hasS1 = dL != 0.0;
    const double s1 = hasS1 ? (C[0] - X[0]) / dL : 0.0;
    const bool alongA = std::fabs(da) > std::fabs(db);
    const double d2 = alongA ? da : db;
    const bool hasS2 = d2 != 0.0;
    const double s2 = hasS2 ? (32768.0 - (alongA ? X[1] : X[2])) / d2 : 0.0;
    double step;
    // On the path X + step × (Y − X), s1 reaches the cusp's lightness and s2 the grey axis. When
    // s1 is positive the smaller step counts: s1 = 4.16 and s2 = 2.34 stop at the grey axis.
    if (hasS1 && hasS2)
        step = s1 > 0 ? std::min(s1, s2) : std::max(s1, s2);
    else if (hasS1 || hasS2)
        step = hasS1 ? s1 : s2;
    else {
        for (int c = 0; c < 3; ++c) target[c] = ToWord(C[c]);
        return 1;
    }
    for (int c = 0; c < 3; ++c) target[c] = ToWord(std::trunc(X[c] + step * (Y[c] - X[c])));
    return 0;
}

// The tolerance is a quarter of a gamut grid cell: 33 grid points give 16383 / 32 = 511, against a
// cell of about 2048.
CGamutClipper::CGamutClipper(const CMft_16& gamut, const BYTE* tables, CDeviceLabSource& device)
    : m_gamut(gamut), m_input(tables), m_polyeder(device),
      m_tolerance(16383u / DWORD(std::max(gamut.GetGridPoints() - 1, 1))) {}

WORD CGamutClipper::Amount(const WORD* lab) const {
    WORD grid[3], amount[1] = {0};
    m_input.Trn(lab, grid);
    m_gamut.Trn(grid, amount);
    return amount[0];
}

int CGamutClipper::Clip(const WORD* colour, WORD* out) {
    for (int c = 0; c < 3; ++c) out[c] = colour[c];
    if (Amount(colour) <= kThreshold) return 0;
    // colour and out may be the same array, because out gets a different value only after colour
    // was last read.
    for (int c = 0; c < 3; ++c) m_outside[c] = colour[c];
    m_polyeder.MapToGamutByHue(colour, m_inside);
    // With both ends outside there is no boundary to bisect, so the target itself is the answer.
    if (Amount(m_inside) > kThreshold) {
        for (int c = 0; c < 3; ++c) out[c] = m_inside[c];
        return 1;
    }
    auto apart = [this] {
        for (int c = 0; c < 3; ++c)
            if (DWORD(std::abs(int(m_inside[c]) - int(m_outside[c]))) >= m_tolerance) return true;
        return false;
    };
    // Each round halves the differences: 40000 with a tolerance of 511 takes seven rounds.
    while (apart()) {
        WORD mid[3];
        for (int c = 0; c < 3; ++c) mid[c] = WORD((DWORD(m_inside[c]) + m_outside[c]) / 2);
        WORD* moved = Amount(mid) > kThreshold ? m_outside : m_inside;
        for (int c = 0; c < 3; ++c) moved[c] = mid[c];
    }
    // The result is the end still above the threshold, less than the tolerance away from an inside
    // point in each component.
    for (int c = 0; c < 3; ++c) out[c] = m_outside[c];
    return 1;
}
