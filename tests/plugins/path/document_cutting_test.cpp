// PostScript documents in cutting: the cut path follows a document's bounding box, a PDF gives none, and
// a PostScript registration-mark file becomes the cutter's mark image.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/document_images.h"
#include "platform/image/imp_lib_mgr.h"
#include "engine/placed_img.h"
#include "engine/raster_cache.h"
#include "engine/sheet.h"
#include "output/cutter_plugin.h"
#include "output/path_plugin.h"
#include "output/sheet_cutting.h"
#include "platform/base/device_env.h"
#include "platform/base/dynamic_library.h"
#include "platform/base/error_sink.h"
#include "postscript/combi_bitim.h"
#include "tests/output/output_env.h"
#include "tests/platform/base/scoped_env.h"
#include "tests/postscript/pdf_fixture.h"

namespace {

namespace fs = std::filesystem;

// box holds the four bounding box numbers in points: left, bottom, right, top. The second line is
// the box and not a creator line, so the file counts as a PostScript document and not as a raster
// EPS.
std::string Eps(const char* box) {
    return std::string("%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: ") + box + "\n%%EndComments\nnewpath\n";
}

// The objects refer to each other by number, catalog 1 to page tree 2 to page 3, so renumbering
// one means changing its references too. The page measures 100 x 200 points.
std::string OnePagePdf() {
    PdfWriter pdf;
    pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
    pdf.Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    pdf.Object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 200] >>");
    pdf.ClassicSection("/Root 1 0 R");
    return pdf.bytes();
}

class DocumentCuttingTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Plug-ins are dropped before and after each test, so that one loaded by an earlier test
        // is not carried into a test that points the program folder elsewhere.
        UnloadCutterPlugin();
        UnloadPathPlugin();
        ASSERT_TRUE(GetRasterCache().Open(o.home.dir().path().c_str()));
        // Sheet() creates its images through GetDocumentImages(), so the registration must come
        // first.
        CCombiBitim::Register();
        port = o.home.dir().file("cut.plt");
        cut.PutString(SECTIONENTRY{"Port", ""}, port.c_str());
    }
    void TearDown() override {
        UnloadCutterPlugin();
        UnloadPathPlugin();
    }
    std::string Write(const std::string& name, const std::string& bytes) {
        const std::string path = o.home.dir().file(name);
        WriteWholeFile(path, bytes);
        return path;
    }
    // A sheet at 72 dpi with the document placed at its top-left corner.
    std::unique_ptr<CSheet> Sheet(const std::string& path) {
        auto sheet = std::make_unique<CSheet>(72, 0, 0);
        std::unique_ptr<CAbstImg> image = GetDocumentImages()->Create(path.c_str(), &importers, 72);
        // ASSERT macros need a void function, so this helper uses EXPECT: a bad image is recorded
        // as a failure and still placed.
        EXPECT_TRUE(image->IsValid()) << image->GetErrorCode();
        sheet->AddTail(new CPlacedImg(std::move(image), nullptr));
        return sheet;
    }

    OutputEnv o;
    // Built from o.user, so it must stay declared after o.
    CCutEnv cut{o.user.get(), "CutJob"};
    CImpLibMgr importers{nullptr};
    std::string port;
};

TEST_F(DocumentCuttingTest, ThePostScriptDocumentsBoundingBoxIsCut) {
    auto sheet = Sheet(Write("doc.eps", Eps("10 20 110 220")));
    {
        CCutDevice device(&cut);
        ASSERT_EQ(device.OpenJob(), 1);
        EXPECT_EQ(device.CutSheet(*sheet, nullptr), 1);
        device.CloseJob();
    }
    // The box corner (10, 220) lies at the sheet's origin; cutter x runs down the sheet, y across, in
    // plotter units of 1/1016 inch: (110, 20) is 200 points down and 100 across.
    EXPECT_EQ(ReadWholeFile(port),
              "IN;SP1;\nPU0,0;\nPU2822,0;PD2822,1411;PD0,1411;PD0,0;PD2822,0;\nPU0,0;SP0;\n");
}

// Sheet() has already checked that the page loads as a valid image, so the 0 from CutSheet stands
// for a missing contour and not for a failed load.
TEST_F(DocumentCuttingTest, APdfPageGivesNoContour) {
    auto sheet = Sheet(Write("page.pdf", OnePagePdf()));
    CCutDevice device(&cut);
    ASSERT_EQ(device.OpenJob(), 1);
    EXPECT_EQ(device.CutSheet(*sheet, nullptr), 0) << "nothing to cut";
    device.CloseJob();
}

TEST_F(DocumentCuttingTest, APostScriptMarkFileBecomesTheMarkImage) {
    TempDir bin;
    fs::create_directories(bin.path() / "plugins");
    fs::create_directories(bin.path() / "System");
    // The plug-in folder is asked for before the variable is changed below, so the copy comes from
    // the regular folder.
    fs::copy_file(std::string(CDynamicLibrary::GetPluginFolder().c_str()) + "/Knifer.so", bin.path() / "plugins" / "Knifer.so");
    WriteWholeFile((bin.path() / "System" / "mark.eps").string(), Eps("0 0 12 36"));
    ScopedEnv binDir("CALDERINE_BIN_DIR", bin.path().c_str());
    cut.PutString(SECTIONENTRY{"MarkFile", ""}, "mark.eps");
    // Top left and bottom right lie in different rows, so the length counts the mark twice: 2 x 72
    // pixels at 144 dpi is one inch, or 1800 units of 1/1800 inch.
    cut.PutInt(SECTIONENTRY{"MarkCorners", "0"}, 1 | 8);

    CCutDevice device(&cut);
    // At 144 dpi a point is two pixels, so the 12 x 36 point box becomes 24 x 72 pixels.
    const std::unique_ptr<CPlacedImg> mark = device.CreateMarkImage(&importers, 144);
    ASSERT_NE(mark, nullptr);
    EXPECT_NE(dynamic_cast<CCombiBitim*>(mark->GetImage()), nullptr);
    EXPECT_TRUE(mark->IsGenerated());
    EXPECT_EQ(mark->GetOuter().Width(), 24);
    EXPECT_EQ(mark->GetOuter().Height(), 72);
    // Two mark rows of 72 pixels at 144 dpi.
    EXPECT_EQ(device.GetMarkLength(&importers, 144, 144), 1800);

    // A mark file that is no readable document gives no mark, and the error goes to the sink.
    std::vector<std::string> errors;
    // The sink captures the local vector by reference, so the previous sink must be back in place
    // before the test ends.
    const ErrorSink previous = SetErrorSink([&](const char* text) { errors.push_back(text); });
    WriteWholeFile((bin.path() / "System" / "mark.eps").string(), "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 0 0\nx\n");
    EXPECT_EQ(device.CreateMarkImage(&importers, 144), nullptr);
    SetErrorSink(previous);
    EXPECT_EQ(errors, std::vector<std::string>{"qeps error 108"});

    SetDocumentImages(nullptr);
    EXPECT_EQ(device.CreateMarkImage(&importers, 144), nullptr) << "without the PostScript image";
    CCombiBitim::Register();
}

}  // namespace
