// Rips through the real interpreter library (libqvgs.so over libgs) with the installed defaults:
// fixture EPS, PostScript and PDF documents become KRST rasters whose pixels are checked, and a
// large page is cancelled while it renders.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/base/ini_file.h"
#include "postscript/dsc_info.h"
#include "postscript/dsc_scanner.h"
#include "postscript/eps_rip.h"
#include "postscript/rip_raster_file.h"
#include "tests/postscript/gs_fake.h"
#include "tests/postscript/ps_fixture.h"

namespace {

// Fill value for rows before they are read, so a pixel the raster file doesn't deliver can be told
// from paper, which is all zeros. The expected colours in these tests use 0, 51, 102, 153, 204 and
// 255, and 0xA5 (165) is none of them.
constexpr BYTE kUnwritten = 0xA5;

// A raster read back whole (the fixtures are small), with unwritten pixels as kUnwritten.
struct Raster {
    // itemSize is bytes per pixel. The pixels lie row after row without padding, top row first, so
    // a square at the foot of a page is found at high y values.
    int width = 0, height = 0, itemSize = 0;
    std::vector<BYTE> pixels;
    // No bounds check, so x and y must lie inside the raster. With width 200 and itemSize 4, pixel
    // (5, 95) starts at byte (95 * 200 + 5) * 4 = 76020.
    std::vector<BYTE> At(int x, int y) const {
        const size_t at = (size_t(y) * width + x) * itemSize;
        return std::vector<BYTE>(pixels.begin() + at, pixels.begin() + at + itemSize);
    }
};

// Opens the file twice: the first time with a pixel size of 4 just to learn the real one, the
// second time with that size, so rasters of 1, 3 and 4 bytes per pixel can all be read by the same
// helper.
Raster ReadRaster(const std::string& path) {
    Raster raster;
    int itemSize = 0;
    {
        // The inner block ends the probe's life before the same file is opened again below.
        CRipRasterFile probe(path.c_str(), nullptr, 4);
        EXPECT_EQ(probe.GetStatus(), 0) << path;
        // EXPECT_EQ records the failure but doesn't leave the function, and ASSERT_EQ can't be
        // used where a value is returned, hence the explicit return of an empty raster.
        if (probe.GetStatus() != 0) return raster;
        itemSize = probe.GetItemSize();
    }
    CRipRasterFile file(path.c_str(), nullptr, itemSize);
    raster.width = file.GetSize().cx;
    raster.height = file.GetSize().cy;
    raster.itemSize = file.GetItemSize();
    std::vector<BYTE> row(size_t(raster.width) * itemSize);
    for (int y = 0; y < raster.height; ++y) {
        // The fill must be repeated for each row. Otherwise pixels left out of this row would show
        // the values of the row above instead of kUnwritten.
        std::fill(row.begin(), row.end(), kUnwritten);
        // The last column is inclusive, hence width - 1.
        EXPECT_TRUE(file.ReadRow(row.data(), y, 0, raster.width - 1, FALSE));
        raster.pixels.insert(raster.pixels.end(), row.begin(), row.end());
    }
    return raster;
}

// Bytes in the order cyan, magenta, yellow, black, with 255 as full ink. Vectors compare by length
// too, so these two match four-byte pixels and not those of an RGB or plate raster.
const std::vector<BYTE> kBlack = {0, 0, 0, 255};
const std::vector<BYTE> kPaper = {0, 0, 0, 0};

// GoogleTest builds a new fixture for each test, so the folder, scan result and recorded
// notifications start fresh. Within one test they are shared: repeated rips write to the same
// raster path, and box collects the notifications of every run.
class RipGsTest : public ::testing::Test {
protected:
    // Scans the fixture as the document object does and rips it with the installed defaults.
    int Rip(const std::string& name, const std::string& text, int w, int h, int rotation, int mode = 1) {
        // Leaves the scan result in info, which RipScanned then hands to the rip. A failed scan
        // gives -1, so a caller that expects 0 stops there.
        const std::string path = WriteFixture(dir, name, text);
        if (CDscScanner(0, 2048).Scan(path.c_str(), info) != 0) {
            ADD_FAILURE() << "scan failed";
            return -1;
        }
        return RipScanned(path, w, h, rotation, mode);
    }
    // Entry for tests that fill info by hand instead of scanning. A code other than 0 is itself
    // reported as a test failure, so tests that expect an error or a cancel drive CEpsRip
    // directly.
    int RipScanned(const std::string& path, int w, int h, int rotation, int mode = 1) {
        CEpsRip rip(&info);
        rip.SetSettings(&ini);
        rip.SetUserSettings(&ini);
        rip.SetProgress(&progress);
        rip.SetMode(mode);
        rip.SetOutputFile(raster.c_str());
        // w and h are the raster's size after turning: a 100 x 50 point page at two pixels per
        // point is passed as 200 x 100 upright and as 100 x 200 at 90 degrees.
        const int code = rip.Run(path.c_str(), info.m_pageBox, w, h, rotation, "");
        if (code != 0) {
            // Interpreter output arrives in separate notifications, so it is joined to make the
            // failure readable.
            std::string output;
            for (const Notification& n : box.OfKind(PRGNFY_OUTPUT)) output += n.text;
            ADD_FAILURE() << "rip " << code << ":\n" << output;
        }
        return code;
    }

