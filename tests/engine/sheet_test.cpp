/*
 * Exercises a sheet's list of placed images and the placement, extent, scaling and cut-path code
 * built on it. A sheet is made from a resolution, a width and a height, where 0 leaves that
 * dimension unlimited. Images handed to a sheet belong to it until RemoveAt gives them back. The
 * Place calls only move the item they are given and do not add it, so such items stay in a
 * unique_ptr.
 */
#include "engine/img_suppl.h"
#include "engine/sheet.h"
#include "tests/engine/placed_fixtures.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A supplement with fixed margins that generates one 10 x 10 mark below-right of its owner.
class MarkSuppl : public CImgSuppl {
public:
    // The owner may be null here, as in AddMarks, but Generate reads the image rectangle through
    // m_owner, so an owner must be set by the time marks are made.
    MarkSuppl(CPlacedImg* owner, CRect margins) : CImgSuppl(owner) { SetMargins(margins); }
    int Generate() override {
        // A zero from the base call ends the work with success and without a mark.
        if (!CImgSuppl::Generate())
            return 1;
        const CRect& r = m_owner->GetImageRect();
        // The mark starts at the image's bottom right corner: for an image ending at 100, 50 it
        // ends at 110, 60.
        AddAt(std::unique_ptr<CPlacedImg>(NewPlaced(0, 0, 10, 10)), r.right, r.bottom);
        return 1;
    }
    // The copy takes over the margins but no generated mark, so it has to generate one for its new
    // owner.
    std::unique_ptr<CImgSuppl> Clone(CPlacedImg* owner) const override {
        return std::make_unique<MarkSuppl>(owner, GetMargins());
    }
};

// Gives p a supplement list holding one MarkSuppl. The margins are in left, top, right, bottom
// order, so CRect(0, 0, 20, 0) reserves 20 units on the right only.
void AddMarks(CPlacedImg* p, CRect margins) {
    auto list = std::make_unique<CImgSupplList>();
    list->Add(std::make_unique<MarkSuppl>(nullptr, margins));
    p->SetSupplements(std::move(list));
}

TEST(PlacedImgList, PositionsIndexesAndForeignPositions) {
    CSheet sheet(300, 0, 0), other(300, 0, 0);
    EXPECT_EQ(sheet.PositionAt(-1), nullptr);
    EXPECT_EQ(sheet.IndexOf(nullptr), -1);
    const POSITION p0 = sheet.AddTail(NewPlaced(0, 0, 10, 10));
    const POSITION p1 = sheet.AddTail(NewPlaced(20, 0, 10, 10));
    const POSITION p2 = sheet.AddTail(NewPlaced(40, 0, 10, 10));
    const POSITION foreign = other.AddTail(NewPlaced(0, 0, 10, 10));
    EXPECT_EQ(sheet.PositionAt(0), p0);
    EXPECT_EQ(sheet.PositionAt(1), p1);
    // An index outside the list ends at the tail: with three images both -1 and 7 give the last
    // one, while on the empty sheet above there is no tail and the result is null.
    EXPECT_EQ(sheet.PositionAt(-1), p2);
    EXPECT_EQ(sheet.PositionAt(7), p2);
    EXPECT_EQ(sheet.IndexOf(p1), 1);
    // A position that is not found gives the count less one: 2 here, and -1 on the empty sheet
    // above. The result alone therefore doesn't distinguish a foreign position from the last
    // image.
    EXPECT_EQ(sheet.IndexOf(foreign), 2);
    EXPECT_EQ(sheet.IndexOf(nullptr), 2);
}

TEST(PlacedImgList, InsertSortedKeepsReadingOrder) {
    CSheet sheet(300, 0, 0);
    for (CPoint at : {CPoint(50, 10), CPoint(0, 30), CPoint(10, 10), CPoint(0, 0), CPoint(10, 10)})
        sheet.InsertSorted(NewPlaced(at.x, at.y, 5, 5), CPlacedImg::BeforeByOuter);
    std::vector<CPoint> order;
    for (const CPlacedImg* p : sheet)
        order.push_back(p->GetOuter().TopLeft());
    // The top edge decides first and the left edge breaks ties, so (50, 10) comes before (0, 30).
    // Both images at (10, 10) are kept.
    EXPECT_EQ(order, (std::vector<CPoint>{{0, 0}, {10, 10}, {10, 10}, {50, 10}, {0, 30}}));
}

