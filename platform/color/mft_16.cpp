/*
 * Evaluates, inverts, remaps and measures a three-input table of 16-bit entries. Trn finds the
 * cell around its input and blends the eight corners; Inv goes the other way with Newton steps on
 * the same trilinear model, which CellModel holds and GetVolume uses again for its determinants.
 * Define and AppendFunc change the shared entries and mark the differences stale, so GenDelta must
 * run again before GetDelta gives anything but 0. Unsupported sizes leave the table empty, and
 * then Define, Trn, Inv, AppendFunc and GetVolume return FALSE.
 */
#include "platform/color/mft_16.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/base/cstring.h"
#include "platform/base/log_trace.h"

namespace {

constexpr int kMaxOutputs = 7;
constexpr int kMaxGridPoints = 256;

// The negated test sends NaN to 0 along with zero and negative values. Values from 65535 up are
// cut off before the cast, so v + 0.5 always fits a WORD.
WORD RoundToWord(double v) {
    if (!(v > 0.0)) return 0;
    if (v >= 65535.0) return 65535;
    return WORD(v + 0.5);
}

// Trilinear value and partial derivatives of one output over a cell; corner c sits at
// (c & 1, (c >> 1) & 1, (c >> 2) & 1) in (u, v, w).
struct CellModel {
    double c[8][3];

    void Value(const double* x, double* out) const {
        for (int o = 0; o < 3; ++o) {
            double sum = 0;
            for (int k = 0; k < 8; ++k) sum += c[k][o] * Weight(k, x);
            out[o] = sum;
        }
    }
    // j[o][axis]
    void Jacobian(const double* x, double j[3][3]) const {
        for (int o = 0; o < 3; ++o)
            for (int axis = 0; axis < 3; ++axis) {
                double sum = 0;
                for (int k = 0; k < 8; ++k) sum += c[k][o] * WeightDerivative(k, axis, x);
                j[o][axis] = sum;
            }
    }
    static double Weight(int k, const double* x) {
        double w = 1;
        for (int a = 0; a < 3; ++a) w *= ((k >> a) & 1) ? x[a] : 1 - x[a];
        return w;
    }
    // The weight is linear in each coordinate, so its slope along axis is +1 or -1 times the
    // factors of the other two axes, whatever x[axis] is.
    static double WeightDerivative(int k, int axis, const double* x) {
        double w = 1;
        for (int a = 0; a < 3; ++a) {
            bool up = (k >> a) & 1;
            w *= a == axis ? (up ? 1.0 : -1.0) : (up ? x[a] : 1 - x[a]);
        }
        return w;
    }
    double Determinant(const double* x) const {
        double j[3][3];
        Jacobian(x, j);
        return j[0][0] * (j[1][1] * j[2][2] - j[1][2] * j[2][1]) - j[0][1] * (j[1][0] * j[2][2] - j[1][2] * j[2][0]) +
               j[0][2] * (j[1][0] * j[2][1] - j[1][1] * j[2][0]);
    }
};

// Solves j · d = r by Cramer's rule; false when j is singular.
bool Solve3(const double j[3][3], const double* r, double* d) {
    double det = j[0][0] * (j[1][1] * j[2][2] - j[1][2] * j[2][1]) - j[0][1] * (j[1][0] * j[2][2] - j[1][2] * j[2][0]) +
                 j[0][2] * (j[1][0] * j[2][1] - j[1][1] * j[2][0]);
    if (std::fabs(det) < 1e-12) return false;
    for (int col = 0; col < 3; ++col) {
        double m[3][3];
        std::memcpy(m, j, sizeof m);
        for (int row = 0; row < 3; ++row) m[row][col] = r[row];
        d[col] = (m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                  m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0])) /
                 det;
    }
    return true;
}

}  // namespace

