// One sheet printed from an RGB TIFF through a CMYK printer profile, the error-diffusion dither and the
// TIFF driver, against lcms2 alone converting the same pixels (sRGB to the same printer profile) on one
// thread in the same run. Prints the ratio (lcms2's time / the whole print's time: above 1 = the print is
// faster than the bare conversion) and the peak memory: the highest resident anonymous memory sampled
// during the print and the process's peak resident set (which also counts mapped file pages).
// Usage: print_sheet_bench [width_mm height_mm]   (default 1000 1500, at 360 dpi)
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <lcms2.h>
#include <tiffio.h>

#include "colormgmt/app_settings.h"
#include "engine/attr_bitim.h"
#include "engine/placed_img.h"
#include "engine/sheet.h"
#include "output/jet_device.h"
#include "output/jet_sheet_device.h"
#include "output/sheet_print_run.h"
#include "platform/base/config_folder.h"
#include "platform/base/device_env.h"
#include "platform/base/ini_entries.h"
#include "platform/base/ini_file.h"
#include "platform/base/user_settings_mgr.h"
#include "platform/color/prof_path_settings.h"
#include "platform/image/imp_lib.h"
#include "tests/platform/color/color_fixtures.h"
#include "tests/support/temp_dir.h"

namespace {

using Clock = std::chrono::steady_clock;
// Prints one generated sheet through the whole chain and compares the time with lcms2 converting
// the same pixels. main writes the source TIFF into a temporary folder, prepares settings and
// profiles there, runs ReferenceSeconds, and then fills in the printer's entries and prints. The
// print is timed from before the device is made until the device, importer and sheet are gone,
// while an AnonPeak thread samples memory beside it. The order matters: the settings files are
// opened before entries are put into them, and the profiles are written before either side reads
// them.
constexpr int kDpi = 360;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// A photograph-like field with a little texture.
void FillRow(std::vector<unsigned char>& row, int width, int y, int height) {
    // The first two channels rise from 0 towards 255 across and down the sheet; with 14,173
    // columns the last one gets 14172 * 255 / 14173 = 254. The third is a checkerboard of 64-pixel
    // squares plus texture, at most 120 + 39 = 159, so no cast wraps.
    for (int x = 0; x < width; ++x) {
        unsigned char* p = &row[size_t(x) * 3];
        p[0] = static_cast<unsigned char>(x * 255LL / width);
        p[1] = static_cast<unsigned char>(y * 255LL / height);
        p[2] = static_cast<unsigned char>(((x / 64 + y / 64) % 2) * 120 + (x * 7 + y * 3) % 40);
    }
}

bool WriteSource(const std::string& path, int width, int height) {
    // The 8 selects BigTIFF with its 64-bit offsets, so a sheet with more than 4 GB of pixels can
    // still be written.
    TIFF* tiff = TIFFOpen(path.c_str(), "w8");
    if (!tiff) return false;
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, width);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, height);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    // TIFFSetField is variadic and reads the resolution tags as floating point, so a plain int
    // passed here would be misread.
    TIFFSetField(tiff, TIFFTAG_XRESOLUTION, float(kDpi));
    TIFFSetField(tiff, TIFFTAG_YRESOLUTION, float(kDpi));
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, 8);
    std::vector<unsigned char> row(size_t(width) * 3);
    bool ok = true;
    // Rows are made and written one by one, in order, so the source is never held whole in memory.
    // A failed write ends the loop, and the file is closed either way.
    for (int y = 0; y < height && ok; ++y) {
        FillRow(row, width, y, height);
        ok = TIFFWriteScanline(tiff, row.data(), uint32_t(y), 0) == 1;
    }
    TIFFClose(tiff);
    return ok;
}

