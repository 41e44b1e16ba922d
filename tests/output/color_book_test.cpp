/*
 * Checks the colour book from its arithmetic up to its finished files. The grid tests compute
 * single patches, hue angles and blanking masks in memory; the ColorBookTest fixture then lets
 * CColorBook write whole pages, which are compared with golden files and opened again through the
 * image reader. A page writer hands back the file's name, and an empty name means that nothing was
 * written.
 */
#include "output/color_book.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/base/paths.h"
#include "platform/base/temp_file_mgr.h"
#include "platform/image/bitim_base.h"
#include "platform/image/imp_lib.h"
#include "tests/support/temp_dir.h"

namespace {

// The folder comes from a macro that the build must define. The comparison is on whole files, so a
// deliberate change to the page format needs new golden files as well.
std::string Golden(const char* name) { return ReadWholeFile(std::string(CALDERINE_OUTPUT_GOLDEN) + "/" + name); }

TEST(ColorBookGrid, PatchesOfTheGreyAndHuePages) {
    CColorBookGrid grid(4, 4);
    BYTE lab[3];
    struct Gray {
        int x, y, L;
    };
    // Grey runs down the columns: patch x * 4 + y of 16, each 255 / 15 = 17 darker than the one
    // before. (0, 1) is patch 1 with 238, (1, 0) is patch 4 with 187 and (3, 3) is patch 15 with
    // 0.
    for (const Gray& g : {Gray{0, 0, 255}, Gray{1, 0, 187}, Gray{0, 1, 238}, Gray{3, 3, 0}}) {
        grid.GetGrayPatch(g.x, g.y, lab);
        EXPECT_EQ(lab[0], g.L) << g.x << "," << g.y;
        EXPECT_EQ(lab[1], 128);
    }
    int chroma = -1;
    grid.GetHuePatch(0, 3, 0, lab, &chroma);
    EXPECT_EQ(chroma, 127);
    EXPECT_EQ(lab[0], 204);  // 255 / 5 * 4
    EXPECT_EQ(lab[1], 255);
    EXPECT_EQ(lab[2], 128) << "hue 0 has no b";
    // Chroma falls from left to right: column 3 of 4 keeps 127 / 4, rounded to 32. At hue 90 all
    // of it goes into b, 128 + 32 = 160, and a stays at the neutral 128.
    grid.GetHuePatch(3, 0, 90, lab, &chroma);
    EXPECT_EQ(chroma, 32);
    EXPECT_EQ(lab[0], 51);
    EXPECT_EQ(lab[1], 128);
    EXPECT_EQ(lab[2], 160);

    // One patch, or sizes of 0, divide by nothing.
    CColorBookGrid single(1, 1), none(0, 0);
    single.GetGrayPatch(0, 0, lab);
    EXPECT_EQ(lab[0], 255);
    none.GetHuePatch(0, 0, 45, lab, &chroma);
    EXPECT_EQ(chroma, 127);
}

TEST(ColorBookGrid, HuesAreNormalised) {
    // The remainder of a negative number is negative in C++, so -30 needs a full turn added to
    // become 330, while -360 must end at 0 and not at 360.
    for (auto [in, out] : {std::pair{-30, 330}, {0, 0}, {359, 359}, {360, 0}, {725, 5}, {-360, 0}, {-1, 359}})
        EXPECT_EQ(NormalizeBookHue(in), out) << in;
}

TEST(ColorBookGrid, OnlyTheOuterOutOfGamutPatchesAreBlank) {
    // 3 columns, 4 rows; rows outer. 1 = out of gamut.
    const std::vector<char> out = {0, 0, 1,   //
                                   0, 1, 1,   //
                                   1, 1, 0,   //
                                   1, 1, 0};  //
    // (2, 0) is out, but (2, 2) below it is inside; (1, 1) has an in-gamut patch only on its left.
    const std::vector<char> wanted = {0, 0, 0,   //
                                      0, 1, 0,   //
                                      1, 1, 0,   //
                                      1, 1, 0};  //
    // The masks are stored row by row, so column x of row y is entry y * 3 + x; the width is
    // passed before the height.
    EXPECT_EQ(BlankOutOfGamutPatches(out, 3, 4), wanted);
    // A patch with in-gamut patches on both sides of it in its row stays.
    const std::vector<char> middle = {0, 1, 0,  //
                                      0, 1, 0};
    EXPECT_EQ(BlankOutOfGamutPatches(middle, 3, 2), std::vector<char>(6, 0));
}

class ColorBookTest : public ::testing::Test {
protected:
    // The folder is declared before the manager that works in it, so it is also destroyed after
    // it.
    TempDir dir;
    CTempFileMgr temp{dir.path().c_str()};
};

TEST_F(ColorBookTest, PagesMatchTheGoldenFilesAndReadBackAsLab) {
    CColorBook book(4, 4, nullptr, &temp);
    const CString grey = book.WriteGrayGrid();
    ASSERT_FALSE(grey.IsEmpty());
    EXPECT_EQ(ReadWholeFile(grey.c_str()), Golden("color_book_G.gds"));
    EXPECT_NE(std::string(grey.c_str()).find("_G.gds"), std::string::npos);

    CColorBook tall(3, 5, nullptr, &temp);
    // The angle is normalised before it goes into the file name, so -30 gives _H330.
    const CString hue = tall.WriteHueGrid(-30);
    ASSERT_FALSE(hue.IsEmpty());
    EXPECT_EQ(std::string(SplitFileName(hue.c_str()).c_str()), std::string(tall.GetStem().c_str()) + "_H330.gds");
    EXPECT_EQ(ReadWholeFile(hue.c_str()), Golden("color_book_H330.gds"));
    EXPECT_EQ(ReadWholeFile(tall.WriteHueGrid(0).c_str()), Golden("color_book_H0.gds")) << "no profile, no blanks";

    CColorBook unloadable(3, 5, dir.file("missing.icc").c_str(), &temp);
    EXPECT_EQ(ReadWholeFile(unloadable.WriteHueGrid(360).c_str()), Golden("color_book_H0.gds"))
        << "a profile that does not load blanks nothing";

    std::uint16_t status = 260;
    // The page is built on the reader's address, so the reader is declared first and outlives it.
    CImpLib reader(nullptr, &status, "RdCgr.dll");
    ASSERT_NE(status, 0);
    CBitimBase page(&reader, hue.c_str(), nullptr);
    ASSERT_TRUE(page.IsValid());
    EXPECT_EQ(page.GetColorModel(), 6);
    EXPECT_GT(page.GetHeight(), page.GetWidth()) << "5 rows of 3 columns";
}

TEST_F(ColorBookTest, FilesAreRegisteredInAPrivateFolderAndNeverOverwritten) {
    CColorBook book(2, 2, nullptr, &temp);
    const CString grey = book.WriteGrayGrid();
    ASSERT_FALSE(grey.IsEmpty());
    EXPECT_TRUE(temp.IsTempFileName(grey.c_str()));
    EXPECT_TRUE(temp.IsTempFileName(BuildFileName(BuildFileName(book.GetFolder(), "$zqtm.1"), SplitFileName(grey.c_str())).c_str()));
    const auto perms = std::filesystem::status(book.GetFolder().c_str()).permissions();
    // The mask leaves only the permission bits to compare: the owner has all three, group and
    // others none.
    EXPECT_EQ(perms & std::filesystem::perms::all, std::filesystem::perms::owner_all);
    EXPECT_TRUE(book.WriteGrayGrid().IsEmpty()) << "an existing page is not overwritten";
}

}  // namespace
