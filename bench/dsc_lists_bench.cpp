// Scanning an EPS whose comments list n supplied and n needed fonts (n = the argument, up to 50,000)
// against scanning an EPS of the same size whose comments are no lists. Counter: lists_vs_plain (the
// list scan's time over the plain scan's); it stays the same as n grows when adding a list item costs
// constant time (it grew with n while every add walked the whole list).
#include "postscript/dsc_parser.h"
#include "tests/support/temp_dir.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

namespace {

std::string Eps(bool lists, int fonts) {
    std::string text = "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 800 300\n%%EndComments\n";
    for (int i = 0; i < fonts; ++i) {
        const std::string n = std::to_string(i);
        text += lists ? "%%BeginFont: F" + n + "\n%%IncludeFont: N" + n + "\n"
                      : "%%PlainNote: F" + n + "\n%%PlainNote:  N" + n + "\n";
    }
    return text + "%%EOF\n";
}

double Scan(const std::string& path) {
    const auto start = std::chrono::steady_clock::now();
    CDscParseResult result;
    CDscParser parser(0, 2048);
    if (!parser.Run(path.c_str(), result)) return 0;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_DscFontLists(benchmark::State& state) {
    TempDir dir;
    const std::string lists = dir.file("lists.eps"), plain = dir.file("plain.eps");
    WriteWholeFile(lists, Eps(true, int(state.range(0))));
    WriteWholeFile(plain, Eps(false, int(state.range(0))));
    double listTime = 0, plainTime = 0;
    for (auto _ : state) {
        listTime += Scan(lists);
        plainTime += Scan(plain);
    }
    state.counters["lists_vs_plain"] = plainTime > 0 ? listTime / plainTime : 0;
}

}  // namespace

BENCHMARK(BM_DscFontLists)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_MAIN();
