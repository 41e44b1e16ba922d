// CCombiBitim: rows built from planted rasters (no interpreter), OPI images laid into them, geometry,
// copies and their colour model, job file chunks, image events and the error sink.
#include "postscript/combi_bitim.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "colormgmt/app_settings.h"
#include "colormgmt/channel_profile.h"
#include "colormgmt/image_profile.h"
#include "engine/attr_bitim.h"
#include "engine/document_images.h"
#include "engine/image_events.h"
#include "platform/image/imp_lib_mgr.h"
#include "engine/job_layout.h"
#include "engine/job_tag_file.h"
#include "engine/placed_img.h"
#include "engine/print_marks.h"
#include "engine/sheet.h"
#include "engine/tile_grid.h"
#include "engine/raster_cache.h"
#include "platform/base/error_sink.h"
#include "platform/gs/krst_writer.h"
#include "platform/image/write_tiff.h"
#include "postscript/opi_row_compositor.h"
#include "postscript/opi_sub_image.h"
#include "postscript/ps_document.h"
#include "tests/postscript/ps_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

using Bytes = std::vector<BYTE>;

// The box is 40 x 20 points, so at 72 dpi one pixel covers one point and the raster is 40 x 20.
// The tests at 144 dpi get 80 x 40.
const std::string kEps = "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 40 20\n%%EndComments\nnewpath\n";

// An OPI image of 20 x 20 points at the document's left edge.
std::string OpiBlock(const std::string& file) {
    // The four position corners run lower left, upper left, upper right, lower right, which is the
    // order of an image that is not turned. The area covers x 0 to 20 over the full height of
    // kEps, leaving x 20 to 40 to the document.
    return "%ALDImageFileName: (" + file + ")\n%ALDImageDimensions: 20 20\n"
           "%ALDImagePosition: 0 0 0 20 20 20 20 0\n%%BeginObject: image\n%%EndObject\n";
}

// Document pixels and OPI pixels, told apart by their third byte.
Bytes DocPixel(int x, int y) { return {BYTE(x * 5), BYTE(y * 5), 99}; }
// The third byte here is a multiple of ten, at most 190 for y up to 19, so it can't equal the 99
// of a document pixel. The largest document value is 39 * 5 = 195, so no byte wraps around.
Bytes OpiPixel(int x, int y) { return {200, BYTE(x * 10), BYTE(y * 10)}; }

// Collects what the error sink receives for the life of the test.
struct SinkCapture {
    // The sink lambda holds this object's address, so a SinkCapture must stay where it was built.
    // The destructor body puts the former sink back before the members, and with them texts, are
    // destroyed.
    SinkCapture() {
        previous = SetErrorSink([this](const char* text) { texts.push_back(text); });
    }
    ~SinkCapture() { SetErrorSink(previous); }
    std::vector<std::string> texts;
    ErrorSink previous;
};

