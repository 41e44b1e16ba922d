/*
 * Checks the geometry of cut marks, ink strips and captions in sheet coordinates. A supplement is
 * built with its owner image and settings, Generate places small images around that owner, and the
 * tests read their rectangles and colour models back. Margins are worked out from the settings
 * alone and are available without an owner or a Generate call. The last test treats supplements as
 * a list, with combined extents, copying to another owner and scaling.
 */
#include "engine/img_suppl_cut.h"
#include "engine/img_suppl_ink_control.h"
#include "engine/img_suppl_note.h"
#include "engine/generated_img.h"
#include "tests/engine/placed_fixtures.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A copy of what the tests compare, so results stay usable after the supplement frees or replaces
// its generated images.
struct Placed {
    CRect rect;
    int model;
};

// A missing list and an empty one both give an empty vector. Tests that care about the difference
// ask GetGenerated themselves.
std::vector<Placed> GeneratedOf(const CImgSuppl& s) {
    std::vector<Placed> out;
    if (const CPlacedImgList* list = s.GetGenerated())
        for (const CPlacedImg* p : *list)
            out.push_back({p->GetImageRect(), p->GetImage()->GetColorModel()});
    return out;
}

// Keeps the order of generation, so comparisons with an expected vector also fix the order of the
// marks.
std::vector<CRect> RectsOf(const CImgSuppl& s) {
    std::vector<CRect> out;
    for (const Placed& p : GeneratedOf(s))
        out.push_back(p.rect);
    return out;
}

// An owner image of 200 x 100 standing at (100, 100) with margins of 50 all round.
std::unique_ptr<CPlacedImg> Owner() {
    // The position is that of the outer rectangle. Setting margins of 50 afterwards moves the
    // image itself from (50, 50) to (100, 100).
    std::unique_ptr<CPlacedImg> owner(NewPlaced(50, 50, 200, 100, "owner.tif"));
    owner->SetMarginRect(CRect(50, 50, 50, 50));
    return owner;
}

TEST(ImgSupplCut, MarginsFollowTheCutDistances) {
    struct Case { int t, n, D, l, tp, r, b, inward; CRect margins; };
    const Case cases[] = {
        {4, 24, 12, 0, 0, 0, 0, 0, {36, 36, 36, 36}},
        {4, 24, 12, 0, 0, 0, 0, 1, {12, 12, 12, 12}},
        // Cut lines 20 outside the image on every side: the marks stand beside the edges.
        {4, 24, 12, -20, -20, -20, -20, 0, {24, 24, 24, 24}},
        // Cut lines 30 inside the image on the left only.
        {4, 24, 12, 30, 0, 0, 0, 0, {36, 36, 36, 36}},
        {40, 24, 12, -10, 0, 0, 0, 0, {50, 40, 40, 40}},
    };
    for (const Case& c : cases) {
        CImgSupplCut cut(nullptr, c.t, c.n, c.D, c.l, c.tp, c.r, c.b, c.inward);
        EXPECT_EQ(cut.GetMargins(), c.margins) << c.t << " " << c.l << " " << c.inward;
    }
}

TEST(ImgSupplCut, EightMarksAtTheCorners) {
    auto owner = Owner();  // image (100, 100, 300, 200)
    const int L = 100, T = 100, R = 300, B = 200;
    struct Case { int l, tp, r, b, inward; std::vector<CRect> marks; };
    const Case cases[] = {
        // Outside the image, D from the edge and the marks' length beyond.
        {0, 0, 0, 0, 0,
         {{L - 4, T - 36, L, T - 12}, {R, T - 36, R + 4, T - 12}, {L - 4, B + 12, L, B + 36}, {R, B + 12, R + 4, B + 36},
          {L - 36, T - 4, L - 12, T}, {R + 12, T - 4, R + 36, T}, {L - 36, B, L - 12, B + 4}, {R + 12, B, R + 36, B + 4}}},
        // Inward: every mark next to its corner, D from the edge.
        {0, 0, 0, 0, 1,
         {{L - 4, T - 12, L, T + 12}, {R, T - 12, R + 4, T + 12}, {L - 4, B - 12, L, B + 12}, {R, B - 12, R + 4, B + 12},
          {L - 12, T - 4, L + 12, T}, {R - 12, T - 4, R + 12, T}, {L - 12, B, L + 12, B + 4}, {R - 12, B, R + 12, B + 4}}},
        // Cut lines 10 inside the image: the marks move in with them.
        {10, 10, 10, 10, 0,
         {{L + 6, T - 36, L + 10, T - 12}, {R - 10, T - 36, R - 6, T - 12}, {L + 6, B + 12, L + 10, B + 36},
          {R - 10, B + 12, R - 6, B + 36}, {L - 36, T + 6, L - 12, T + 10}, {R + 12, T + 6, R + 36, T + 10},
          {L - 36, B - 10, L - 12, B - 6}, {R + 12, B - 10, R + 36, B - 6}}},
        // A cut distance wider than the image counts as 0 for the positions.
        {500, 0, 0, 0, 0,
         {{L - 4, T - 36, L, T - 12}, {R, T - 36, R + 4, T - 12}, {L - 4, B + 12, L, B + 36}, {R, B + 12, R + 4, B + 36},
          {L - 36, T - 4, L - 12, T}, {R + 12, T - 4, R + 36, T}, {L - 36, B, L - 12, B + 4}, {R + 12, B, R + 36, B + 4}}},
    };
    for (const Case& c : cases) {
        CImgSupplCut cut(owner.get(), 4, 24, 12, c.l, c.tp, c.r, c.b, c.inward);
        ASSERT_EQ(cut.Generate(), 1);
        EXPECT_EQ(RectsOf(cut), c.marks) << c.l << " " << c.inward;
        for (const Placed& p : GeneratedOf(cut))
            EXPECT_EQ(p.model, IMG_MODEL_BLACK);
        // Freeing drops the list itself, so the getter returns null and not an empty list.
        cut.FreeGenerated();
        EXPECT_EQ(cut.GetGenerated(), nullptr);
    }
    // The large cut distance still widens the margins.
    EXPECT_EQ(CImgSupplCut(nullptr, 4, 24, 12, 500, 0, 0, 0, 0).GetMargins().left, 36);
}

