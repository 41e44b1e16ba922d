// The stored placement of the main window: reading, writing and keeping it on the screen.
#include "app/window_placement.h"

#include <gtest/gtest.h>

// The fifth number is a flag that counts as set for 7 as well as for 1, and a text with four
// numbers reads as not maximised.
TEST(WindowPlacement, ReadsRectangleAndFlag) {
    struct Case {
        const char* text;
        int count;
        CRect rect;
        bool maximised;
    } cases[] = {
        {"10 20 810 620 1", 5, CRect(10, 20, 810, 620), true},
        {"10 20 810 620 0", 5, CRect(10, 20, 810, 620), false},
        {"10 20 810 620", 4, CRect(10, 20, 810, 620), false},
        {"10 20 810", 3, CRect(), false},
        {"-5 -6 300 200 7", 5, CRect(-5, -6, 300, 200), true},
        {"", 0, CRect(), false},
        {"junk", 0, CRect(), false},
    };
    for (const Case& c : cases) {
        CWindowPlacementText read = ParseWindowPlacement(c.text);
        EXPECT_EQ(read.count, c.count) << c.text;
        // Three numbers make no rectangle, so the rect is left unchecked below a count of four;
        // callers have to look at the count first.
        if (c.count >= 4) {
            EXPECT_EQ(read.rect, c.rect) << c.text;
        }
        EXPECT_EQ(read.maximised, c.maximised) << c.text;
    }
    EXPECT_EQ(ParseWindowPlacement(nullptr).count, 0);
}

TEST(WindowPlacement, WritesWhatItReads) {
    EXPECT_EQ(FormatWindowPlacement(CRect(10, 20, 810, 620), true), "10 20 810 620 1");
    EXPECT_EQ(FormatWindowPlacement(CRect(-8, 0, 100, 50), false), "-8 0 100 50 0");
    // Text written by the formatter has to survive the parser with rectangle and flag intact.
    CWindowPlacementText back = ParseWindowPlacement(FormatWindowPlacement(CRect(1, 2, 3, 4), true).c_str());
    EXPECT_EQ(back.rect, CRect(1, 2, 3, 4));
    EXPECT_TRUE(back.maximised);
}

// A rectangle that fits is moved and keeps its size: 3000..3800 is 800 wide, so it ends at 1280
// and starts at 480. A larger one is cut to the screen.
TEST(WindowPlacement, ClampsToTheScreen) {
    const CRect screen(0, 0, 1280, 984);
    struct Case {
        CRect stored, expected;
    } cases[] = {
        {CRect(10, 20, 810, 620), CRect(10, 20, 810, 620)},
        {CRect(3000, 2000, 3800, 2600), CRect(480, 384, 1280, 984)},
        {CRect(-900, -50, -100, 550), CRect(0, 0, 800, 600)},
        {CRect(0, 0, 4000, 3000), CRect(0, 0, 1280, 984)},
        // An empty or turned rectangle keeps at least one pixel.
        {CRect(100, 100, 50, 50), CRect(100, 100, 101, 101)},
    };
    for (const Case& c : cases) EXPECT_EQ(ClampToScreen(c.stored, screen), c.expected);
    // An empty screen gives nothing to clamp to, so the stored rectangle comes back unchanged.
    EXPECT_EQ(ClampToScreen(CRect(5, 5, 9, 9), CRect()), CRect(5, 5, 9, 9));
}
