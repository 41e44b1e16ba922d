// sample_print <folder> [--reload] [--lighter]: builds and prints the sample job into the folder: a poster
// made from a generated RGB TIFF, tiled over two sheets with crop marks and captions, printed through the
// stand-in dither and TIFF driver into sheet-1.tif and sheet-2.tif, with the print log print.log. With
// --reload the job is first saved to sample.job and what is printed is the job loaded back from it. With
// --lighter the poster carries a colour adaptation that brightens it. Settings live in a
// fresh configuration folder inside the folder, so the user's own settings are never touched; they are
// left with the sample printer as the print environment, printing into job.tif.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <tiffio.h>

#include "colormgmt/app_settings.h"
#include "colormgmt/image_profile.h"
#include "engine/attr_bitim.h"
#include "platform/image/imp_lib_mgr.h"
#include "engine/job_tag_file.h"
#include "engine/job_layout.h"
#include "engine/job_print_rec.h"
#include "engine/placed_img.h"
#include "engine/print_marks.h"
#include "engine/sheet.h"
#include "engine/tile_grid.h"
#include "output/jet_device.h"
#include "output/jet_sheet_device.h"
#include "output/print_log.h"
#include "output/sheet_print_run.h"
#include "platform/base/config_folder.h"
#include "platform/base/device_env.h"
#include "platform/base/ini_entries.h"
#include "platform/base/ini_file.h"
#include "platform/base/user_settings_mgr.h"
#include "platform/color/prof_path_settings.h"
#include "platform/image/color_adapt.h"
#include "platform/image/imp_lib.h"

namespace fs = std::filesystem;

namespace {

constexpr int kSourceWidth = 400;
constexpr int kSourceHeight = 300;
constexpr int kSourceDpi = 100;
constexpr const char* kPrinter = "SamplePrinter";

// A gradient with some ink in every pixel.
bool WriteSampleTiff(const std::string& path) {
    TIFF* tiff = TIFFOpen(path.c_str(), "w");
    if (!tiff) return false;
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, kSourceWidth);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, kSourceHeight);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    TIFFSetField(tiff, TIFFTAG_XRESOLUTION, float(kSourceDpi));
    TIFFSetField(tiff, TIFFTAG_YRESOLUTION, float(kSourceDpi));
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, 16);
    std::vector<unsigned char> row(kSourceWidth * 3);
    bool ok = true;
    for (int y = 0; y < kSourceHeight && ok; ++y) {
        for (int x = 0; x < kSourceWidth; ++x) {
            row[x * 3] = static_cast<unsigned char>(x * 200 / (kSourceWidth - 1));
            row[x * 3 + 1] = static_cast<unsigned char>(y * 200 / (kSourceHeight - 1));
            row[x * 3 + 2] = 96;
        }
        ok = TIFFWriteScanline(tiff, row.data(), static_cast<uint32_t>(y), 0) == 1;
    }
    TIFFClose(tiff);
    return ok;
}

int ReportFailure(int code, const CString& name) {
    std::fprintf(stderr, "sample_print: print failure %d%s%s\n", code, name.IsEmpty() ? "" : " in ", name.c_str());
    return 1;
}

class SampleJob {
public:
    SampleJob(const fs::path& folder, bool reload, bool lighter) : m_folder(folder), m_reload(reload), m_lighter(lighter) {}
    ~SampleJob() { GetAppSettings().SetUserSettings(nullptr); }
    int Run();

private:
    bool Configure();
    void Put(const char* key, const std::string& value) {
        m_env->GetSettings()->PutString(kPrinter, key, value.c_str());
    }
    std::unique_ptr<CPlacedImg> MakePoster(double resolution, CImpLib* importer);
    bool BuildLayout(double resolution, CImpLib* importer);
    bool PrintSheet(CSheet& sheet, int number);
    // The job saved to sample.job and loaded back in its place.
    bool Reload();

    fs::path m_folder;
    bool m_reload;
    bool m_lighter;
    std::unique_ptr<CUserSettingsMgr> m_user;
    std::unique_ptr<CDeviceEnv> m_env;
    // The importers of the loaded job's images; they outlive the layout.
    std::unique_ptr<CImpLibMgr> m_importers;
    std::unique_ptr<CJobLayout> m_layout;
};

bool SampleJob::Configure() {
    CString error;
    if (!OpenSettingsFiles(&error)) {
        std::fprintf(stderr, "sample_print: %s\n", error.c_str());
        return false;
    }
    m_user = std::make_unique<CUserSettingsMgr>(GetUserIniPath(), &IniFile);
    const fs::path profiles = m_folder / "config" / "profiles";
    fs::create_directories(profiles);
    CProfPathSettings::CreateProfileFolders(profiles.c_str());
    GetAppSettings().SetUserSettings(m_user.get());
    GetAppSettings().SetBasePath(profiles.c_str());
    m_env = std::make_unique<CDeviceEnv>(m_user.get(), kPrinter);
    Put("FriendlyName", "Sample TIFF printer");
    Put("DriverLib", "JetTiff.dll");
    Put("Dpi", "360");
    Put("DitherMethod", "Diffusion");
    for (int j = 0; j < 4; ++j) {
        m_env->PutIndexedInt(PrEnv_Col, j, j);
        m_env->PutIndexedInt(PrEnv_LogCol, j, j);
    }
    IniFile.DeleteSection("DitherLibs");
    IniFile.PutString("DitherLibs", "Diffusion", "DitherEd.dll,ed s1 t1");
    m_user->PutString(IniQvPrintLog, (m_folder / "print.log").c_str());
    // The job layout's print, as qvui7 runs it, reads the log's path from the main file.
    IniFile.PutString(IniQvPrintLog, (m_folder / "print.log").c_str());
    return true;
}