    // The order of the members matters: ini and raster take their paths from dir, and progress
    // points to box.
    TempDir dir;
    CIniFile ini{dir.file("Orva.ini").c_str()};  // empty: every setting has its default
    CDscInfo info;
    RecordingBox box;
    CProgress progress{&box};
    std::string raster = dir.file("$1.scl");
};

// An EPS of 100 x 50 points with a black 10-point square in its lower left corner.
const std::string kCornerEps =
    "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 100 50\n%%EndComments\n"
    "0 0 0 1 setcmykcolor 0 0 10 10 rectfill\n%%EOF\n";

// Both cases draw at two pixels per point, so the 10-point square covers 20 x 20 pixels: columns 0
// to 19 in rows 80 to 99 upright, and columns 0 to 19 in rows 0 to 19 when turned.
TEST_F(RipGsTest, AnEpsCornerLandsWhereTheRotationPutsIt) {
    struct {
        int rotation, w, h;
        int blackX, blackY;  // a pixel inside the square
        int paperX, paperY;
    } const cases[] = {
        {0, 200, 100, 5, 95, 194, 5},
        {90, 100, 200, 5, 5, 95, 194},  // turned clockwise: the lower left corner goes to the top left
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rotation);
        ASSERT_EQ(Rip("corner.eps", kCornerEps, c.w, c.h, c.rotation), 0);
        const Raster r = ReadRaster(raster);
        ASSERT_EQ(r.width, c.w);
        ASSERT_EQ(r.height, c.h);
        EXPECT_EQ(r.At(c.blackX, c.blackY), kBlack);
        EXPECT_EQ(r.At(c.paperX, c.paperY), kPaper);
        // The square is 20 pixels wide: its edge lies between pixels 19 and 20.
        const int x = c.rotation ? 19 : 19, y = c.rotation ? 19 : 80;
        // Row 80 is the square's top row when upright and row 19 its bottom row when turned, so
        // this is a corner pixel of the square. A shift of one pixel in the wrong direction
        // already fails here.
        EXPECT_EQ(r.At(x, y), kBlack);
        EXPECT_EQ(r.At(x + 1, y), kPaper);
    }
    // The last notification comes from the turned case, whose raster has 200 rows. box was not
    // cleared between the two runs, hence two start notifications below.
    EXPECT_EQ(box.OfKind(PRGNFY_ROWS).back().arg1, 200);
    EXPECT_EQ(box.OfKind(PRGNFY_ROWSSTART).size(), 2u) << "once per run";
}

