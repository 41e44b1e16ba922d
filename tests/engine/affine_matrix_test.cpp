/*
 * Checks the 2 by 3 affine matrix by mapping points and comparing the results, and in two tests by
 * reading its fields. The order of operations is the main point: Translate, Scale and Rotate act
 * after what the matrix already does, while Multiply puts its argument before it.
 */
#include "engine/affine_matrix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>

namespace {

std::pair<double, double> Map(const CAffineMatrix& m, double x, double y) {
    return {m.a * x + m.b * y + m.tx, m.c * x + m.d * y + m.ty};
}

void ExpectMaps(const CAffineMatrix& m, double x, double y, double ex, double ey) {
    const auto [mx, my] = Map(m, x, y);
    EXPECT_NEAR(mx, ex, 1e-12) << "(" << x << ", " << y << ")";
    EXPECT_NEAR(my, ey, 1e-12) << "(" << x << ", " << y << ")";
}

TEST(AffineMatrix, RotateNinetyTurnsClockwiseOnAYDownSurface) {
    CAffineMatrix m;
    m.Rotate(90);
    ExpectMaps(m, 1, 0, 0, 1);
    ExpectMaps(m, 0, 1, -1, 0);
}

TEST(AffineMatrix, RotateZeroKeepsTheMatrix) {
    CAffineMatrix m(1, 2, 3, 4, 5, 6);
    m.Rotate(0);
    EXPECT_EQ(m.a, 1);
    EXPECT_EQ(m.b, 2);
    EXPECT_EQ(m.c, 3);
    EXPECT_EQ(m.d, 4);
    EXPECT_EQ(m.tx, 5);
    EXPECT_EQ(m.ty, 6);
}

// The origin moves to 10 and is then scaled to 20; with the opposite order it would end at 10.
// Likewise (5, 0) is turned to (0, 5).
TEST(AffineMatrix, ScaleAndRotateActAfterTheExistingTransform) {
    CAffineMatrix m;
    m.Translate(10, 0);
    m.Scale(2, 3);
    ExpectMaps(m, 0, 0, 20, 0);
    ExpectMaps(m, 1, 1, 22, 3);

    CAffineMatrix turned;
    turned.Translate(5, 0);
    turned.Rotate(90);
    ExpectMaps(turned, 0, 0, 0, 5);
}

// Multiply applies the argument first: mapping through the product equals mapping twice.
TEST(AffineMatrix, MultiplyAppliesTheArgumentFirst) {
    const CAffineMatrix first(1.5, -0.5, 0.25, 2, 7, -3);
    const CAffineMatrix second(0, 0.5, 0.5, 0, -1, 4);
    CAffineMatrix product = second;
    // product starts as second, the step that comes last, and receives first as the argument.
    product.Multiply(first);
    const double points[][2] = {{0, 0}, {1, 0}, {0, 1}, {-3.5, 12.25}};
    for (const auto& p : points) {
        const auto [x1, y1] = Map(first, p[0], p[1]);
        const auto [x2, y2] = Map(second, x1, y1);
        ExpectMaps(product, p[0], p[1], x2, y2);
    }
}

TEST(AffineMatrix, CopiesAndRuntimeClass) {
    CAffineMatrix m(1, 2, 3, 4, 5, 6);
    CAffineMatrix copy(m);
    // Self-assignment has to leave the fields intact, which the check of m.tx below confirms.
    m = m;
    copy.Translate(1, 1);
    EXPECT_EQ(m.tx, 5);
    EXPECT_EQ(copy.tx, 6);
    EXPECT_TRUE(m.IsKindOf(RUNTIME_CLASS(CObject)));
    EXPECT_STREQ(m.GetRuntimeClass()->m_lpszClassName, "CAffineMatrix");
}

}  // namespace
