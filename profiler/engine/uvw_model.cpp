/*
 * Builds the searchable device-to-UVW table of a printer and converts between its coordinate
 * scales. The constructor reads the measured Lab grid, continues it linearly by one layer,
 * converts it to UVW, adds a border layer and builds the octree. Extrapolation takes place in Lab,
 * before the conversion. The scale members are derived last from the measured grid size, and the
 * conversion methods depend on them. The two table checks write to the trace log, and the
 * constructor does not act on their results.
 */
#include "profiler/engine/uvw_model.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/base/log_trace.h"
#include "profiler/engine/device_lab_source.h"

CUvwModel::CUvwModel(int gridPoints, CDeviceLabSource& device)
    : CGridLutSource(3, gridPoints), m_points(uint32_t(device.GetGridPoints())) {
    const int n = int(m_points);
    const uint32_t count = device.GetEntryCount();
    std::vector<WORD> list(size_t(count) * 3);
    for (uint32_t index = 0; index < count; ++index) device.GridPoint16(index, &list[size_t(index) * 3]);
    COctreeMft lab(n, 3);
    lab.Define(list.data(), list.size());
    lab.GenDelta();

    // The white and black corners do not limit the tilt.
    m_labUvw = std::make_unique<CLabUVW>(count > 2 ? list.data() + 3 : list.data(), count > 2 ? count - 2 : 0);

    CMft3_16 extrapolated(n + 2, 3);
    ExtrapolateTable(extrapolated, lab);
    // The volume kept in the model is that of the measured Lab table, without the extension.
    CheckConsistency(lab, &m_volume);

    CMft3_16 uvw(n, 3);
    // The UVW copy of the unextended grid serves the checks alone and is dropped at the end of the
    // constructor.
    uvw.Define(lab.Data(), lab.GetEntryCount());
    uvw.AppendFunc(*m_labUvw);
    MfxLogTrace("UVW:\n");
    CheckConsistency(uvw, nullptr);
    CheckMonotony(uvw);

    extrapolated.AppendFunc(*m_labUvw);
    m_extended = std::make_unique<COctreeMft>(n + 4, 3);
    m_extended->CopyWithBorder(extrapolated);
    m_extended->GenDelta();
    m_extended->BuildOctree();

    // Two steps of the extended grid, the width of the extension on each side, in 16-bit units.
    // For n = 9 this is 131070 / 12 = 10922, so the inner width is 43691 and the margin limits are
    // 9929 and 55606.
    m_d = 131070u / uint32_t(n + 3);
    m_innerLow = m_d;
    m_marginLow = m_d * 10 / 11;
    m_marginHigh = 65535u - m_marginLow;
    m_innerWidth = 65535u - 2 * m_d;
    m_halfInnerWidth = m_innerWidth / 2;
    // Maps the inner n points to 0..255. For n = 9 the scale is 12 / 8 / 257 and the offset
    // -63.75, so 10922.5, the third extended point, gives 0.
    m_indexScale = double(n + 3) / double(n - 1) / 257.0;
    m_indexOffset = 510.0 / double(1 - n);
}

CUvwModel::~CUvwModel() = default;

void CUvwModel::ToIndex8(const WORD* device, BYTE* out) const {
    for (int c = 0; c < 3; ++c) {
        const double v = std::trunc(device[c] * m_indexScale + m_indexOffset);
        out[c] = BYTE(std::clamp(v, 0.0, 255.0));
    }
}

// The subtraction is done in double so that coordinates in the extension turn negative instead of
// wrapping. For n = 9, 10922 gives 0, 54613 gives 65535 and 0 gives -16383.
void CUvwModel::NormalizeToBox(const WORD* device, int32_t* out) const {
    for (int c = 0; c < 3; ++c)
        out[c] = int32_t(std::floor((double(device[c]) - m_d) / double(m_innerWidth) * 65535.0 + 0.5));
}

