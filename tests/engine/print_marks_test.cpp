#include "engine/print_marks.h"

#include <gtest/gtest.h>

namespace {

TEST(PrintMarks, MarginsFollowTheMarkSettings) {
    struct Case { int cutDistance, inward, marksEnabled, inkStripWidth, inkStripEnabled; int marginX, marginY; };
    const Case cases[] = {
        {0, 0, 1, 20, 1, 36, 36},    // max(24 + 12, 4 - 0), then max(36, 12 + 20)
        {-20, 0, 1, 20, 1, 36, 40},  // the cut line outside: heading plus cut distance
        {0, 1, 1, 20, 0, 12, 32},    // inward: max(4, 12), the top at least distance plus heading
        {0, 1, 1, 20, 1, 32, 0},     // the strip's 20 + 12 takes the side and clears the top
        {0, 0, 1, 40, 1, 52, 0},
        {0, 0, 0, 20, 1, 0, 0},      // disabled, even with the strip enabled
    };
    for (const Case& c : cases) {
        CPrintMarks m;
        m.cutDistance = c.cutDistance;
        m.cropMarksInward = c.inward;
        m.marksEnabled = c.marksEnabled;
        m.inkStripWidth = c.inkStripWidth;
        m.inkStripEnabled = c.inkStripEnabled;
        m.Recalc();
        EXPECT_EQ(m.marginX, c.marginX) << c.cutDistance << " " << c.inward << " " << c.marksEnabled;
        EXPECT_EQ(m.marginY, c.marginY) << c.cutDistance << " " << c.inward << " " << c.marksEnabled;
        const CPrintMarks copy(m);
        EXPECT_EQ(copy.marginY, c.marginY);
    }
}

TEST(PrintMarks, ScaleTruncatesLengthsAndRoundsTheThicknessUp) {
    CPrintMarks m;
    m.inkStripLength = 33;
    m.inkPatchDistance = 7;
    m.Scale(0.5);
    EXPECT_EQ(m.headingHeight, 10);
    EXPECT_EQ(m.cropMarkLength, 12);
    EXPECT_EQ(m.cropMarkThickness, 2);
    EXPECT_EQ(m.cropMarkDistance, 6);
    EXPECT_EQ(m.inkStripWidth, 10);
    EXPECT_EQ(m.inkStripLength, 33);
    EXPECT_EQ(m.inkPatchDistance, 7);
    EXPECT_EQ(m.marginX, 18);
    EXPECT_EQ(m.marginY, 18);
    m.Scale(0.1);
    EXPECT_EQ(m.cropMarkThickness, 1);
}

}  // namespace
