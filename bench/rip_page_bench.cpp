// One letter page at 720 dpi ripped to KRST through the interpreter library (libqvgs.so), against
// libgs rendering the same page to its own tiff32nc device in the same run. The counter
// "speed_vs_tiff32nc" is the rip's speed as a fraction of libgs's (1.0 = as fast). A poster page
// (2 m x 1 m at 360 dpi) reports the peak resident memory of its rip in "peak_MB".
#include <benchmark/benchmark.h>

#include <ghostscript/gserrors.h>
#include <ghostscript/iapi.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/base/ini_file.h"
#include "postscript/dsc_info.h"
#include "postscript/eps_rip.h"
#include "tests/support/temp_dir.h"

namespace {

// Vector work of a busy page: filled and stroked shapes over the whole page.
std::string PageBody(double w, double h) {
    char buffer[256];
    std::string body;
    for (int i = 0; i < 400; ++i) {
        const double x = (i * 37) % int(w), y = (i * 53) % int(h);
        snprintf(buffer, sizeof buffer,
                 "%g %g %g %g setcmykcolor %g %g moveto %g %g lineto %g %g %g 0 360 arc closepath fill\n",
                 (i % 5) / 5.0, (i % 7) / 7.0, (i % 3) / 3.0, (i % 11) / 22.0, x, y, x + 80, y + 20, x + 40, y + 40,
                 15.0 + i % 30);
        body += buffer;
    }
    return body;
}

struct Page {
    TempDir dir;
    std::string path;
    CDscInfo info;
    CIniFile ini{dir.file("Orva.ini").c_str()};
    Page(double w, double h) {
        path = dir.file("page.ps");
        std::ofstream(path) << "%!PS-Adobe-3.0\n%%BoundingBox: 0 0 " << w << " " << h << "\n%%EndComments\n"
                            << PageBody(w, h) << "showpage\n";
        info.m_dscLevel = 3;
        info.m_pageBox = CDblRect(0, 0, w, h);
        info.m_path = path;
    }
    int Rip(int pixelsW, int pixelsH) {
        CEpsRip rip(&info);
        rip.SetSettings(&ini);
        rip.SetOutputFile(dir.file("page.krst").c_str());
        return rip.Run(path.c_str(), info.m_pageBox, pixelsW, pixelsH, 0, "");
    }
};

int GsTiff(const Page& page, int pixelsW, int pixelsH, int dpi) {
    void* instance = nullptr;
    if (gsapi_new_instance(&instance, nullptr) < 0) return -1;
    gsapi_set_stdio(instance, nullptr, [](void*, const char*, int n) { return n; },
                    [](void*, const char*, int n) { return n; });
    const std::string out = "-sOutputFile=" + page.dir.file("page.tif");
    const std::string size = "-g" + std::to_string(pixelsW) + "x" + std::to_string(pixelsH);
    const std::string res = "-r" + std::to_string(dpi);
    const char* args[] = {"gs", "-q", "-dSAFER", "-dNOPAUSE", "-dBATCH", "-sDEVICE=tiff32nc", size.c_str(),
                          res.c_str(), out.c_str(), page.path.c_str()};
    int code = gsapi_init_with_args(instance, int(std::size(args)), const_cast<char**>(args));
    const int exitCode = gsapi_exit(instance);
    gsapi_delete_instance(instance);
    return code == gs_error_Quit ? exitCode : code;
}

// The peak resident set since the last reset, in MB.
double PeakMegabytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
    return 0;
}

void ResetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

void BM_RipLetterTo720DpiKrst(benchmark::State& state) {
    Page page(612, 792);
    double tiff = 0, rip = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        if (GsTiff(page, 6120, 7920, 720) != 0) state.SkipWithError("libgs failed");
        auto t1 = std::chrono::steady_clock::now();
        if (page.Rip(6120, 7920) != 0) state.SkipWithError("rip failed");
        auto t2 = std::chrono::steady_clock::now();
        tiff += std::chrono::duration<double>(t1 - t0).count();
        rip += std::chrono::duration<double>(t2 - t1).count();
    }
    state.counters["speed_vs_tiff32nc"] = tiff / rip;
}

void BM_RipPosterPeakMemory(benchmark::State& state) {
    // 2 m x 1 m at 360 dpi: 28346 x 14173 CMYK pixels, 1.6 GB as a whole page.
    Page page(5669.3, 2834.6);
    double peak = 0;
    for (auto _ : state) {
        ResetPeak();
        if (page.Rip(28346, 14173) != 0) state.SkipWithError("rip failed");
        peak = PeakMegabytes();
    }
    state.counters["peak_MB"] = peak;
}

}  // namespace

BENCHMARK(BM_RipLetterTo720DpiKrst)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RipPosterPeakMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv) {
    // The interpreter library is found in the build's plug-in folder.
    setenv("CALDERINE_BIN_DIR", CALDERINE_BIN_DIR_PATH, 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
