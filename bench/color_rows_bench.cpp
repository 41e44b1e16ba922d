// Row colour conversion of a poster band, sRGB to a CMYK printer profile, against a default lcms2
// transform of the same profile pair created here and run on one thread in the same iteration. The
// counter "vs_lcms" is our speed as a multiple of lcms2's (above 1 = faster). Cases: random and smooth
// data; our transform on one thread (rows fed in pieces the pool keeps on the caller), on all threads
// along each row, and a band of rows spread over the threads. The profile is the test support's
// generated printer LUT; CALDERINE_BENCH_CMYK names a real CMYK output profile to run as well.
#include "colormgmt/color_transform.h"
#include "colormgmt/image_profile.h"
#include "colormgmt/printer_profile.h"
#include "platform/base/worker_pool.h"
#include "platform/color/mdl_color_link.h"
#include "tests/platform/color/color_fixtures.h"
#include "tests/support/temp_dir.h"

#include <benchmark/benchmark.h>
#include <lcms2.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// Times our row conversion and link building against lcms2 on the same profiles, with both sides
// measured in each iteration so that their ratio comes from the same conditions. main registers
// the cases through Register, and the benchmark library then calls BM_Rows or BM_LinkBuild for
// them. BM_Rows takes its pixels from MakeBand and both transforms from a Pair, and RunOurs feeds
// our side in the way the Mode asks. Pairs are kept by profile path between cases, so their set-up
// stays out of the timed loop, while BM_LinkBuild times the building itself.
constexpr int kWidth = 42520;
// A band is 42,520 x 48 = 2,040,960 pixels: 6,122,880 bytes as RGB and 8,163,840 as CMYK.
constexpr int kRows = 48;
// Below twice the pool's smallest piece a row stays on the calling thread.
constexpr int kSingleThreadPiece = 4096;

using Clock = std::chrono::steady_clock;

enum class Data { Random, Smooth };
enum class Mode { OneThread, RowOnAllThreads, BandOnAllThreads };

std::vector<BYTE> MakeBand(Data data) {
    std::vector<BYTE> band(std::size_t(kWidth) * kRows * 3);
    // The fixed seed gives the same bytes on every call. The arithmetic wraps at 32 bits, and the
    // top byte is used because the low bits of such a generator repeat after short periods.
    std::uint32_t x = 12345;
    for (int r = 0; r < kRows; ++r)
        for (int i = 0; i < kWidth; ++i) {
            BYTE* p = &band[(std::size_t(r) * kWidth + std::size_t(i)) * 3];
            if (data == Data::Random) {
                for (int c = 0; c < 3; ++c) p[c] = BYTE((x = x * 1664525u + 1013904223u) >> 24);
            } else {
                // A photograph-like field: slow gradients with a little texture.
                const double u = double(i) / kWidth, v = double(r) / kRows;
                // The three formulas fit a byte, so the casts do not wrap: the first stays within
                // 0 to 255, the second below 255, and the third reaches at most 255 * 0.9 + 6 =
                // 235.5.
                p[0] = BYTE(127.5 + 127.5 * std::sin(6.0 * u + v));
                p[1] = BYTE(255.0 * u * (1.0 - 0.5 * v));
                p[2] = BYTE(255.0 * (0.5 + 0.5 * std::cos(9.0 * u * v + 2.0 * u)) * 0.9 + (i % 7));
            }
        }
    return band;
}