TEST(PlacedImgList, QueriesOverTheImages) {
    CSheet sheet(300, 0, 0);
    CPlacedImg* a = NewPlaced(0, 0, 100, 50);
    a->SetMarginRect(CRect(0, 0, 0, 30));  // outer reaches 80, the image 50
    sheet.AddTail(a);
    CPlacedImg* b = NewPlaced(200, 10, 40, 40);
    sheet.AddTail(b);
    EXPECT_EQ(sheet.FindAt(100, 50), a);  // edges included
    EXPECT_EQ(sheet.FindAt(150, 20), nullptr);
    EXPECT_EQ(sheet.FindAt(220, 30), b);
    // Margins count: a ends at 50 and its bottom margin of 30 takes it to 80, below b at 10 + 40 =
    // 50.
    EXPECT_EQ(sheet.GetMaxBottom(), 80);
    EXPECT_EQ(sheet.GetMaxRight(), 240);
    EXPECT_EQ(sheet.GetExtent(), CRect(0, 0, 240, 80));
    CSheet empty(300, 0, 0);
    // With no images the extent is an inverted rectangle, the start value of a minimum and maximum
    // search. Callers must check for an empty sheet before taking a width from it, whereas
    // GetMaxBottom gives a plain 0.
    EXPECT_EQ(empty.GetExtent(), CRect(INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN));
    EXPECT_EQ(empty.GetMaxBottom(), 0);
}

TEST(Sheet, CanPlaceInsideTheSheetAndBesideTheImages) {
    // Edges may coincide: a right edge of 1000 fits a width of 1000 and 1001 does not. The last
    // case is clear of the image and fails only because its left edge is negative.
    struct Case { int width, height; CRect rect; int expected; };
    const Case cases[] = {
        {1000, 500, {100, 0, 200, 100}, 1},   // touches the image's right edge
        {1000, 500, {99, 0, 200, 100}, 0},    // overlaps by one pixel
        {1000, 500, {0, 100, 100, 200}, 1},   // touches its bottom
        {1000, 500, {900, 0, 1001, 10}, 0},   // beyond the width
        {1000, 500, {900, 400, 1000, 501}, 0},
        {0, 500, {900, 0, 100000, 10}, 1},    // unlimited width
        {1000, 0, {900, 0, 1000, 900000}, 1}, // unlimited height
        {1000, 500, {-1, 200, 10, 210}, 0},
    };
    for (const Case& c : cases) {
        CSheet sheet(300, c.width, c.height);
        sheet.AddTail(NewPlaced(0, 0, 100, 100));
        EXPECT_EQ(sheet.CanPlace(c.rect), c.expected) << c.rect.left << "," << c.rect.top << "," << c.rect.right;
    }
    CSheet sheet(300, 1000, 500);
    CPlacedImg* p = NewPlaced(0, 0, 100, 100);
    AddMarks(p, CRect(0, 0, 20, 0));
    sheet.AddTail(p);
    // The image ends at 100 and its supplement's margin at 120. CanPlace looks at the image alone,
    // so a start of 110 passes; IsAreaFree respects the margin too and accepts nothing before 120.
    EXPECT_TRUE(sheet.CanPlace(CRect(110, 0, 200, 50)));
    EXPECT_FALSE(sheet.IsAreaFree(CRect(110, 0, 200, 50)));
    EXPECT_TRUE(sheet.IsAreaFree(CRect(120, 0, 200, 50)));
}