// A mark with a negative coordinate is left out whole, not clipped. With the image at (0, 0) only
// the two marks at the bottom right corner remain, for example the vertical one at (200, 112, 204,
// 136). Having nothing to place is still a success, so Generate returns 1 throughout.
TEST(ImgSupplCut, MarksOffTheSheetAreDroppedAndDisabledMarksAreNone) {
    std::unique_ptr<CPlacedImg> corner(NewPlaced(0, 0, 200, 100));  // image at the sheet's corner
    CImgSupplCut cut(corner.get(), 4, 24, 12, 0, 0, 0, 0, 0);
    ASSERT_EQ(cut.Generate(), 1);
    EXPECT_EQ(RectsOf(cut), (std::vector<CRect>{{200, 112, 204, 136}, {212, 100, 236, 104}}));
    cut.SetEnabled(0);
    // Generating again replaces the earlier result, so the two marks from the first call must be
    // gone.
    ASSERT_EQ(cut.Generate(), 1);
    EXPECT_TRUE(RectsOf(cut).empty());
    CImgSupplCut thin(corner.get(), 0, 24, 12, 0, 0, 0, 0, 0);
    ASSERT_EQ(thin.Generate(), 1);
    EXPECT_TRUE(RectsOf(thin).empty());
}

TEST(ImgSupplInkControl, PatchesCycleThroughTheInksDownTheLeftSide) {
    auto owner = Owner();  // image (100, 100, 300, 200)
    // The arguments are strip width, patch length, distance from the image, gap between patches
    // and offset from the top and bottom edges. The margin is 20 + 12 = 32.
    CImgSupplInkControl strip(owner.get(), 20, 15, 12, 5, 10);
    EXPECT_EQ(strip.GetMargins(), CRect(32, 0, 0, 0));
    ASSERT_EQ(strip.Generate(), 1);
    const auto patches = GeneratedOf(strip);
    // From y = 110, every 20 rows, while the patch ends by 190.
    ASSERT_EQ(patches.size(), 4u);
    const int models[] = {IMG_MODEL_BLACK, IMG_MODEL_CYAN, IMG_MODEL_MAGENTA, IMG_MODEL_YELLOW};
    for (size_t i = 0; i < patches.size(); ++i) {
        // The strip ends 12 left of the image, at x = 88, and starts 20 before that, at 68.
        // Patches advance by 15 + 5 = 20; the fourth ends at 185, and a fifth would end at 205,
        // past the limit of 190.
        EXPECT_EQ(patches[i].rect, CRect(68, 110 + 20 * int(i), 88, 125 + 20 * int(i)));
        EXPECT_EQ(patches[i].model, models[i]);
    }
    // An image shorter than twice the offset plus a patch has none; a step that does not advance ends.
    CImgSupplInkControl tall(owner.get(), 20, 81, 12, 5, 10);
    // Two offsets and a patch need 10 + 81 + 10 = 101 rows, one more than the image has.
    ASSERT_EQ(tall.Generate(), 1);
    EXPECT_TRUE(GeneratedOf(tall).empty());
    // A gap of -15 cancels the patch length of 15, so the step is 0 and the loop would never end
    // without a check.
    CImgSupplInkControl stuck(owner.get(), 20, 15, 12, -15, 10);
    ASSERT_EQ(stuck.Generate(), 1);
    EXPECT_TRUE(GeneratedOf(stuck).empty());
}

