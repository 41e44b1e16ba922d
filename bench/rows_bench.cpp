// Output rows of a bitmap image on a 1.5 m wide poster at 720 dpi (42,520 pixels) from a 10,000-pixel
// RGB source, for each interpolation method, upright and turned by 90 degrees, against memcpy of the
// same output bytes in the same run. Counters: rows_per_s and bytes_per_s of the image's rows,
// speed_vs_memcpy (memcpy's time over the rows' time), and peak_rss_mb of the process so far.
// Args: method, turned (0/1), parts (the grant of the turned source pays for 1 / parts of its rows).
#include "engine/attr_bitim.h"
#include "engine/memory_budget.h"
#include "platform/base/ini_entries.h"
#include "platform/base/ini_file.h"
#include "platform/image/imp_lib.h"
#include "tests/support/temp_dir.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kOutputWidth = 42520;
constexpr int kSourceLong = 10000;  // the source's side that becomes the output width
constexpr int kSourceShort = 1000;

struct Setup {
    Setup() {
        std::filesystem::create_directories(bin.path() / "plugins");
        std::filesystem::copy_file(IMAGE_FIXTURE_GOOD, bin.path() / "plugins" / "ImpFix.so");
        setenv("CALDERINE_BIN_DIR", bin.path().c_str(), 1);
        IniFile.SetFileName(files.file("Orva.ini").c_str());
        std::uint16_t status = 260;
        importer = std::make_unique<CImpLib>(nullptr, &status, "ImpFix.dll");
        if (status == 0)
            std::abort();
        Write(files.file("upright.fix"), kSourceLong, kSourceShort);
        Write(files.file("sideways.fix"), kSourceShort, kSourceLong);
    }
    static void Write(const std::string& path, int width, int height) {
        std::ofstream(path) << width << " " << height << " 3 0 0 -1";
    }

    TempDir bin, files;
    std::unique_ptr<CImpLib> importer;
};

Setup& Shared() {
    static Setup setup;
    return setup;
}

double PeakRssMb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::atof(line.c_str() + 6) / 1024.0;
    return 0;
}

void BM_Rows(benchmark::State& state) {
    Setup& s = Shared();
    const int method = int(state.range(0));
    const bool turned = state.range(1) != 0;
    const int parts = int(state.range(2));
    IniFile.PutInt(IniIntMethod, method);

    CAttrBitim img(s.importer.get(), s.files.file(turned ? "sideways.fix" : "upright.fix").c_str(), nullptr);
    if (turned)
        img.SetRotation(90);
    img.SetSize(kOutputWidth, 0, 1);
    CSize size;
    img.GetSize(&size);
    CSize cropped;
    img.GetCroppedSize(&cropped);
    const std::size_t rowBytes = std::size_t(size.cx) * 3;

    // The print run's budget: the turned source gets its share of the memory, or a part of its rows.
    CMemoryBudget budget;
    img.SetMemoryBudget(&budget, nullptr);
    budget.Activate(&img);
    std::int64_t fixed = 0;
    for (const auto& r : budget.GetConsumers())
        fixed += r->fixed;
    budget.Distribute(fixed + std::int64_t(cropped.cx) * 3 * (cropped.cy / parts + 1));

    std::vector<BYTE> from(rowBytes * 64), to(rowBytes);
    for (std::size_t i = 0; i < from.size(); ++i)
        from[i] = BYTE(i * 7);
    using Clock = std::chrono::steady_clock;
    Clock::duration rowsTime{}, copyTime{};
    std::int64_t rows = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        if (!img.BeginRender(nullptr, 0)) {
            state.SkipWithError("BeginRender failed");
            break;
        }
        for (int y = 0; y < size.cy; ++y) {
            const BYTE* row = img.GetRenderRow(y);
            if (row == nullptr) {
                state.SkipWithError("row failed");
                break;
            }
            benchmark::DoNotOptimize(row);
        }
        img.EndRender();
        const auto t1 = Clock::now();
        for (int y = 0; y < size.cy; ++y) {
            std::memcpy(to.data(), from.data() + rowBytes * std::size_t(y % 64), rowBytes);
            benchmark::DoNotOptimize(to.data());
            benchmark::ClobberMemory();
        }
        const auto t2 = Clock::now();
        rowsTime += t1 - t0;
        copyTime += t2 - t1;
        rows += size.cy;
    }
    const double seconds = std::chrono::duration<double>(rowsTime).count();
    state.counters["rows_per_s"] = double(rows) / seconds;
    state.counters["bytes_per_s"] = double(rows) * double(rowBytes) / seconds;
    state.counters["speed_vs_memcpy"] = double(copyTime.count()) / double(rowsTime.count());
    state.counters["peak_rss_mb"] = PeakRssMb();
    state.counters["output_rows"] = size.cy;
}

BENCHMARK(BM_Rows)
    ->ArgNames({"method", "turned", "parts"})
    ->Args({0, 0, 1})->Args({1, 0, 1})->Args({2, 0, 1})->Args({3, 0, 1})
    ->Args({0, 1, 1})->Args({1, 1, 1})->Args({2, 1, 1})->Args({3, 1, 1})
    ->Args({1, 1, 4})
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);

}  // namespace