// Each test gets its own fixture, and so its own folder, raster cache and importers. Images are
// locals of the test body and are therefore gone before the folder and the importers they were
// given.
class CombiBitimTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Opening the cache in this test's own folder keeps rasters of one test from being found
        // by the next. A fatal failure here makes the framework skip the test body.
        ASSERT_TRUE(GetRasterCache().Open(dir.path().c_str()));
        CCombiBitim::Register();
    }
    void TearDown() override {
        // The image event callback and the CMYK setting are global to the process. Tests change
        // both, and without this reset a later test would run with a leftover callback or colour
        // setting.
        CAbstImg::SetImageEventCallback(nullptr);
        GetAppSettings().SetRasterCmyk(0);
    }

    std::string Write(const std::string& name, const std::string& text) { return WriteFixture(dir, name, text); }

    // A 20 x 20 RGB TIFF of OpiPixel.
    std::string WriteOpiTiff(const std::string& name) {
        // 20 x 20 pixels at 72 dpi fill the 20 point OPI area one to one. With no scaling in
        // between, the tests can compare output pixels with OpiPixel exactly.
        const std::string path = dir.file(name);
        CWriteTiff tiff(20, 20);
        // EXPECT is used rather than ASSERT because this method returns a value, and the fatal
        // form only compiles in functions returning void.
        EXPECT_TRUE(tiff.Open(3, 0, path.c_str(), 72, 72));
        for (int y = 0; y < 20; ++y) {
            BYTE* row = tiff.lpRow(y);
            for (int x = 0; x < 20; ++x) std::memcpy(row + x * 3, OpiPixel(x, y).data(), 3);
        }
        EXPECT_TRUE(tiff.Close());
        return path;
    }

    // The raster the interpreter would have made for one plate of the image's current geometry, put
    // into the raster cache so that no rip runs. pixel(x, y) gives a pixel, or an empty vector for one
    // the raster leaves unwritten (an OPI area).
    template <class Pixel>
    void PlantRaster(CCombiBitim& image, const char* plate, int itemSize, Pixel pixel) {
        // Call this after the scale and rotation have their final values. Both are part of the
        // cache key, along with path, mode and plate, so a raster planted earlier would not be
        // found for the new geometry. The crop is not in the key, so it may change afterwards.
        CPsDocument& doc = *image.GetDocument();
        int perPlate = 0, runs = 0, mode = 0, width = 0, height = 0;
        doc.GetRipPlan(perPlate, runs, mode);
        doc.GetRunDeviceSize(width, height);
        CString name;
        // The lookup is made for the file name it fills in, not for a hit, so its result is not
        // checked. The raster is written under that name and only then entered with Add, once the
        // file is complete.
        GetRasterCache().Find(doc.m_path.c_str(), doc.m_scaleX, doc.m_scaleY, doc.m_rotation, mode, plate, name);
        CKrstWriter writer;
        ASSERT_EQ(writer.Open(name.c_str(), uint32_t(width), uint32_t(height), itemSize), 0);
        // The row buffer is reused from line to line, so a skipped pixel still holds older bytes.
        // The skip array is what tells the writer which pixels are unwritten, and it needs one
        // entry per pixel, not per byte.
        Bytes row(size_t(width) * itemSize);
        Bytes skip(static_cast<size_t>(width));
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const Bytes p = pixel(x, y);
                skip[x] = p.empty();
                // The copy takes itemSize bytes, so a non-empty result of pixel must be at least
                // that long: three for RGB, four for CMYK, one for a single plate.
                if (!p.empty()) std::memcpy(&row[size_t(x) * itemSize], p.data(), size_t(itemSize));
            }
            ASSERT_EQ(writer.WriteRow(row.data(), skip.data()), 0);
        }
        ASSERT_EQ(writer.Close(), 0);
        GetRasterCache().Add(doc.m_path.c_str(), doc.m_scaleX, doc.m_scaleY, doc.m_rotation, mode, plate, name.c_str());
    }

    // Every output row, rendered without a target.
    static std::vector<Bytes> Rows(CCombiBitim& image) {
        std::vector<Bytes> rows;
        // A failed start is recorded without stopping the caller, which gets an empty list. That
        // is why callers assert the number of rows before they index into them.
        if (!image.BeginRender(nullptr, 0)) {
            ADD_FAILURE() << "BeginRender: error " << image.GetErrorCode();
            return rows;
        }
        CSize size;
        image.GetSize(&size);
        // Rows are taken as tightly packed, with one byte per channel and no padding. A 40 pixel
        // CMYK row is 160 bytes.
        const size_t bytes = size_t(size.cx) * image.GetChannelCount();
        for (int r = 0; r < size.cy; ++r) {
            const BYTE* p = image.GetRenderRow(r);
            if (!p) {
                ADD_FAILURE() << "row " << r;
                break;
            }
            // Each row is copied out, so the result does not depend on the image's row memory
            // after the next call or after EndRender.
            rows.emplace_back(p, p + bytes);
        }
        // This is also reached after a missing row, because the loop leaves with break instead of
        // returning. A started render is therefore ended in both cases.
        image.EndRender();
        return rows;
    }

    // x counts pixels within the output row, so after a crop it is relative to the crop's left
    // edge.
    static Bytes Pixel(const Bytes& row, int x, int channels) {
        return Bytes(row.begin() + x * channels, row.begin() + (x + 1) * channels);
    }

    ScopedConfigHome home;
    TempDir dir;
    CImpLibMgr importers{nullptr};
};

