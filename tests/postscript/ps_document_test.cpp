/*
 * Checks how a scanned document is turned into pixel geometry and a plan for ripping, without
 * starting a rip. Most cases scan a small EPS, overwrite the scan result in m_info and call
 * Layout, which moves the box to the origin, flips it to top-down rows and sets up placements and
 * raster slots; SetRotation and SetScale then derive the device rectangles from that. Other cases
 * cover copying, the scaling of placed images and the render file argument taken from the
 * settings. The raster cache, the settings file and the application settings are shared by the
 * process, so what one test leaves there can reach the next.
 */
#include "postscript/ps_document.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "colormgmt/app_settings.h"
#include "engine/raster_cache.h"
#include "platform/base/config_folder.h"
#include "platform/base/ini_entries.h"
#include "platform/base/ini_file.h"
#include "platform/base/user_settings_mgr.h"
#include "platform/color/prof_path_settings.h"
#include "tests/postscript/ps_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

bool SameRect(const CRect& a, const CRect& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

std::string RectText(const CRect& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

class PsDocumentTest : public ::testing::Test {
protected:
    // A scanned EPS (no raster cache), whose scan result the cases then replace.
    std::unique_ptr<CPsDocument> MakeDocument(const char* boundingBox = "0 0 100 50") {
        // Each call writes the same file name, so a second document in a test has the same path as
        // the first and replaces its file.
        const std::string path = WriteFixture(
            dir, "doc.eps",
            std::string("%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: ") + boundingBox + "\n%%EndComments\nshowpage\n");
        // The last argument switches caching off, so these cases do not need an opened raster
        // cache.
        auto doc = std::make_unique<CPsDocument>(path.c_str(), &converter, 1.0, 1);
        EXPECT_EQ(doc->m_error, 0);
        return doc;
    }
    static void Relayout(CPsDocument& doc, const CDblRect& box, const CDblRect& page, double resolution = 1.0) {
        doc.m_info.m_boundingBox = box;
        doc.m_info.m_pageBox = page;
        // Cleared so that the error a case checks afterwards comes from this layout and not from
        // an earlier one.
        doc.m_error = 0;
        doc.Layout(resolution);
    }
    // The crop covers the whole image. With the default sizes of 0 it is empty as well, as for an
    // image that announces no pixel size.
    static COpiImage Opi(const CDblRect& position, int width = 0, int height = 0) {
        COpiImage image("hires.tif");
        image.m_position = position;
        image.m_width = width;
        image.m_height = height;
        image.m_cropRect = CRect(0, 0, width, height);
        return image;
    }

    TempDir dir;
    CRipRowConverter* converter = nullptr;
};

TEST_F(PsDocumentTest, ScanAndLayoutOfARealFile) {
    auto doc = MakeDocument("100 200 712 992");
    EXPECT_EQ(doc->m_laidOut, 1);
    // The box keeps its size but loses its offset: 712 - 100 = 612 and 992 - 200 = 792.
    EXPECT_TRUE(doc->m_boundingBox == CDblRect(0, 0, 612, 792));
    EXPECT_TRUE(SameRect(doc->GetDeviceRect(), CRect(0, 0, 612, 792)));

    CPsDocument missing(dir.file("none.eps").c_str(), &converter, 1.0, 1);
    EXPECT_EQ(missing.m_error, psErrScanFailed);
    // A failed scan stops the constructor before the layout, which sets it apart from an empty
    // box, where m_laidOut becomes 1.
    EXPECT_EQ(missing.m_laidOut, 0);
}

TEST_F(PsDocumentTest, EmptyBoundingBoxIsRefused) {
    auto doc = MakeDocument();
    doc->m_info.m_opiImages.push_back(Opi(CDblRect(1, 1, 5, 5)));
    // One box without height, one without width and one whose right edge, 4, lies left of its left
    // edge, 5.
    for (const CDblRect& box : {CDblRect(0, 10, 100, 10), CDblRect(0, 0, 0, 50), CDblRect(5, 0, 4, 50)}) {
        // The constructor has already set this to 1, so it is reset to show that the refused
        // layout sets it again.
        doc->m_laidOut = 0;
        Relayout(*doc, box, box);
        EXPECT_EQ(doc->m_error, psErrEmptyBox);
        EXPECT_EQ(doc->m_laidOut, 1);
    }
    auto fresh = MakeDocument();
    fresh->m_info.m_opiImages.push_back(Opi(CDblRect(1, 1, 5, 5)));
    // Construction has already laid out the valid box, so both lists are emptied first; anything
    // found in them afterwards would have been built by the refused layout.
    fresh->m_placements.clear();
    fresh->m_rasterNames.clear();
    Relayout(*fresh, CDblRect(0, 10, 100, 10), CDblRect());
    EXPECT_TRUE(fresh->m_placements.empty());
    EXPECT_TRUE(fresh->m_rasterNames.empty());
}

TEST_F(PsDocumentTest, MovedBoxIsShiftedToTheOriginAndMirrored) {
    auto doc = MakeDocument();
    doc->m_info.m_opiImages.push_back(Opi(CDblRect(150, 250, 200, 300)));
    Relayout(*doc, CDblRect(100, 200, 300, 500), CDblRect(110, 210, 290, 480));
    ASSERT_EQ(doc->m_error, 0);
    EXPECT_TRUE(doc->m_boundingBox == CDblRect(0, 0, 200, 300));
    EXPECT_TRUE(doc->m_pageBox == CDblRect(10, 20, 190, 290));
    ASSERT_EQ(doc->m_placements.size(), 1u);
    // Moved by (-100, -200) the image is at 50, 50, 100, 100. PostScript's y runs upwards, so in
    // the box height of 300 its top becomes 300 - 100 = 200 and its bottom 300 - 50 = 250.
    EXPECT_TRUE(doc->m_placements[0]->m_position == CDblRect(50, 200, 100, 250));
    EXPECT_TRUE(SameRect(doc->m_placements[0]->m_baseRect, CRect(50, 200, 100, 250)));
    EXPECT_TRUE(SameRect(doc->m_basePageRect, CRect(10, 20, 190, 290)));
}

TEST_F(PsDocumentTest, ResolutionIsRecomputedFromTheBaseWidth) {
    auto doc = MakeDocument();
    Relayout(*doc, CDblRect(0, 0, 612, 792), CDblRect(0, 0, 612, 792), 300.0 / 72);
    // 612 * 300 / 72 = 2550 and 792 * 300 / 72 = 3300, both whole, so the requested resolution
    // survives here.
    EXPECT_TRUE(SameRect(doc->m_baseRect, CRect(0, 0, 2550, 3300)));
    EXPECT_DOUBLE_EQ(doc->m_resolution, 2550.0 / 612);
    EXPECT_DOUBLE_EQ(doc->m_scaleX, 2550.0 / 612);

    // Origin floored, size rounded.
    Relayout(*doc, CDblRect(0, 0, 10.4, 10.6), CDblRect(0.7, 0.2, 10.4, 10.6));
    EXPECT_TRUE(SameRect(doc->m_baseRect, CRect(0, 0, 10, 11)));
    // The resolution becomes whole pixels over points of the width, about 0.96 instead of the 1.0
    // asked for. The height, 11 pixels for 10.6 points, has no say in it.
    EXPECT_DOUBLE_EQ(doc->m_resolution, 10 / 10.4);
}

TEST_F(PsDocumentTest, RotationTurnsDevicePageAndPlacementsTogether) {
    auto doc = MakeDocument();
    doc->m_info.m_opiImages.push_back(Opi(CDblRect(10, 5, 30, 15)));
    Relayout(*doc, CDblRect(0, 0, 100, 50), CDblRect(0, 0, 100, 50));
    struct Case {
        int rotation;
        CRect device, placement;
    };
    // The image first flips to 10, 35, 30, 45 in the 100 x 50 page. A turn of 90 takes x from 50 -
    // y and y from x: 50 - 45 = 5 to 15 across, 10 to 30 down. 180 mirrors both axes, and 270
    // takes x from y and y from 100 - x.
    const Case cases[] = {
        {0, {0, 0, 100, 50}, {10, 35, 30, 45}},
        {90, {0, 0, 50, 100}, {5, 10, 15, 30}},
        {180, {0, 0, 100, 50}, {70, 5, 90, 15}},
        {270, {0, 0, 50, 100}, {35, 70, 45, 90}},
    };
    for (const Case& c : cases) {
        doc->SetRotation(c.rotation);
        EXPECT_TRUE(SameRect(doc->GetDeviceRect(), c.device)) << c.rotation << ": " << RectText(doc->GetDeviceRect());
        EXPECT_TRUE(SameRect(doc->m_pageDeviceRect, c.device)) << c.rotation;
        EXPECT_TRUE(SameRect(doc->m_placements[0]->m_deviceRect, c.placement))
            << c.rotation << ": " << RectText(doc->m_placements[0]->m_deviceRect);
    }
    // Rotation keeps the scales; scaling keeps the rotation.
    doc->SetScale(2, 3);
    // The last case left the rotation at 270, so 100 * 2 = 200 is the height and 50 * 3 = 150 the
    // width. The factors belong to the unturned page.
    EXPECT_TRUE(SameRect(doc->GetDeviceRect(), CRect(0, 0, 150, 200)));
    doc->SetRotation(90);
    EXPECT_TRUE(SameRect(doc->GetDeviceRect(), CRect(0, 0, 150, 200)));
    EXPECT_DOUBLE_EQ(doc->m_scaleX, 2.0);
}

TEST_F(PsDocumentTest, SeparationModeChannelsAndRipPlan) {
    auto doc = MakeDocument();
    struct Case {
        int cmyk;
        int spots;  // -1: not DCS
        int mode, channels, perPlate, runs, device;
    };
    // Being a plate document outweighs m_cmyk, which is 0 in one plate case and 1 in the other.
    // Three plates still make 4 channels because black keeps its place, and four spots raise that
    // to 8 channels and 8 runs.
    const Case cases[] = {
        {0, -1, psSepRgb, 3, 0, 1, 0},
        {1, -1, psSepCmyk, 4, 0, 1, 1},
        {0, 0, psSepPlates, 4, 1, 4, 2},
        {1, 4, psSepPlates, 8, 1, 8, 2},
    };
    for (const Case& c : cases) {
        // The same document serves every case, so the plates of the previous one have to go first.
        doc->m_info.m_plates.RemoveAll();
        doc->m_info.m_docKind = c.spots < 0 ? kDscPlain : kDscPlates;
        if (c.spots >= 0) {
            for (const char* name : {"Cyan", "Magenta", "Yellow"}) doc->m_info.m_plates.push_back(MakePlateEntry(name, ""));
            for (int i = 0; i < c.spots; ++i)
                doc->m_info.m_plates.push_back(MakePlateEntry(("Spot" + std::to_string(i)).c_str(), ""));
        }
        doc->m_cmyk = c.cmyk;
        Relayout(*doc, CDblRect(0, 0, 100, 50), CDblRect(0, 0, 100, 50));
        EXPECT_EQ(doc->GetSeparationMode(), c.mode);
        EXPECT_EQ(doc->GetChannelCount(), c.channels);
        // Started at a value that no case expects, so an output that is not set is noticed.
        int perPlate = -1, runs = -1, device = -1;
        doc->GetRipPlan(perPlate, runs, device);
        EXPECT_EQ(perPlate, c.perPlate);
        EXPECT_EQ(runs, c.runs);
        EXPECT_EQ(device, c.device);
        // Every plate has a raster slot, however many spot plates there are.
        const size_t slots = c.spots < 0 ? 1 : size_t(c.channels);
        EXPECT_EQ(doc->m_rasterNames.size(), slots);
        EXPECT_EQ(doc->m_rasters.size(), slots);
    }
}

TEST_F(PsDocumentTest, TemporaryRasterNamesAreUniquePerDocumentAndPlate) {
    auto a = MakeDocument();
    auto b = MakeDocument();
    // Copied before the plates are added, so each of the three documents gets its single Cyan
    // plate in the loop.
    CPsDocument copy(*a, &converter);
    std::set<std::string> names;
    size_t count = 0;
    for (CPsDocument* doc : {a.get(), b.get(), &copy}) {
        doc->m_info.m_docKind = kDscPlates;
        doc->m_info.m_plates.push_back(MakePlateEntry("Cyan", ""));
        Relayout(*doc, CDblRect(0, 0, 10, 10), CDblRect(0, 0, 10, 10));
        for (const CString& name : doc->m_rasterNames) {
            names.insert(name.c_str());
            ++count;
        }
    }
    // One plate still gives the four process slots, so three documents have 12 names. They all
    // have the same path, which means that the path alone could not keep the names apart.
    EXPECT_EQ(count, 12u);
    EXPECT_EQ(names.size(), count);
}

TEST_F(PsDocumentTest, CopyLaysOutAfreshWithoutOwnerState) {
    auto source = MakeDocument("100 200 712 992");
    source->m_cmyk = 1;
    // Scale and rotation are moved away from their defaults, so a copy that took them over would
    // show it in its rectangle.
    source->SetScale(2, 2);
    source->SetRotation(90);
    CRipRowConverter* other = nullptr;
    CPsDocument copy(*source, &other);
    EXPECT_EQ(copy.m_error, 0);
    EXPECT_EQ(copy.m_cmyk, 0);
    EXPECT_EQ(copy.m_rotation, 0);
    EXPECT_EQ(copy.m_progress, nullptr);
    EXPECT_EQ(copy.m_converterSlot, &other);
    // The copy starts from the source's layout resolution, 1.0 here, and not from its current
    // scale of 2.
    EXPECT_DOUBLE_EQ(copy.m_scaleX, source->m_resolution);
    EXPECT_TRUE(SameRect(copy.GetDeviceRect(), CRect(0, 0, 612, 792)));
    EXPECT_EQ(copy.m_path, source->m_path);
}

TEST_F(PsDocumentTest, CachedDocumentOpensTheRasterCache) {
    const fs::path folder = dir.path() / "rasters";
    fs::create_directories(folder);
    ASSERT_EQ(GetRasterCache().Open(folder.c_str()), 1);
    const std::string path =
        WriteFixture(dir, "cached.eps", "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 10 10\n%%EndComments\nshowpage\n");
    CPsDocument doc(path.c_str(), &converter, 1.0, 0);
    EXPECT_EQ(doc.m_error, 0);
    ASSERT_EQ(doc.m_rasterNames.size(), 1u);
    // With caching on, the raster name already points into the cache folder after construction,
    // before a rip has taken place.
    EXPECT_EQ(fs::path(doc.m_rasterNames[0].c_str()).parent_path(), folder);
}

TEST(OpiPlacementTest, ImageSizeAdaptsCropAndScales) {
    struct Case {
        int announcedW, announcedH;
        CRect crop;
        int rotation;
        int w, h;
        CRect wantCrop;
        double wantScaleX, wantScaleY;
    };
    // Position 40 x 20 points at resolution 2.
    const Case cases[] = {
        {0, 0, {0, 0, 0, 0}, 0, 80, 40, {0, 0, 80, 40}, 1.0, 1.0},
        {80, 40, {10, 10, 50, 30}, 0, 80, 40, {10, 10, 50, 30}, 2.0, 2.0},
        {100, 50, {10, 10, 60, 30}, 0, 200, 100, {20, 20, 120, 60}, 0.8, 1.0},
        {0, 0, {0, 0, 0, 0}, 90, 40, 80, {0, 0, 40, 80}, 1.0, 1.0},
    };
    for (const Case& c : cases) {
        COpiPlacement p("a.tif", CDblRect(0, 0, 40, 20), c.announcedW, c.announcedH, c.crop, c.rotation, 0);
        // Provides the pixel size of the position, against which SetImageSize measures the crop.
        p.SetResolution(2.0);
        p.SetImageSize(c.w, c.h);
        EXPECT_TRUE(SameRect(p.m_cropRect, c.wantCrop)) << RectText(p.m_cropRect);
        EXPECT_DOUBLE_EQ(p.m_scaleX, c.wantScaleX);
        EXPECT_DOUBLE_EQ(p.m_scaleY, c.wantScaleY);
        EXPECT_EQ(p.m_imageWidth, c.w);
    }
}

class PsDocumentSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        CString error;
        ASSERT_TRUE(OpenSettingsFiles(&error)) << error.c_str();
        user = std::make_unique<CUserSettingsMgr>(GetUserIniPath(), &IniFile);
        base = home.dir().file("profiles");
        // Only the folder is made; the render file is left out so that a test can check the
        // argument before and after it exists.
        fs::create_directories(fs::path(base) / "PsRender");
        GetAppSettings().SetUserSettings(user.get());
        GetAppSettings().SetBasePath(base.c_str());
    }
    // The application settings outlive the fixture and hold a plain pointer to user. It is taken
    // back here, before the members are destroyed, or it would dangle in later tests.
    void TearDown() override { GetAppSettings().SetUserSettings(nullptr); }

    ScopedConfigHome home;
    std::unique_ptr<CUserSettingsMgr> user;
    std::string base;
    CRipRowConverter* converter = nullptr;
};

