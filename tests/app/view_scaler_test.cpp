/*
 * A view scaler turns layout pixels of vertically stacked sheets into view pixels and back, with a
 * scale of 300 / (divisor * resolution). SetLayout comes first: it fixes the smallest divisor that
 * keeps the view extent within 32767, and zooming then moves the divisor between that minimum and
 * 100. The mapping tests use the resulting scale and sheet pitch, where truncation decides the
 * exact pixel. The last test attaches a scroll view to see which sizes the scaler passes on.
 */
#include "app/view_scaler.h"

#include "platform/ui/dc.h"
#include "platform/ui/scroll_view.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A scroll view without a window: it only keeps the sizes it is given.
class CSizesView : public CScrollView {
public:
    void OnDraw(CDC*) override {}
};

// Width and height are those of one sheet in layout pixels. The count multiplies the height only.
struct DivisorCase {
    int width, height, count;
    double resolution;
    int minDivisor;
};

TEST(ViewScaler, MinimumDivisorKeepsTheExtentBelowTheLimit) {
    // The minimum is the extent divided by 32767, rounded up: 800000 / 32767 is about 24.4 and
    // gives 25, while exactly 32767 still gives 1.
    const DivisorCase cases[] = {
        {30000, 3000, 1, 300, 1},     // 100 inches wide: 30000 view pixels
        {36000, 3000, 1, 300, 2},     // 120 inches: 36000
        {32767, 10, 1, 300, 1},       // exactly the limit
        {33000, 10, 1, 300, 2},
        {1000, 15000, 3, 300, 2},     // three sheets of 50 inches stacked: 45000
        {800000, 10, 1, 300, 25},
        {0, 0, 1, 300, 1},            // nothing yet
        {1000, 1000, 1, 0, 1},        // no resolution
    };
    for (const DivisorCase& c : cases) {
        // A scaler works without a view. A fresh one for each case keeps the zoom of the previous
        // case out of the result.
        CViewScaler scaler(nullptr);
        scaler.SetLayout(c.width, c.height, c.count, c.resolution);
        EXPECT_EQ(scaler.GetMinDivisor(), c.minDivisor) << c.width << " x " << c.height << " x " << c.count;
        EXPECT_EQ(scaler.GetDivisor(), c.minDivisor);
    }
}

// Zooms until the step is refused and lists the divisors, the starting one included. The scaler
// stays at the last divisor, so a following call in the other direction starts there.
std::vector<int> Divisors(CViewScaler& scaler, bool (CViewScaler::*zoom)()) {
    std::vector<int> seen{scaler.GetDivisor()};
    while ((scaler.*zoom)()) seen.push_back(scaler.GetDivisor());
    return seen;
}

TEST(ViewScaler, ZoomStepsInPowersOfTwoBetweenTheMinimumAndOneHundred) {
    CViewScaler fine(nullptr);
    fine.SetLayout(3000, 3000, 1, 300);
    EXPECT_FALSE(fine.ZoomIn());
    // Doubling stops at 64 because 128 would exceed 100.
    EXPECT_EQ(Divisors(fine, &CViewScaler::ZoomOut), (std::vector<int>{1, 2, 4, 8, 16, 32, 64}));
    EXPECT_DOUBLE_EQ(fine.GetScale(), 300.0 / (64 * 300));
    EXPECT_EQ(Divisors(fine, &CViewScaler::ZoomIn), (std::vector<int>{64, 32, 16, 8, 4, 2, 1}));

    CViewScaler coarse(nullptr);
    coarse.SetLayout(800000, 10, 1, 300);
    EXPECT_FALSE(coarse.ZoomIn());   // 12 is below the minimum 25
    EXPECT_EQ(Divisors(coarse, &CViewScaler::ZoomOut), (std::vector<int>{25, 50, 100}));
    EXPECT_EQ(Divisors(coarse, &CViewScaler::ZoomIn), (std::vector<int>{100, 50, 25}));
}

// Resolution 600 at divisor 1 is a scale of exactly 0.5; three sheets of 1001 pixels stack to
// 1501 view pixels with a pitch of 500, leaving one gap row below the last sheet.
class MapperTest : public ::testing::Test {
protected:
    // Each size is truncated by itself: 801 * 0.5 gives 400, 1001 * 0.5 gives 500.
    void SetUp() override { scaler.SetLayout(801, 1001, 3, 600); }
    CViewScaler scaler{nullptr};
};

TEST_F(MapperTest, PitchAndTotalSizeTruncate) {
    EXPECT_DOUBLE_EQ(scaler.GetScale(), 0.5);
    EXPECT_EQ(scaler.GetSheetPitch(), 500);
    // The total is truncated once, from 3003 * 0.5 = 1501.5, and not summed from three pitches,
    // which would give 1500.
    EXPECT_EQ(scaler.GetTotalSize(), CSize(400, 1501));
    EXPECT_EQ(scaler.GetSheetRect(2), CRect(0, 1000, 400, 1500));
}