CMft_16::CMft_16(int gridPoints, int outputs) : CFunc_16(3, outputs), m_n(gridPoints), m_points(0) {
    if (gridPoints < 2 || gridPoints > kMaxGridPoints || outputs < 1 || outputs > kMaxOutputs) {
        // Two points keep the divisor m_n - 1 in GridCoordinate at 1 even though the table has no
        // entries.
        m_n = 2;
        SetCounts(3, outputs < 1 || outputs > kMaxOutputs ? 1 : outputs);
        return;  // an empty table: every operation fails
    }
    m_points = size_t(gridPoints) * gridPoints * gridPoints;
    m_entries.assign(GetEntryCount(), 0);
}

BOOL CMft_16::Define(const WORD* values, size_t count) {
    if (IsEmpty() || !values || count != GetEntryCount()) return FALSE;
    std::copy(values, values + count, m_entries.begin());
    m_deltaValid = false;
    return TRUE;
}

void CMft_16::GenDelta() {
    if (IsEmpty()) return;
    const int outs = GetOutputs();
    const size_t strides[3] = {size_t(m_n) * m_n * outs, size_t(m_n) * outs, size_t(outs)};
    for (int axis = 0; axis < 3; ++axis) {
        std::vector<int32_t>& delta = m_delta[axis];
        delta.assign(m_entries.size(), 0);
        for (int i = 0; i < m_n; ++i)
            for (int j = 0; j < m_n; ++j)
                for (int k = 0; k < m_n; ++k) {
                    const int at[3] = {i, j, k};
                    // The last point has no neighbour on this axis and keeps the 0 from assign;
                    // reading on would reach another row or pass the end.
                    if (at[axis] == m_n - 1) continue;
                    const size_t base = PointIndex(i, j, k) * outs;
                    for (int o = 0; o < outs; ++o)
                        delta[base + o] = int32_t(m_entries[base + strides[axis] + o]) - int32_t(m_entries[base + o]);
                }
    }
    m_deltaValid = true;
}

int32_t CMft_16::GetDelta(int axis, int i, int j, int k, int output) const {
    if (!m_deltaValid || axis < 0 || axis > 2) return 0;
    return m_delta[axis][PointIndex(i, j, k) * GetOutputs() + output];
}

CMft_16::AxisPosition CMft_16::Locate(WORD coordinate) const {
    // Coordinates within one 16-bit step of a grid point count as on it, so that both the rounded and
    // the truncated coordinates of a grid point give its entry exactly.
    const uint32_t steps = uint32_t(m_n - 1);
    const uint32_t position = uint32_t(coordinate) * steps;
    int cell = int(position / 65535u);
    uint32_t rest = position % 65535u;
    // With three grid points steps is 2 and the middle point lies at 32767.5. Its rounded
    // coordinate 32768 gives cell 1 with rest 1, snapped to 0; the truncated 32767 gives cell 0
    // with rest 65534, which moves up to cell 1.
    if (rest < steps) {
        rest = 0;
    } else if (rest > 65535u - steps) {
        ++cell;
        rest = 0;
    }
    // The last grid point is expressed as the far edge of the last cell, so Trn can read the upper
    // neighbour on every axis without leaving the table.
    if (cell >= m_n - 1) return {m_n - 2, 1.0};
    return {cell, rest / 65535.0};
}

BOOL CMft_16::Trn(const WORD* in, WORD* out) const {
    if (IsEmpty()) return FALSE;
    const AxisPosition p0 = Locate(in[0]), p1 = Locate(in[1]), p2 = Locate(in[2]);
    const int outs = GetOutputs();
    const size_t sk = size_t(outs), sj = size_t(m_n) * outs, si = size_t(m_n) * m_n * outs;
    const WORD* base = m_entries.data() + PointIndex(p0.cell, p1.cell, p2.cell) * outs;
    const double fi = p0.fraction, fj = p1.fraction, fk = p2.fraction;
    for (int o = 0; o < outs; ++o) {
        const WORD* e = base + o;
        // The blend collapses k first, then j, then i. A fraction of 0 or 1 yields the corner
        // value exactly, so grid points return their entries unchanged.
        double c00 = e[0] + (double(e[sk]) - e[0]) * fk;
        double c01 = e[sj] + (double(e[sj + sk]) - e[sj]) * fk;
        double c10 = e[si] + (double(e[si + sk]) - e[si]) * fk;
        double c11 = e[si + sj] + (double(e[si + sj + sk]) - e[si + sj]) * fk;
        double c0 = c00 + (c01 - c00) * fj;
        double c1 = c10 + (c11 - c10) * fj;
        out[o] = RoundToWord(c0 + (c1 - c0) * fi);
    }
    return TRUE;
}