TEST(Sheet, LowestMarkerFollowsInsertionsAndRemovals) {
    CSheet sheet(300, 0, 0);
    const POSITION deep = sheet.InsertSorted(NewPlaced(0, 0, 10, 100), CPlacedImg::BeforeByOuter);
    EXPECT_EQ(sheet.GetLowest(), deep);
    const POSITION shallow = sheet.InsertSorted(NewPlaced(20, 0, 10, 10), CPlacedImg::BeforeByOuter);
    EXPECT_EQ(sheet.GetLowest(), deep);  // inserted after, not lower
    // The bottom edge is 50 + 60 = 110, past the 100 of the first image, so the marker must move
    // on insertion.
    const POSITION deeper = sheet.InsertSorted(NewPlaced(0, 50, 10, 60), CPlacedImg::BeforeByOuter);
    EXPECT_EQ(sheet.GetLowest(), deeper);
    delete sheet.RemoveAt(shallow);
    EXPECT_EQ(sheet.GetLowest(), deeper);
    // Removing the marked image must send the marker back to the lowest one left, or it would keep
    // a position that is no longer in the list.
    delete sheet.RemoveAt(deeper);
    EXPECT_EQ(sheet.GetLowest(), deep);
    delete sheet.RemoveAt(deep);
    EXPECT_EQ(sheet.GetLowest(), nullptr);
}

TEST(Sheet, PlaceLowestBestFitAndTheMarginFallback) {
    CSheet sheet(300, 1000, 500);
    sheet.AddTail(NewPlaced(100, 0, 100, 50));
    std::unique_ptr<CPlacedImg> item(NewPlaced(150, 20, 100, 100));
    // At the top of the sheet the item fits exactly into 0 to 100 left of the image, and also from
    // 200 on. The two searches choose differently between these places.
    ASSERT_TRUE(sheet.PlaceBestFit(item.get()));
    EXPECT_EQ(item->GetOuter(), CRect(200, 0, 300, 100));
    ASSERT_TRUE(sheet.PlaceLowest(item.get()));
    EXPECT_EQ(item->GetOuter(), CRect(0, 0, 100, 100));
    // Margins that do not fit beside the image are narrowed to what the sheet leaves.
    std::unique_ptr<CPlacedImg> wide(NewPlaced(0, 0, 900, 100));
    wide->SetMargins(CSize(80, 10));
    ASSERT_TRUE(sheet.PlaceLowest(wide.get()));
    // With margins of 80 the width would be 900 + 160 = 1060. The sheet leaves 1000 - 900 = 100,
    // which is split into 50 on each side. The full sheet width is then taken, so the item goes
    // below the image, at 50.
    EXPECT_EQ(wide->GetMargins(), CRect(50, 10, 50, 10));
    EXPECT_EQ(wide->GetOuter(), CRect(0, 50, 1000, 170));
    // Too tall with its margins for the sheet: the fallback drops them.
    std::unique_ptr<CPlacedImg> tall(NewPlaced(0, 0, 100, 440));
    tall->SetMarginRect(CRect(0, 0, 0, 70));
    // The height is 440 + 70 = 510 against a limit of 500, and this search does not cut the bottom
    // margin down to make it fit.
    EXPECT_FALSE(sheet.PlaceLowest(tall.get()));
    ASSERT_TRUE(sheet.PlaceWithMarginFallback(tall.get(), 0, 0));
    EXPECT_EQ(tall->GetOuter(), CRect(0, 0, 100, 440));
}

TEST(Sheet, UnlimitedWidthStillPlaces) {
    CSheet sheet(300, 0, 0);
    sheet.AddTail(NewPlaced(0, 0, 5000, 100));
    std::unique_ptr<CPlacedImg> item(NewPlaced(0, 0, 200, 100));
    item->SetMargins(CSize(10, 10));
    ASSERT_TRUE(sheet.PlaceLowest(item.get()));
    // Without a width limit there is always room to the right, so the item stays at the top and
    // keeps its margins: 200 + 2 x 10 = 220 wide.
    EXPECT_EQ(item->GetOuter(), CRect(5000, 0, 5220, 120));
    EXPECT_EQ(item->GetMargins(), CRect(10, 10, 10, 10));
    CRect r(7000, 7000, 7100, 7100);
    EXPECT_TRUE(sheet.FitRect(&r));
}

