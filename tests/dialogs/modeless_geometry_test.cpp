// The modeless bases' arithmetic as tables: placement beside a reference window, the aspect fit, the
// first size of a tool window and the sizing clamp, on a 1280 x 1024 screen at 96 pixels per inch.
#include "dialogs/modeless_geometry.h"

#include <gtest/gtest.h>

#include "tests/support/geometry_print.h"

namespace {

CPlaceMetrics Screen() {
    CPlaceMetrics m;
    m.screen = CSize(1280, 1024);
    m.dialogFrame = CSize(3, 3);
    m.sizingFrame = CSize(4, 4);
    m.captionHeight = 23;
    m.pixelsPerInch = CSize(96, 96);
    m.minTrack = CSize(112, 27);
    m.maxTrack = CSize(1292, 1036);
    return m;
}

const CSize kPoster(4000, 1000);

TEST(ModelessGeometry, PlaceBeside) {
    struct Case {
        CRect dialog, reference, want, wantSheet;
    } cases[] = {
        // Room below: right-aligned under the reference.
        {{0, 0, 200, 150}, {100, 100, 600, 400}, {400, 403, 600, 553}, {400, 403, 600, 553}},
        // A narrow reference near the left edge: the dialog keeps the frame width from the edge.
        {{0, 0, 200, 150}, {0, 0, 150, 400}, {4, 403, 204, 553}, {-50, 403, 150, 553}},
        // No room below: to the right, bottom-aligned.
        {{0, 0, 200, 150}, {100, 100, 600, 900}, {603, 750, 803, 900}, {603, 750, 803, 900}},
        // To the right but held inside the screen.
        {{0, 0, 200, 150}, {100, 0, 1200, 1000}, {1077, 850, 1277, 1000}, {1077, 850, 1277, 1000}},
        // Bottom-aligned would leave the top of the screen: aligned with the reference's top instead.
        {{0, 0, 200, 900}, {100, 50, 600, 200}, {603, 50, 803, 950}, {603, -700, 803, 200}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PlaceBesideRect(c.dialog, c.reference, Screen(), false), c.want);
        EXPECT_EQ(PlaceBesideRect(c.dialog, c.reference, Screen(), true), c.wantSheet);
    }
}

TEST(ModelessGeometry, FitAspect) {
    struct Case {
        int w, h;
        CSize image, want;
    } cases[] = {
        {853, 214, kPoster, {852, 213}},
        {100, 100, kPoster, {100, 25}},
        {100, 10, kPoster, {40, 10}},
        {10, 10, {3, 7}, {5, 10}},   // width rounded up
        {10, 10, {7, 3}, {10, 4}},   // height truncated, width rounded up from it
        {0, 50, kPoster, {0, 50}},
        {-5, 50, kPoster, {-5, 50}},
        {80, 60, {0, 0}, {80, 60}},
    };
    for (const Case& c : cases) EXPECT_EQ(FitAspect(c.w, c.h, c.image), c.want) << c.w << "x" << c.h;
}

TEST(ModelessGeometry, InitialToolRect) {
    struct Case {
        CSize image;
        double area;
        CRect owner, want;
    } cases[] = {
        // Factor 0.2147: wanted 858 x 214, held to 853 x 214 by two thirds of the screen, fitted 852 x 213.
        {kPoster, 20, {300, 100, 1200, 800}, {8, 169, 860, 382}},
        {kPoster, 20, {1000, 50, 1270, 600}, {156, 119, 1008, 332}},
        // Kept above the bottom of the screen, and below its top.
        {kPoster, 20, {300, 900, 1200, 1000}, {8, 803, 860, 1016}},
        {kPoster, 20, {300, -100, 1200, 500}, {8, 8, 860, 221}},
        // One square inch of a square image.
        {{100, 100}, 1, {600, 100, 1200, 800}, {512, 169, 608, 265}},
    };
    for (const Case& c : cases) EXPECT_EQ(InitialToolRect(c.image, c.owner, c.area, Screen()), c.want);
}

TEST(ModelessGeometry, DisplayWidth) {
    EXPECT_EQ(DisplayWidth(213, kPoster), 852);
    EXPECT_EQ(DisplayWidth(10, {3, 7}), 5);
    EXPECT_EQ(DisplayWidth(0, kPoster), 0);
    EXPECT_EQ(DisplayWidth(-3, kPoster), 0);
    EXPECT_EQ(DisplayWidth(100, {0, 0}), 0);
}

TEST(ModelessGeometry, SizingKeepsTheAspectAndMovesTheDraggedEdge) {
    const CSize frame(8, 31);
    struct Case {
        int edge;
        CRect proposed, want;
    } cases[] = {
        // The right edge dragged wider at the same height: the left edge stays, the width is fitted.
        {WMSZ_RIGHT, {100, 100, 1008, 344}, {100, 100, 960, 344}},
        // The left edge dragged narrower: the right edge stays, the height follows from the top.
        {WMSZ_LEFT, {700, 100, 1360, 344}, {700, 150, 1360, 344}},
        {WMSZ_BOTTOMRIGHT, {700, 100, 1360, 344}, {700, 100, 1360, 294}},
        {WMSZ_TOPLEFT, {700, 100, 1360, 344}, {700, 150, 1360, 344}},
        // Held at the smallest size, in aspect.
        {WMSZ_BOTTOMRIGHT, {10, 20, 28, 56}, {10, 20, 122, 77}},
        // Held at the largest.
        {WMSZ_BOTTOMRIGHT, {0, 0, 3008, 931}, {0, 0, 1292, 352}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SizingToolRect(c.edge, c.proposed, frame, kPoster, Screen()), c.want) << "edge " << c.edge;
}

}  // namespace
