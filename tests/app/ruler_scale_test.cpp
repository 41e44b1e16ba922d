#include "app/ruler_scale.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Expectations follow major = min(10^F, 5^A) for a label of w = (int)(log10(to) + 3) * step pixels.
TEST(RulerScale, MajorStepIsTheSmallerPowerOfTenOrFiveNotBelowALabel) {
    struct Case {
        double to, unitsPerPixel;
        int labelStep;
        double major;
        int minorCount;
    };
    const Case cases[] = {
        {1000, 0.5, 6, 25, 9},        // 2 px per unit: a label spans 18 units
        {1000, 1.0 / 3, 6, 25, 9},
        {1000, 1, 6, 100, 9},         // 36 units: 100 is below 125
        {1000, 10, 6, 625, 9},        // 360 units: 625 is below 1000
        {1000, 0.1, 6, 5, 9},
        {1000, 0.01, 6, 1, 9},        // never below 1
        {100, 0.25, 6, 10, 4},        // a tenth is 4 pixels, a fifth 8
        {5, 0.25, 6, 5, 0},           // a fifth is 4 pixels
    };
    for (const Case& c : cases) {
        const CRulerScale scale = ComputeRulerScale(0, c.to, c.unitsPerPixel, 0, c.labelStep);
        EXPECT_DOUBLE_EQ(scale.major, c.major) << c.to << " at " << c.unitsPerPixel;
        EXPECT_EQ(scale.minorCount, c.minorCount) << c.to << " at " << c.unitsPerPixel;
    }
}

TEST(RulerScale, TicksAndLabelsFromTheFirstMultiple) {
    const CRulerScale scale = ComputeRulerScale(0, 100, 0.25, 10, 6);
    ASSERT_EQ(scale.major, 10);
    ASSERT_EQ(scale.ticks.size(), 11u * 5);
    const std::vector<int> pixels{10, 18, 26, 34, 42, 50};
    const std::vector<int> lengths{8, 3, 3, 3, 3, 8};
    for (size_t i = 0; i < pixels.size(); ++i) {
        EXPECT_EQ(scale.ticks[i].pixel, pixels[i]);
        EXPECT_EQ(scale.ticks[i].length, lengths[i]);
    }
    EXPECT_EQ(scale.ticks[5].label, 10);
    EXPECT_EQ(scale.ticks.back().pixel, 10 + 100 * 4 + 4 * 8);   // minor ticks past the end are clipped
    EXPECT_EQ(scale.ticks[50].label, 100);

    // Ten minor ticks: the fifth is longer.
    const CRulerScale fine = ComputeRulerScale(0, 1000, 0.5, 0, 6);
    ASSERT_EQ(fine.minorCount, 9);
    EXPECT_EQ(fine.ticks[5].length, 4);
    EXPECT_EQ(fine.ticks[4].length, 3);
}

TEST(RulerScale, NegativeRangesStartTowardZeroAndRoundTheirLabels) {
    const CRulerScale scale = ComputeRulerScale(-35, 30, 0.25, 0, 6);
    ASSERT_EQ(scale.major, 10);
    EXPECT_EQ(scale.ticks.front().label, -30);
    EXPECT_EQ(scale.ticks.front().pixel, 20);   // (-30 - -35) / 0.25
    const CRulerScale exact = ComputeRulerScale(-30, 30, 0.25, 0, 6);
    EXPECT_EQ(exact.ticks.front().label, -30);
    EXPECT_EQ(exact.ticks[exact.minorCount + 1].label, -20);
}

TEST(RulerScale, NoScaleWithoutAPositiveScaleRangeOrLabel) {
    EXPECT_EQ(RulerUnitsPerPixel(0, 100, 50, 50), 0);
    EXPECT_EQ(RulerUnitsPerPixel(0, 100, 60, 50), 0);
    EXPECT_DOUBLE_EQ(RulerUnitsPerPixel(0, 100, 50, 450), 0.25);
    struct Case {
        double from, to, unitsPerPixel;
        int labelStep;
    };
    const Case cases[] = {
        {0, 100, 0, 6}, {100, 0, -0.25, 6}, {-100, 0, 0.25, 6}, {-100, -10, 0.25, 6},
        {0, 0.0001, 0.25, 6}, {0, 100, 0.25, 0},
    };
    for (const Case& c : cases) {
        const CRulerScale scale = ComputeRulerScale(c.from, c.to, c.unitsPerPixel, 0, c.labelStep);
        EXPECT_EQ(scale.major, 0) << c.from << ".." << c.to;
        EXPECT_TRUE(scale.ticks.empty());
    }
    // A start so far out that a step no longer changes the value ends instead of looping.
    EXPECT_TRUE(ComputeRulerScale(1e17, 1e17 + 10, 1e-3, 0, 6).ticks.size() < 2000000);
}

TEST(RulerScale, ThicknessAndTickLengthsFollowTheFont) {
    EXPECT_EQ(RulerThickness(6, 11, 2), 20);    // h 9: 9 + 4 + 1 = 14
    EXPECT_EQ(RulerThickness(15, 11, 2), 20);   // the step wins, rounded down to even
    EXPECT_EQ(RulerThickness(17, 11, 2), 22);
    EXPECT_EQ(RulerThickness(0, 0, 0), 6);
    EXPECT_EQ(RulerTickTop(22, 8), 3);          // a major tick spans thickness - 6
    EXPECT_EQ(RulerTickTop(22, 4), 11);
    EXPECT_EQ(RulerTickTop(22, 3), 13);
}

TEST(RulerScale, CascadeStepsByEightFramesAndRestartsAtStepOne) {
    int counter = 0;
    std::vector<int> lefts, tops;
    for (int i = 0; i < 26; ++i) {
        const CRect r = CascadeRect(CRect(0, 0, 800, 600), CSize(3, 3), CSize(112, 27), counter);
        lefts.push_back(r.left);
        tops.push_back(r.top);
        EXPECT_EQ(r.right, 797);
        EXPECT_EQ(r.bottom, 597);
    }
    // Heights fall below 54 at step 23: the whole client, then step 1 again.
    for (int k = 0; k < 23; ++k) EXPECT_EQ(lefts[k], 3 + 24 * k);
    EXPECT_EQ(lefts[23], 3);
    EXPECT_EQ(tops[23], 3);
    EXPECT_EQ(lefts[24], 27);
    EXPECT_EQ(lefts[25], 51);
    EXPECT_EQ(counter, 3);
}

}  // namespace
