// PostScript documents ripped through the real interpreter library into the raster cache and read
// back as separation rows: a single-file DCS without black, the cache on a second print, turned
// reading, and a PDF page that carries its own rotation.
#include "postscript/ps_document.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/raster_cache.h"
#include "platform/base/config_folder.h"
#include "tests/postscript/gs_fake.h"
#include "tests/postscript/pdf_fixture.h"
#include "tests/postscript/ps_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<BYTE>;

// A single-file DCS of 40 x 20 points: the composite, then one section per plate, each painting
// its own quarter from the left: cyan, magenta, yellow; the last quarter is paper.
std::string SingleFileDcs() {
    const char* names[] = {"Cyan", "Magenta", "Yellow"};
    std::string sections[3];
    for (int i = 0; i < 3; ++i)
        sections[i] = "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 40 20\n%%EndComments\n0 setgray " +
                      std::to_string(10 * i) + " 0 10 20 rectfill\n%%EOF\n";
    const std::string composite = "0 0 0 1 setcmykcolor 0 0 40 20 rectfill\n%%EOF\n";
    // Offsets written with a fixed width so the header's length does not depend on them.
    auto header = [&](const std::vector<size_t>& offsets) {
        std::string text = "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 40 20\n";
        for (int i = 0; i < 3; ++i) {
            char line[96];
            std::snprintf(line, sizeof line, "%%%%PlateFile: (%s) EPS #%010zu %010zu\n", names[i], offsets[size_t(i)],
                          sections[i].size());
            text += line;
        }
        return text + "%%EndComments\n";
    };
    size_t at = header({0, 0, 0}).size() + composite.size();
    std::vector<size_t> offsets;
    for (const std::string& section : sections) {
        offsets.push_back(at);
        at += section.size();
    }
    return header(offsets) + composite + sections[0] + sections[1] + sections[2];
}

// A one-page PDF of 200 x 100 points shown turned by rotate, with a black square in its lower left corner.
std::string RotatedPdf(int rotate) {
    const std::string content = "0 0 0 1 k 0 0 20 20 re f\n";
    PdfWriter pdf;
    pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
    pdf.Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    pdf.Object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] /Rotate " + std::to_string(rotate) +
                      " /Contents 4 0 R >>");
    pdf.Object(4, "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "endstream");
    pdf.ClassicSection("/Root 1 0 R");
    return pdf.bytes();
}

class PsDocumentGsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(OpenSettingsFiles());
        fs::create_directories(rasters);
        ASSERT_EQ(GetRasterCache().Open(rasters.c_str()), 1);
    }
    std::unique_ptr<CPsDocument> Open(const std::string& path, int cmyk = 0) {
        auto doc = std::make_unique<CPsDocument>(path.c_str(), &converter, 1.0, 0);
        EXPECT_EQ(doc->m_error, 0);
        doc->m_cmyk = cmyk;
        doc->m_progress = &progress;
        return doc;
    }
    // Every row of the document's rasters, pixelSize bytes per pixel.
    std::vector<Bytes> ReadAll(CPsDocument& doc, int pixelSize) {
        std::vector<Bytes> rows;
        if (doc.OpenSeparationRasters(pixelSize) != 1) {
            ADD_FAILURE() << "open: error " << doc.m_error << "\n" << Output();
            return rows;
        }
        const int width = doc.GetDeviceRect().Width();
        rasterWidth = doc.m_rasterWidth;
        for (int y = 0; y < doc.m_rasterRows; ++y) {
            Bytes row(size_t(width) * pixelSize, 0xEE);
            EXPECT_EQ(doc.ReadSeparationRow(y, row.data(), width, 0), 1);
            rows.push_back(row);
        }
        doc.CloseSeparationRasters();
        return rows;
    }
    std::string Output() const {
        std::string output;
        for (const Notification& n : box.OfKind(PRGNFY_OUTPUT)) output += n.text;
        return output;
    }
    size_t Runs() const { return box.OfKind(PRGNFY_START).size(); }

    int rasterWidth = 0;  // of the last ReadAll
    ScopedConfigHome home;
    fs::path rasters = home.dir().path() / "rasters";
    RecordingBox box;
    CProgress progress{&box};
    CRipRowConverter* converter = nullptr;
};

