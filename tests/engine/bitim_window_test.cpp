// CBitimWindow over fixture bitmaps: sizes after rotation and crop, the output size turning with the
// image, the integer mapping of output rectangles, and crops held inside the bitmap.
#include "engine/bitim_window.h"

#include "tests/engine/bitim_fixture.h"

#include <cstring>

namespace {

class BitimWindowTest : public BitimFixtureTest {};

// Output sizes are given for the image as it currently stands. A quarter turn exchanges width and
// height of both crop and output, so the scale of 2 along each source axis survives the turn.
TEST_F(BitimWindowTest, TheOutputSizeTurnsWithTheImage) {
    CBitimWindow w(Importer(), Image(100, 50).c_str(), nullptr);
    ASSERT_TRUE(w.IsValid());
    EXPECT_EQ(w.GetOutputWidth(), 100);
    w.SetOutputSize(200, 100);
    w.SetRotation(90);
    EXPECT_EQ(w.GetCroppedWidth(), 50);
    EXPECT_EQ(w.GetCroppedHeight(), 100);
    EXPECT_EQ(w.GetOutputWidth(), 100);
    EXPECT_EQ(w.GetOutputHeight(), 200);
    w.SetRotation(270);  // two exchanges: still sideways
    EXPECT_EQ(w.GetOutputWidth(), 100);
    EXPECT_EQ(w.GetOutputHeight(), 200);
    EXPECT_EQ(w.GetRotation(), 270);
    // Back from sideways to upright, the output returns to the 200 x 100 set at the start.
    w.SetRotation(180);
    EXPECT_EQ(w.GetOutputWidth(), 200);
    EXPECT_EQ(w.GetOutputHeight(), 100);
    w.SetRotation(45);  // no such turn: upright again
    EXPECT_EQ(w.GetRotation(), 0);
    // An upright image has no store of rotated rows.
    EXPECT_EQ(w.GetRotatedRows(), nullptr);
}

TEST_F(BitimWindowTest, TheOutputKeepsItsScaleWhenTheCropChanges) {
    CBitimWindow w(Importer(), Image(300, 200).c_str(), nullptr);
    w.SetOutputSize(600, 400);  // ratios 2 / 1
    // The scale of 600 / 300 = 2 is kept and the output follows the crop: 100 x 50 pixels become
    // 200 x 100.
    w.SetCrop(1, CRect(10, 20, 110, 70));
    EXPECT_EQ(w.GetOutputWidth(), 200);
    EXPECT_EQ(w.GetOutputHeight(), 100);
    CRect crop;
    EXPECT_EQ(w.GetCrop(&crop), 1);
    EXPECT_EQ(crop, CRect(10, 20, 110, 70));
    w.SetCrop(0, CRect());
    EXPECT_EQ(w.GetOutputWidth(), 600);
    EXPECT_EQ(w.GetOutputHeight(), 400);
    // Without a crop GetCrop returns 0 but still fills in a rectangle, the whole bitmap.
    EXPECT_EQ(w.GetCrop(&crop), 0);
    EXPECT_EQ(crop, CRect(0, 0, 300, 200));
}

TEST_F(BitimWindowTest, RemovingTheCropOfATurnedImageGivesTheWholeBitmapInSourcePixels) {
    CBitimWindow w(Importer(), Image(300, 200).c_str(), nullptr);
    w.SetRotation(90);
    // The crop is stated in source pixels even though the image is already turned: 100 x 50 in the
    // source shows as 50 x 100.
    w.SetCrop(1, CRect(10, 20, 110, 70));
    EXPECT_EQ(w.GetCroppedWidth(), 50);
    EXPECT_EQ(w.GetCroppedHeight(), 100);
    // With 0 the rectangle passed along is ignored. The result must be 300 x 200 in source
    // orientation; taking the turned sizes would give 200 x 300.
    w.SetCrop(0, CRect(10, 20, 110, 70));
    CRect crop;
    w.GetCrop(&crop);
    EXPECT_EQ(crop, CRect(0, 0, 300, 200));
    EXPECT_EQ(w.GetCroppedWidth(), 200);
    EXPECT_EQ(w.GetCroppedHeight(), 300);
}

TEST_F(BitimWindowTest, ACropIsHeldInsideTheBitmap) {
    struct Case { CRect in, held; };
    // Edges are moved to the nearest place inside 100 x 50, and a right or bottom edge left of or
    // above its partner is raised to it. From 150 to 160 both horizontal edges land on 100, which
    // leaves width 0 and never a negative one.
    const Case cases[] = {
        {{-5, -5, 20, 10}, {0, 0, 20, 10}},
        {{90, 40, 200, 300}, {90, 40, 100, 50}},
        {{150, 10, 160, 20}, {100, 10, 100, 20}},  // wholly outside: empty
        {{30, 30, 10, 10}, {30, 30, 30, 30}},      // turned inside out: empty
    };
    // A new window per case keeps one crop from influencing the next.
    for (const Case& c : cases) {
        CBitimWindow w(Importer(), Image(100, 50).c_str(), nullptr);
        w.SetCrop(1, c.in);
        CRect crop;
        w.GetCrop(&crop);
        EXPECT_EQ(crop, c.held) << c.in.left << "," << c.in.top;
        EXPECT_EQ(w.GetCroppedWidth(), c.held.Width());
    }
}

TEST_F(BitimWindowTest, MapRectToPixelsWidensInexactEdgesAndStaysInsideTheCrop) {
    struct Case { CSize output; CRect in, expected; };
    // An output edge is divided by the scale. At 3 / 1 the edge 10 gives 3 with remainder 1 and is
    // widened to 4, while 9 gives exactly 3 and stays. At 1 / 2 the edge 25 becomes 50, and 60
    // becomes 120, which is held at 100.
    const Case cases[] = {
        {{300, 150}, {0, 0, 10, 10}, {0, 0, 4, 4}},          // 3 / 1: 10 / 3 is 3, inexact, plus 1
        {{300, 150}, {3, 6, 9, 12}, {1, 2, 3, 4}},           // exact edges stay
        {{300, 150}, {0, 0, 300, 150}, {0, 0, 100, 50}},
        {{50, 25}, {10, 10, 25, 20}, {20, 20, 50, 40}},      // 1 / 2
        {{50, 25}, {0, 0, 60, 60}, {0, 0, 100, 50}},         // beyond the output: held at the crop
    };
    for (const Case& c : cases) {
        CBitimWindow w(Importer(), Image(100, 50).c_str(), nullptr);
        w.SetOutputSize(c.output.cx, c.output.cy);
        CRect out;
        EXPECT_EQ(w.MapRectToPixels(c.in, &out), 1);
        EXPECT_EQ(out, c.expected) << c.output.cx << ": " << c.in.left << "," << c.in.top << "," << c.in.right;
    }
}

TEST_F(BitimWindowTest, AZeroOutputSizeMapsToNothingInsteadOfMinusOne) {
    CBitimWindow w(Importer(), Image(100, 50).c_str(), nullptr);
    w.SetOutputSize(0, 0);
    // The rectangle starts with sevens so that the zeros prove it was written.
    CRect out(7, 7, 7, 7);
    w.MapRectToPixels(CRect(0, 0, 10, 10), &out);
    EXPECT_EQ(out, CRect(0, 0, 0, 0));
}

TEST_F(BitimWindowTest, AnInvalidBitmapHasNoSizeAndMapsNothing) {
    CBitimWindow w(Importer(), m_files.file("missing.fix").c_str(), nullptr);
    EXPECT_FALSE(w.IsValid());
    EXPECT_EQ(w.GetOutputWidth(), 0);
    EXPECT_EQ(w.GetCroppedHeight(), 0);
    CRect out(1, 2, 3, 4);
    // Unlike a zero output size, an invalid bitmap makes the mapping return 0 and leaves the
    // caller's rectangle untouched.
    EXPECT_EQ(w.MapRectToPixels(CRect(0, 0, 10, 10), &out), 0);
    EXPECT_EQ(out, CRect(1, 2, 3, 4));
}

TEST_F(BitimWindowTest, ACopyKeepsCropRotationSizeAndOptions) {
    CBitimParmsDescr options(8);
    const std::uint32_t width = 80;
    std::memcpy(options.GetData() + 4, &width, 4);
    CBitimWindow w(Importer(), Image(100, 50).c_str(), &options);
    EXPECT_EQ(w.GetWidth(), 80);
    w.SetCrop(1, CRect(10, 5, 70, 45));
    w.SetRotation(270);
    // Set after the rotation, so 20 x 30 describes the turned image: the crop of 60 x 40 stands as
    // 40 x 60 at this point.
    w.SetOutputSize(20, 30);
    CBitimWindow copy(w);
    EXPECT_EQ(copy.GetRotation(), 270);
    // The copy has its own store of rotated rows, so the two windows do not share one.
    EXPECT_NE(copy.GetRotatedRows(), w.GetRotatedRows());
    EXPECT_EQ(copy.GetCroppedWidth(), 40);
    EXPECT_EQ(copy.GetOutputWidth(), 20);
    EXPECT_EQ(copy.GetOutputHeight(), 30);
    std::unique_ptr<CBitimParmsDescr> kept(copy.GetOptionsCopy());
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->GetSize(), 8u);
    // GetOptionsCopy hands out a separate object that the caller deletes, while GetOptions gives
    // the one the window keeps.
    EXPECT_NE(kept.get(), copy.GetOptions());
}

