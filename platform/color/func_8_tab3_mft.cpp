/*
 * Evaluates a three-input table function in three stages: a byte table per input, interpolation in
 * the grid, a byte table per output. Define sets or empties all the stages together, so the grid
 * alone tells whether there is a function. A lut8 tag element is checked against its length and
 * then handed to that class, and a 16-bit grid can be made from the result with the output stage
 * already folded in.
 */
#include "platform/color/func_8_tab3_mft.h"

#include <cstring>

#include "platform/color/icc_profile.h"

CFunc_8Tab3Mft::CFunc_8Tab3Mft() : CFunc_8(3, 0) {}

CFunc_8Tab3Mft::CFunc_8Tab3Mft(const BYTE* inputTables, int gridPoints, int outputs, const BYTE* grid,
                               const BYTE* outputTables)
    : CFunc_8(3, 0) {
    Define(inputTables, gridPoints, outputs, grid, outputTables);
}

bool CFunc_8Tab3Mft::Define(const BYTE* inputTables, int gridPoints, int outputs, const BYTE* grid,
                            const BYTE* outputTables) {
    // SetSize comes last, so it runs only with all pointers present; its refusal leads to the same
    // emptying.
    if (!inputTables || !grid || !outputTables || !m_table.SetSize(gridPoints, outputs)) {
        m_table.SetSize(0, 0);
        m_inputTables = CFunc_8Tab();
        m_outputTables = CFunc_8Tab();
        SetCounts(3, 0);
        return false;
    }
    m_table.Define(grid, m_table.GetEntryCount());
    m_inputTables.Define(3, inputTables);
    m_outputTables.Define(outputs, outputTables);
    SetCounts(3, outputs);
    return true;
}

BOOL CFunc_8Tab3Mft::Trn(const BYTE* in, BYTE* out) const {
    if (IsEmpty()) return FALSE;
    BYTE coords[3];
    m_inputTables.Trn(in, coords);
    m_table.Interpolate(coords, out);
    const int outs = GetOutputs();
    for (int c = 0; c < outs; ++c) out[c] = m_outputTables.GetTable(c)[out[c]];
    return TRUE;
}

void CFunc_8Tab3Mft::TrnRow(const BYTE* in, BYTE* out, size_t count) const {
    if (IsEmpty()) return;
    const int outs = GetOutputs();
    const BYTE* t0 = m_inputTables.GetTable(0);
    const BYTE* t1 = m_inputTables.GetTable(1);
    const BYTE* t2 = m_inputTables.GetTable(2);
    for (size_t i = 0; i < count; ++i, in += 3, out += outs) {
        const BYTE coords[3] = {t0[in[0]], t1[in[1]], t2[in[2]]};
        m_table.Interpolate(coords, out);
        for (int c = 0; c < outs; ++c) out[c] = m_outputTables.GetTable(c)[out[c]];
    }
}

CFunc_16Tab3Mft::CFunc_16Tab3Mft(const CFunc_8Tab3Mft& function)
    : CMft3_16(function.GetTable().GetGridPoints(), function.GetOutputs()) {
    std::memset(m_inputTables, 0, sizeof m_inputTables);
    if (function.IsEmpty()) return;
    for (int c = 0; c < 3; ++c) std::memcpy(m_inputTables + c * 256, function.GetInputTables().GetTable(c), 256);
    const int outs = function.GetOutputs();
    const BYTE* grid = function.GetTable().Data();
    WORD* entries = Data();
    // The output tables are applied at the grid points, so values interpolated between points can
    // differ from the 8-bit function's where these tables are not linear.
    for (size_t e = 0; e < GetEntryCount(); ++e) {
        // Channels lie side by side at each grid point: with three outputs, entry 4 is channel 1
        // of point 1.
        const int channel = int(e % size_t(outs));
        // The factor 257 spreads a byte over the whole word range: 255 × 257 = 65535.
        entries[e] = WORD(function.GetOutputTables().GetTable(channel)[grid[e]] * 257);
    }
}

std::unique_ptr<CFunc_8> CreateMft8Func(const void* lut8, size_t size) {
    // Element layout: type, reserved, inputs, outputs, grid points, pad, 3 × 3 matrix (36 bytes),
    // input tables, grid, output tables.
    if (!lut8 || size < 48) return nullptr;
    const BYTE* bytes = static_cast<const BYTE*>(lut8);
    DWORD type;
    std::memcpy(&type, bytes, 4);
    if (type != IccSignature("mft1")) return nullptr;
    const int inputs = bytes[8], outputs = bytes[9], gridPoints = bytes[10];
    if (inputs != 3) return nullptr;
    const uint64_t gridBytes = CMft_8::GridBytes(inputs, gridPoints, outputs);
    if (gridBytes == 0) return nullptr;
    // Summed in 64 bits before any table is touched: 17 grid points and 3 outputs need 48 + 768 +
    // 14739 + 768 = 16323 bytes.
    const uint64_t needed = 48 + 256ull * inputs + gridBytes + 256ull * outputs;
    if (needed > size) return nullptr;
    const BYTE* inputTables = bytes + 48;
    const BYTE* grid = inputTables + 256 * inputs;
    const BYTE* outputTables = grid + gridBytes;
    return std::make_unique<CFunc_8Tab3Mft>(inputTables, gridPoints, outputs, grid, outputTables);
}
