// The colour adaptation's RGB and CMYK row operations on a poster band, against memcpy of the same rows
// in the same iteration. The counter "x_memcpy" is our time as a multiple of memcpy's (1 = as fast as a
// copy); the aim is at most 3. Cases: out of place and in place, one thread.
#include "platform/image/color_adapt.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

namespace {

// With 48 rows this makes 6,122,880 bytes per buffer for RGB and 8,163,840 for CMYK.
constexpr int kWidth = 42520;
constexpr int kRows = 48;

using Clock = std::chrono::steady_clock;

enum class Kind { Rgb, Cmyk };

// Changes several settings so that the rows are not measured with a default adaptation.
CColorAdapt Edited() {
    CColorAdapt adapt;
    adapt.LookupSetHellKontr(20, 30);
    adapt.LookupSetFarbBalance(-40, 10, 60);
    CGradation g;
    g.GetCurve(0).InsertPoint(90, 120);
    adapt.LookupSetGradation(g);
    return adapt;
}

void BM_Adapt(benchmark::State& state, Kind kind, bool inPlace) {
    const CColorAdapt adapt = Edited();
    const std::size_t pixelBytes = kind == Kind::Rgb ? 3 : 4;
    const std::size_t rowBytes = std::size_t(kWidth) * pixelBytes;
    std::vector<BYTE> in(rowBytes * kRows), out(in.size()), copy(in.size());
    // A fixed seed gives each case and each run the same bytes. The top byte is used because the
    // low bits of such a generator repeat after short periods.
    std::uint32_t x = 12345;
    for (BYTE& b : in) b = BYTE((x = x * 1664525u + 1013904223u) >> 24);
    Clock::duration copyTime{}, ourTime{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        // Besides being the yardstick, this copy renews the input of the in-place case. Without it
        // each iteration would adapt the result of the one before.
        for (int r = 0; r < kRows; ++r) std::memcpy(&copy[rowBytes * std::size_t(r)], &in[rowBytes * std::size_t(r)], rowBytes);
        // Keeps the compiler from dropping copies whose result is otherwise unread.
        benchmark::DoNotOptimize(copy.data());
        const auto t1 = Clock::now();
        BYTE* target = inPlace ? copy.data() : out.data();
        const BYTE* source = inPlace ? copy.data() : in.data();
        for (int r = 0; r < kRows; ++r) {
            const std::size_t at = rowBytes * std::size_t(r);
            if (kind == Kind::Rgb) adapt.AdaptRgbRow(source + at, target + at, kWidth);
            else adapt.AdaptCmykRow(source + at, target + at, kWidth);
        }
        benchmark::DoNotOptimize(target);
        const auto t2 = Clock::now();
        // The two parts are summed separately because the benchmark's own time covers the whole
        // loop body, copy included.
        copyTime += t1 - t0;
        ourTime += t2 - t1;
    }
    const double pixels = double(state.iterations()) * kWidth * kRows;
    // Both sums use the same clock unit, so the tick counts divide directly: 30 ms against 10 ms
    // gives 3.
    state.counters["x_memcpy"] = double(ourTime.count()) / double(copyTime.count());
    state.counters["our_Mpx_s"] = pixels / std::chrono::duration<double>(ourTime).count() / 1e6;
    state.counters["memcpy_Mpx_s"] = pixels / std::chrono::duration<double>(copyTime).count() / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
    // Registers four cases, with names such as Adapt/rgb/in_place. This comes before
    // RunSpecifiedBenchmarks, which runs only what is registered by then.
    for (const auto& [kindName, kind] : {std::pair{"rgb", Kind::Rgb}, std::pair{"cmyk", Kind::Cmyk}})
        for (const auto& [placeName, inPlace] : {std::pair{"out_of_place", false}, std::pair{"in_place", true}})
            benchmark::RegisterBenchmark((std::string("Adapt/") + kindName + "/" + placeName).c_str(), BM_Adapt, kind,
                                         inPlace)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