void CMft_16::LoadCorners(int i, int j, int k, double corners[8][3]) const {
    for (int c = 0; c < 8; ++c) {
        const WORD* e = GetEntry(i + (c & 1), j + ((c >> 1) & 1), k + ((c >> 2) & 1));
        for (int o = 0; o < 3; ++o) corners[c][o] = e[o];
    }
}

// Scans the cells in grid order and solves the trilinear equations in those whose range admits the
// target. The first cell with a residual under 0.05 ends the search, so among several solutions
// the earliest cell wins; otherwise the closest one is taken. out is written only on success.
BOOL CMft_16::Inv(const WORD* in, WORD* out) const {
    if (IsEmpty() || GetOutputs() != 3) return FALSE;
    const double target[3] = {double(in[0]), double(in[1]), double(in[2])};
    double bestResidual = 1e300;
    double best[3] = {0, 0, 0};
    CellModel cell;
    for (int i = 0; i < m_n - 1 && bestResidual >= 0.05; ++i)
        for (int j = 0; j < m_n - 1 && bestResidual >= 0.05; ++j)
            for (int k = 0; k < m_n - 1 && bestResidual >= 0.05; ++k) {
                LoadCorners(i, j, k, cell.c);
                bool inside = true;
                for (int o = 0; o < 3 && inside; ++o) {
                    double lo = cell.c[0][o], hi = lo;
                    for (int c = 1; c < 8; ++c) {
                        lo = std::min(lo, cell.c[c][o]);
                        hi = std::max(hi, cell.c[c][o]);
                    }
                    // Inside a cell the value is a weighted mean of the corners, so a target
                    // outside their range in any output cannot be reached there and the costly
                    // iteration is skipped.
                    inside = target[o] >= lo && target[o] <= hi;
                }
                if (!inside) continue;
                double x[3] = {0.5, 0.5, 0.5}, value[3], residual = 0;
                for (int iteration = 0; iteration < 40; ++iteration) {
                    cell.Value(x, value);
                    double r[3], d[3], jac[3][3];
                    residual = 0;
                    for (int o = 0; o < 3; ++o) {
                        r[o] = value[o] - target[o];
                        residual = std::max(residual, std::fabs(r[o]));
                    }
                    if (residual < 0.05) break;
                    cell.Jacobian(x, jac);
                    if (!Solve3(jac, r, d)) break;
                    // r is value minus target, so the step is subtracted. Clamping keeps x inside
                    // the cell whose corners are loaded; a solution beyond its faces belongs to
                    // another cell.
                    for (int a = 0; a < 3; ++a) x[a] = std::clamp(x[a] - d[a], 0.0, 1.0);
                }
                if (residual < bestResidual) {
                    bestResidual = residual;
                    const int at[3] = {i, j, k};
                    // Cell index plus fraction, scaled to 16-bit coordinates: cell 1 at 0.25 with
                    // three grid points gives 1.25 × 65535 / 2 = 40959.375, stored as 40959.
                    for (int a = 0; a < 3; ++a) best[a] = (at[a] + x[a]) * 65535.0 / (m_n - 1);
                }
            }
    // A miss of up to one 16-bit step is accepted. When no cell's range held the target,
    // bestResidual is still 1e300 and fails here.
    if (bestResidual > 1.0) return FALSE;
    for (int a = 0; a < 3; ++a) out[a] = RoundToWord(best[a]);
    return TRUE;
}