TEST_F(CombiBitimTest, WithoutOpiEveryRowIsTheDocumentRowAndACropPicksItsWindow) {
    // The last argument chooses the colour model: 0 gives RGB here and 1 gives CMYK. When it is
    // left out, the application setting decides, as the copy test shows.
    CCombiBitim image(Write("doc.eps", kEps), &importers, 72, 0, 1, 0);
    ASSERT_EQ(image.GetErrorCode(), 0);
    EXPECT_EQ(image.GetColorModel(), IMG_MODEL_RGB);
    EXPECT_EQ(image.GetFileName(), "Encapsulated PostScript");
    PlantRaster(image, "", 3, DocPixel);

    std::vector<Bytes> rows = Rows(image);
    ASSERT_EQ(rows.size(), 20u);
    for (int y : {0, 7, 19})
        for (int x : {0, 13, 39}) EXPECT_EQ(Pixel(rows[y], x, 3), DocPixel(x, y)) << x << "," << y;

    // The crop is 20 x 10 and starts at (10, 5), so output pixel (0, 0) must show document pixel
    // (10, 5) and output (19, 9) must show (29, 14). The raster planted for the whole document
    // serves both renders.
    const CRect crop(10, 5, 30, 15);
    image.SetCrop(1, &crop);
    CSize size;
    image.GetSize(&size);
    EXPECT_EQ(size, CSize(20, 10));
    rows = Rows(image);
    ASSERT_EQ(rows.size(), 10u);
    for (int y : {0, 9})
        for (int x : {0, 19}) EXPECT_EQ(Pixel(rows[y], x, 3), DocPixel(10 + x, 5 + y)) << x << "," << y;
}

TEST_F(CombiBitimTest, AnOpiImagePartlyLeftOfTheOutputIsCopiedFromTheRowStart) {
    WriteOpiTiff("opi.tif");
    CCombiBitim image(Write("doc.eps", kEps + OpiBlock("opi.tif")), &importers, 72, 0, 1, 0);
    ASSERT_EQ(image.GetErrorCode(), 0);
    ASSERT_EQ(image.GetSubImageCount(), 1);
    EXPECT_EQ(image.GetFileName(), "Encapsulated PostScript\r\nOPI");
    // The interpreter leaves the OPI area unwritten.
    PlantRaster(image, "", 3, [](int x, int y) { return x < 20 ? Bytes() : DocPixel(x, y); });

    // The output now starts at document column 10, in the middle of the OPI area at columns 0 to
    // 20. Only OPI columns 10 to 19 remain visible, and SetCrop must pass that on to the OPI image
    // as its own crop.
    const CRect crop(10, 0, 40, 20);
    image.SetCrop(1, &crop);
    CRect visible;
    ASSERT_TRUE(image.GetSubImages()[0]->GetImage()->GetCrop(&visible));
    EXPECT_EQ(visible, CRect(10, 0, 20, 20));

    const std::vector<Bytes> rows = Rows(image);
    ASSERT_EQ(rows.size(), 20u);
    const COpiSubImage& sub = *image.GetSubImages()[0];
    // The OPI image begins at or before the start of the output row, so copying has to begin at
    // the row start. The visible part is 10 pixels of 3 bytes, hence 30 bytes.
    EXPECT_LE(sub.GetDestOffset(), 0);
    EXPECT_EQ(sub.GetCopyBytes(), 30);
    // The checks sit on both sides of the seam: output column 9 is OPI column 19, the last one,
    // and column 10 is document column 20. A copy that is one pixel too long or too short fails
    // here.
    for (int y : {0, 11, 19}) {
        EXPECT_EQ(Pixel(rows[y], 0, 3), OpiPixel(10, y)) << y;
        EXPECT_EQ(Pixel(rows[y], 9, 3), OpiPixel(19, y)) << y;
        EXPECT_EQ(Pixel(rows[y], 10, 3), DocPixel(20, y)) << y;
        EXPECT_EQ(Pixel(rows[y], 29, 3), DocPixel(39, y)) << y;
    }
}

