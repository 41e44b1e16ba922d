/*
 * Exercises placed images together with their supplements, tiles and print marks, mostly through
 * the rectangles that result. NewPlaced supplies an image of known size at a known corner, and
 * FixedSuppl supplies margins and a Generate result chosen by the test. Supplements are collected
 * in a list which is then moved into the placed image, and from there they influence margins,
 * fitting and generation. Tile tests share one group between several placed images, whose lifetime
 * ends with its last tile.
 */
#include "engine/img_suppl.h"
#include "engine/img_suppl_cut.h"
#include "engine/img_suppl_ink_control.h"
#include "engine/img_suppl_note.h"
#include "engine/print_marks.h"
#include "engine/tile_grid.h"
#include "engine/tile_group.h"
#include "tests/engine/placed_fixtures.h"

#include <gtest/gtest.h>

namespace {

// A supplement with fixed margins that records its Generate calls.
class FixedSuppl : public CImgSuppl {
public:
    // The owner may be null at construction: the tests build supplements before attaching them,
    // and the placed image fills the owner in when it takes the list.
    FixedSuppl(CPlacedImg* owner, CRect margins, int result = 1) : CImgSuppl(owner), m_result(result) { SetMargins(margins); }
    int Generate() override {
        CImgSuppl::Generate();
        ++generated;
        return m_result;
    }
    // The clone keeps margins and result but starts with its own generated count of zero.
    std::unique_ptr<CImgSuppl> Clone(CPlacedImg* owner) const override {
        return std::make_unique<FixedSuppl>(owner, GetMargins(), m_result);
    }
    int generated = 0;

private:
    int m_result;
};

// Each side takes the larger of the requested margin and the supplement extent. With extents (5,
// 30, 5, 0) the 100 by 50 image at (10, 20) grows to 110 by 80, so the outer rectangle ends at
// (120, 100) and the image starts at (15, 50).
TEST(PlacedImg, MarginsAreRaisedToTheSupplementExtents) {
    std::unique_ptr<CPlacedImg> p(NewPlaced(10, 20, 100, 50));
    auto list = std::make_unique<CImgSupplList>();
    list->Add(std::make_unique<FixedSuppl>(nullptr, CRect(5, 30, 5, 0)));
    p->SetSupplements(std::move(list));
    EXPECT_EQ(p->GetSupplements()->GetAt(0)->GetOwner(), p.get());
    p->SetMargins(CSize(0, 0));
    EXPECT_EQ(p->GetMargins(), CRect(5, 30, 5, 0));
    EXPECT_EQ(p->GetOuter(), CRect(10, 20, 120, 100));
    EXPECT_EQ(p->GetImageRect(), CRect(15, 50, 115, 100));
    // A request of 8 wins over 5, 5 and 0 but loses to the 30 at the top.
    p->SetMargins(CSize(8, 8));
    EXPECT_EQ(p->GetMargins(), CRect(8, 30, 8, 8));
    // A copy has supplements of its own.
    const CPlacedImg copy(*p);
    ASSERT_NE(copy.GetSupplements(), p->GetSupplements());
    EXPECT_EQ(copy.GetSupplements()->GetAt(0)->GetOwner(), &copy);
    EXPECT_EQ(copy.GetOuter(), p->GetOuter());
    // Relayout does not raise the margins to the earlier extents: they fall to zero, and the outer
    // rectangle shrinks to the bare 100 by 50 while its corner stays at (10, 20).
    p->Relayout();
    EXPECT_EQ(p->GetMargins(), CRect(0, 0, 0, 0));
    EXPECT_EQ(p->GetOuter(), CRect(10, 20, 110, 70));
}

TEST(PlacedImg, FitsIntoCountsTheExtentsAndTakesHeightZeroAsUnlimited) {
    std::unique_ptr<CPlacedImg> p(NewPlaced(0, 0, 100, 50));
    auto list = std::make_unique<CImgSupplList>();
    list->Add(std::make_unique<FixedSuppl>(nullptr, CRect(5, 30, 5, 0)));
    p->SetSupplements(std::move(list));
    // The smallest fitting area is 100 + 5 + 5 wide and 50 + 30 + 0 high; one unit less in either
    // direction is refused.
    EXPECT_TRUE(p->FitsInto(CSize(110, 80)));
    EXPECT_FALSE(p->FitsInto(CSize(109, 80)));
    EXPECT_FALSE(p->FitsInto(CSize(110, 79)));
    EXPECT_TRUE(p->FitsInto(CSize(110, 0)));
}

TEST(PlacedImg, CaptionNumbersTilesFromOne) {
    std::unique_ptr<CPlacedImg> plain(NewPlaced(0, 0, 10, 10, "poster.tif"));
    EXPECT_EQ(plain->GetCaption(), "poster.tif");
    // A raw pointer, because the tiles keep the group alive between them. It must not be used
    // after the inner block, where the last tile is destroyed.
    auto* group = new CTileGroup(std::unique_ptr<CPlacedImg>(NewPlaced(0, 0, 100, 100, "poster.tif")),
                                 std::make_unique<CTileGrid>(100, 100, 50, 50));
    {
        CPlacedImg first(group, CRect(0, 0, 50, 50), 0, nullptr);
        // The index counts from zero, so index 3 is captioned [4].
        CPlacedImg fourth(group, CRect(50, 50, 100, 100), 3, nullptr);
        EXPECT_EQ(first.GetCaption(), "poster.tif [1]");
        EXPECT_EQ(fourth.GetCaption(), "poster.tif [4]");
        CSize size;
        fourth.GetImage()->GetSize(&size);
        EXPECT_EQ(size, CSize(50, 50));
        // A copy of a tile is not a tile.
        CPlacedImg copy(fourth);
        EXPECT_FALSE(copy.IsTile());
        EXPECT_EQ(copy.GetTileIndex(), -1);
        EXPECT_EQ(copy.GetCaption(), "poster.tif");
        // Only the two real tiles count; the copy did not join the group, so destroying it does
        // not affect the group's lifetime.
        EXPECT_EQ(group->GetCount(), 2);
    }  // the last tile deletes the group
}

TEST(PlacedImg, CreateSupplementsFromThePrintMarks) {
    std::unique_ptr<CPlacedImg> p(NewPlaced(0, 0, 200, 100, "a.tif"));
    CPrintMarks marks;
    marks.inkStripLength = 30;
    marks.inkPatchDistance = 4;
    p->CreateSupplements(marks, nullptr);
    CImgSupplList* list = p->GetSupplements();
    ASSERT_NE(list, nullptr);
    // The casts below rely on this order: cut marks, note, ink control strip.
    ASSERT_EQ(list->GetCount(), 3);
    EXPECT_TRUE(list->GetAt(0)->IsKindOf(RUNTIME_CLASS(CImgSupplCut)));
    auto* note = static_cast<CImgSupplNote*>(list->GetAt(1));
    ASSERT_TRUE(note->IsKindOf(RUNTIME_CLASS(CImgSupplNote)));
    EXPECT_EQ(note->GetCaption(), "a.tif");
    EXPECT_EQ(note->GetDistance(), 12);
    auto* strip = static_cast<CImgSupplInkControl*>(list->GetAt(2));
    EXPECT_EQ(strip->GetOffset(), 20);
    EXPECT_EQ(p->IsInkControlEnabled(), 1);
    // Each side needs the crop mark length of 24 plus its distance of 12.
    EXPECT_EQ(list->GetExtents(), CRect(36, 36, 36, 36));

    // Side distances: a cut line 30 outside the top moves the note up.
    const CRect side(0, -30, 0, 0);
    p->CreateSupplements(marks, &side);
    // The note's distance of 12 grows by the 30 of the cut line. The strip's offset does not
    // depend on the side distances and stays 20.
    EXPECT_EQ(static_cast<CImgSupplNote*>(p->GetSupplements()->GetAt(1))->GetDistance(), 42);
    EXPECT_EQ(static_cast<CImgSupplInkControl*>(p->GetSupplements()->GetAt(2))->GetOffset(), 20);

    // Disabled marks leave the list as it is; a disabled strip is made but off.
    const CImgSupplList* before = p->GetSupplements();
    marks.marksEnabled = 0;
    p->CreateSupplements(marks, nullptr);
    EXPECT_EQ(p->GetSupplements(), before);
    marks.marksEnabled = 1;
    marks.inkStripEnabled = 0;
    p->CreateSupplements(marks, nullptr);
    EXPECT_EQ(p->IsInkControlEnabled(), 0);
}

TEST(PlacedImg, GenerateCallsEverySupplementAndReportsAFailure) {
    std::unique_ptr<CPlacedImg> p(NewPlaced(0, 0, 10, 10));
    auto list = std::make_unique<CImgSupplList>();
    // The failing supplement comes first, so the count of 1 on the second shows that a failure
    // does not stop the loop.
    list->Add(std::make_unique<FixedSuppl>(nullptr, CRect(), 0));
    list->Add(std::make_unique<FixedSuppl>(nullptr, CRect(), 1));
    p->SetSupplements(std::move(list));
    EXPECT_EQ(p->GenerateSupplements(), 0);
    EXPECT_EQ(static_cast<FixedSuppl*>(p->GetSupplements()->GetAt(1))->generated, 1);
    p->FreeSupplements();
    std::unique_ptr<CPlacedImg> none(NewPlaced(0, 0, 10, 10));
    // An image without supplements has nothing that can fail and reports success.
    EXPECT_EQ(none->GenerateSupplements(), 1);
}

// The corner scales along with the sizes: (15, 21) becomes (30, 42). Adding the doubled margins 6
// and 10 puts the image at (36, 52), and its 200 by 100 size ends it at (236, 152).
TEST(PlacedImg, ScaleScalesMarginsImageAndCorner) {
    std::unique_ptr<CPlacedImg> p(NewPlaced(15, 21, 100, 50));
    p->SetMarginRect(CRect(3, 5, 7, 9));
    p->Scale(2);
    EXPECT_EQ(p->GetMargins(), CRect(6, 10, 14, 18));
    EXPECT_EQ(p->GetOuter().TopLeft(), CPoint(30, 42));
    EXPECT_EQ(p->GetImageRect(), CRect(36, 52, 236, 152));
}

TEST(PlacedImg, SortKeys) {
    std::unique_ptr<CPlacedImg> a(NewPlaced(10, 10, 5, 5)), b(NewPlaced(20, 10, 5, 5)), c(NewPlaced(0, 20, 5, 5));
    EXPECT_TRUE(CPlacedImg::BeforeByOuter(*a, *b));
    EXPECT_FALSE(CPlacedImg::BeforeByOuter(*b, *a));
    EXPECT_FALSE(CPlacedImg::BeforeByOuter(*a, *a));
    // The top edge is compared before the left one: b at (20, 10) precedes c at (0, 20).
    EXPECT_TRUE(CPlacedImg::BeforeByOuter(*b, *c));
    EXPECT_TRUE(CPlacedImg::BeforeByImageLeft(*c, *a));
    // Equal left edges give true, unlike BeforeByOuter, so this is a "not after" test and not the
    // strict ordering std::sort requires.
    EXPECT_TRUE(CPlacedImg::BeforeByImageLeft(*a, *a));
}

}  // namespace
