/*
 * Turns the measured fine cube of a chart into a 16-bit Lab table and serves grid points from it.
 * The constructor runs the whole chain in a fixed order: Measure fills m_entries, ScaleBlack
 * changes the L values in place, and only then is m_table built from them. A failed step goes
 * through Fail, which keeps the message, invalidates the source and ends construction early, so
 * m_table is then given no entries.
 */
#include "profiler/engine/device_lab_source.h"

#include <algorithm>
#include <cmath>

#include "platform/base/log_trace.h"
#include "profiler/engine/byte_histogramm.h"
#include "profiler/engine/col_arr_grid.h"

int FineGridPoints(const CColArrGrid& grid) {
    const CGridDesc1* desc = grid.GetDesc();
    return desc ? desc->GetSteps(1) : 0;
}

CDeviceLabSource::CDeviceLabSource(int gridPoints, const CColArrGrid& grid, WORD percentage)
    : CGridLutSource(3, gridPoints), m_table(std::max(gridPoints, 2), 3), m_points(uint32_t(std::max(gridPoints, 0))) {
    if (!IsValid()) return;
    if (gridPoints != FineGridPoints(grid)) {
        Fail("the chart has no fine grid of this size");
        return;
    }
    if (!Measure(grid)) return;
    ScaleBlack(std::min<WORD>(percentage, 100));
    m_table.Define(m_entries.data(), m_entries.size());
    m_table.GenDelta();
}

void CDeviceLabSource::Fail(const char* error) {
    m_error = error;
    MfxLogTrace("CDeviceLabSource: %s\n", error);
    Invalidate();
}

bool CDeviceLabSource::Measure(const CColArrGrid& grid) {
    const CGridDesc1* desc = grid.GetDesc();
    WORD white[3];
    if (!grid.GetColorAt(0, white)) {
        Fail("the paper white is not measured");
        return false;
    }
    // Each component of the white is a divisor below, so a 0 has to be refused here.
    if (white[0] == 0 || white[1] == 0 || white[2] == 0) {
        Fail("the paper white has a component of 0");
        return false;
    }
    const uint32_t n = m_points;
    m_entries.assign(size_t(n) * n * n * 3, 0);
    WORD minimum = 65535;
    WORD* at = m_entries.data();
    // k runs fastest and at moves three words per patch, so entry (i, j, k) starts at 3 × ((i × n
    // + j) × n + k).
    for (uint32_t i = 0; i < n; ++i)
        for (uint32_t j = 0; j < n; ++j)
            for (uint32_t k = 0; k < n; ++k, at += 3) {
                WORD xyz[3];
                const int index = desc->FineIndex(int(i), int(j), int(k));
                if (index < 0 || !grid.GetColorAt(index, xyz)) {
                    MfxLogTrace("CDeviceLabSource: patch %u %u %u not measured\n", i, j, k);
                    Fail("a patch of the fine grid is not measured");
                    return false;
                }
                // 65535 × 65535 still fits in 32 bits, so the product cannot overflow. A reading
                // of 30000 against a white of 60000 becomes 32767; a patch brighter than the paper
                // is held at 65535.
                for (int c = 0; c < 3; ++c) xyz[c] = WORD(std::min<uint32_t>(uint32_t(xyz[c]) * 65535u / white[c], 65535u));
                m_labXyz.Inv(xyz, at);
                minimum = std::min(minimum, at[0]);
            }
    m_minimumL = minimum;
    MfxLogTrace("Lmin %3d\n", int(uint32_t(minimum) * 100 / 65535));
    return true;
}

// l' = l − (1 / l² − 1) × k moves the darkest L m to m × (1 − p / 100) and keeps white. Flat data
// (m of 0 or 1) is left as it is: the factor would divide by zero.
void CDeviceLabSource::ScaleBlack(WORD percentage) {
    const double m = m_minimumL / 65535.0;
    if (percentage == 0 || m <= 0.0 || m >= 1.0) return;
    // k is chosen so that l = m loses exactly m × p / 100. For m = 0.2 and p = 50, k is 0.1 / 24,
    // so 0.2 becomes 0.1, 0.5 becomes 0.4875 and 1 stays 1.
    const double k = m * (percentage / 100.0) / (1.0 / (m * m) - 1.0);
    WORD minimum = 65535;
    for (size_t e = 0; e < m_entries.size(); e += 3) {
        const double l = m_entries[e] / 65535.0;
        if (l > 0.0) {
            const double scaled = std::clamp(l - (1.0 / (l * l) - 1.0) * k, 0.0, 1.0);
            m_entries[e] = WORD(scaled * 65535.0);
        }
        minimum = std::min(minimum, m_entries[e]);
    }
    m_minimumL = minimum;
}

bool CDeviceLabSource::GridPoint16(uint32_t gridIndex, WORD* out) {
    WORD coords[3];
    GridCoords16(gridIndex, coords);
    m_table.Trn(coords, out);
    return true;
}

void CDeviceLabSource::FillHistogram(CByteHistogramm& histogram) const {
    for (size_t e = 0; e < m_entries.size(); e += 3)
        for (int c = 0; c < 3; ++c) histogram.Add(c, BYTE(m_entries[e + size_t(c)] >> 8));
}