// lcms2 alone: the source's rows converted one after the other on this thread; only the conversion
// is timed.
double ReferenceSeconds(const std::string& source, const std::string& srgb, const std::string& printer) {
    cmsHPROFILE in = cmsOpenProfileFromFile(srgb.c_str(), "r");
    cmsHPROFILE out = cmsOpenProfileFromFile(printer.c_str(), "r");
    cmsHTRANSFORM t = cmsCreateTransform(in, TYPE_RGB_8, out, TYPE_CMYK_8, INTENT_PERCEPTUAL, 0);
    TIFF* tiff = TIFFOpen(source.c_str(), "r");
    // TIFFGetField stores 32-bit values through these pointers, so the type has to stay uint32_t.
    uint32_t width = 0, height = 0;
    TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height);
    std::vector<unsigned char> row(size_t(width) * 3), cmyk(size_t(width) * 4);
    Clock::duration spent{};
    for (uint32_t y = 0; y < height; ++y) {
        TIFFReadScanline(tiff, row.data(), y, 0);
        // The clock starts after the row has been read, so reading the TIFF does not count as
        // lcms2's time.
        const auto start = Clock::now();
        cmsDoTransform(t, row.data(), cmyk.data(), width);
        spent += Clock::now() - start;
    }
    TIFFClose(tiff);
    cmsDeleteTransform(t);
    cmsCloseProfile(in);
    cmsCloseProfile(out);
    return Seconds(spent);
}

