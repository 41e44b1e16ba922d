// The colour link's row transform against lcms2's cmsDoTransform on the same transform: RGB to CMYK
// rows of 42,520 pixels (a 3.6 m poster row at 300 dpi). Reports both speeds and their ratio.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <random>
#include <vector>

#include "platform/color/lcms_link.h"
#include "tests/platform/color/color_fixtures.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr size_t kRowPixels = 42520;

void RgbToCmykRow(benchmark::State& state) {
    TempDir dir;
    WriteSrgbProfile(dir.file("srgb.icc"));
    WriteCmykPrinterProfile(dir.file("cmyk.icc"));
    CLcmsLink link;
    if (!link.AddProfile(dir.file("srgb.icc").c_str(), LINK_ROLE_SOURCE) ||
        !link.AddProfile(dir.file("cmyk.icc").c_str(), LINK_ROLE_DESTINATION) ||
        !link.Prepare(LINK_FORMAT_RGB, 3, LINK_FORMAT_CMYK, 4, 0)) {
        state.SkipWithError("link not prepared");
        return;
    }
    // A smooth gradient with noise, as photographs are.
    std::vector<BYTE> row(kRowPixels * 3), ours(kRowPixels * 4), reference(kRowPixels * 4);
    std::mt19937 random(1);
    for (size_t p = 0; p < kRowPixels; ++p)
        for (size_t c = 0; c < 3; ++c) row[p * 3 + c] = BYTE((p * (c + 1) / 167 + random() % 9) & 0xFF);

    using Clock = std::chrono::steady_clock;
    Clock::duration oursTime{}, referenceTime{};
    CMdlColorLink& asLink = link;
    bool oursFirst = true;
    auto runOurs = [&] {
        const Clock::time_point t0 = Clock::now();
        asLink.Transform(row.data(), ours.data(), kRowPixels);
        oursTime += Clock::now() - t0;
    };
    auto runReference = [&] {
        const Clock::time_point t0 = Clock::now();
        cmsDoTransform(link.NativeTransform(), row.data(), reference.data(), cmsUInt32Number(kRowPixels));
        referenceTime += Clock::now() - t0;
    };
    for (auto _ : state) {
        // Alternating the order keeps either side from always finding the caches warm.
        if (oursFirst) {
            runOurs();
            runReference();
        } else {
            runReference();
            runOurs();
        }
        oursFirst = !oursFirst;
        benchmark::DoNotOptimize(ours.data());
        benchmark::DoNotOptimize(reference.data());
    }
    if (ours != reference) state.SkipWithError("results differ");
    const double pixels = double(state.iterations()) * kRowPixels;
    const double oursSeconds = std::chrono::duration<double>(oursTime).count();
    const double referenceSeconds = std::chrono::duration<double>(referenceTime).count();
    state.counters["link_Mpx_per_s"] = pixels / oursSeconds / 1e6;
    state.counters["lcms_Mpx_per_s"] = pixels / referenceSeconds / 1e6;
    state.counters["speed_ratio"] = referenceSeconds / oursSeconds;
}

BENCHMARK(RgbToCmykRow)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
