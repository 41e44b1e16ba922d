// The ink converters and the row writer path on poster-wide CMYK rows, against a plain copy of the
// same bytes into 16-bit planes in the same run. The counter "speed_vs_copy" is the converter's speed as
// a fraction of the copy's (1.0 = as fast as widening the bytes).
#include "output/ink_converter.h"
#include "platform/density/densities.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

constexpr int kWidth = 42520;

struct Rows {
    Rows() {
        cmyk.resize(std::size_t(kWidth) * 4);
        std::uint32_t x = 12345;
        for (std::uint8_t& b : cmyk) {
            x = x * 1664525u + 1013904223u;
            b = std::uint8_t(x >> 24);
        }
        for (auto& plane : planes) plane.resize(kWidth);
        densities.Initialize(4);
    }
    std::vector<std::uint8_t> cmyk;
    std::vector<std::uint16_t> planes[4];
    CDensities densities;
};

// The reference: every byte widened into its plane, no curves and no limit.
void CopyRow(const std::uint8_t* row, std::uint16_t** planes, int count) {
    for (int i = 0; i < count; ++i, row += 4)
        for (int k = 0; k < 4; ++k) planes[k][i] = row[k];
}

void Run(benchmark::State& state, CInkConverter& converter) {
    static Rows rows;
    using Clock = std::chrono::steady_clock;
    Clock::duration copyTime{}, convertTime{};
    for (auto _ : state) {
        std::uint16_t* p[4] = {rows.planes[0].data(), rows.planes[1].data(), rows.planes[2].data(), rows.planes[3].data()};
        auto t0 = Clock::now();
        CopyRow(rows.cmyk.data(), p, kWidth);
        benchmark::DoNotOptimize(rows.planes[0].data());
        auto t1 = Clock::now();
        converter.Convert(rows.cmyk.data(), p, kWidth);
        benchmark::DoNotOptimize(rows.planes[0].data());
        auto t2 = Clock::now();
        copyTime += t1 - t0;
        convertTime += t2 - t1;
    }
    state.counters["speed_vs_copy"] = double(copyTime.count()) / double(convertTime.count());
    state.SetItemsProcessed(state.iterations() * kWidth);
}

CDensities& Curves() {
    static CDensities d = [] {
        CDensities c;
        c.Initialize(4);
        return c;
    }();
    return d;
}

void BM_LimitBeforeCurves(benchmark::State& state) {
    CInkLimitConverter converter(Curves(), 600, 1);
    Run(state, converter);
}
void BM_LimitAfterCurves(benchmark::State& state) {
    CInkLimitConverter converter(Curves(), 9000, 0);
    Run(state, converter);
}
void BM_InkShift(benchmark::State& state) {
    CInkShiftConverter converter(Curves(), 600);
    Run(state, converter);
}
void BM_BlackEnhancedChain(benchmark::State& state) {
    CConverterChain converter(kWidth, std::make_unique<CBlackEnhancer>(4, 200, 60, 40),
                              std::make_unique<CInkLimitConverter>(Curves(), 600, 1));
    Run(state, converter);
}
BENCHMARK(BM_LimitBeforeCurves)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LimitAfterCurves)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InkShift)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BlackEnhancedChain)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