TEST_F(PsDocumentGsTest, ADcsWithoutBlackGivesThreePlatesAndABlankBlackChannel) {
    const std::string path = WriteFixture(home.dir(), "plates.eps", SingleFileDcs());
    auto doc = Open(path);
    ASSERT_EQ(doc->GetSeparationMode(), psSepPlates);
    ASSERT_EQ(doc->GetChannelCount(), 4);
    doc->SetScale(2, 2);
    ASSERT_EQ(doc->RipPlates(), 1) << doc->m_error << "\n" << Output();
    EXPECT_EQ(Runs(), 3u);
    EXPECT_EQ(GetRasterCache().GetEntries().size(), 3u);

    const std::vector<Bytes> rows = ReadAll(*doc, 4);
    ASSERT_EQ(rows.size(), 40u);
    for (size_t y = 0; y < rows.size(); ++y) {
        for (int x = 0; x < 80; ++x) {
            const BYTE* pixel = rows[y].data() + size_t(x) * 4;
            ASSERT_EQ(pixel[3], 0) << "black at " << x << "," << y;
            // Each plate inks its own quarter (away from the edges between them).
            if (x % 20 < 2 || x % 20 > 17) continue;
            const int quarter = x / 20;
            for (int c = 0; c < 3; ++c) ASSERT_EQ(pixel[c], c == quarter ? 255 : 0) << x << "," << y << " channel " << c;
        }
    }

    // The next print of the same job: a new document on the same file reuses the rasters.
    auto again = Open(path);
    again->SetScale(2, 2);
    EXPECT_EQ(again->EnsureRasters(), 1);
    EXPECT_EQ(Runs(), 3u) << "no second rip";
    for (int i = 0; i < 3; ++i) EXPECT_EQ(again->m_rasterNames[size_t(i)], doc->m_rasterNames[size_t(i)]);
    EXPECT_EQ(ReadAll(*again, 4), rows);
}

TEST_F(PsDocumentGsTest, Rotation180ReadsTheRasterMirroredWithoutARip) {
    const std::string path = WriteFixture(home.dir(), "corner.eps",
                                          "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 30 20\n%%EndComments\n"
                                          "0 0 0 1 setcmykcolor 0 0 10 5 rectfill\n%%EOF\n");
    auto doc = Open(path, 1);
    const std::vector<Bytes> upright = ReadAll(*doc, 4);
    ASSERT_EQ(upright.size(), 20u);
    EXPECT_EQ(upright[19][3], 255) << "the square lies in the lower left";
    doc->SetRotation(180);
    const std::vector<Bytes> turned = ReadAll(*doc, 4);
    EXPECT_EQ(Runs(), 1u);
    ASSERT_EQ(turned.size(), 20u);
    for (size_t y = 0; y < 20; ++y)
        for (size_t x = 0; x < 30; ++x)
            for (size_t c = 0; c < 4; ++c)
                ASSERT_EQ(turned[y][x * 4 + c], upright[19 - y][(29 - x) * 4 + c]) << x << "," << y;
}

TEST_F(PsDocumentGsTest, APdfPageRotatedBy90GivesATurnedRaster) {
    const std::string path = WriteFixture(home.dir(), "turned.pdf", RotatedPdf(90));
    auto doc = Open(path, 1);
    ASSERT_EQ(doc->GetDeviceRect().Width(), 100);
    ASSERT_EQ(doc->GetDeviceRect().Height(), 200);
    const std::vector<Bytes> rows = ReadAll(*doc, 4);
    ASSERT_EQ(doc->m_error, 0) << Output();
    ASSERT_EQ(rows.size(), 200u);
    ASSERT_EQ(rasterWidth, 100);
    // Shown turned clockwise, the page's lower left corner is at the top left.
    EXPECT_EQ(rows[5][5 * 4 + 3], 255);
    EXPECT_EQ(rows[194][5 * 4 + 3], 0);
    EXPECT_EQ(rows[5][94 * 4 + 3], 0);

    // Turned once more on the sheet: upright, the corner at the top right.
    doc->SetRotation(90);
    const std::vector<Bytes> placed = ReadAll(*doc, 4);
    ASSERT_EQ(placed.size(), 100u);
    ASSERT_EQ(rasterWidth, 200);
    EXPECT_EQ(placed[5][194 * 4 + 3], 255);
    EXPECT_EQ(placed[5][5 * 4 + 3], 0);
    EXPECT_EQ(placed[94][194 * 4 + 3], 0);
}

}  // namespace