TEST(ImgSupplNote, CaptionStandsAboveTheImageCutAtTheOuterEdge) {
    auto owner = Owner();  // outer (50, 50, 350, 250), image (100, 100, 300, 200)
    CImgSupplNote note(owner.get(), "owner.tif", 20, 12);
    EXPECT_EQ(note.GetMargins(), CRect(0, 32, 0, 0));
    ASSERT_EQ(note.Generate(), 1);
    const auto caption = GeneratedOf(note);
    ASSERT_EQ(caption.size(), 1u);
    EXPECT_EQ(caption[0].model, IMG_MODEL_BLACK);
    EXPECT_EQ(caption[0].rect.left, 112);
    EXPECT_EQ(caption[0].rect.bottom, 88);
    EXPECT_EQ(caption[0].rect.Height(), 20);
    // The caption may run from x = 112 to the outer right edge at 350, which is 238 = 300 - 12 -
    // 50. Only an upper bound is checked, as the real width depends on the text.
    EXPECT_LE(caption[0].rect.Width(), 300 - 12 - 50);
    EXPECT_EQ(note.GetGenerated()->GetHead()->GetGenerator(), &note);
}

// The note is not told about the cut line; it takes the 30 from the cut marks in its owner's list.
// Both supplements are built without an owner and get theirs when the list is handed over.
TEST(ImgSupplNote, CaptionStartsAtTheLeftCutLine) {
    auto owner = Owner();  // image (100, 100, 300, 200)
    auto list = std::make_unique<CImgSupplList>();
    list->Add(std::make_unique<CImgSupplCut>(nullptr, 4, 24, 12, 30, 0, 0, 0, 0));
    list->Add(std::make_unique<CImgSupplNote>(nullptr, "owner.tif", 20, 12));
    owner->SetSupplements(std::move(list));
    CImgSuppl* note = owner->GetSupplements()->GetAt(1);
    ASSERT_EQ(note->Generate(), 1);
    const auto caption = GeneratedOf(*note);
    ASSERT_EQ(caption.size(), 1u);
    EXPECT_EQ(caption[0].rect.left, 100 + 12 + 30);
}

TEST(ImgSupplNote, NoCaptionWithoutRoomAndStillSuccess) {
    struct Case { int distance, outerWidth; const char* why; };
    const Case cases[] = {
        {200, 300, "above the sheet top"},  // y < 0
        {260, 300, "no width left"},        // 300 - 260 - 50 < 0
        {250, 300, "exactly no width"},     // 0 would mean no limit
    };
    for (const Case& c : cases) {
        std::unique_ptr<CPlacedImg> owner(NewPlaced(0, 0, 200, 100));
        // The right margin is chosen to give the wanted outer width: 50 + 200 + (300 - 250) = 300.
        owner->SetMarginRect(CRect(50, 50, c.outerWidth - 250, 0));
        CImgSupplNote note(owner.get(), "a long caption that would not fit", 20, c.distance);
        EXPECT_EQ(note.Generate(), 1) << c.why;
        EXPECT_TRUE(GeneratedOf(note).empty()) << c.why;
    }
    std::unique_ptr<CPlacedImg> owner(NewPlaced(0, 0, 200, 100));
    // The top margin of 50 has room for 20 rows of text at a distance of 10, so only the empty
    // text explains the missing caption.
    owner->SetMarginRect(CRect(0, 50, 0, 0));
    CImgSupplNote empty(owner.get(), "", 20, 10);
    EXPECT_EQ(empty.Generate(), 1);
    EXPECT_TRUE(GeneratedOf(empty).empty());
}

TEST(ImgSupplList, ExtentsCloneAndScale) {
    auto owner = Owner();
    CImgSupplList list;
    list.Add(std::make_unique<CImgSupplCut>(owner.get(), 4, 24, 12, 0, 0, 0, 0, 0));
    list.Add(std::make_unique<CImgSupplNote>(owner.get(), "x", 40, 12));
    auto strip = std::make_unique<CImgSupplInkControl>(owner.get(), 20, 15, 30, 5, 10);
    strip->SetEnabled(0);
    list.Add(std::move(strip));
    // Extents are the largest margin on each side: left 20 + 30 = 50 from the strip, top 40 + 12 =
    // 52 from the note, and 36 from the cut marks elsewhere. The strip counts although it is
    // disabled.
    EXPECT_EQ(list.GetExtents(), CRect(50, 52, 36, 36));

    CImgSupplList copy;
    auto other = Owner();
    copy.CopyFrom(other.get(), list);
    ASSERT_EQ(copy.GetCount(), 3);
    EXPECT_EQ(copy.GetExtents(), list.GetExtents());
    for (const auto& s : copy)
        EXPECT_EQ(s->GetOwner(), other.get());
    EXPECT_EQ(copy.GetAt(2)->IsEnabled(), 0);  // the strip keeps its flag

    // Scaling changes the settings and the margins follow: 4 becomes 6, 24 becomes 36, and the
    // extents grow from (50, 52, 36, 36) to (75, 78, 54, 54).
    list.Scale(1.5);
    auto* cut = static_cast<CImgSupplCut*>(list.GetAt(0));
    EXPECT_EQ(cut->GetThickness(), 6);
    EXPECT_EQ(cut->GetLength(), 36);
    EXPECT_EQ(list.GetExtents(), CRect(75, 78, 54, 54));
}

}  // namespace
