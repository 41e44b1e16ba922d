#include "output/cut_path_matrix.h"

#include <gtest/gtest.h>

namespace {

struct P {
    double x, y;
};
P Apply(const CAffineMatrix& m, P p) { return {m.a * p.x + m.b * p.y + m.tx, m.c * p.x + m.d * p.y + m.ty}; }

TEST(CutPathMatrix, TopLeftOfTheBoxIsTheOriginAndTheAxesAreExchanged) {
    const CAffineMatrix m = ImagePathMatrix({10, 20, 110, 220}, 1.0, 0, CSize(100, 200), 1, 1, CPoint(0, 0), 72);
    const P a = Apply(m, {10, 220}), b = Apply(m, {110, 20});
    EXPECT_NEAR(a.x, 0, 1e-9);
    EXPECT_NEAR(a.y, 0, 1e-9);
    EXPECT_NEAR(b.x, 200, 1e-9) << "x runs down the sheet";
    EXPECT_NEAR(b.y, 100, 1e-9);
}

TEST(CutPathMatrix, RotationsKeepTheImageOnItsRectangle) {
    // A 100 x 200 source at one pixel per point: source (0, 0) is file (0, 200), source (100, 200) is
    // file (100, 0). Expected sheet pixels; the cutter point exchanges them.
    struct Case {
        int rotation;
        P topLeft, bottomRight;
    };
    const Case cases[] = {{0, {0, 0}, {100, 200}},
                          {90, {200, 0}, {0, 100}},
                          {180, {100, 200}, {0, 0}},
                          {270, {0, 100}, {200, 0}}};
    for (const Case& c : cases) {
        const CAffineMatrix m = ImagePathMatrix({0, 0, 100, 200}, 1.0, c.rotation, CSize(100, 200), 1, 1, CPoint(0, 0), 72);
        const P a = Apply(m, {0, 200}), b = Apply(m, {100, 0});
        EXPECT_NEAR(a.y, c.topLeft.x, 1e-9) << c.rotation;
        EXPECT_NEAR(a.x, c.topLeft.y, 1e-9) << c.rotation;
        EXPECT_NEAR(b.y, c.bottomRight.x, 1e-9) << c.rotation;
        EXPECT_NEAR(b.x, c.bottomRight.y, 1e-9) << c.rotation;
    }
}

TEST(CutPathMatrix, ScaleResolutionAndPlacement) {
    // 2 source pixels per point, output twice the source, placed at (30, 60) on a 144 dpi sheet: file
    // point (5, 0) of a box (0, 0, 10, 10) is source (10, 20), sheet (50, 100), cutter points (50, 25).
    const CAffineMatrix m = ImagePathMatrix({0, 0, 10, 10}, 2.0, 0, CSize(20, 20), 2, 2, CPoint(30, 60), 144);
    const P p = Apply(m, {5, 0});
    EXPECT_NEAR(p.x, 50, 1e-9);
    EXPECT_NEAR(p.y, 25, 1e-9);
}

}  // namespace