// The argument is empty unless sending is switched on, a printer profile is set, its render file
// exists and the document is not a PDF. The steps change these conditions one after another.
TEST_F(PsDocumentSettingsTest, ArgumentNamesTheProfilesRenderFile) {
    const std::string eps = WriteFixture(home.dir(), "doc.eps",
                                         "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 10 10\n%%EndComments\nshowpage\n");
    CPsDocument doc(eps.c_str(), &converter, 1.0, 1);
    ASSERT_EQ(doc.m_error, 0);
    // The profile's folder and extension do not matter: just "Glossy Paper" is used, looked up as
    // a .ps file in PsRender under the base path.
    user->PutString(IniCpPrinter, "/somewhere/Glossy Paper.icc");
    IniFile.PutString(IniMordaxSendRender, "0");
    EXPECT_EQ(doc.GetRenderFileArg(), CString());

    IniFile.PutString(IniMordaxSendRender, "1");
    EXPECT_EQ(doc.GetRenderFileArg(), CString()) << "no render file yet";
    const std::string render = (fs::path(base) / "PsRender" / "Glossy Paper.ps").string();
    WriteWholeFile(render, "% render\n");
    EXPECT_EQ(doc.GetRenderFileArg(), CString(("-f" + render).c_str()));

    user->PutString(IniCpPrinter, "");
    EXPECT_EQ(doc.GetRenderFileArg(), CString());

    // A profile is named again because the empty one above would give an empty argument by itself
    // and hide the effect of the PDF version.
    user->PutString(IniCpPrinter, "Glossy Paper.icc");
    doc.m_info.m_pdfVersion = 1.4f;
    EXPECT_EQ(doc.GetRenderFileArg(), CString()) << "never for a PDF";
}

TEST_F(PsDocumentSettingsTest, RefusedRasterCacheStopsConstruction) {
    // An open cache stays open for the process, so the refusal can be provoked only while no
    // earlier test has opened it.
    if (GetRasterCache().IsOpen()) GTEST_SKIP() << "the cache was opened by an earlier test of this process";
    const std::string eps = WriteFixture(home.dir(), "doc.eps",
                                         "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 10 10\n%%EndComments\nshowpage\n");
    const std::string blocker = WriteFixture(home.dir(), "blocker", "not a folder");
    // The folder would have to lie inside a regular file, so it cannot be created and opening the
    // cache fails.
    user->PutString(IniRasterFolder, (blocker + "/rasters").c_str());
    CPsDocument doc(eps.c_str(), &converter, 1.0, 0);
    EXPECT_EQ(doc.m_error, psErrCacheRefused);
    EXPECT_EQ(doc.m_laidOut, 0);

    // The same unusable folder setting does not stop a document built with caching off.
    CPsDocument uncached(eps.c_str(), &converter, 1.0, 1);
    EXPECT_EQ(uncached.m_error, 0);
}

}  // namespace
