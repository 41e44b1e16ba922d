/*
 * Checks how plate and OPI comments become entries, and how those entries are looked up, resolved
 * to files and copied. A plate comment either yields a complete entry or none. Entries gathered in
 * a CPlateList are then found by ink number, and each can turn its file name into a path that must
 * stay in the document's folder. A COpiImage is instead fed one comment after another and builds
 * up its state, so the tests also vary the order and feed it broken lines. CDscInfo holds the
 * results of both kinds and has to own them after a copy.
 */
#include "postscript/dsc_info.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include <sys/stat.h>
#include <unistd.h>

#include "tests/support/temp_dir.h"

namespace {

TEST(PlateComment, Forms) {
    struct Case {
        // Lines are passed without their leading percent signs but with their line ends, which
        // must not end up in a name or file. Blanks around names are dropped too.
        const char* text;
        bool entry;
        const char* name;
        const char* file;
        // An embedded plate needs both numbers, neither negative, and each must fit in 32 bits.
        // 4294967296 is the first value that doesn't and is refused, not wrapped to 0. A local
        // plate has a file name instead and leaves both at 0.
        uint32_t offset, length;
    } cases[] = {
        {"PlateFile: (PANTONE 185 CVC) eps #512 300\r\n", true, "PANTONE 185 CVC", "", 512, 300},
        {"PlateFile: ( Cyan ) EPS Local  plates/doc.C   \r\n", true, "Cyan", "plates/doc.C", 0, 0},
        {"PlateFile: (Black) EPS #512\r\n", false, "", "", 0, 0},
        {"PlateFile: (Black) EPS #-5 10\r\n", false, "", "", 0, 0},
        {"PlateFile: (Black) EPS #4294967296 10\r\n", false, "", "", 0, 0},  // beyond 32 bits
        {"PlateFile: (Black) TIFF #0 10\r\n", false, "", "", 0, 0},
        {"PlateFile: Black EPS #0 10\r\n", false, "", "", 0, 0},
        {"PlateFile: (Black) EPS LOCAL   \r\n", false, "", "", 0, 0},
        {"CyanPlate:  doc.C \r\n", true, "Cyan", "doc.C", 0, 0},
        {"BlackPlate: doc.K\n", true, "Black", "doc.K", 0, 0},
        {"blackplate: doc.K\n", false, "", "", 0, 0},
        {"Title: x\n", false, "", "", 0, 0},
    };
    for (const Case& c : cases) {
        auto plate = ParsePlateComment(c.text);
        // This check is fatal, so a missing entry can't be dereferenced below. For refused lines
        // the other columns of the table are not looked at.
        ASSERT_EQ(plate.has_value(), c.entry) << c.text;
        if (!plate) continue;
        EXPECT_STREQ(plate->m_name, c.name) << c.text;
        EXPECT_STREQ(plate->m_file, c.file) << c.text;
        EXPECT_EQ(plate->m_offset, c.offset) << c.text;
        EXPECT_EQ(plate->m_length, c.length) << c.text;
    }
    // A plate name may have up to 127 characters. A longer one refuses the whole entry, since a
    // shortened name could be mistaken for another plate. ParsePlateFile gets just the text after
    // the keyword.
    EXPECT_FALSE(ParsePlateFile(("(" + std::string(128, 'n') + ") EPS #0 1").c_str()));
    EXPECT_TRUE(ParsePlateFile(("(" + std::string(127, 'n') + ") EPS #0 1").c_str()));
}

// The entries get no file name, since the lookup goes by plate name alone.
CPlateList Plates(std::initializer_list<const char*> names) {
    CPlateList list;
    for (const char* name : names) list.push_back(MakePlateEntry(name, ""));
    return list;
}

TEST(PlateList, IndexesProcessThenSpotPlates) {
    CPlateList german = Plates({"gelb", "schwarz"});
    // Numbers 0 to 3 belong to cyan, magenta, yellow and black in that order, under German names
    // as well. A missing process plate gives null and does not move the others up, so yellow is 2
    // even when it comes first.
    EXPECT_EQ(german.GetPlate(2), &german[0]);
    EXPECT_EQ(german.GetPlate(3), &german[1]);
    EXPECT_EQ(german.GetPlate(0), nullptr);
    EXPECT_EQ(german.GetSpotPlateCount(), 0);

    CPlateList mixed = Plates({"Cyan", "Spot A", "MAGENTA", "Spot B"});
    EXPECT_EQ(mixed.GetPlate(0), &mixed[0]);
    EXPECT_EQ(mixed.GetPlate(1), &mixed[2]);
    // Spot plates are numbered from 4 in list order, whatever process plates stand between them or
    // are missing. Process names match in any letter case, as MAGENTA does here.
    EXPECT_EQ(mixed.GetPlate(4), &mixed[1]);
    EXPECT_EQ(mixed.GetPlate(5), &mixed[3]);
    // Numbers past the last spot plate and negative ones give null, so callers have to test the
    // pointer.
    EXPECT_EQ(mixed.GetPlate(6), nullptr);
    EXPECT_EQ(mixed.GetPlate(-1), nullptr);
    EXPECT_EQ(mixed.GetSpotPlateCount(), 2);
}

TEST(PlateEntry, FilePathStaysInTheDocumentFolder) {
    struct Case {
        const char* file;
        // An empty file name means the plate is inside the document itself. Other names are judged
        // after their dot parts are resolved, so ../a/doc.C is accepted because it comes back to
        // the folder. Folders are compared as whole names: /jobs/abc is not inside /jobs/a
        // although the text begins alike. Drive letters and network shares are refused.
        const char* path;  // empty: refused
    } cases[] = {
        {"", "/jobs/a/doc.eps"},
        {"doc.C", "/jobs/a/doc.C"},
        {"plates\\doc.C", "/jobs/a/plates/doc.C"},
        {"plates/./x/../doc.C", "/jobs/a/plates/doc.C"},
        {"/jobs/a/sub/doc.C", "/jobs/a/sub/doc.C"},
        {"/etc/passwd", ""},
        {"..\\secret.eps", ""},
        {"../a/doc.C", "/jobs/a/doc.C"},
        {"..", ""},
        {"C:\\Jobs\\doc.C", ""},
        {"\\\\server\\share\\doc.C", ""},
        {"/jobs/abc/doc.C", ""},
    };
    for (const Case& c : cases) {
        CPlateEntry entry = MakePlateEntry("Cyan", c.file);
        EXPECT_STREQ(entry.GetFilePath("/jobs/a/doc.eps"), c.path) << c.file;
    }
}

TEST(PlateEntry, FilePathThroughALinkMustStayInTheDocumentFolder) {
    TempDir dir;
    const std::string jobs = dir.file("job"), outside = dir.file("elsewhere");
    ASSERT_EQ(::mkdir(jobs.c_str(), 0700), 0);
    ASSERT_EQ(::mkdir(outside.c_str(), 0700), 0);
    WriteWholeFile(outside + "/secret.C", "x");
    WriteWholeFile(jobs + "/doc.M", "x");
    // By its text, doc.C lies in the document's folder, yet it leads outside. Comparing names
    // can't detect this, so the links have to be followed before the check.
    ASSERT_EQ(::symlink((outside + "/secret.C").c_str(), (jobs + "/doc.C").c_str()), 0);
    // Here the link is a folder on the way to the file, so looking at the last part of the path
    // alone would not be enough.
    ASSERT_EQ(::symlink(outside.c_str(), (jobs + "/plates").c_str()), 0);
    ASSERT_EQ(::symlink((jobs + "/doc.M").c_str(), (jobs + "/doc.Y").c_str()), 0);
    const std::string document = jobs + "/doc.eps";
    EXPECT_STREQ(MakePlateEntry("Cyan", "doc.C").GetFilePath(document.c_str()), "");
    EXPECT_STREQ(MakePlateEntry("Cyan", "plates/secret.C").GetFilePath(document.c_str()), "");
    // A link that stays inside is followed.
    EXPECT_STREQ(MakePlateEntry("Yellow", "doc.Y").GetFilePath(document.c_str()),
                 std::filesystem::canonical(jobs + "/doc.M").string().c_str());
}

TEST(OpiImage, CornerPatterns) {
    struct Case {
        const char* text;
        int rotation;
        // The rectangle encloses all four corners as left, bottom, right, top. The flag after it
        // is 1 when the corner order is no plain quarter turn, as with a mirrored or slanted
        // image. The slanted case reaches 215 and 125, so the box grows to hold it and the
        // rotation falls back to 0.
        CDblRect position;
        int normalised;
    } cases[] = {
        {"ALDImagePosition: 10 20 10 120 210 120 210 20", 0, {10, 20, 210, 120}, 0},
        {"ALDImagePosition: 210 120 210 20 10 20 10 120", 180, {10, 20, 210, 120}, 0},
        {"ALDImagePosition: 10 20 110 20 110 220 10 220", 90, {10, 20, 110, 220}, 1},
        {"ALDImagePosition: 10 220 110 220 110 20 10 20", 90, {10, 20, 110, 220}, 0},
        {"ALDImagePosition: 110 20 10 20 10 220 110 220", 270, {10, 20, 110, 220}, 0},
        {"ALDImagePosition: 110 220 10 220 10 20 110 20", 90, {10, 20, 110, 220}, 1},
        {"ALDImagePosition: 210 20 210 120 10 120 10 20", 0, {10, 20, 210, 120}, 1},
        {"ALDImagePosition: 10 20 15 120 215 125 210 25", 0, {10, 20, 215, 125}, 1},
        {"ALDImagePosition: 10.5 20 10.5 120.25 210 120.25 210 20", 0, {10.5, 20, 210, 120.25}, 0},
    };
    for (const Case& c : cases) {
        COpiImage image("hires.tif");
        EXPECT_TRUE(image.ParseComment(c.text));
        EXPECT_EQ(image.m_rotation, c.rotation) << c.text;
        EXPECT_EQ(image.m_position, c.position) << c.text;
        EXPECT_EQ(image.m_normalised, c.normalised) << c.text;
    }
}

TEST(OpiImage, DimensionsCropAndUnreadableNumbers) {
    COpiImage image("hires.tif");
    EXPECT_TRUE(image.ParseComment("ALDImageDimensions: 800 600\r\n"));
    // Without a crop comment, the dimensions make the whole image the crop.
    EXPECT_EQ(image.m_cropRect, CRect(0, 0, 800, 600));

    COpiImage cropped("hires.tif");
    EXPECT_TRUE(cropped.ParseComment("ALDImageCropRect: 10 10 400 300\r\n"));
    // The dimensions come after the crop here and must not overwrite it, because the order of the
    // two comments in a document isn't fixed.
    EXPECT_TRUE(cropped.ParseComment("ALDImageDimensions: 800 600\r\n"));
    EXPECT_EQ(cropped.m_cropRect, CRect(10, 10, 400, 300));
    EXPECT_EQ(cropped.m_width, 800);

    COpiImage before = cropped;
    // The result says whether the comment is a known one, not whether its numbers could be read.
    // Three numbers where eight are needed, or letters, return true and leave every compared field
    // as it was.
    EXPECT_TRUE(cropped.ParseComment("ALDImagePosition: 1 2 3\r\n"));
    EXPECT_TRUE(cropped.ParseComment("ALDImageCropRect: a b c d\r\n"));
    EXPECT_TRUE(cropped.IsEqual(before));
    EXPECT_FALSE(cropped.ParseComment("ALDImageID: 7\r\n"));
    // Keywords must match in letter case, unlike the process plate names.
    EXPECT_FALSE(cropped.ParseComment("aldimagedimensions: 1 1\r\n"));

    COpiImage other = cropped;
    other.m_normalised = 1;
    // The flag for adjusted corners doesn't count in the comparison: two images with the same
    // placement are equal however they came to it.
    EXPECT_TRUE(other.IsEqual(cropped));
    other.m_rotation = 90;
    EXPECT_FALSE(other.IsEqual(cropped));
}

TEST(DscInfo, CopyOutlivesItsSourceAndClearEmpties) {
    auto source = std::make_unique<CDscInfo>();
    source->m_title = "Poster";
    source->m_plates = Plates({"Cyan", "Spot"});
    source->m_opiImages.push_back(COpiImage("a.tif"));
    source->m_neededProcSets.push_back(CDscResource("P", 1, 0));
    source->m_allFonts = {"Times-Roman"};
    CDscInfo copy(*source);
    // The source is destroyed before the copy is looked at, so lists or texts still shared with it
    // would show up here.
    source.reset();
    EXPECT_STREQ(copy.m_title, "Poster");
    ASSERT_EQ(copy.m_plates.size(), 2u);
    EXPECT_STREQ(copy.m_plates.GetPlate(4)->m_name, "Spot");
    EXPECT_STREQ(copy.m_opiImages[0].m_fileName, "a.tif");
    EXPECT_EQ(copy.m_neededProcSets.size(), 1u);

    copy.Clear();
    EXPECT_TRUE(copy.m_title.IsEmpty());
    EXPECT_TRUE(copy.m_plates.empty());
    EXPECT_TRUE(copy.m_allFonts.empty());
}

}  // namespace