TEST_F(CombiBitimTest, AnRgbOpiImageInACmykDocumentComesInCmyk) {
    WriteOpiTiff("opi.tif");
    CCombiBitim image(Write("doc.eps", kEps + OpiBlock("opi.tif")), &importers, 72, 0, 1, 1);
    ASSERT_EQ(image.GetErrorCode(), 0);
    ASSERT_EQ(image.GetColorModel(), IMG_MODEL_CMYK);
    const Bytes ink = {1, 2, 3, 4};
    // The planted document pixels are already CMYK and must pass through unchanged, while the TIFF
    // has three channels and must be converted before it is laid in.
    PlantRaster(image, "", 4, [&](int x, int) { return x < 20 ? Bytes() : ink; });
    const std::vector<Bytes> rows = Rows(image);
    ASSERT_EQ(rows.size(), 20u);
    ASSERT_EQ(rows[0].size(), 40u * 4);
    for (int y : {0, 19}) {
        EXPECT_EQ(Pixel(rows[y], 30, 4), ink);
        // Converted: the red-heavy OPI pixels carry little cyan and some magenta or yellow.
        const Bytes opi = Pixel(rows[y], 5, 4);
        // The bounds are wide because the exact inks depend on the colour conversion. They still
        // catch RGB bytes copied unconverted, since the first byte would then be 200.
        EXPECT_LT(opi[0], 64) << y;
        EXPECT_GT(opi[1] + opi[2], 64) << y;
    }
}

TEST_F(CombiBitimTest, AnOpiImageTurnsWithTheDocument) {
    WriteOpiTiff("opi.tif");
    CCombiBitim image(Write("doc.eps", kEps + OpiBlock("opi.tif")), &importers, 72, 0, 1, 0);
    ASSERT_EQ(image.GetErrorCode(), 0);
    // The turn comes before planting because it swaps the raster's sides from 40 x 20 to 20 x 40
    // and changes the cache key.
    image.SetRotation(90);
    CSize size;
    image.GetSize(&size);
    ASSERT_EQ(size, CSize(20, 40));
    // Turned clockwise, the document's left half (the OPI area) becomes the top half of the raster.
    PlantRaster(image, "", 3, [](int x, int y) { return y < 20 ? Bytes() : DocPixel(x, y); });

    const std::vector<Bytes> rows = Rows(image);
    ASSERT_EQ(rows.size(), 40u);
    // Output (x, y) shows OPI pixel (y, 19 - x). The top left output pixel is therefore OPI pixel
    // (0, 19), its bottom left corner, which is where a clockwise quarter turn puts it.
    for (int y : {0, 6, 19})
        for (int x : {0, 13, 19}) EXPECT_EQ(Pixel(rows[y], x, 3), OpiPixel(y, 19 - x)) << x << "," << y;
    for (int y : {20, 39}) EXPECT_EQ(Pixel(rows[y], 5, 3), DocPixel(5, y)) << y;
}

TEST_F(CombiBitimTest, ADcsDocumentInterleavesItsPlatesOverZeros) {
    // The header names three plates and no black one. Each plate gets a planted raster, so the
    // offsets and lengths given here do not affect the pixels.
    const std::string dcs = "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 40 20\n"
                            "%%PlateFile: (Cyan) EPS #400 10\n%%PlateFile: (Magenta) EPS #400 10\n"
                            "%%PlateFile: (Yellow) EPS #400 10\n%%EndComments\nnewpath\n";
    CCombiBitim image(Write("doc.eps", dcs), &importers, 72, 0, 1, 0);
    ASSERT_EQ(image.GetErrorCode(), 0);
    EXPECT_EQ(image.GetColorModel(), IMG_MODEL_NCOLOR);
    // Three plates still give four channels. The missing black keeps its place in the pixel, so
    // the channel order stays the same whichever process plates a document holds.
    ASSERT_EQ(image.GetChannelCount(), 4);
    EXPECT_EQ(image.GetFileName(), "Encapsulated PostScript\r\nDCS\r\nCMY");
    for (int plate = 0; plate < 3; ++plate) {
        const char* names[] = {"Cyan", "Magenta", "Yellow"};
        // Each plate is a raster of its own with one byte per pixel, told apart in the cache by
        // its name. The step of 60 makes swapped plates visible, and the largest value, 120 + 39 +
        // 19 = 178, fits in a byte.
        PlantRaster(image, names[plate], 1, [plate](int x, int y) { return Bytes{BYTE(plate * 60 + x + y)}; });
    }
    const COpiRowCompositor compositor(image);
    EXPECT_EQ(Bytes(compositor.GetWhitePixel(), compositor.GetWhitePixel() + 4), Bytes(4, 0));
    const std::vector<Bytes> rows = Rows(image);
    ASSERT_EQ(rows.size(), 20u);
    // For pixel (39, 19) this expects 58, 118, 178 and 0. The zero is the background the plates
    // are laid over, which shows because nothing writes black.
    for (int y : {0, 19})
        for (int x : {0, 39})
            EXPECT_EQ(Pixel(rows[y], x, 4), (Bytes{BYTE(x + y), BYTE(60 + x + y), BYTE(120 + x + y), 0}));
}

