/*
 * Interpolates 8-bit pixels of three or four channels through a table of bytes in integer
 * arithmetic. Resize sets the dimensions and calls Prepare, which turns each possible input byte
 * into an entry offset and a weight; Interpolate then adds the offsets and blends the corners.
 * These steps depend on the dimensions and not on the entries, so Define may refill a table
 * without preparing it again.
 */
#include "platform/color/mft_8.h"

#include <algorithm>

namespace {

// Interpolate passes values with 16 fraction bits, so their difference times a weight of up to
// 65536 needs the 64-bit product.
inline int32_t Lerp16(int32_t a, int32_t b, int32_t weight) {
    return a + int32_t((int64_t(b - a) * weight) >> 16);
}

}  // namespace

CMft_8::CMft_8(int inputs, int gridPoints, int outputs) : CFunc_8(inputs, 0) {
    if (gridPoints != 0) Resize(inputs, gridPoints, outputs);
}

uint64_t CMft_8::GridBytes(int inputs, int gridPoints, int outputs) {
    if (inputs < 3 || inputs > 4 || gridPoints < 2 || gridPoints > 255 || outputs < 1 || outputs > kMaxChannels)
        return 0;
    uint64_t points = 1;
    for (int i = 0; i < inputs; ++i) points *= uint64_t(gridPoints);
    return points * uint64_t(outputs);
}

bool CMft_8::Resize(int inputs, int gridPoints, int outputs) {
    const uint64_t bytes = GridBytes(inputs, gridPoints, outputs);
    if (bytes == 0) {
        // Unsupported sizes empty the table instead of keeping the old one; Trn then returns FALSE
        // and TrnRow writes nothing.
        SetCounts(inputs, 0);
        m_n = 0;
        m_points = 0;
        m_entries.clear();
        return false;
    }
    SetCounts(inputs, outputs);
    m_n = gridPoints;
    m_points = size_t(bytes / uint64_t(outputs));
    m_entries.assign(size_t(bytes), 0);
    Prepare();
    return true;
}

BOOL CMft_8::Define(const BYTE* values, size_t count) {
    if (IsEmpty() || !values || count != GetEntryCount()) return FALSE;
    std::copy(values, values + count, m_entries.begin());
    return TRUE;
}

void CMft_8::GenGridPoint(size_t index, BYTE* inputs) const {
    if (IsEmpty()) return;
    const size_t n = size_t(m_n);
    // The last input runs fastest, so its digit comes off first: with 17 grid points and three
    // inputs, index 18 gives 0, 16, 16.
    for (int a = GetInputs() - 1; a >= 0; --a) {
        const unsigned c = unsigned(index % n);
        index /= n;
        inputs[a] = BYTE((c * 255u + unsigned(m_n - 1) / 2) / unsigned(m_n - 1));
    }
}

void CMft_8::Prepare() {
    if (IsEmpty()) return;
    const int inputs = GetInputs();
    uint32_t stride = uint32_t(GetOutputs());
    for (int a = inputs - 1; a >= 0; --a) {
        m_stride[a] = stride;
        stride *= uint32_t(m_n);
    }
    const uint32_t cells = uint32_t(m_n - 1);
    for (int a = 0; a < inputs; ++a)
        for (uint32_t x = 0; x < 256; ++x) {
            uint32_t position = x * cells;
            uint32_t cell = position / 255u;
            // The weight counts 1/65536 of a cell, rounded. With 17 grid points, x = 100 gives
            // position 1600, cell 6 and remainder 70, hence weight 17990.
            int32_t weight = int32_t(((position % 255u) * 65536u + 127u) / 255u);
            if (cell >= cells) {
                // x = 255 falls on the last grid point; taking it as the far end of the cell
                // before keeps the upper corners inside the table.
                cell = cells - 1;
                weight = 65536;
            }
            m_steps[a][x] = {cell * m_stride[a], weight};
        }
}

void CMft_8::Interpolate(const BYTE* in, BYTE* out) const {
    const int outs = GetOutputs();
    if (GetInputs() == 3) {
        const Step a = m_steps[0][in[0]], b = m_steps[1][in[1]], c = m_steps[2][in[2]];
        const BYTE* e = m_entries.data() + a.offset + b.offset + c.offset;
        const uint32_t si = m_stride[0], sj = m_stride[1], sk = m_stride[2];
        for (int o = 0; o < outs; ++o, ++e) {
            int32_t c00 = (int32_t(e[0]) << 16) + (int32_t(e[sk]) - e[0]) * c.weight;
            int32_t c01 = (int32_t(e[sj]) << 16) + (int32_t(e[sj + sk]) - e[sj]) * c.weight;
            int32_t c10 = (int32_t(e[si]) << 16) + (int32_t(e[si + sk]) - e[si]) * c.weight;
            int32_t c11 = (int32_t(e[si + sj]) << 16) + (int32_t(e[si + sj + sk]) - e[si + sj]) * c.weight;
            int32_t v = Lerp16(Lerp16(c00, c01, b.weight), Lerp16(c10, c11, b.weight), a.weight);
            out[o] = BYTE((v + 32768) >> 16);
        }
        return;
    }
    const Step a = m_steps[0][in[0]], b = m_steps[1][in[1]], c = m_steps[2][in[2]], d = m_steps[3][in[3]];
    const BYTE* e = m_entries.data() + a.offset + b.offset + c.offset + d.offset;
    const uint32_t sh = m_stride[0], si = m_stride[1], sj = m_stride[2], sk = m_stride[3];
    for (int o = 0; o < outs; ++o, ++e) {
        int32_t slab[2];
        // The first input chooses between two three-input cubes sh entries apart; each is reduced
        // to one value, and a.weight blends the two.
        for (int h = 0; h < 2; ++h) {
            const BYTE* f = e + (h ? sh : 0);
            int32_t c00 = (int32_t(f[0]) << 16) + (int32_t(f[sk]) - f[0]) * d.weight;
            int32_t c01 = (int32_t(f[sj]) << 16) + (int32_t(f[sj + sk]) - f[sj]) * d.weight;
            int32_t c10 = (int32_t(f[si]) << 16) + (int32_t(f[si + sk]) - f[si]) * d.weight;
            int32_t c11 = (int32_t(f[si + sj]) << 16) + (int32_t(f[si + sj + sk]) - f[si + sj]) * d.weight;
            slab[h] = Lerp16(Lerp16(c00, c01, c.weight), Lerp16(c10, c11, c.weight), b.weight);
        }
        int32_t v = Lerp16(slab[0], slab[1], a.weight);
        out[o] = BYTE((v + 32768) >> 16);
    }
}

BOOL CMft_8::Trn(const BYTE* in, BYTE* out) const {
    if (IsEmpty()) return FALSE;
    Interpolate(in, out);
    return TRUE;
}

void CMft_8::TrnRow(const BYTE* in, BYTE* out, size_t count) const {
    if (IsEmpty()) return;
    const size_t inStep = size_t(GetInputs()), outStep = size_t(GetOutputs());
    // Interpolate turns a pixel's channels into steps before it writes, so in and out may be one
    // buffer if a pixel has no more outputs than inputs.
    for (size_t i = 0; i < count; ++i, in += inStep, out += outStep) Interpolate(in, out);
}
