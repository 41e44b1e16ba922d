// A sheet with an EPS and a PDF page prints through the real interpreter library, the stand-in dither and
// the stand-in TIFF driver: ink lands where the pages draw, and a second print takes the rasters from
// the raster cache instead of ripping again.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "colormgmt/app_settings.h"
#include "platform/image/imp_lib_mgr.h"
#include "engine/placed_img.h"
#include "engine/raster_cache.h"
#include "engine/sheet.h"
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
#include "postscript/combi_bitim.h"
#include "tests/postscript/pdf_fixture.h"
#include "tests/support/dot_tiff.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// At 72 dpi one pixel is one PostScript point, so the coordinates in the two pages are also pixel
// positions on the sheet.
constexpr int kDpi = 72;
constexpr const char* kPrinter = "GsPrinter";

// One inch by half an inch, black in its left half.
const std::string kEps = "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 72 36\n%%EndComments\n"
                         "0 0 0 1 setcmykcolor 0 0 36 36 rectfill\n%%EOF\n";

// The same size, black in its right half.
std::string PdfPage() {
    // The rectangle starts at x = 36 and is 36 wide, which leaves pixels 0 to 35 blank. The stream
    // length below is computed from this text, so it can be changed freely.
    const std::string content = "0 0 0 1 k 36 0 36 36 re f\n";
    PdfWriter pdf;
    pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
    pdf.Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    pdf.Object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 72 36] /Contents 4 0 R >>");
    pdf.Object(4, "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "endstream");
    pdf.ClassicSection("/Root 1 0 R");
    return pdf.bytes();
}

// The dots of all planes added up, one count per pixel.
struct Dots {
    int width = 0, height = 0;
    std::vector<int> count;
    // Counts the dots in a rectangle whose right and bottom edges are excluded. Nothing is checked
    // against the page size, so the caller has to make sure that the rectangle lies inside.
    int In(int left, int top, int right, int bottom) const {
        int n = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x) n += count[size_t(y) * width + x];
        return n;
    }
};

// A page without planes gives a size of 0 by 0, which the size checks in the test then report.
// Otherwise each plane must have no more than width times height values, since they are added by
// index.
Dots ReadDots(const std::string& path) {
    const DotPage page = ReadDotPage(path);
    Dots d;
    if (page.planes.empty()) return d;
    d.width = page.width, d.height = page.height;
    d.count.assign(size_t(page.width) * page.height, 0);
    for (const std::vector<std::uint8_t>& plane : page.planes)
        for (size_t i = 0; i < plane.size(); ++i) d.count[i] += plane[i];
    return d;
}

// Counts the lines that begin with the key. rfind with position 0 can match only at the start, so
// a key further along a line does not count.
int CountLines(const std::string& text, const std::string& key) {
    std::istringstream in(text);
    int n = 0;
    for (std::string line; std::getline(in, line);) n += line.rfind(key, 0) == 0;
    return n;
}

// Callback for PrintSheet that turns a print failure into a test failure with its code and name.
// ADD_FAILURE does not end the test, so printing carries on and further failures are reported too.
int ReportFailure(int code, const CString& name) {
    ADD_FAILURE() << "print failure " << code << " in " << name.c_str();
    return 1;
}

// Sets up a complete printing environment in a temporary home. The settings files are opened first
// because the user settings are built on them, and the device settings in turn on the user
// settings.
class PrintDocumentsGsTest : public ::testing::Test {
protected:
    void SetUp() override {
        CString error;
        ASSERT_TRUE(OpenSettingsFiles(&error)) << error.c_str();
        user = std::make_unique<CUserSettingsMgr>(GetUserIniPath(), &IniFile);
        const fs::path profiles = home.dir().path() / "profiles";
        fs::create_directories(profiles);
        CProfPathSettings::CreateProfileFolders(profiles.c_str());
        GetAppSettings().SetUserSettings(user.get());
        GetAppSettings().SetBasePath(profiles.c_str());
        GetAppSettings().SetRasterCmyk(0);
        env = std::make_unique<CDeviceEnv>(user.get(), kPrinter);
        Put("DriverLib", "JetTiff.dll");
        Put("Dpi", std::to_string(kDpi));
        Put("DitherMethod", "Diffusion");
        // Gives each of the four colour indexes its own number in both tables, so no colour is
        // swapped or left out.
        for (int j = 0; j < 4; ++j) {
            env->PutIndexedInt(PrEnv_Col, j, j);
            env->PutIndexedInt(PrEnv_LogCol, j, j);
        }
        // Clears the section first, so the entry written next is the only dither library that can
        // be found.
        IniFile.DeleteSection("DitherLibs");
        IniFile.PutString("DitherLibs", "Diffusion", "DitherEd.dll,ed s1 t1");
        fs::create_directories(home.dir().path() / "rasters");
        // The cache lies in the test's own home, which lets the test expect exactly its own two
        // rasters in it.
        ASSERT_TRUE(GetRasterCache().Open((home.dir().path() / "rasters").c_str()));
        CSheetPrintRun::Register();
        CCombiBitim::Register();
    }
    // The application settings outlive the fixture, so their pointer is cleared before the user
    // settings it refers to are destroyed.
    void TearDown() override { GetAppSettings().SetUserSettings(nullptr); }

