/*
 * Supplies grid points, coordinates and identity curves to the code that fills table tags. A
 * source overrides at least one of the two grid operations, and the default of the other converts
 * its result between 8 and 16 bits. The coordinate helpers split a running grid index into one
 * coordinate per input and scale it to the full byte or word range.
 */
#include "profiler/engine/lut_source.h"

#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kMaxInputs = 4;
constexpr int kMaxOutputs = 7;

// The two default grid operations call each other; a source that overrides neither is a programming
// error, stopped here instead of recursing until the stack runs out.
struct DefaultGuard {
    // One default on the stack is normal; a second one on the same source means that neither
    // operation does the work.
    explicit DefaultGuard(int& depth) : m_depth(depth) {
        if (++m_depth > 1) {
            std::fprintf(stderr, "CLutSource: a source must override GridPoint8 or GridPoint16\n");
            std::abort();
        }
    }
    ~DefaultGuard() { --m_depth; }
    int& m_depth;
};

}  // namespace

CLutSource::CLutSource(int inputs, int outputs, int gridPoints)
    : m_inputs(inputs), m_outputs(outputs), m_gridPoints(gridPoints),
      m_valid(inputs >= 1 && inputs <= kMaxInputs && outputs >= 1 && outputs <= kMaxOutputs && gridPoints >= 2 &&
              gridPoints <= 255) {
    // A source refused here keeps an entry count of 0, whereas a later Invalidate leaves the count
    // as it was.
    if (!m_valid) return;
    m_entryCount = 1;
    // The largest case, 4 inputs with 255 points, gives 4228250625 entries and still fits 32 bits.
    for (int i = 0; i < inputs; ++i) m_entryCount *= uint32_t(gridPoints);
}

unsigned CLutSource::InputValue(int index, int /*channel*/) const { return unsigned(index); }

unsigned CLutSource::OutputValue(int index, int /*channel*/) const { return unsigned(index); }

bool CLutSource::GridPoint16(uint32_t gridIndex, WORD* out) {
    DefaultGuard guard(m_defaultDepth);
    BYTE bytes[kMaxOutputs];
    const bool ok = GridPoint8(gridIndex, bytes);
    // The factor 257 maps 255 to 65535, and the high byte of the result is the original byte
    // again.
    for (int o = 0; o < m_outputs; ++o) out[o] = WORD(bytes[o] * 257);
    return ok;
}

bool CLutSource::GridPoint8(uint32_t gridIndex, BYTE* out) {
    DefaultGuard guard(m_defaultDepth);
    WORD values[kMaxOutputs];
    const bool ok = GridPoint16(gridIndex, values);
    for (int o = 0; o < m_outputs; ++o) out[o] = BYTE(values[o] >> 8);
    return ok;
}

void CLutSource::IndexToCoords(uint32_t gridIndex, uint32_t* coords) const {
    const uint32_t n = uint32_t(m_gridPoints > 0 ? m_gridPoints : 1);
    // Digits come out from the last input backwards: with 33 points and 3 inputs, index 1124 = 1 ×
    // 1089 + 1 × 33 + 2 gives 1, 1, 2.
    for (int c = m_inputs - 1; c >= 0; --c) {
        coords[c] = gridIndex % n;
        gridIndex /= n;
    }
}

void CLutSource::GridCoords8(uint32_t gridIndex, BYTE* out) const {
    uint32_t coords[kMaxInputs];
    IndexToCoords(gridIndex, coords);
    const uint32_t step = m_gridPoints > 1 ? uint32_t(m_gridPoints - 1) : 1;
    for (int c = 0; c < m_inputs; ++c) out[c] = BYTE(coords[c] * 255 / step);
}

void CLutSource::GridCoords16(uint32_t gridIndex, WORD* out) const {
    uint32_t coords[kMaxInputs];
    IndexToCoords(gridIndex, coords);
    const uint32_t step = m_gridPoints > 1 ? uint32_t(m_gridPoints - 1) : 1;
    for (int c = 0; c < m_inputs; ++c) out[c] = WORD(coords[c] * 65535 / step);
}

CGridLutSource::CGridLutSource(int outputs, int gridPoints)
    : CLutSource(3, outputs, gridPoints),
      m_n(uint32_t(gridPoints > 0 ? gridPoints : 1)),
      m_n2(m_n * m_n),
      m_nMinus1(m_n > 1 ? m_n - 1 : 1),
      m_halfStep(m_nMinus1 / 2) {}

void CGridLutSource::IndexToIjk(uint32_t gridIndex, uint32_t* i, uint32_t* j, uint32_t* k) const {
    *k = gridIndex % m_n;
    *j = (gridIndex / m_n) % m_n;
    *i = gridIndex / m_n2;
}

// Not virtual: it hides the CLutSource version, so the static type or a qualifier decides between
// rounding and truncation. The last coordinate gives exactly 65535 in both.
void CGridLutSource::GridCoords16(uint32_t gridIndex, WORD* out) const {
    uint32_t c[3];
    IndexToIjk(gridIndex, &c[0], &c[1], &c[2]);
    for (int a = 0; a < 3; ++a) out[a] = WORD((c[a] * 65535 + m_halfStep) / m_nMinus1);
}

bool CDefaultPrinterSource::GridPoint16(uint32_t gridIndex, WORD* out) {
    // With two points each coordinate is 0 or 65535: index 5 gives 65535, 0, 65535.
    GridCoords16(gridIndex, out);
    return true;
}

bool CDefaultPrinterSource::GridPoint8(uint32_t gridIndex, BYTE* out) {
    GridCoords8(gridIndex, out);
    return true;
}