TEST_F(CombiBitimTest, WhiteOfEachSeparationMode) {
    const std::string path = Write("doc.eps", kEps);
    // Paper white is full value in all three channels for RGB but no ink at all for CMYK, so the
    // fill for empty areas has to follow the image's mode.
    CCombiBitim rgb(path, &importers, 72, 0, 1, 0), cmyk(path, &importers, 72, 0, 1, 1);
    const COpiRowCompositor rgbRows(rgb);
    EXPECT_EQ(Bytes(rgbRows.GetWhitePixel(), rgbRows.GetWhitePixel() + 3), Bytes(3, 255));
    EXPECT_EQ(cmyk.GetColorModel(), IMG_MODEL_CMYK);
    COpiRowCompositor cmykRows(cmyk);
    EXPECT_EQ(Bytes(cmykRows.GetWhitePixel(), cmykRows.GetWhitePixel() + 4), Bytes(4, 0));
}

TEST_F(CombiBitimTest, SetSizeFollowsTheRotation) {
    // Base 40 x 20; turned by 90 degrees the output is 20 wide and 40 high.
    struct Case {
        // With keep set, the width alone fixes the scale and the requested height is ignored.
        // Asking for 80 x 10 from 40 x 20 gives a scale of 2 both ways and a size of 80 x 40.
        int rotation, cx, cy, keep;
        // At 90 degrees the base is 20 x 40. Asking for 10 x 80 scales by 10 / 20 = 0.5 across and
        // 80 / 40 = 2 down, and since the source's x axis now runs down, scaleX is 2 and scaleY is
        // 0.5.
        double scaleX, scaleY;  // source orientation
        CSize size;
    } cases[] = {
        {0, 80, 10, 0, 2.0, 0.5, {80, 10}},
        {0, 80, 10, 1, 2.0, 2.0, {80, 40}},
        {90, 10, 80, 0, 2.0, 0.5, {10, 80}},
        {90, 10, 80, 1, 0.5, 0.5, {10, 20}},
        {270, 40, 20, 0, 0.5, 2.0, {40, 20}},
    };
    const std::string path = Write("doc.eps", kEps);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.rotation) + " " + std::to_string(c.keep));
        CCombiBitim image(path, &importers, 72, 0, 1, 0);
        image.SetRotation(c.rotation);
        image.SetSize(c.cx, c.cy, c.keep);
        // GetScaleX and GetScaleY follow the output's axes, whereas the table is written for the
        // source. A quarter turn in either direction therefore swaps which one is compared.
        const bool sideways = c.rotation % 180 != 0;
        EXPECT_DOUBLE_EQ(sideways ? image.GetScaleY() : image.GetScaleX(), c.scaleX);
        EXPECT_DOUBLE_EQ(sideways ? image.GetScaleX() : image.GetScaleY(), c.scaleY);
        CSize size;
        image.GetSize(&size);
        EXPECT_EQ(size, c.size);
        EXPECT_EQ(image.GetOutputRect().TopLeft(), CPoint(0, 0));
    }
}

