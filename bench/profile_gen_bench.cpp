// Generating a six-ink printer profile (33-point tables) from a 9-step chart, against the outside
// profiler making a CMYK profile of medium quality from the same measurements, in the same run.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "profiler/engine/cmyk_output_profile.h"
#include "profiler/engine/col_arr_grid.h"
#include "profiler/engine/icc_profile_gen.h"
#include "profiler/engine/prof_user_parms.h"
#include "tests/profiler/engine/engine_fixture.h"
#include "tests/profiler/engine/synthetic_printer.h"
#include "tests/support/temp_dir.h"

namespace {

void BM_GenerateSixInkProfile(benchmark::State& state) {
    CColArrGrid grid;
    if (!CSyntheticPrinter::MeasureChart(grid, 6, 9)) {
        state.SkipWithError("chart");
        return;
    }
    CProfUserParms parms;
    for (auto _ : state) {
        CIccProfileGen profile;
        benchmark::DoNotOptimize(GenCmykOutputProfile(profile, 9, 33, 33, 17, grid, "bench", 100, parms, "", nullptr, nullptr));
    }
}
BENCHMARK(BM_GenerateSixInkProfile)->Unit(benchmark::kSecond)->Iterations(3);

void BM_ReferenceProfiler(benchmark::State& state) {
    CColArrGrid grid;
    TempDir dir;
    const std::string base = dir.file("chart");
    if (!CSyntheticPrinter::MeasureChart(grid, 4, 9) || !WriteTi3(base + ".ti3", grid, false)) {
        state.SkipWithError("chart");
        return;
    }
    for (auto _ : state) {
        std::string output;
        if (RunProgram({CALDERINE_COLPROF, "-qm", "-O", dir.file("reference.icm"), base}, &output) != 0) {
            state.SkipWithError(output.c_str());
            return;
        }
    }
}
BENCHMARK(BM_ReferenceProfiler)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
