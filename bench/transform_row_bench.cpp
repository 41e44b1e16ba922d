// CColorTransform::TransformRow on poster-wide RGB rows to a CMYK printer profile, against the bare
// colour link on the same rows in the same run. The counter "speed_vs_link" is the transform's speed as
// a fraction of the link's (1.0 = no overhead).
#include "colormgmt/color_transform.h"
#include "colormgmt/image_profile.h"
#include "colormgmt/printer_profile.h"
#include "platform/color/mdl_color_link.h"
#include "tests/platform/color/color_fixtures.h"
#include "tests/support/temp_dir.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

constexpr int kWidth = 42520;

struct Setup {
    Setup() {
        WriteSrgbProfile(dir.file("srgb.icc"));
        WriteCmykPrinterProfile(dir.file("printer.icc"));
        source.SetRgb(3);
        if (!source.LoadIccFile(dir.file("srgb.icc").c_str()) || !printer.LoadIccFile(dir.file("printer.icc").c_str()))
            std::abort();
        link = CreateMdlColorLink();
        if (!link->AddProfile(dir.file("srgb.icc").c_str(), LINK_ROLE_SOURCE) ||
            !link->AddProfile(dir.file("printer.icc").c_str(), LINK_ROLE_DESTINATION) ||
            !link->Prepare(LINK_FORMAT_RGB, 3, LINK_FORMAT_CMYK, 4, 0))
            std::abort();
        transform = std::make_unique<CColorTransform>(&source, &printer, nullptr, 0);
        if (!transform->HasLink())
            std::abort();
        // A varied row, so that no cache of the link sees the same colour twice in a row.
        rgb.resize(std::size_t(kWidth) * 3);
        std::uint32_t x = 12345;
        for (BYTE& b : rgb) {
            x = x * 1664525u + 1013904223u;
            b = BYTE(x >> 24);
        }
        cmyk.resize(std::size_t(kWidth) * 4);
    }

    TempDir dir;
    CImageProfile source;
    CPrinterProfile printer{4};
    std::unique_ptr<CMdlColorLink> link;
    std::unique_ptr<CColorTransform> transform;
    std::vector<BYTE> rgb, cmyk;
};

Setup& Shared() {
    static Setup setup;
    return setup;
}

void BM_TransformRowVsLink(benchmark::State& state) {
    Setup& s = Shared();
    using Clock = std::chrono::steady_clock;
    Clock::duration linkTime{}, transformTime{};
    for (auto _ : state) {
        auto t0 = Clock::now();
        s.link->Transform(s.rgb.data(), s.cmyk.data(), kWidth);
        benchmark::DoNotOptimize(s.cmyk.data());
        auto t1 = Clock::now();
        s.transform->TransformRow(s.rgb.data(), s.cmyk.data(), kWidth);
        benchmark::DoNotOptimize(s.cmyk.data());
        auto t2 = Clock::now();
        linkTime += t1 - t0;
        transformTime += t2 - t1;
    }
    state.counters["speed_vs_link"] = double(linkTime.count()) / double(transformTime.count());
    state.SetItemsProcessed(state.iterations() * kWidth);
}
BENCHMARK(BM_TransformRowVsLink)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
