/*
 * Keeps all curves in one flat word array, one fixed-size record after another, so the curve count
 * follows from the array's size. Initialize and SetCurves rebuild the whole array, which
 * invalidates pointers from GetCurve.
 */
#include "platform/density/densities.h"

#include <algorithm>
#include <array>

namespace {

void FillLinear(std::uint16_t* record, int ink) {
    std::fill(record, record + CDensities::kCurveWords, 0);
    record[0] = 256;
    record[1] = static_cast<std::uint16_t>(ink);
    // Adding 127 before the division rounds to nearest: input 128 gives 524287 / 255 = 2056, where
    // plain truncation would give 2055.
    for (int v = 0; v < 256; ++v) record[CDensities::kFirstOutput + v] = static_cast<std::uint16_t>((v * 4095 + 127) / 255);
}

}  // namespace

void CDensities::Initialize(int n) {
    n = std::clamp(n, 0, kMaxCurves);
    m_words.assign(static_cast<size_t>(n) * kCurveWords, 0);
    for (int k = 0; k < n; ++k) FillLinear(&m_words[static_cast<size_t>(k) * kCurveWords], k);
}

const std::uint16_t* CDensities::GetCurve(int k) const {
    if (k < 0 || k >= GetCount()) return nullptr;
    return &m_words[static_cast<size_t>(k) * kCurveWords];
}

bool CDensities::SetCurves(int count, const std::uint16_t* outputs) {
    // Checked before the array is touched, so a refused call keeps the old curves.
    if (count < 0 || count > kMaxCurves || (count > 0 && !outputs)) return false;
    m_words.assign(static_cast<size_t>(count) * kCurveWords, 0);
    for (int k = 0; k < count; ++k) {
        std::uint16_t* record = &m_words[static_cast<size_t>(k) * kCurveWords];
        record[0] = 256;
        record[1] = static_cast<std::uint16_t>(k);
        std::copy(outputs + k * 256, outputs + (k + 1) * 256, record + kFirstOutput);
    }
    return true;
}

const std::uint16_t* CDensities::DefaultCurve() {
    // Built once on first use; the pointer stays valid afterwards.
    static const std::array<std::uint16_t, kCurveWords> curve = [] {
        std::array<std::uint16_t, kCurveWords> c{};
        FillLinear(c.data(), 0);
        return c;
    }();
    return curve.data();
}