TEST_F(BitimWindowTest, NewOptionsResizeTheCropAndKeepTheScale) {
    CBitimWindow w(Importer(), Image(100, 50).c_str(), nullptr);
    w.SetCrop(1, CRect(0, 0, 100, 50));
    w.SetOutputSize(200, 100);
    CBitimParmsDescr options(8);
    const std::uint32_t width = 60;
    std::memcpy(options.GetData() + 4, &width, 4);
    // The width drops from 100 to 60. The crop is cut to the new bitmap and the output follows at
    // the old scale of 2: 60 * 2 = 120, with the height unchanged at 100.
    ASSERT_EQ(w.ChangeOptions(&options), 1);
    CRect crop;
    w.GetCrop(&crop);
    EXPECT_EQ(crop, CRect(0, 0, 60, 50));
    EXPECT_EQ(w.GetOutputWidth(), 120);
    EXPECT_EQ(w.GetOutputHeight(), 100);

    std::uint32_t zero = 0;  // the importer refuses it: nothing changes
    std::memcpy(options.GetData() + 4, &zero, 4);
    EXPECT_EQ(w.ChangeOptions(&options), 0);
    EXPECT_EQ(w.GetWidth(), 60);
    // The options in force must still be the last accepted ones, with width 60, and not the
    // refused zero.
    std::unique_ptr<CBitimParmsDescr> kept(w.GetOptionsCopy());
    std::uint32_t keptWidth;
    std::memcpy(&keptWidth, kept->GetData() + 4, 4);
    EXPECT_EQ(keptWidth, 60u);
}

}  // namespace