// The axis that lies furthest out decides; the axes are not added up. For n = 9 a coordinate of
// 5000 is 4929 below the limit of 9929, which gives 32533.
WORD CUvwModel::OutsideAmount(const WORD* device) const {
    // Guards the division below, also for a model whose margin came out as 0.
    if (m_marginLow == 0) return 0;
    uint32_t outside = 0;
    for (int c = 0; c < 3; ++c) {
        if (device[c] < m_marginLow) outside = std::max(outside, m_marginLow - device[c]);
        if (device[c] > m_marginHigh) outside = std::max(outside, device[c] - m_marginHigh);
    }
    return WORD(std::min<uint64_t>(uint64_t(outside) * 65535u / m_marginLow, 65535u));
}

// The output is filled in both cases, so callers can use it as the nearest point of the cube
// without looking at the result.
bool CUvwModel::ClampTriple(const int32_t* in, WORD* out) {
    bool clamped = false;
    for (int c = 0; c < 3; ++c) {
        const int32_t v = std::clamp<int32_t>(in[c], 0, 65535);
        clamped |= v != in[c];
        out[c] = WORD(v);
    }
    return clamped;
}

// Each outer point is twice its border point less the point one step inside: 20000 and 24000 give
// 16000. A target of the wrong size is left untouched.
void ExtrapolateTable(CMft_16& target, const CMft_16& source) {
    const int n = source.GetGridPoints();
    const int outputs = source.GetOutputs();
    if (target.GetGridPoints() != n + 2 || target.GetOutputs() != outputs) return;
    std::vector<WORD> values(target.GetEntryCount());
    WORD* at = values.data();
    for (int i = -1; i <= n; ++i)
        for (int j = -1; j <= n; ++j)
            for (int k = -1; k <= n; ++k, at += outputs) {
                // For i = -1 the border index is 0 and the inner one 1. For a point within the
                // source both equal i, so 2x - x copies the value unchanged; edges and corners are
                // reflected on several axes at once.
                const int bi = std::clamp(i, 0, n - 1), bj = std::clamp(j, 0, n - 1), bk = std::clamp(k, 0, n - 1);
                const WORD* border = source.GetEntry(bi, bj, bk);
                const WORD* inner = source.GetEntry(std::clamp(2 * bi - i, 0, n - 1), std::clamp(2 * bj - j, 0, n - 1),
                                                    std::clamp(2 * bk - k, 0, n - 1));
                for (int o = 0; o < outputs; ++o)
                    at[o] = WORD(std::clamp(2 * int32_t(border[o]) - int32_t(inner[o]), 0, 65535));
            }
    target.Define(values.data(), values.size());
    target.GenDelta();
}

// Regenerates the deltas first, so the table may have been changed since the last call. Folded
// cells are logged and left out of the sum, and the scan goes on so that the log names all of
// them.
bool CheckConsistency(CMft_16& table, double* volume) {
    table.GenDelta();
    MfxLogTrace("Consitency Check:\n");
    const int cells = table.GetGridPoints() - 1;
    double sum = 0.0;
    bool ok = true;
    for (int i = 0; i < cells; ++i)
        for (int j = 0; j < cells; ++j)
            for (int k = 0; k < cells; ++k) {
                double cell = 0.0;
                if (table.GetVolume(i, j, k, &cell)) {
                    sum += cell;
                } else {
                    MfxLogTrace("Failed on %3d %3d %3d\n", i, j, k);
                    ok = false;
                }
            }
    MfxLogTrace("Volume = %f\n", sum);
    if (volume) *volume = sum;
    return ok;
}

bool CheckMonotony(CMft_16& table) {
    table.GenDelta();
    MfxLogTrace("Monotony Check:\n");
    const int cells = table.GetGridPoints() - 1;
    bool ok = true;
    for (int i = 0; i < cells; ++i)
        for (int j = 0; j < cells; ++j)
            for (int k = 0; k < cells; ++k)
                for (int a = 0; a < 3; ++a)
                    if (table.GetDelta(a, i, j, k, a) < 0) {
                        MfxLogTrace("Failed on %3d %3d %3d\n", i, j, k);
                        ok = false;
                        // Leaves the axis loop alone: a cell is logged once even if several axes
                        // fall, and the next cell is still checked.
                        break;
                    }
    return ok;
}