TEST(Sheet, UsedExtentCountsSupplementImagesAndFreesThem) {
    CSheet sheet(300, 0, 0);
    CPlacedImg* p = NewPlaced(0, 0, 100, 50);
    AddMarks(p, CRect(0, 0, 10, 10));
    sheet.AddTail(p);
    int32_t w = 0, h = 0;
    sheet.GetUsedExtent(&w, &h);
    EXPECT_EQ(w, 110);
    EXPECT_EQ(h, 60);
    // The marks made for measuring must not stay behind in the supplement.
    EXPECT_EQ(p->GetSupplements()->GetAt(0)->GetGenerated(), nullptr);
}

TEST(Sheet, ScaleScalesSizeResolutionAndImages) {
    CSheet sheet(300, 1001, 0);
    sheet.AddTail(NewPlaced(10, 10, 100, 50));
    sheet.Scale(0.5);
    // 1001 x 0.5 = 500.5 becomes 500. A height of 0 stays 0 and so still means unlimited, and the
    // resolution shrinks along with the pixels, which keeps the physical size.
    EXPECT_EQ(sheet.GetWidth(), 500);
    EXPECT_EQ(sheet.GetHeight(), 0);
    EXPECT_DOUBLE_EQ(sheet.GetResolution(), 150);
    EXPECT_EQ(sheet.GetHead()->GetImageRect(), CRect(5, 5, 55, 30));
}

// A cut path that records the images it was given and reports a status after a number of them.
class RecordingPath : public ISheetCutPath {
public:
    explicit RecordingPath(int stopAfter) : m_stopAfter(stopAfter) {}
    void AddImagePath(CPlacedImg* placed, double parameter) override {
        added.push_back(placed);
        lastParameter = parameter;
    }
    // Serves as a stop signal here, not as a test for emptiness: with a limit of 2 it turns
    // nonzero after the second image, and the collection ends before the third.
    int IsEmpty() override { return int(added.size()) >= m_stopAfter; }
    void Reset() override {
        added.clear();
        ++resets;
    }
    std::vector<CPlacedImg*> added;
    int resets = 0;
    double lastParameter = 0;

private:
    int m_stopAfter;
};

TEST(Sheet, CollectsCutPathsOfUncroppedImagesThatAreNoTiles) {
    CSheet sheet(300, 0, 0);
    CPlacedImg* a = NewPlaced(0, 0, 10, 10);
    CPlacedImg* cropped = NewPlaced(20, 0, 10, 10);
    const CRect crop(0, 0, 5, 5);
    cropped->SetCrop(1, &crop);
    CPlacedImg* b = NewPlaced(40, 0, 10, 10);
    CPlacedImg* c = NewPlaced(60, 0, 10, 10);
    for (CPlacedImg* p : {a, cropped, b, c})
        sheet.AddTail(p);
    RecordingPath all(100);
    sheet.CollectCutPaths(&all, 300);
    EXPECT_EQ(all.added, (std::vector<CPlacedImg*>{a, b, c}));
    EXPECT_EQ(all.lastParameter, 300);
    RecordingPath stops(2);
    sheet.CollectCutPaths(&stops, 300);
    EXPECT_EQ(stops.added, (std::vector<CPlacedImg*>{a, b}));
}

TEST(Sheet, ResettingTheCutPathEmptiesItAndMarksItUnbuilt) {
    CSheet sheet(300, 0, 0);
    sheet.ResetCutPath();  // no path: nothing happens
    auto path = std::make_unique<RecordingPath>(100);
    // The sheet owns the path after the move. This pointer stays usable because ResetCutPath
    // empties the path object and keeps it.
    RecordingPath* held = path.get();
    sheet.SetCutPath(std::move(path));
    sheet.AddTail(NewPlaced(0, 0, 10, 10));
    sheet.CollectCutPaths(held, 300);
    // Set by hand so that the reset has a flag to clear.
    sheet.SetCutPathBuilt(1);
    sheet.ResetCutPath();
    EXPECT_EQ(sheet.IsCutPathBuilt(), 0);
    EXPECT_TRUE(held->added.empty());
    EXPECT_EQ(held->resets, 1);
}

}  // namespace
