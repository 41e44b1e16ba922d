/*
 * Checks the 3 × 3 matrix: its inverse, its products, the refusal of nearly singular input and the
 * text dump, which is caught through a sink on the trace log.
 */
#include "platform/base/matrix3.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/base/log_trace.h"

namespace {

TEST(Matrix3, InverseAndProducts) {
    CMatrix3 m;
    const double values[3][3] = {{2, 1, 0}, {0.5, 3, 1}, {1, 0, 4}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) m(r, c) = values[r][c];
    CMatrix3 inverse;
    ASSERT_TRUE(m.Invert(&inverse));
    const CMatrix3 product = m * inverse;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(product(r, c), r == c ? 1.0 : 0.0, 1e-12);
    const double in[3] = {1, 2, 3};
    double out[3];
    // Apply takes in as a column, so out[1] is row 1 times in: 0.5 × 1 + 3 × 2 + 1 × 3 = 9.5.
    m.Apply(in, out);
    EXPECT_DOUBLE_EQ(out[1], 0.5 + 6 + 3);
    m.CombineRows(in, out);  // row 0 + 2 × row 1 + 3 × row 2
    EXPECT_DOUBLE_EQ(out[0], 2 + 1 + 3);
    EXPECT_DOUBLE_EQ(out[2], 0 + 2 + 12);
    EXPECT_DOUBLE_EQ(m.Transposed()(0, 1), 0.5);
}

TEST(Matrix3, NearlySingularIsRefusedWhateverTheScale) {
    // A fixed limit on the determinant would fail here: the diagonal of 1e-6 has determinant 1e-18
    // and must still invert, while the dependent rows must be refused at 1e6 too.
    for (double scale : {1e-6, 1.0, 1e6}) {
        CMatrix3 m = CMatrix3::Identity();
        for (int c = 0; c < 3; ++c) {
            m(0, c) *= scale;
            m(1, c) = m(0, c) * (1 + 1e-14);  // rows that are equal but for rounding
            m(2, c) = scale * (c + 1);
        }
        CMatrix3 inverse = CMatrix3::Identity();
        EXPECT_FALSE(m.Invert(&inverse)) << scale;
        EXPECT_EQ(inverse(0, 0), 1.0);  // untouched
        CMatrix3 small = CMatrix3::Identity();
        for (int i = 0; i < 3; ++i) small(i, i) = scale;
        EXPECT_TRUE(small.Invert(&inverse)) << scale;
    }
    EXPECT_FALSE(CMatrix3().Invert(nullptr));
}

TEST(Matrix3, DumpGoesToTheTrace) {
    std::string text;
    SetLogTraceSink([&text](const char* line) { text += line; });
    CMatrix3::Identity().Dump("X-Matrix");
    MfxLogTrace("Gammas %f\n", 2.2);
    // The sink holds a reference to text, so it is taken out while text still exists.
    SetLogTraceSink(nullptr);
    MfxLogTrace("lost\n");
    EXPECT_EQ(text.rfind("X-Matrix\n", 0), 0u);
    EXPECT_NE(text.find("1.000000"), std::string::npos);
    EXPECT_NE(text.find("Gammas 2.200000\n"), std::string::npos);
    EXPECT_EQ(text.find("lost"), std::string::npos);
}

}  // namespace
