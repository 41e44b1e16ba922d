// Sheet cutting through the path binding: the stand-in path plug-in reads the outline of a raster EPS
// and the stand-in cutter writes it as HP-GL.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/attr_bitim.h"
#include "platform/image/imp_lib_mgr.h"
#include "engine/placed_img.h"
#include "engine/sheet.h"
#include "output/cutter_plugin.h"
#include "output/path_plugin.h"
#include "output/sheet_cutting.h"
#include "platform/base/device_env.h"
#include "platform/base/dynamic_library.h"
#include "platform/base/message_service.h"
#include "platform/image/imp_lib.h"
#include "tests/output/output_env.h"
#include "tests/platform/base/scoped_env.h"

namespace {

namespace fs = std::filesystem;

// Keeps the text of each message instead of showing it and answers OK at once, so a test can check
// both what was reported and how often.
class RecordingMessages : public IMessageService {
public:
    int Show(const CMessageRequest& request) override {
        texts.push_back(request.text.c_str());
        return IDOK;
    }
    std::vector<std::string> texts;
};

// A raster EPS of width x height RGB pixels at dpi, with its bounding box in points.
void Be16(std::string& s, unsigned v) { s += char(v >> 8), s += char(v & 0xFF); }
// High half first, so 72 dpi as 16.16 fixed point, 0x00480000, is written as the bytes 00 48 00
// 00.
void Be32(std::string& s, unsigned v) { Be16(s, v >> 16), Be16(s, v & 0xFFFF); }

// One resource of the image editor's block, its name a padded Pascal string.
std::string EditorResource(unsigned id, const std::string& name, const std::string& data) {
    std::string r = "8BIM";
    Be16(r, id);
    r += char(name.size());
    r += name;
    // Length byte and name together must fill an even number of bytes. "Cut" takes 4 and needs no
    // padding, while an empty name takes 1 and gets a zero byte.
    if ((name.size() + 1) & 1) r += '\0';
    // The size is that of the data alone; the padding byte that may follow is not counted.
    Be32(r, unsigned(data.size()));
    r += data;
    if (data.size() & 1) r += '\0';
    return r;
}

// A closed path of straight corners, each (x, y) as fractions of the image from its top-left corner.
std::string ClosedPath(const std::vector<std::pair<double, double>>& corners) {
    // Path coordinates are fixed point with 24 fraction bits: 1.0 becomes 0x01000000 and 0.5
    // becomes 0x00800000.
    auto fixed = [](double f) { return unsigned(int(f * 16777216.0)); };
    std::string records;
    // Each record is 26 bytes, a 2-byte selector and 24 bytes of content. Here that is the
    // selector and 24 zeros.
    Be16(records, 6), records += std::string(24, '\0');  // fill rule
    // Selector 0 opens a closed subpath and gives its number of corners, which must match the
    // corner records that follow. The 22 zeros fill the record up to 26 bytes.
    Be16(records, 0), Be16(records, unsigned(corners.size())), records += std::string(22, '\0');
    for (auto [x, y] : corners) {
        Be16(records, 1);
        // A corner is stored as three points, the anchor between its two control points. Giving
        // all three the same position makes the sides straight. The vertical coordinate comes
        // before the horizontal one.
        for (int point = 0; point < 3; ++point) Be32(records, fixed(y)), Be32(records, fixed(x));
    }
    return records;
}

std::string RasterEps(int width, int height, int dpi, const std::string& extraResources = "") {
    std::string res;
    // Resolution data of 16 bytes: horizontal and vertical dpi in 16.16 fixed point, each followed
    // by two 16-bit unit fields.
    Be32(res, unsigned(dpi) << 16), Be16(res, 1), Be16(res, 1), Be32(res, unsigned(dpi) << 16), Be16(res, 1), Be16(res, 1);
    const std::string block = EditorResource(1005, "", res) + extraResources;
    std::string hex;
    // The bytes are read as unsigned char because a negative char would give a negative index into
    // digits.
    for (unsigned char c : block) {
        static const char* digits = "0123456789abcdef";
        hex += digits[c >> 4], hex += digits[c & 15];
    }
    // Whole points, rounded down: 8 x 60 pixels at 300 dpi give a box of 1 x 14. At 72 dpi the box
    // equals the pixel size.
    const std::string box = "0 0 " + std::to_string(width * 72 / dpi) + " " + std::to_string(height * 72 / dpi);
    // The second line is what tells a raster EPS from a PostScript document.
    std::string out = "%!PS-Adobe-3.0 EPSF-3.0\n%%Creator: Adobe Photoshop Version 7.0\n%%BoundingBox: " + box + "\n%%EndComments\n";
    // The quoted word names the line after which the pixels start, so it must match the beginimage
    // line written below.
    out += "%ImageData: " + std::to_string(width) + " " + std::to_string(height) + " 8 3 0 1 1 \"beginimage\"\n";
    // The count is in bytes of the block, which is half the number of hex digits.
    out += "%BeginPhotoshop: " + std::to_string(block.size()) + "\n% " + hex + "\n%EndPhotoshop\n";
    out += "beginimage\n" + std::string(size_t(width) * height * 3, '\x80') + "\n%%EOF\n";
    return out;
}

class SheetCuttingTest : public ::testing::Test {
protected:
    void SetUp() override {
        UnloadCutterPlugin();
        UnloadPathPlugin();
        port = o.home.dir().file("cut.plt");
        cut.PutString(SECTIONENTRY{"Port", ""}, port.c_str());
        image = o.home.dir().file("a.eps");
        // At 72 dpi a pixel, a point and a sheet pixel are the same length, so the outline is 10 x
        // 20 in each of them.
        WriteWholeFile(image, RasterEps(10, 20, 72));
    }
    void TearDown() override {
        UnloadCutterPlugin();
        UnloadPathPlugin();
    }
    // A sheet at 72 dpi with the image placed at (36, 72).
    std::unique_ptr<CSheet> Sheet(CImpLibMgr& importers) {
        auto sheet = std::make_unique<CSheet>(72, 0, 0);
        // The importer comes from the manager, so the tests declare importers before the sheet and
        // the sheet is destroyed first.
        CImpLib* phs = importers.GetBuiltinImporter(IMG_TYPE_PHOTOSHOP);
        EXPECT_NE(phs, nullptr);
        auto bitmap = std::make_unique<CAttrBitim>(phs, CString(image.c_str()), nullptr);
        EXPECT_TRUE(bitmap->IsValid());
        auto* placed = new CPlacedImg(std::move(bitmap), nullptr);
        // The two offsets differ, so swapped axes would show in the plotter output.
        placed->Offset(36, 72);
        sheet->AddTail(placed);
        return sheet;
    }