// The two transforms under comparison, built from the same two files. The constructor aborts when
// a profile or a transform fails, so the users of a Pair need no checks.
struct Pair {
    explicit Pair(const std::string& printerPath) : printerFile(printerPath) {
        WriteSrgbProfile(dir.file("srgb.icc"));
        if (printerFile.empty()) {
            printerFile = dir.file("printer.icc");
            WriteCmykPrinterProfile(printerFile);
        }
        source.SetRgb(3);
        if (!source.LoadIccFile(dir.file("srgb.icc").c_str()) || !printer.LoadIccFile(printerFile.c_str()))
            std::abort();
        transform = std::make_unique<CColorTransform>(&source, &printer, nullptr, 0);
        if (!transform->HasLink()) std::abort();
        cmsHPROFILE a = cmsOpenProfileFromFile(dir.file("srgb.icc").c_str(), "r");
        cmsHPROFILE b = cmsOpenProfileFromFile(printerFile.c_str(), "r");
        // The intent is read from the printer profile's header, and flags of 0 leave lcms2 its
        // default optimisations. The finished transform does not need the profile handles, so both
        // are closed at once.
        lcms = cmsCreateTransform(a, TYPE_RGB_8, b, TYPE_CMYK_8, cmsGetHeaderRenderingIntent(b), 0);
        cmsCloseProfile(a);
        cmsCloseProfile(b);
        if (!lcms) std::abort();
    }
    ~Pair() { cmsDeleteTransform(lcms); }

    // Declared first and therefore destroyed last: the folder with the profiles outlasts the
    // members built from them.
    TempDir dir;
    std::string printerFile;
    CImageProfile source;
    CPrinterProfile printer{4};
    // Built from the addresses of source and printer, so it has to stay below them to be destroyed
    // before them.
    std::unique_ptr<CColorTransform> transform;
    cmsHTRANSFORM lcms = nullptr;
};

void RunOurs(CColorTransform& t, Mode mode, const std::vector<BYTE>& in, std::vector<BYTE>& out) {
    std::vector<const BYTE*> sources(kRows);
    std::vector<BYTE*> outputs(kRows);
    // Row 1 starts at byte 127,560 of the input and 170,080 of the output. The pointer tables are
    // filled inside the timed span, in all modes alike.
    for (int r = 0; r < kRows; ++r) {
        sources[std::size_t(r)] = &in[std::size_t(r) * kWidth * 3];
        outputs[std::size_t(r)] = &out[std::size_t(r) * kWidth * 4];
    }
    switch (mode) {
    case Mode::OneThread:
        for (int r = 0; r < kRows; ++r)
            for (int done = 0; done < kWidth; done += kSingleThreadPiece) {
                // Ten pieces of 4,096 cover 40,960 pixels and the eleventh takes the remaining
                // 1,560. The offsets differ because a pixel has three bytes going in and four
                // coming out.
                const int n = std::min(kSingleThreadPiece, kWidth - done);
                t.TransformRow(sources[std::size_t(r)] + std::size_t(done) * 3,
                               outputs[std::size_t(r)] + std::size_t(done) * 4, n);
            }
        break;
    case Mode::RowOnAllThreads:
        for (int r = 0; r < kRows; ++r) t.TransformRow(sources[std::size_t(r)], outputs[std::size_t(r)], kWidth);
        break;
    case Mode::BandOnAllThreads:
        // All 48 rows go into one call, so the work can be divided between rows instead of along
        // each of them.
        t.TransformBand(sources.data(), outputs.data(), kRows, kWidth);
        break;
    }
}

void BM_Rows(benchmark::State& state, const std::string& printer, Data data, Mode mode) {
    // The benchmark library may call this function several times for a case while it settles the
    // iteration count, and six cases share a printer path. Keeping one Pair per path means its
    // profiles and transforms are built once.
    static std::map<std::string, std::unique_ptr<Pair>> pairs;
    std::unique_ptr<Pair>& pair = pairs[printer];
    if (!pair) pair = std::make_unique<Pair>(printer);
    const std::vector<BYTE> in = MakeBand(data);
    std::vector<BYTE> out(std::size_t(kWidth) * kRows * 4), reference(out.size());
    Clock::duration lcmsTime{}, ourTime{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        for (int r = 0; r < kRows; ++r)
            cmsDoTransform(pair->lcms, &in[std::size_t(r) * kWidth * 3], &reference[std::size_t(r) * kWidth * 4], kWidth);
        benchmark::DoNotOptimize(reference.data());
        const auto t1 = Clock::now();
        RunOurs(*pair->transform, mode, in, out);
        benchmark::DoNotOptimize(out.data());
        const auto t2 = Clock::now();
        lcmsTime += t1 - t0;
        ourTime += t2 - t1;
    }
    const double pixels = double(state.iterations()) * kWidth * kRows;
    // Both spans cover the same pixels, so the ratio of the times is the ratio of the speeds: 90
    // ms for lcms2 against 30 ms for ours gives 3.
    state.counters["vs_lcms"] = double(lcmsTime.count()) / double(ourTime.count());
    state.counters["our_Mpx_s"] = pixels / std::chrono::duration<double>(ourTime).count() / 1e6;
    state.counters["lcms_Mpx_s"] = pixels / std::chrono::duration<double>(lcmsTime).count() / 1e6;
    // This is the pool's size, not the number of threads that the chosen mode put to work.
    state.counters["threads"] = double(CWorkerPool::Instance().GetThreadCount());
}