BOOL CMft_16::AppendFunc(const CFunc_16& function) {
    const int outs = GetOutputs();
    if (IsEmpty() || function.GetInputs() != outs || function.GetOutputs() != outs) return FALSE;
    WORD result[kMaxOutputs];
    for (size_t p = 0; p < m_points; ++p) {
        WORD* e = m_entries.data() + p * outs;
        function.Trn(e, result);
        std::copy(result, result + outs, e);
    }
    m_deltaValid = false;
    return TRUE;
}

// Undoes PointIndex by taking digits in base n, k first: with three grid points index 5 is (0, 1,
// 2), giving the coordinates 0, 32768 and 65535.
void CMft_16::GenPoint(size_t index, WORD* coords) const {
    const size_t n = size_t(m_n);
    coords[2] = GridCoordinate(int(index % n));
    coords[1] = GridCoordinate(int((index / n) % n));
    coords[0] = GridCoordinate(int((index / (n * n)) % n));
}

BOOL CMft_16::GetVolume(int i, int j, int k, double* volume) const {
    if (volume) *volume = 0;
    if (IsEmpty() || GetOutputs() != 3 || i < 0 || j < 0 || k < 0 || i >= m_n - 1 || j >= m_n - 1 || k >= m_n - 1)
        return FALSE;
    CellModel cell;
    LoadCorners(i, j, k, cell.c);
    // The Jacobian determinant of the trilinear map has degree 2 in each variable, so the 2-point Gauss
    // rule integrates it exactly; its sign at the corners and Gauss points tells a fold.
    const double g0 = 0.5 - 0.5 / std::sqrt(3.0), g1 = 0.5 + 0.5 / std::sqrt(3.0);
    double determinants[16];
    double integral = 0;
    for (int p = 0; p < 8; ++p) {
        const double corner[3] = {double(p & 1), double((p >> 1) & 1), double((p >> 2) & 1)};
        const double gauss[3] = {(p & 1) ? g1 : g0, ((p >> 1) & 1) ? g1 : g0, ((p >> 2) & 1) ? g1 : g0};
        determinants[p] = cell.Determinant(corner);
        determinants[8 + p] = cell.Determinant(gauss);
        // Each axis of the unit cell has two Gauss points of weight 1/2, hence 1/8 per point.
        integral += determinants[8 + p] / 8.0;
    }
    double largest = 0;
    for (double d : determinants) largest = std::max(largest, std::fabs(d));
    // Relative to the largest determinant, so that rounding noise around 0 does not count as a
    // change of sign.
    const double epsilon = largest * 1e-9;
    bool positive = false, negative = false;
    for (double d : determinants) {
        positive |= d > epsilon;
        negative |= d < -epsilon;
    }
    // The absolute value makes a mirrored cell count like an unmirrored one. In a folded cell
    // parts of opposite sign cancel, so the volume written alongside FALSE is only the net amount.
    if (volume) *volume = std::fabs(integral) / (65535.0 * 65535.0 * 65535.0);
    return !(positive && negative);
}

void CMft_16::Trace(const char* title) const {
    if (!IsLogTraceOn()) return;
    MfxLogTrace("%s\n", title ? title : "");
    const int outs = GetOutputs();
    // An empty table still has m_n = 2, so the IsEmpty test is what keeps the loops from reading
    // entries that do not exist.
    for (int i = 0; i < m_n && !IsEmpty(); ++i)
        for (int j = 0; j < m_n; ++j)
            for (int k = 0; k < m_n; ++k) {
                CString line = FormatString("%3d %3d %3d:", i, j, k);
                const WORD* e = GetEntry(i, j, k);
                for (int o = 0; o < outs; ++o) line += FormatString(" %5u", unsigned(e[o]));
                MfxLogTrace("%s\n", line.c_str());
            }
}