    OutputEnv o;
    CCutEnv cut{o.user.get(), "CutJob"};
    RecordingMessages messages;
    // Refers to messages, so it is declared after it and destroyed before it.
    CScopedMessageService scoped{messages};
    std::string port, image;
};

// Corners of the 10 x 20 point outline at (36, 72) on the sheet, hand-computed: cutter point (sheet y,
// sheet x) times 1016 / 72, rounded.
const char* const kContour = "PU1298,508;PD1298,649;PD1016,649;PD1016,508;PD1298,508;\n";

// The bottom edge lies at sheet y 72 + 20 = 92, which is 1298 plotter units; the right edge at x
// 36 + 10 = 46 is 649.
TEST_F(SheetCuttingTest, CutsThePlacedImagesOutlineInPlotterUnits) {
    CImpLibMgr importers(nullptr);
    auto sheet = Sheet(importers);
    {
        CCutDevice device(&cut);
        ASSERT_EQ(device.OpenJob(), 1);
        EXPECT_EQ(device.CutSheet(*sheet, nullptr), 1);
        device.CloseJob();
    }
    EXPECT_EQ(ReadWholeFile(port), std::string("IN;SP1;\nPU0,0;\n") + kContour + "PU0,0;SP0;\n");
    EXPECT_TRUE(messages.texts.empty());
    // The device is already gone, so dropping the sheet releases the last path object the test
    // holds.
    sheet.reset();
    EXPECT_EQ(GetPathPluginVersion(), 0) << "the last path object unloads the plug-in";
}

TEST_F(SheetCuttingTest, TheClippingPathIsCutInsteadOfTheOutline) {
    const std::string clipName = "Cut";
    // The triangle comes first in the file and resource 2999 names the second path, so a reader
    // that simply took the first path would cut the wrong shape.
    const std::string resources = EditorResource(2000, "Other", ClosedPath({{0, 0}, {1, 0}, {1, 1}})) +
                                  EditorResource(2001, clipName, ClosedPath({{0.5, 0}, {1, 0.5}, {0.5, 1}, {0, 0.5}})) +
                                  EditorResource(2999, "", std::string(1, char(clipName.size())) + clipName + "\0\0");
    // Replaces the plain image from SetUp, and must do so before Sheet() reads it.
    WriteWholeFile(image, RasterEps(10, 20, 72, resources));
    CImpLibMgr importers(nullptr);
    auto sheet = Sheet(importers);
    {
        CCutDevice device(&cut);
        ASSERT_EQ(device.OpenJob(), 1);
        EXPECT_EQ(device.CutSheet(*sheet, nullptr), 1);
        device.CloseJob();
    }
    // The diamond's corners (5, 0), (10, 10), (5, 20), (0, 10) in image pixels, at (36, 72) on the sheet.
    EXPECT_EQ(ReadWholeFile(port),
              "IN;SP1;\nPU0,0;\nPU1016,579;PD1157,649;PD1298,579;PD1157,508;PD1016,579;\nPU0,0;SP0;\n");
}

TEST_F(SheetCuttingTest, PassesReuseThePathUntilTheExtractModeChanges) {
    // With two passes each successful CutSheet call draws the contour twice, so the one path built
    // at the start serves four passes before the mode changes.
    cut.PutInt(SECTIONENTRY{"Passes", "1"}, 2);
    CImpLibMgr importers(nullptr);
    auto sheet = Sheet(importers);
    CCutDevice device(&cut);
    ASSERT_EQ(device.OpenJob(), 1);
    EXPECT_EQ(CutSheet(*sheet, device, nullptr), 1);
    EXPECT_EQ(sheet->IsCutPathBuilt(), 1);
    // Without the file the kept path still cuts: it is not read again.
    fs::remove(image);
    EXPECT_EQ(CutSheet(*sheet, device, nullptr), 1);
    device.SetExtractMode(2);
    EXPECT_EQ(CutSheet(*sheet, device, nullptr), 0) << "a new mode rebuilds the path from the file";
    EXPECT_EQ(sheet->IsCutPathBuilt(), 0);
    device.CloseJob();
    // Between passes the pen returns to the origin. The third call still writes its start and end
    // commands, but no contour between them.
    const std::string sheetCut = std::string("IN;SP1;\nPU0,0;\n") + kContour + "PU0,0;\n" + kContour + "PU0,0;SP0;\n";
    EXPECT_EQ(ReadWholeFile(port), sheetCut + sheetCut + "IN;SP1;\nPU0,0;SP0;\n");
}

TEST_F(SheetCuttingTest, ALayoutChangeRebuildsAndAnEmptySheetCutsNothing) {
    CImpLibMgr importers(nullptr);
    auto sheet = Sheet(importers);
    CCutDevice device(&cut);
    // Building the path takes the device but no open job; the job is opened further down, for the
    // empty sheet.
    CCutPath* path = BuildSheetCutPath(*sheet, nullptr, device);
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(path->GetCount(), 1);
    EXPECT_EQ(sheet->IsCutPathBuilt(), 1);
    ResetSheetCutPath(*sheet);
    EXPECT_EQ(sheet->IsCutPathBuilt(), 0);
    // The earlier pointer is still used here: a reset empties the path object and does not delete
    // it.
    EXPECT_EQ(path->GetCount(), 0);
    // A count of 1 and not 2 shows that the rebuild starts from an empty path.
    EXPECT_EQ(BuildSheetCutPath(*sheet, nullptr, device)->GetCount(), 1);

    CSheet empty(72, 0, 0);
    ASSERT_EQ(device.OpenJob(), 1);
    EXPECT_EQ(CutSheet(empty, device, nullptr), 0) << "nothing to cut is no success";
    device.CloseJob();
    EXPECT_EQ(ReadWholeFile(port), "IN;SP1;\nPU0,0;SP0;\n") << "no pass was cut";
}

// The private folder holds the cutter and the image reader but not the path plug-in, so images
// load and the job opens while no outline can be read.
TEST_F(SheetCuttingTest, WithoutThePathPluginNothingIsReportedAsCut) {
    TempDir bin;
    fs::create_directories(bin.path() / "plugins");
    fs::copy_file(std::string(CDynamicLibrary::GetPluginFolder().c_str()) + "/Knifer.so", bin.path() / "plugins" / "Knifer.so");
    fs::copy_file(std::string(CDynamicLibrary::GetPluginFolder().c_str()) + "/RdPhs.so", bin.path() / "plugins" / "RdPhs.so");
    ScopedEnv binDir("CALDERINE_BIN_DIR", bin.path().c_str());
    CImpLibMgr importers(nullptr);
    auto sheet = Sheet(importers);
    // A second sheet has no path of its own yet, so it runs into the absent plug-in afresh, and
    // still no second message appears.
    auto second = Sheet(importers);
    CCutDevice device(&cut);
    ASSERT_EQ(device.OpenJob(), 1);
    EXPECT_EQ(device.CutSheet(*sheet, nullptr), 0);
    EXPECT_EQ(device.CutSheet(*second, nullptr), 0);
    device.CloseJob();
    // An absent plug-in is reported with the same text as one of the wrong version.
    EXPECT_EQ(messages.texts, std::vector<std::string>{"Outliner.dll Version mismatch"}) << "told once";
}

TEST_F(SheetCuttingTest, ACutterThatNeverEndsItsPassesIsStopped) {
    TempDir bin;
    fs::create_directories(bin.path() / "plugins");
    // The fixture takes the name of the regular cutter, so the device loads it in its place. The
    // path plug-in and the image reader are the regular ones, which leaves the sheet something to
    // cut.
    fs::copy_file(FixturePath("fixture_cutter"), bin.path() / "plugins" / "Knifer.so");
    for (const char* name : {"Outliner.so", "RdPhs.so"})
        fs::copy_file(std::string(CDynamicLibrary::GetPluginFolder().c_str()) + "/" + name, bin.path() / "plugins" / name);
    CImpLibMgr importers(nullptr);
    auto sheet = Sheet(importers);
    ScopedEnv binDir("CALDERINE_BIN_DIR", bin.path().c_str());
    CCutDevice device(&cut);
    // A context shows that the fixture was loaded, so the 0 below is not due to an absent cutter.
    // That CutSheet returns at all is the other half of the check.
    ASSERT_NE(device.GetContext(), 0);
    EXPECT_EQ(CutSheet(*sheet, device, nullptr), 0);
}

TEST_F(SheetCuttingTest, TheMarkImageAndTheLengthItTakes) {
    TempDir bin;
    fs::create_directories(bin.path() / "plugins");
    fs::create_directories(bin.path() / "System");
    // The mark is a raster EPS, so its reader is needed beside the cutter; no path is cut here, so
    // the path plug-in is left out.
    for (const char* name : {"Knifer.so", "RdPhs.so"})
        fs::copy_file(std::string(CDynamicLibrary::GetPluginFolder().c_str()) + "/" + name, bin.path() / "plugins" / name);
    WriteWholeFile((bin.path() / "System" / "mark.eps").string(), RasterEps(8, 60, 300));
    ScopedEnv binDir("CALDERINE_BIN_DIR", bin.path().c_str());
    CImpLibMgr importers(nullptr);
    cut.PutString(SECTIONENTRY{"MarkFile", ""}, "mark.eps");
    // The length counts rows and not marks: top left with bottom right takes two rows, 720, while
    // top left with top right shares one, 360. No corner gives 0.
    struct Case {
        int corners;  // bit 0 top left, 1 bottom left, 2 top right, 3 bottom right
        int length;
    };
    // 60 px at 300 dpi is 360 / 1800 inch per mark row.
    for (const Case& c : {Case{1 | 8, 720}, Case{4, 360}, Case{1 | 4, 360}, Case{0, 0}}) {
        cut.PutInt(SECTIONENTRY{"MarkCorners", "0"}, c.corners);
        // Each case gets a new device, created after its setting has been written.
        CCutDevice device(&cut);
        EXPECT_EQ(device.GetMarkLength(&importers, 300, 72), c.length) << c.corners;
    }
    // The loop leaves MarkCorners at 0, and the image is still created: the corners affect the
    // length but not whether there is an image.
    CCutDevice device(&cut);
    const std::unique_ptr<CPlacedImg> mark = device.CreateMarkImage(&importers, 300);
    ASSERT_NE(mark, nullptr);
    EXPECT_TRUE(mark->IsGenerated());
    // The size follows from the pixel data, 8 x 60 at 300 dpi, and not from the bounding box,
    // which was rounded to whole points.
    EXPECT_EQ(mark->GetOuter().Height(), 60);
    EXPECT_EQ(mark->GetOuter().Width(), 8);

    cut.PutString(SECTIONENTRY{"MarkFile", ""}, "missing.eps");
    CCutDevice without(&cut);
    // A mark file that does not exist gives a null pointer and not an invalid image, so callers
    // test the pointer.
    EXPECT_EQ(without.CreateMarkImage(&importers, 300), nullptr);
    EXPECT_EQ(without.GetMarkLength(&importers, 300, 300), 0);
}

}  // namespace