TEST_F(CombiBitimTest, AnInvalidDocumentIsReportedToTheSinkAndCannotBeSized) {
    SinkCapture sink;
    CCombiBitim missing(dir.file("gone.eps").c_str(), &importers, 72, 0, 1, 0);
    EXPECT_EQ(missing.GetErrorCode(), psErrScanFailed);
    EXPECT_FALSE(missing.IsValid());
    // The constructor reports the failure once. The later calls on the same invalid image are
    // expected to fail quietly through their return values.
    ASSERT_EQ(sink.texts.size(), 1u);
    EXPECT_EQ(sink.texts[0], "qeps error 102");
    // Sizing must not give a document without a known size a scale, nor make it valid again.
    missing.SetSize(100, 50, 0);
    EXPECT_EQ(missing.GetScaleX(), 0.0);
    EXPECT_FALSE(missing.IsValid());
    EXPECT_EQ(missing.BeginRender(nullptr, 0), 0);
    EXPECT_EQ(missing.GetRenderRow(0), nullptr);
    // Ending a render that never started has to be harmless, so callers can call EndRender without
    // checking how BeginRender went.
    missing.EndRender();
}

TEST_F(CombiBitimTest, ACopyKeepsTheColourModelItsProfileWasMadeFor) {
    GetAppSettings().SetRasterCmyk(0);
    CCombiBitim source(Write("doc.eps", kEps), &importers, 72);
    ASSERT_EQ(source.GetColorModel(), IMG_MODEL_RGB);
    ASSERT_EQ(source.GetProfile()->GetSignature(), SIG_RGB);

    // The setting is switched between making the source and copying it. A copy that read the
    // setting again would claim CMYK with three-channel data and an RGB profile.
    GetAppSettings().SetRasterCmyk(1);
    // Both ways of copying are covered, the full one and the one that also sets a crop, because
    // each must carry the model over.
    const std::unique_ptr<CAbstImg> copies[] = {source.Clone(), source.CloneCropped(CRect(0, 0, 10, 10))};
    for (const auto& copy : copies) {
        EXPECT_EQ(copy->GetColorModel(), IMG_MODEL_RGB);
        EXPECT_EQ(copy->GetProfile()->GetSignature(), SIG_RGB);
        EXPECT_EQ(copy->GetChannelCount(), 3);
    }
    // A new image takes the setting, with a profile to match.
    CCombiBitim fresh(source.GetSourceName(), &importers, 72);
    EXPECT_EQ(fresh.GetColorModel(), IMG_MODEL_CMYK);
    EXPECT_EQ(fresh.GetProfile()->GetSignature(), SIG_CMYK);
}

TEST_F(CombiBitimTest, OpiFileNamesAreNormalisedAndCanBeRelocated) {
    // A relative name is joined to the document's folder, backslashes become slashes, and dot
    // parts are resolved: img\..\a.tif ends up beside the document. An absolute name keeps its own
    // folder and only loses its dot parts.
    EXPECT_EQ(COpiSubImage::NormaliseFileName("img\\..\\a.tif", "/data/job/doc.eps"), "/data/job/a.tif");
    EXPECT_EQ(COpiSubImage::NormaliseFileName("/srv/./hi/b.tif", "/data/job/doc.eps"), "/srv/hi/b.tif");

    const std::string moved = WriteOpiTiff("moved.tif");
    // The doubled backslash reaches the file as two characters, the PostScript escape for one.
    // Unescaped and normalised, the name becomes img/gone.tif in the document's folder, which is
    // the path the callback must be asked for.
    const std::string doc = Write("doc.eps", kEps + OpiBlock("img\\\\gone.tif"));
    // The callback captures nothing, so the values it shares with the test have to be static. The
    // test changes answer and refuse between images to steer the same callback.
    static std::string asked, answer;
    static int refuse = 0;
    CAbstImg::SetImageEventCallback([](unsigned event, std::intptr_t data) {
        if (event != IMGEVENT_LOCATE_FILE) return CALLBACK_CONTINUE;
        auto* locate = reinterpret_cast<CLocateFileEvent*>(data);
        asked = locate->path.str();
        // Refusing ends the search at once. Continuing with a changed path makes the image try
        // that path instead, so the handler answers by writing into the event.
        if (refuse) return CALLBACK_REFUSE;
        locate->path = answer.c_str();
        return CALLBACK_CONTINUE;
    });
    answer = moved;
    CCombiBitim found(doc, &importers, 72, 0, 1, 0);
    EXPECT_EQ(asked, dir.file("img/gone.tif"));
    EXPECT_EQ(found.GetErrorCode(), 0);
    ASSERT_EQ(found.GetSubImageCount(), 1);
    EXPECT_EQ(found.GetSubImages()[0]->GetFileName(), moved);

    refuse = 1;
    // From here on failures are expected, and this capture takes the error texts of both failing
    // images.
    SinkCapture quiet;
    CCombiBitim refused(doc, &importers, 72, 0, 1, 0);
    EXPECT_EQ(refused.GetErrorCode(), combiErrOpiImport);
    EXPECT_FALSE(refused.IsValid());

    refuse = 0;
    // The callback now answers with a path that does not exist either. This must end in the same
    // import error as a refusal, not in an image that counts as loaded.
    answer = dir.file("still-gone.tif");
    CCombiBitim lost(doc, &importers, 72, 0, 1, 0);
    EXPECT_EQ(lost.GetErrorCode(), combiErrOpiImport);
}