// Returns one figure, in kB, from the process's status file. The field is passed with its colon so
// that a longer name does not match; atol then skips the blanks and stops at the unit, so "VmHWM:
// 2048 kB" gives 2048. Without a matching line the result is 0.
long StatusKb(const char* field) {
    std::ifstream in("/proc/self/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind(field, 0) == 0) return std::atol(line.c_str() + std::strlen(field));
    return 0;
}

// Samples the resident anonymous memory while alive.
class AnonPeak {
public:
    // Only this thread writes m_peak, so the separate load and store cannot lose an update. A peak
    // shorter than the 20 ms pause can fall between two samples.
    AnonPeak() : m_thread([this] {
        while (!m_stop) {
            m_peak = std::max(m_peak.load(), StatusKb("RssAnon:"));
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }) {}
    // Destroying a std::thread that is still joinable ends the program, so the early returns in
    // main depend on this call. After an explicit Stop there is nothing left to join.
    ~AnonPeak() { Stop(); }
    // Joins before reading the peak, so a sample in progress still counts. The wait can last about
    // one 20 ms pause.
    long Stop() {
        m_stop = true;
        if (m_thread.joinable()) m_thread.join();
        return m_peak;
    }

private:
    std::atomic<bool> m_stop{false};
    std::atomic<long> m_peak{0};
    // Has to remain the last member: the thread starts during construction and uses m_stop and
    // m_peak at once, so both must be initialised before it.
    std::thread m_thread;
};

int Fail(const char* what) {
    std::fprintf(stderr, "print_sheet_bench: %s\n", what);
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    // Both sizes must be given; with a single argument the defaults apply.
    const double widthMm = argc > 2 ? std::atof(argv[1]) : 1000.0;
    const double heightMm = argc > 2 ? std::atof(argv[2]) : 1500.0;
    // Fractions of a pixel are cut off: 1000 mm gives 14173.2 and so 14,173 pixels, 1500 mm gives
    // 21259.8 and so 21,259, together about 301.3 Mpx.
    const int width = int(widthMm / 25.4 * kDpi), height = int(heightMm / 25.4 * kDpi);
    TempDir dir;
    // The plug-ins of this build.
    setenv("CALDERINE_BIN_DIR", CALDERINE_BUILD_BIN_DIR, 0);
    // The 1 replaces a value already in the environment, so the run gets its own folder; the 0 in
    // the call above keeps a value the caller has set.
    setenv("CALDERINE_HOME", dir.file("config").c_str(), 1);
    const std::string source = dir.file("source.tif");
    std::printf("sheet %d x %d px (%.1f Mpx) at %d dpi\n", width, height, double(width) * height / 1e6, kDpi);
    if (!WriteSource(source, width, height)) return Fail("cannot write the source");

    CString error;
    if (!OpenSettingsFiles(&error)) return Fail(error.c_str());
    CUserSettingsMgr user(GetUserIniPath(), &IniFile);
    const std::string base = dir.file("profiles");
    std::filesystem::create_directories(base);
    // The folders come before the two profiles, which are written to paths below base.
    CProfPathSettings::CreateProfileFolders(base.c_str());
    GetAppSettings().SetUserSettings(&user);
    GetAppSettings().SetBasePath(base.c_str());
    const std::string printerProfile = base + "/Printer/cmyk.icc";
    // The source is taken as sRGB, as the reference takes it.
    const std::string srgb = base + "/InputRgb/srgb.icc";
    WriteCmykPrinterProfile(printerProfile);
    WriteSrgbProfile(srgb);
    GetAppSettings().SetInputRgbProfile(srgb.c_str());

    // Runs before the AnonPeak exists, so the reference's buffers are not among its samples.
    const double reference = ReferenceSeconds(source, srgb, printerProfile);
    std::printf("lcms2 alone, one thread: %.2f s\n", reference);

    CDeviceEnv env(&user, "BenchPrinter");
    auto put = [&](const char* key, const std::string& value) { user.PutString("BenchPrinter", key, value.c_str()); };
    put("DriverLib", "JetTiff.dll");
    put("Dpi", std::to_string(kDpi));
    put("DitherMethod", "Diffusion");
    put("Port", dir.file("printed.tif"));
    for (int j = 0; j < 4; ++j) {
        env.PutIndexedInt(PrEnv_Col, j, j);
        env.PutIndexedInt(PrEnv_LogCol, j, j);
    }
    // Clearing the section first leaves the entry below as its only one.
    IniFile.DeleteSection("DitherLibs");
    IniFile.PutString("DitherLibs", "Diffusion", "DitherEd.dll,ed s1 t1");
    CSheetPrintRun::Register();

    AnonPeak anon;
    const auto start = Clock::now();
    int printed = 0;
    {
        // This scope closes before the clock is read, so tearing everything down counts as part of
        // the print. Destruction runs in reverse order: the sheet device and the sheet go before
        // the importer and the device they were built on.
        CJetDevice device(&env);
        if (device.GetError()) {
            std::fprintf(stderr, "printer device error %d\n", device.GetError());
            return 1;
        }
        device.SetPrinterProfile(printerProfile.c_str());
        // The importer receives the address of status, and a zero there afterwards is taken as
        // failure.
        std::uint16_t status = 260;
        CImpLib importer(nullptr, &status, "RdTiff.dll");
        if (!status) return Fail("importer");
        auto image = std::make_unique<CAttrBitim>(&importer, CString(source.c_str()), double(kDpi), nullptr);
        // Checked before the move below, which leaves image null.
        if (!image->IsValid()) return Fail("source image");
        // The sheet has the source's resolution and pixel size, so the print and the reference
        // cover the same area.
        CSheet sheet(kDpi, width, height);
        sheet.AddTail(new CPlacedImg(std::move(image), nullptr));
        if (!device.OpenJob("bench")) return Fail("output file");
        CJetSheetDevice sheetDevice(device);
        printed = sheet.PrintSheet(&sheetDevice, nullptr, nullptr, nullptr, 0, 1);
        device.CloseJob();
    }
    // Taken before anon.Stop, whose wait for the sampler would otherwise count as printing time.
    const double print = Seconds(Clock::now() - start);
    const long anonKb = anon.Stop();
    std::printf("whole print: %.2f s (%s)\n", print, printed ? "printed" : "FAILED");
    // A reference of 6 s and a print of 4 s give 1.50.
    std::printf("ratio lcms2 alone / whole print: %.2f (above 1 = the print is faster)\n", reference / print);
    // The kB figures are divided by 1024, so 524,288 kB prints as 512 MB. VmHWM covers the process
    // from its start, including writing the source and the reference run, unlike the sampled
    // figure.
    std::printf("peak anonymous memory during the print: %.0f MB; peak resident set: %.0f MB\n", anonKb / 1024.0,
                StatusKb("VmHWM:") / 1024.0);
    // The application settings were given the address of user, a local of main, so it is withdrawn
    // before user is destroyed.
    GetAppSettings().SetUserSettings(nullptr);
    return printed ? 0 : 1;
}