// The poster: the TIFF at the job resolution, two tiles side by side.
std::unique_ptr<CPlacedImg> SampleJob::MakePoster(double resolution, CImpLib* importer) {
    const std::string path = (m_folder / "sample.tif").string();
    auto image = std::make_unique<CAttrBitim>(importer, CString(path.c_str()), resolution, nullptr);
    if (!image->IsValid()) return nullptr;
    if (m_lighter) {
        CColorAdapt adapt = image->GetProfile()->GetColorAdapt();
        adapt.LookupSetHellKontr(60, 0);
        image->GetProfile()->SetColorAdapt(adapt);
    }
    return std::make_unique<CPlacedImg>(std::move(image), nullptr);
}

// Sheets as wide as one tile with its marks: the layout puts the second tile on a second sheet.
bool SampleJob::BuildLayout(double resolution, CImpLib* importer) {
    std::unique_ptr<CPlacedImg> source = MakePoster(resolution, importer);
    if (!source) return false;
    CSize size;
    source->GetImage()->GetSize(&size);
    const int tileWidth = (size.cx + 1) / 2;
    CPrintMarks marks;
    marks.Recalc();
    m_layout = std::make_unique<CJobLayout>(tileWidth + 2 * marks.marginX, size.cy + 2 * marks.marginY, resolution);
    m_layout->SetName("sample");
    m_layout->GetMarks() = marks;
    auto grid = std::make_unique<CTileGrid>(size.cx, size.cy, tileWidth, 0);
    if (!m_layout->PlaceTiles(std::move(source), std::move(grid), CSize(marks.marginX, marks.marginY))) return false;
    return m_layout->GetSheetCount() == 2;
}

bool SampleJob::PrintSheet(CSheet& sheet, int number) {
    const fs::path file = m_folder / ("sheet-" + std::to_string(number) + ".tif");
    Put("Port", file.string());
    CJetDevice device(m_env.get());
    if (device.GetError() || !device.OpenJob("sample")) {
        std::fprintf(stderr, "sample_print: printer error %d\n", device.TakeError());
        return false;
    }
    CJetSheetDevice sheetDevice(device);
    const int printed = sheet.PrintSheet(&sheetDevice, nullptr, nullptr, &ReportFailure, 0, 1);
    device.CloseJob();
    if (printed) std::printf("%s\n", file.c_str());
    return printed != 0;
}

bool SampleJob::Reload() {
    const std::string path = (m_folder / "sample.job").string();
    {
        CJobTagFile file;
        if (!file.OpenForSave(path.c_str())) return false;
        const int saved = m_layout->Save(file);
        if (!file.Close() || !saved) return false;
    }
    m_importers = std::make_unique<CImpLibMgr>(nullptr);
    CJobTagFile file;
    if (!file.OpenForLoad(path.c_str(), m_importers.get())) return false;
    auto loaded = std::make_unique<CJobLayout>(1, 1, 1.0);
    if (!loaded->Load(file)) {
        std::fprintf(stderr, "sample_print: cannot load the job (error %d)\n", file.Error());
        return false;
    }
    m_layout = std::move(loaded);
    return true;
}

int SampleJob::Run() {
    fs::create_directories(m_folder);
    if (!WriteSampleTiff((m_folder / "sample.tif").string())) {
        std::fprintf(stderr, "sample_print: cannot write the sample image\n");
        return 1;
    }
    if (!Configure()) return 1;
    CSheetPrintRun::Register();

    CJetDevice probe(m_env.get());
    if (probe.GetError()) {
        std::fprintf(stderr, "sample_print: printer error %d\n", probe.GetError());
        return 1;
    }
    const double resolution = probe.GetResolution();
    std::uint16_t status = 260;
    CImpLib importer(nullptr, &status, "RdTiff.dll");
    if (!status || !BuildLayout(resolution, &importer)) {
        std::fprintf(stderr, "sample_print: cannot read the sample image\n");
        return 1;
    }

    // One output file per sheet: each sheet is its own device job, the log and the print record span
    // the whole job.
    CJetSheetDevice probeDevice(probe);
    m_layout->SetPrintRecord(std::make_unique<CJobPrintRec>(&probeDevice, 1));
    if (m_reload && !Reload()) {
        std::fprintf(stderr, "sample_print: the job did not survive its file\n");
        return 1;
    }
    PrintLog.OpenPrintLog(m_user->GetString(IniQvPrintLog));
    PrintLog.LogJobStart(*m_layout);
    bool ok = true;
    for (int i = 0; i < m_layout->GetSheetCount() && ok; ++i) ok = PrintSheet(*m_layout->GetSheet(i), i + 1);
    PrintLog.LogJobEnd(ok ? 0 : 1);
    PrintLog.ClosePrintLog();
    std::printf("%s\n", (m_folder / "print.log").c_str());
    // The printer becomes the current print environment, printing into job.tif, so that qvui7 -p
    // sample.job prints the saved job again with this configuration.
    m_env->GetSettings()->PutString(Sec_PrintEnvironments, kPrinter, kPrinter);
    m_user->PutString(US_PrintEnv, kPrinter);
    Put("Port", (m_folder / "job.tif").string());
    m_layout.reset();
    return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    bool reload = false, lighter = false;
    for (int i = 2; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--reload") reload = true;
        else if (option == "--lighter") lighter = true;
        else argc = 0;
    }
    if (argc < 2) {
        std::fprintf(stderr, "usage: sample_print <folder> [--reload] [--lighter]\n");
        return 2;
    }
    const fs::path folder = fs::absolute(argv[1]);
    // A configuration of its own in the folder.
    setenv("CALDERINE_HOME", (folder / "config").c_str(), 1);
    SampleJob job(folder, reload, lighter);
    return job.Run();
}