    void Put(const char* key, const std::string& value) { env->GetSettings()->PutString(kPrinter, key, value.c_str()); }
    std::string Write(const std::string& name, const std::string& bytes) {
        const std::string path = home.dir().file(name);
        WriteWholeFile(path, bytes);
        return path;
    }
    // Prints the sheet once into the given file. The port is set before the device is made from
    // the same settings, and each call makes a new device, so two prints share no device state.
    // The job is closed before returning, so the caller can read the file.
    bool Print(CSheet& sheet, const std::string& file) {
        Put("Port", file);
        CJetDevice device(env.get());
        if (device.GetError() || !device.OpenJob("documents")) return false;
        CJetSheetDevice sheetDevice(device);
        const int printed = sheet.PrintSheet(&sheetDevice, nullptr, nullptr, &ReportFailure, 0, 1);
        device.CloseJob();
        return printed != 0;
    }

    // The order of the members matters: they are destroyed from the last to the first, so the
    // device settings go before the user settings they point to, and the home goes last.
    ScopedConfigHome home;
    std::unique_ptr<CUserSettingsMgr> user;
    std::unique_ptr<CDeviceEnv> env;
    CImpLibMgr importers{nullptr};
};

TEST_F(PrintDocumentsGsTest, AnEpsAndAPdfPagePrintOnOneSheetAndTheSecondPrintUsesTheCache) {
    // The sheet is as wide as one page and 76 pixels high: 36 for the EPS, a gap of 4, and 36 for
    // the PDF.
    CSheet sheet(kDpi, 72, 76);
    auto eps = std::make_unique<CCombiBitim>(Write("half.eps", kEps).c_str(), &importers, kDpi);
    auto pdf = std::make_unique<CCombiBitim>(Write("half.pdf", PdfPage()).c_str(), &importers, kDpi);
    // Validity is checked before the documents are moved into the placed images, because both
    // pointers are null after that.
    ASSERT_TRUE(eps->IsValid()) << eps->GetErrorCode();
    ASSERT_TRUE(pdf->IsValid()) << pdf->GetErrorCode();
    EXPECT_EQ(pdf->GetFileName(), "Portable Document Format");
    sheet.AddTail(new CPlacedImg(std::move(eps), nullptr));
    auto* below = new CPlacedImg(std::move(pdf), nullptr);
    // Moves the PDF below the EPS, so it covers rows 40 to 75. The plain pointer is kept for this
    // call.
    below->Offset(0, 40);
    sheet.AddTail(below);

    const std::string log = home.dir().file("print.log");
    PrintLog.OpenPrintLog(log.c_str());
    const std::string first = home.dir().file("first.tif"), second = home.dir().file("second.tif");
    ASSERT_TRUE(Print(sheet, first));
    // Counted while the log is still open, so its lines have to reach the file as they are
    // written. Taking the number between the prints shows which of them did the ripping.
    const int ripsAfterFirst = CountLines(ReadWholeFile(log), "RipStart");
    ASSERT_TRUE(Print(sheet, second));
    PrintLog.ClosePrintLog();
    EXPECT_EQ(ripsAfterFirst, 2) << "one rip per document";
    EXPECT_EQ(CountLines(ReadWholeFile(log), "RipStart"), 2) << "the second print rips nothing";
    EXPECT_EQ(GetRasterCache().GetEntries().size(), 2u);

    const Dots dots = ReadDots(first);
    // These have to stop the test, because the counts below read pixels up to column 69 and row 73
    // without a check of their own.
    ASSERT_GE(dots.width, 72);
    ASSERT_GE(dots.height, 76);
    // Inside each drawn half, away from its edges, dots on most pixels (black within the ink limit, so
    // not every pixel gets one); the blank halves get none.
    const int inside = 32 * 32 * 3 / 4;
    // The areas stay 2 pixels away from the edges of each half, where a dot may fall on either
    // side. From 2 to 34 is 32 pixels each way, so at least 768 dots are wanted on 1024 pixels.
    EXPECT_GE(dots.In(2, 2, 34, 34), inside) << "EPS, left half";
    EXPECT_EQ(dots.In(38, 2, 70, 34), 0) << "EPS, right half";
    // The PDF areas are the EPS ones moved down by 40. Ink on the left here would mean that the
    // two pages were mixed up or the PDF was mirrored.
    EXPECT_EQ(dots.In(2, 42, 34, 74), 0) << "PDF, left half";
    EXPECT_GE(dots.In(38, 42, 70, 74), inside) << "PDF, right half";
    // Rasters from the cache must give the same print dot for dot, not just similar coverage.
    EXPECT_EQ(ReadDots(second).count, dots.count) << "the same sheet again";
}

}  // namespace