// The box's own corner must land on the raster's corner. At two pixels per point, leaving out the
// shift by (10, 20) would move the first square 20 pixels right and 40 up, to rows 40 to 59, and
// pixel (5, 95) would be paper.
TEST_F(RipGsTest, AnEpsAwayFromTheOriginIsScaledOntoTheRaster) {
    const std::string eps =
        "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 10 20 110 70\n%%EndComments\n"
        "0 0 0 1 setcmykcolor 10 20 10 10 rectfill 100 60 10 10 rectfill\n";
    for (int rotation : {0, 90}) {
        SCOPED_TRACE(rotation);
        // A quarter turn swaps the sides of the 200 x 100 raster.
        const int w = rotation ? 100 : 200, h = rotation ? 200 : 100;
        ASSERT_EQ(Rip("offset.eps", eps, w, h, rotation), 0);
        const Raster r = ReadRaster(raster);
        ASSERT_EQ(r.width, w);
        // The squares sit in the box's lower left and upper right corners; turned clockwise, the
        // lower left corner goes to the top left.
        if (rotation == 0) {
            EXPECT_EQ(r.At(5, 95), kBlack);
            EXPECT_EQ(r.At(195, 5), kBlack);
            EXPECT_EQ(r.At(5, 5), kPaper);
        } else {
            EXPECT_EQ(r.At(5, 5), kBlack);
            EXPECT_EQ(r.At(95, 195), kBlack);
            EXPECT_EQ(r.At(95, 5), kPaper);
        }
    }
}