TEST_F(MapperTest, LayoutAndViewPointsMapBothWays) {
    struct Case {
        int sheet;
        CPoint layout, view, back;
    };
    const Case cases[] = {
        {0, {0, 0}, {0, 0}, {0, 0}},
        {0, {3, 5}, {1, 2}, {2, 4}},            // truncated both ways
        {1, {3, 5}, {1, 502}, {2, 4}},
        {2, {800, 1000}, {400, 1500}, {800, 0}},  // the sheet's far corner is the gap row
        {1, {-3, 0}, {-1, 500}, {-2, 0}},       // toward zero, not down
    };
    for (const Case& c : cases) {
        // The sheet adds its pitch after the scaling: y 5 on sheet 1 becomes 500 + 2 = 502. On the
        // way back 502 / 500 names the sheet, and the remainder 2 becomes 4.
        EXPECT_EQ(scaler.LayoutToViewPoint(c.sheet, c.layout), c.view) << c.layout.x << "," << c.layout.y;
        CPoint back;
        const int sheet = scaler.ViewToLayoutPoint(c.view, &back);
        EXPECT_EQ(back, c.back) << c.view.x << "," << c.view.y;
        // The sheet comes from the view point alone, so the far corner of sheet 2, at 1500,
        // returns as sheet 3.
        EXPECT_EQ(sheet, c.view.y / 500);
    }
    EXPECT_EQ(scaler.LayoutToViewSize(CSize(7, -7)), CSize(3, -3));
    EXPECT_EQ(scaler.ViewToLayoutSize(CSize(3, 1)), CSize(6, 2));
}

TEST_F(MapperTest, RectanglesTakeTheSheetOfTheirTop) {
    EXPECT_EQ(scaler.LayoutToViewRect(1, CRect(10, 20, 31, 41)), CRect(5, 510, 15, 520));
    CRect layout;
    // The bottom lies on the next sheet but is measured from the top's sheet.
    EXPECT_EQ(scaler.ViewToLayoutRect(CRect(5, 490, 15, 520), &layout), 0);
    EXPECT_EQ(layout, CRect(10, 980, 30, 1040));
    EXPECT_EQ(scaler.ViewToLayoutRect(CRect(0, 1000, 400, 1501), &layout), 2);
    EXPECT_EQ(layout, CRect(0, 0, 800, 1002));
}

TEST_F(MapperTest, TheGapRowBelowTheLastSheetIsSheetCount) {
    CPoint layout;
    EXPECT_EQ(scaler.ViewToLayoutPoint(CPoint(0, 1499), &layout), 2);
    // 1500 / 500 is 3, one past the last sheet index. Compare the result with the sheet count
    // before using it as an index.
    EXPECT_EQ(scaler.ViewToLayoutPoint(CPoint(0, 1500), &layout), 3);
    EXPECT_EQ(layout, CPoint(0, 0));
}

TEST(ViewScaler, NoPitchOrResolutionMeansNoSheet) {
    struct Case {
        int width, height, count;
        double resolution;
    };
    const Case cases[] = {
        {1000, 0, 1, 300},     // sheet size not set yet
        {1000, 1, 1, 3000},    // below one view pixel
        {1000, 1000, 0, 300},  // no sheets
        {1000, 1000, 1, 0},
        {1000, 1000, 1, -72},
    };
    for (const Case& c : cases) {
        CViewScaler scaler(nullptr);
        scaler.SetLayout(c.width, c.height, c.count, c.resolution);
        CPoint layout(7, 7);
        CRect rect;
        // A height of 1 at resolution 3000 scales to 0.1 and truncates to 0. With no pitch to
        // divide by, the lookups answer -1.
        EXPECT_EQ(scaler.GetSheetPitch(), 0);
        EXPECT_EQ(scaler.ViewToLayoutPoint(CPoint(10, 10), &layout), -1) << c.height << " " << c.resolution;
        EXPECT_EQ(scaler.ViewToLayoutRect(CRect(0, 5, 10, 10), &rect), -1);
    }
    CViewScaler none(nullptr);
    none.SetLayout(1000, 1000, 1, 0);
    CPoint layout;
    none.ViewToLayoutPoint(CPoint(10, 10), &layout);
    EXPECT_EQ(layout, CPoint(0, 0));
    EXPECT_EQ(none.GetTotalSize(), CSize(0, 0));
}

TEST(ViewScaler, AnUnchangedLayoutKeepsTheZoomAndRefreshesTheScrollSizes) {
    CSizesView view;
    CViewScaler scaler(&view);
    scaler.SetLayout(3000, 1500, 2, 300);
    EXPECT_EQ(view.GetTotalSize(), CSize(3000, 3000));
    ASSERT_TRUE(scaler.ZoomOut());
    ASSERT_TRUE(scaler.ZoomOut());
    // Two steps out make the divisor 4: 3000 / 4 = 750 both ways.
    EXPECT_EQ(view.GetTotalSize(), CSize(750, 750));
    // Spoils the stored size, so that the next check passes only if SetLayout sets it again
    // although the layout is unchanged.
    view.SetScrollSizes(MM_TEXT, CSize(1, 1));
    scaler.SetLayout(3000, 1500, 2, 300);
    EXPECT_EQ(scaler.GetDivisor(), 4);
    EXPECT_EQ(view.GetTotalSize(), CSize(750, 750));
    scaler.SetLayout(3000, 1500, 3, 300);   // a sheet more: recalculated, the zoom stays
    EXPECT_EQ(scaler.GetDivisor(), 4);
    // Three sheets of 1500 are 4500 high, and 4500 / 4 = 1125.
    EXPECT_EQ(view.GetTotalSize(), CSize(750, 1125));
}

}  // namespace