TEST_F(CombiBitimTest, JobFileChunksRoundTripAndTheStoredProfileDecidesTheModel) {
    WriteOpiTiff("opi.tif");
    const std::string doc = Write("doc.eps", kEps + OpiBlock("opi.tif"));
    CCombiBitim image(doc, &importers, 144, 0, 1, 1);
    // At 144 dpi the document is 80 x 40. The crop is 56 x 36, turned it is 36 x 56, and sizing it
    // to 54 x 100 gives scales of 1.5 and about 1.79. As the two differ, scales swapped in the job
    // file would be noticed.
    const CRect crop(4, 2, 60, 38);
    image.SetCrop(1, &crop);
    image.SetRotation(90);
    image.SetSize(54, 100, 0);
    const std::string path = dir.file("job.qvj");
    {
        CJobTagFile file;
        ASSERT_TRUE(file.OpenForSave(path.c_str()));
        ASSERT_NE(image.Save(file, 0), 0);
        ASSERT_TRUE(file.Close());
    }
    // The saved image is CMYK, so the setting is put on RGB. If loading took the model from the
    // setting instead of the stored profile, the last two checks would fail.
    GetAppSettings().SetRasterCmyk(0);
    CJobTagFile file;
    ASSERT_TRUE(file.OpenForLoad(path.c_str(), &importers));
    // The object is made from its class name and starts out empty, so whatever is compared below
    // can only have come from Load.
    const CRuntimeClass* cls = CRuntimeClass::FromName("CCombiBitim");
    ASSERT_NE(cls, nullptr);
    std::unique_ptr<CObject> object(cls->CreateObject());
    auto* loaded = dynamic_cast<CCombiBitim*>(object.get());
    ASSERT_NE(loaded, nullptr);
    ASSERT_NE(loaded->Load(file), 0) << file.Error();
    // No tag may be left over. A Load that stopped short of its last chunk would leave the reader
    // in the wrong place for whatever follows in the file.
    EXPECT_EQ(file.NextTag().tag, 0u);

    CSize a, b;
    image.GetSize(&a);
    loaded->GetSize(&b);
    EXPECT_EQ(b, a);
    CRect loadedCrop;
    EXPECT_EQ(loaded->GetCrop(&loadedCrop), 1);
    EXPECT_EQ(loadedCrop, crop);
    EXPECT_EQ(loaded->GetRotation(), 90);
    EXPECT_DOUBLE_EQ(loaded->GetScaleX(), image.GetScaleX());
    EXPECT_DOUBLE_EQ(loaded->GetScaleY(), image.GetScaleY());
    EXPECT_DOUBLE_EQ(loaded->GetPointsPerPixel(), image.GetPointsPerPixel());
    EXPECT_EQ(loaded->GetSubImageCount(), 1);
    EXPECT_EQ(loaded->GetColorModel(), IMG_MODEL_CMYK);
    EXPECT_EQ(loaded->GetProfile()->GetSignature(), SIG_CMYK);
}