// Building our link (65 grid points per input) against building lcms2's default transform.
void BM_LinkBuild(benchmark::State& state, const std::string& printerPath) {
    TempDir dir;
    WriteSrgbProfile(dir.file("srgb.icc"));
    std::string printer = printerPath;
    if (printer.empty()) {
        printer = dir.file("printer.icc");
        WriteCmykPrinterProfile(printer);
    }
    Clock::duration ourTime{}, lcmsTime{};
    for (auto _ : state) {
        // Our span covers creating the link, adding both profiles and Prepare. The lcms2 span
        // covers opening the profiles, creating the transform and releasing all three handles.
        const auto t0 = Clock::now();
        auto link = CreateMdlColorLink();
        if (!link->AddProfile(dir.file("srgb.icc").c_str(), LINK_ROLE_SOURCE) ||
            !link->AddProfile(printer.c_str(), LINK_ROLE_DESTINATION) ||
            !link->Prepare(LINK_FORMAT_RGB, 3, LINK_FORMAT_CMYK, 4, 0))
            std::abort();
        const auto t1 = Clock::now();
        cmsHPROFILE a = cmsOpenProfileFromFile(dir.file("srgb.icc").c_str(), "r");
        cmsHPROFILE b = cmsOpenProfileFromFile(printer.c_str(), "r");
        cmsHTRANSFORM x = cmsCreateTransform(a, TYPE_RGB_8, b, TYPE_CMYK_8, cmsGetHeaderRenderingIntent(b), 0);
        cmsDeleteTransform(x);
        cmsCloseProfile(a);
        cmsCloseProfile(b);
        const auto t2 = Clock::now();
        ourTime += t1 - t0;
        lcmsTime += t2 - t1;
    }
    state.counters["our_ms"] = std::chrono::duration<double, std::milli>(ourTime).count() / double(state.iterations());
    state.counters["lcms_ms"] = std::chrono::duration<double, std::milli>(lcmsTime).count() / double(state.iterations());
}

void Register(const std::string& label, const std::string& printer) {
    // Two kinds of data and three modes give six row cases per profile, named like
    // Rows/generated/random/1_thread, and one LinkBuild case is added. The row cases go by wall
    // time, as the calling thread's CPU time would leave out the work of the pool's threads.
    const std::pair<const char*, Data> datas[] = {{"random", Data::Random}, {"smooth", Data::Smooth}};
    const std::pair<const char*, Mode> modes[] = {
        {"1_thread", Mode::OneThread}, {"row_all_threads", Mode::RowOnAllThreads}, {"band_all_threads", Mode::BandOnAllThreads}};
    for (const auto& [dataName, data] : datas)
        for (const auto& [modeName, mode] : modes)
            benchmark::RegisterBenchmark(("Rows/" + label + "/" + dataName + "/" + modeName).c_str(), BM_Rows, printer, data, mode)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
    benchmark::RegisterBenchmark(("LinkBuild/" + label).c_str(), BM_LinkBuild, printer)->Unit(benchmark::kMillisecond);
}

}  // namespace

int main(int argc, char** argv) {
    Register("generated", "");
    // A variable that is set but empty is skipped; an empty path would make Pair generate a
    // profile and report it under the label "real".
    if (const char* real = std::getenv("CALDERINE_BENCH_CMYK"); real && *real) Register("real", real);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