// Three strips of 10 pixels, in CMYK, RGB and pure black, are ripped in each mode and sampled at
// their middles, x = 5, 15 and 25. A strip is compared in the modes where its colour needs no
// conversion between RGB and CMYK.
TEST_F(RipGsTest, EachModeKeepsTheDocumentsColours) {
    const std::string eps =
        "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 30 10\n%%EndComments\n"
        "0.2 0.4 0.6 0.8 setcmykcolor 0 0 10 10 rectfill\n"
        "1 0 0 setrgbcolor 10 0 10 10 rectfill\n"
        "0 0 0 1 setcmykcolor 20 0 10 10 rectfill\n";
    struct {
        int mode;
        // An empty vector means that the colour is not checked in that mode. The CMYK values are
        // the fixture's fractions times 255: 0.2 gives 51, 0.4 gives 102, 0.6 gives 153 and 0.8
        // gives 204.
        std::vector<BYTE> cmyk, red, black, paper;
    } const cases[] = {
        {CEpsRip::modeCmyk, {51, 102, 153, 204}, {}, {0, 0, 0, 255}, {}},
        {CEpsRip::modeRgb, {}, {255, 0, 0}, {}, {}},
        {CEpsRip::modePlate, {}, {}, {255}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        ASSERT_EQ(Rip("colours.eps", eps, 30, 10, 0, c.mode), 0);
        const Raster r = ReadRaster(raster);
        // Three bytes per pixel for RGB, four for CMYK and one for a plate.
        ASSERT_EQ(r.itemSize, c.mode == CEpsRip::modeRgb ? 3 : c.mode == CEpsRip::modeCmyk ? 4 : 1);
        for (auto [x, expected] : {std::pair{5, &c.cmyk}, {15, &c.red}, {25, &c.black}}) {
            if (!expected->empty()) {
                EXPECT_EQ(r.At(x, 5), *expected) << "x " << x;
            }
        }
    }
}

// The placeholder spans points 20 to 50 across and 30 to 60 up, which is columns 20 to 49 and rows
// 40 to 69 of the raster. The page paints 60 percent black beneath it and full black inside it, so
// finding the fill value there shows that neither reached the reader.
TEST_F(RipGsTest, AnOpiPlaceholderIsLeftUnwritten) {
    const std::string eps =
        "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 100 100\n%%EndComments\n"
        "0 0 0 0.6 setcmykcolor 0 0 100 100 rectfill\n"
        "%ALDImageFileName: hires.tif\n%ALDImageDimensions: 800 600\n%ALDImageCropRect: 0 0 800 600\n"
        "%ALDImagePosition: 20 30 20 60 50 60 50 30\n%%BeginObject: image\n"
        "0 0 0 1 setcmykcolor 20 30 30 30 rectfill\n%%EndObject\n";
    ASSERT_EQ(Rip("opi.eps", eps, 100, 100, 0), 0);
    ASSERT_EQ(info.m_opiImages.size(), 1u);
    const Raster r = ReadRaster(raster);
    EXPECT_EQ(r.At(35, 55), std::vector<BYTE>(4, kUnwritten)) << "inside the placeholder";
    // 0.6 * 255 = 153: the background around the placeholder is kept.
    EXPECT_EQ(r.At(10, 10), (std::vector<BYTE>{0, 0, 0, 153})) << "outside";
    EXPECT_EQ(r.At(55, 55), (std::vector<BYTE>{0, 0, 0, 153})) << "right of it";
    bool announced = false;
    // The message must lie whole within one notification, as the pieces are searched one by one
    // and not joined.
    for (const Notification& n : box.OfKind(PRGNFY_OUTPUT)) announced |= n.text.find("Substituting OPI image hires.tif") != std::string::npos;
    EXPECT_TRUE(announced);
}

// The fixture never calls showpage, which is what makes a PostScript interpreter output a page, so
// the rip has to do this after the document. The square fills columns 0 to 35 and rows 36 to 71.
TEST_F(RipGsTest, APostScriptPageWithoutShowpageIsOutputByTheTrailer) {
    const std::string ps = "%!PS-Adobe-3.0\n%%BoundingBox: 0 0 72 72\n%%Pages: 1\n%%EndComments\n"
                           "0 setgray 0 0 36 36 rectfill\n";
    ASSERT_EQ(Rip("page.ps", ps, 72, 72, 0), 0);
    const Raster r = ReadRaster(raster);
    EXPECT_EQ(r.At(10, 60), kBlack);
    EXPECT_EQ(r.At(60, 10), kPaper);
}

// The pages paint opposite halves. If the second replaced the first, both checks would fail; if
// they were merged, the right half would be black.
TEST_F(RipGsTest, OnlyTheFirstPageIsWritten) {
    const std::string ps = "%!PS-Adobe-3.0\n%%BoundingBox: 0 0 72 72\n%%Pages: 2\n%%EndComments\n"
                           "0 setgray 0 0 36 72 rectfill showpage\n"
                           "0 setgray 36 0 36 72 rectfill showpage\n";
    ASSERT_EQ(Rip("pages.ps", ps, 72, 72, 0), 0);
    const Raster r = ReadRaster(raster);
    EXPECT_EQ(r.At(10, 36), kBlack);
    EXPECT_EQ(r.At(60, 36), kPaper);
}

TEST_F(RipGsTest, AnInterpreterErrorFailsTheRipAndLeavesNoRaster) {
    const std::string path = WriteFixture(dir, "bad.ps", "%!PS-Adobe-3.0\n%%EndComments\nnosuchoperator\n");
    ASSERT_EQ(CDscScanner(0, 2048).Scan(path.c_str(), info), 0);
    // The fixture has no bounding box comment, so the page box is set by hand.
    info.m_pageBox = CDblRect(0, 0, 72, 72);
    CEpsRip rip(&info);
    rip.SetSettings(&ini);
    rip.SetProgress(&progress);
    rip.SetOutputFile(raster.c_str());
    const int code = rip.Run(path.c_str(), info.m_pageBox, 72, 72, 0, "");
    EXPECT_LT(code, 0);
    // The caller must be able to tell an error from a cancel.
    EXPECT_NE(code, CGsRunner::gsCancelled);
    ASSERT_EQ(box.OfKind(PRGNFY_RESULT).size(), 1u);
    EXPECT_EQ(box.OfKind(PRGNFY_RESULT)[0].arg1, code);
    std::string output;
    for (const Notification& n : box.OfKind(PRGNFY_OUTPUT)) output += n.text;
    // "undefined" is PostScript's error name for an unknown operator, so this shows that the
    // failure came from the fixture's bad line and not from the setup.
    EXPECT_NE(output.find("undefined"), std::string::npos) << output;
    EXPECT_FALSE(std::filesystem::exists(raster));
}

// A one-page PDF with correct offsets whose media box starts at (100, 200).
std::string MovedMediaBoxPdf() {
    // The square runs from (100, 200) to (200, 300), the lower left quarter of the media box.
    const std::string content = "0 0 0 1 k 100 200 100 100 re f\n";
    std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [100 200 300 400] /Contents 4 0 R >>",
        "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "endstream",
    };
    std::string pdf = "%PDF-1.4\n";
    std::vector<size_t> offsets;
    for (size_t i = 0; i < objects.size(); ++i) {
        // The offset is taken before the object is written, since the table must point at the
        // first byte of "N 0 obj". Objects are numbered from 1, hence i + 1.
        offsets.push_back(pdf.size());
        pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const size_t xref = pdf.size();
    // Five entries: the free entry 0 that every such table begins with, and the four objects.
    pdf += "xref\n0 5\n0000000000 65535 f \n";
    for (size_t offset : offsets) {
        char line[24];
        // PDF requires each entry to be exactly 20 bytes, which is why a space stands before the
        // line break. The buffer of 24 holds that and the terminator.
        snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
        pdf += line;
    }
    pdf += "trailer\n<< /Size 5 /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    return pdf;
}

// Without the shift to the media box's corner, the raster would show points 0 to 200 in both
// directions, and the square, which begins at y = 200, would lie wholly outside. The space and
// parentheses in the file name also need escaping on the way to the interpreter.
TEST_F(RipGsTest, APdfWithAMovedMediaBoxIsNotBlank) {
    const std::string path = WriteFixture(dir, "moved (box).pdf", MovedMediaBoxPdf());
    info.m_path = path;
    info.m_pdfVersion = 1.4f;
    info.m_pageBox = CDblRect(100, 200, 300, 400);
    ASSERT_EQ(RipScanned(path, 200, 200, 0), 0);
    const Raster r = ReadRaster(raster);
    // The black square fills the lower left quarter of the page.
    EXPECT_EQ(r.At(50, 150), kBlack);
    EXPECT_EQ(r.At(150, 50), kPaper);
}

TEST_F(RipGsTest, APdfCannotReadOtherFiles) {
    // The document tries to read a file beside it: the interpreter's safe mode refuses. The interpreter
    // lets every document read its temporary folder, so it gets one of its own for this test, and the
    // file lies elsewhere, wherever the build is.
    const std::filesystem::path base = std::filesystem::temp_directory_path() / ("safer_probe_" + std::to_string(getpid()));
    // Sibling folders, so the file to be refused is not below the interpreter's temporary folder.
    // The process id in base keeps test runs at the same time apart.
    const std::filesystem::path elsewhere = base / "documents", interpreterTemp = base / "interpreter";
    std::filesystem::create_directories(elsewhere);
    std::filesystem::create_directories(interpreterTemp);
    const char* oldTmp = std::getenv("TMPDIR");
    // Copied, because the pointer from getenv may no longer be valid once setenv has changed the
    // variable.
    const std::string savedTmp = oldTmp ? oldTmp : "";
    setenv("TMPDIR", interpreterTemp.c_str(), 1);
    const std::string secret = (elsewhere / "secret.txt").string();
    WriteWholeFile(secret, "secret");
    const std::string path = (elsewhere / "doc.pdf").string();
    WriteWholeFile(path, MovedMediaBoxPdf());
    info.m_path = path;
    info.m_pdfVersion = 1.4f;
    info.m_pageBox = CDblRect(100, 200, 300, 400);
    ASSERT_EQ(RipScanned(path, 20, 20, 0), 0);
    CEpsRip rip(&info);
    rip.SetSettings(&ini);
    rip.SetProgress(&progress);
    rip.SetOutputFile(raster.c_str());
    ASSERT_EQ(rip.Start(false, ""), 0);
    std::string probe;
    // stopped leaves true when the file operator raises an error, which prints "refused".
    // Otherwise it leaves false above the opened file, which is popped before "opened" is printed.
    // flush pushes the text out before the check below.
    probe = "{ (" + secret + ") (r) file } stopped { (refused) } { pop (opened) } ifelse print flush\n";
    // Drops the output of the rip and of the start, so that what remains is exactly the probe's
    // answer.
    box.notes.clear();
    EXPECT_EQ(rip.Execute(probe.data(), int(probe.size())), 0);
    std::string output;
    for (const Notification& n : box.OfKind(PRGNFY_OUTPUT)) output += n.text;
    EXPECT_EQ(output, "refused");
    // The interpreter is unloaded before its temporary folder is deleted.
    rip.Unload();
    // A variable that was not set is removed again rather than left set to an empty text.
    if (oldTmp)
        setenv("TMPDIR", savedTmp.c_str(), 1);
    else
        unsetenv("TMPDIR");
    std::filesystem::remove_all(base);
}

// A page that paints every band, cancelled at the first poll after rows arrived.
class CancellingBox : public RecordingBox {
public:
    // The first rows set the flag and the time, and each poll from then on answers 1, which means
    // stop. Output is answered with its length, arg1, as the number of characters taken.
    long OnNotify(PrgNfyHdr* header) override {
        RecordingBox::OnNotify(header);
        if (header->kind == PRGNFY_ROWS && !cancelled) {
            cancelled = true;
            cancelledAt = std::chrono::steady_clock::now();
        }
        return header->kind == PRGNFY_POLL && cancelled ? 1 : (header->kind == PRGNFY_OUTPUT ? long(header->arg1) : 0);
    }
    bool cancelled = false;
    std::chrono::steady_clock::time_point cancelledAt;
};

TEST_F(RipGsTest, CancelStopsTheRenderingOfALargePageAtOnce) {
    // A thousand lines, 2 points apart and as tall as the page, so there is something to draw at
    // every height.
    const std::string ps = "%!PS-Adobe-3.0\n%%BoundingBox: 0 0 2000 2000\n%%EndComments\n"
                           "0 1 999 { dup 2 mul 0 moveto 0 2000 rlineto 0.5 setlinewidth 0 0 0 1 setcmykcolor "
                           "stroke pop } for\n";
    const std::string path = WriteFixture(dir, "large.ps", ps);
    ASSERT_EQ(CDscScanner(0, 2048).Scan(path.c_str(), info), 0);
    CancellingBox cancelling;
    CProgress cancelProgress(&cancelling);
    CEpsRip rip(&info);
    rip.SetSettings(&ini);
    rip.SetProgress(&cancelProgress);
    rip.SetOutputFile(raster.c_str());
    // 20000 x 20000 CMYK: 1.6 GB as one page, far more than one band.
    const int code = rip.Run(path.c_str(), info.m_pageBox, 20000, 20000, 0, "");
    const auto returned = std::chrono::steady_clock::now();
    EXPECT_EQ(code, CGsRunner::gsCancelled);
    ASSERT_TRUE(cancelling.cancelled);
    // The time runs from the first rows, not from the poll that says stop, so the wait for that
    // poll counts towards the second allowed.
    EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(returned - cancelling.cancelledAt).count(), 1000);
    // The first report comes before all rows are done, so the page really is delivered in parts
    // and there was work left to cancel.
    EXPECT_LT(cancelling.OfKind(PRGNFY_ROWS).front().arg1, 20000);
    // Unlike an interpreter error, a cancel sends no result notification.
    EXPECT_TRUE(cancelling.OfKind(PRGNFY_RESULT).empty());
    EXPECT_FALSE(std::filesystem::exists(raster)) << "a cancelled raster is not left behind";
}

}  // namespace