TEST_F(CombiBitimTest, APosterOfADocumentSurvivesItsJobFile) {
    // 80 x 40 pixels at 144 dpi, in two tiles of 40 on sheets as wide as one tile.
    auto source = std::make_unique<CPlacedImg>(
        std::make_unique<CCombiBitim>(Write("doc.eps", kEps), &importers, 144, 0, 1, 0), nullptr);
    CPrintMarks marks;
    // The margins are read right below for the sheet size and the tile offset, so they have to be
    // computed first. Each sheet is one 40 x 40 tile plus a margin on every side.
    marks.Recalc();
    CJobLayout layout(40 + 2 * marks.marginX, 40 + 2 * marks.marginY, 144);
    layout.GetMarks() = marks;
    // The layout takes over the source image here, so the checks further down read the originals
    // from the layout's sheets and not from source.
    ASSERT_NE(layout.PlaceTiles(std::move(source), std::make_unique<CTileGrid>(80, 40, 40, 0), CSize(marks.marginX, marks.marginY)), nullptr);
    ASSERT_EQ(layout.GetSheetCount(), 2);
    const std::string path = dir.file("poster.qvj");
    {
        CJobTagFile file;
        ASSERT_TRUE(file.OpenForSave(path.c_str()));
        ASSERT_NE(layout.Save(file), 0);
        ASSERT_TRUE(file.Close());
    }
    CJobTagFile file;
    ASSERT_TRUE(file.OpenForLoad(path.c_str(), &importers));
    // The size given here is a placeholder that differs from the saved layout, so sheets and tiles
    // must come from the file.
    CJobLayout loaded(1, 1, 1.0);
    ASSERT_NE(loaded.Load(file), 0) << file.Error();
    ASSERT_EQ(loaded.GetSheetCount(), 2);
    for (int i = 0; i < 2; ++i) {
        CSheet& a = *layout.GetSheet(i);
        CSheet& b = *loaded.GetSheet(i);
        ASSERT_EQ(b.GetCount(), 1);
        POSITION pa = a.GetHeadPosition(), pb = b.GetHeadPosition();
        const CPlacedImg* before = a.GetNext(pa);
        const CPlacedImg* after = b.GetNext(pb);
        // The cast shows that the tile came back as a PostScript image and not as some other image
        // class.
        auto* tile = dynamic_cast<const CCombiBitim*>(after->GetImage());
        ASSERT_NE(tile, nullptr);
        EXPECT_TRUE(after->IsTile());
        EXPECT_EQ(tile->GetSourceName(), before->GetImage()->GetSourceName());
        CSize sa, sb;
        before->GetImage()->GetSize(&sa);
        tile->GetSize(&sb);
        // Both tiles have the same size and source, so only the crop tells them apart. Comparing
        // it sheet by sheet also catches tiles restored in the wrong order.
        EXPECT_EQ(sb, sa) << i;
        CRect ca, cb;
        before->GetImage()->GetCrop(&ca);
        tile->GetCrop(&cb);
        EXPECT_EQ(cb, ca) << i;
    }
}

TEST_F(CombiBitimTest, TheCutBoxIsThePostScriptDocumentsBoundingBox) {
    IDocumentImages* documents = GetDocumentImages();
    ASSERT_NE(documents, nullptr);
    const std::unique_ptr<CAbstImg> image =
        documents->Create(Write("doc.eps", "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 10 20 110 220\nnewpath\n"), &importers, 144);
    ASSERT_TRUE(image->IsValid());
    double box[4] = {};
    double pixelsPerPoint = 0;
    ASSERT_TRUE(documents->GetCutBox(*image, box, &pixelsPerPoint));
    // The box comes back in points with its offset intact, not moved to the origin and not
    // multiplied by the resolution. The factor for that is returned separately: 144 / 72 = 2
    // pixels per point.
    EXPECT_EQ(std::vector<double>(box, box + 4), (std::vector<double>{10, 20, 110, 220}));
    EXPECT_DOUBLE_EQ(pixelsPerPoint, 2.0);

    CAttrBitim bitmap;
    // An image that isn't a PostScript document has no cut box, and the call says so by returning
    // false.
    EXPECT_FALSE(documents->GetCutBox(bitmap, box, &pixelsPerPoint));
}

}  // namespace
