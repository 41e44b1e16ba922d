// The row resampler: ratios of each method, the golden cases of each kind (copy, halving, 4 to 3, 2 to
// 3, times 4 with doubling), enlargement held at the last source row, the horizontal and the vertical
// pass agreeing on the same numbers, and any first row.
#include "engine/row_scaler.h"

#include "tests/engine/memory_img.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// All output rows one after the other; an empty vector when a row fails.
std::vector<BYTE> Resample(MemoryImg& img, int inW, int inH, int outW, int outH, int method, int channels = 1) {
    CRowScaler scaler(&img, inW, outW, inH, outH, method);
    std::vector<BYTE> out;
    for (int y = 0; y < outH; ++y) {
        const BYTE* row = scaler.GetRow(y);
        if (row == nullptr)
            return {};
        out.insert(out.end(), row, row + std::size_t(outW) * channels);
    }
    return out;
}

std::vector<BYTE> Noise(std::size_t n, std::uint32_t seed) {
    std::vector<BYTE> v(n);
    for (BYTE& b : v) {
        seed = seed * 1664525u + 1013904223u;
        b = BYTE(seed >> 24);
    }
    return v;
}

TEST(ScaleRatio, EachMethodGetsItsFraction) {
    struct Case { std::int64_t in, out; int method; ScaleKind kind; std::uint32_t p, q; int shift; };
    const Case cases[] = {
        {10, 10, 2, ScaleKind::Copy, 1, 1, 0},
        {4, 3, 3, ScaleKind::Reduce, 3, 4, 2},
        {1000, 500, 0, ScaleKind::Reduce, 1, 2, 1},
        {2, 3, 0, ScaleKind::Nearest, 3, 2, 1},
        {2, 3, 1, ScaleKind::AreaLinear, 3, 2, 1},
        {2, 3, 7, ScaleKind::AreaLinear, 3, 2, 1},  // an unknown method is area-linear
        {2, 3, 2, ScaleKind::PointLinear, 32768, 21845, 15},
        {5, 20, 3, ScaleKind::Doubling, 4, 1, 0},
        // Doubling with an odd residual past 16 bits: e = 4097, k = 4.
        {4096, 65552, 3, ScaleKind::Doubling, 65552, 4096, 12},
        {1, 100000, 1, ScaleKind::AreaLinear, 100000, 1, 0},
    };
    for (const Case& c : cases) {
        const ScaleRatio r = MakeScaleRatio(c.in, c.out, c.method);
        EXPECT_EQ(r.kind, c.kind) << c.in << " -> " << c.out << " method " << c.method;
        EXPECT_EQ(r.p, c.p) << c.in << " -> " << c.out;
        EXPECT_EQ(r.q, c.q) << c.in << " -> " << c.out;
        EXPECT_EQ(r.shift, c.shift) << c.in << " -> " << c.out;
    }
    EXPECT_EQ(MakeScaleRatio(4096, 65552, 3).k, 4);
    EXPECT_EQ(MakeScaleRatio(4096, 65552, 3).e, 4097u);
    EXPECT_EQ(MakeScaleRatio(0, 10, 1).kind, ScaleKind::None);
    EXPECT_EQ(MakeScaleRatio(100000, 1, 1).p, 1u);  // beyond 1 / 2048: held at 1 / 1024
}

TEST(ScaleTables, ReductionFourToThreeAndHalving) {
    const ReduceTable t = MakeReduceTable(3, 4);
    EXPECT_EQ(t.first, (std::vector<std::uint32_t>{0, 1, 2}));
    EXPECT_EQ(t.count, (std::vector<std::uint32_t>{2, 2, 2}));
    EXPECT_EQ(t.w0, (std::vector<std::uint32_t>{3, 2, 1}));
    EXPECT_EQ(t.w1, (std::vector<std::uint32_t>{1, 2, 3}));
    const ReduceTable h = MakeReduceTable(1, 2);
    EXPECT_EQ(h.count[0], 2u);
    EXPECT_EQ(h.w0[0], 1u);
    EXPECT_EQ(h.w1[0], 1u);
    EXPECT_EQ(MakeReduceTable(1, 8).maxCount, 8u);
    EXPECT_EQ(MakeNearestTable(3, 2).index, (std::vector<std::uint32_t>{0, 0, 1}));
}

// Every golden case through both passes: as a row of pixels and as a column of rows.
TEST(RowScaler, GoldenCasesInBothDirections) {
    struct Case { const char* name; std::vector<BYTE> in; int out, method; std::vector<BYTE> expected; };
    std::vector<BYTE> halvingIn = Noise(1000, 7), halvingOut(500);
    for (int j = 0; j < 500; ++j)
        halvingOut[j] = BYTE((halvingIn[2 * j] + halvingIn[2 * j + 1]) >> 1);
    const std::vector<Case> cases = {
        {"copy", {3, 1, 4, 1, 5}, 5, 1, {3, 1, 4, 1, 5}},
        {"4 to 3", {40, 80, 120, 200}, 3, 1, {(3 * 40 + 80) >> 2, (2 * 80 + 2 * 120) >> 2, (120 + 3 * 200) >> 2}},
        {"halving", halvingIn, 500, 2, halvingOut},
        {"2 to 3 nearest", {10, 90}, 3, 0, {10, 10, 90}},
        {"2 to 3 area-linear", {10, 90}, 3, 1, {10, 50, 90}},
        {"2 to 3 point-linear", {10, 90}, 3, 2, {10, 63, 90}},
        // r2 = (r0 + r4) >> 1, then r1 and r3 between; the last group repeats the last source row.
        {"times 4 doubling", {0, 101, 40}, 12, 3, {0, 25, 50, 75, 101, 85, 70, 55, 40, 40, 40, 40}},
    };
    for (const Case& c : cases) {
        const int n = int(c.in.size());
        MemoryImg row(n, 1, 1, c.in);
        EXPECT_EQ(Resample(row, n, 1, c.out, 1, c.method), c.expected) << c.name << " across";
        MemoryImg column(1, n, 1, c.in);
        EXPECT_EQ(Resample(column, 1, n, 1, c.out, c.method), c.expected) << c.name << " down";
    }
}

// The horizontal pass unrolls its tables over the row, the vertical one walks them row by row: on the
// same numbers they must agree, for every method and kind, with several bytes per pixel.
TEST(RowScaler, BothPassesAgreeOnEveryMethod) {
    const int sizes[][2] = {{7, 3}, {13, 5}, {10, 10}, {5, 13}, {3, 29}, {6, 24}, {9, 40}, {100, 31}, {31, 100}};
    for (int method = 0; method <= 3; ++method) {
        for (const auto& s : sizes) {
            const int in = s[0], out = s[1];
            const std::vector<BYTE> pixels = Noise(std::size_t(in) * 3, std::uint32_t(in * 31 + out));
            MemoryImg row(in, 1, 3, pixels);
            MemoryImg column(1, in, 3, pixels);
            const std::vector<BYTE> across = Resample(row, in, 1, out, 1, method, 3);
            ASSERT_EQ(across.size(), std::size_t(out) * 3) << method << ": " << in << " -> " << out;
            EXPECT_EQ(Resample(column, 1, in, 1, out, method, 3), across) << method << ": " << in << " -> " << out;
        }
    }
}

TEST(RowScaler, EnlargementNearTheLastRowsHoldsTheLastSourceRow) {
    // Point-linear, 5 rows to 1200: the period's approximation maps the last rows to source row 5.
    std::vector<BYTE> pixels;
    for (int y = 0; y < 5; ++y)
        pixels.insert(pixels.end(), 4, BYTE(50 * y));
    for (int method = 0; method <= 3; ++method) {
        MemoryImg img(4, 5, 1, pixels);
        const std::vector<BYTE> out = Resample(img, 4, 5, 4, 1200, method);
        ASSERT_EQ(out.size(), 4u * 1200) << method;
        EXPECT_EQ(out[4 * 1199], 200) << method;
        for (int y = 1; y < 1200; ++y)
            ASSERT_GE(out[4 * y], out[4 * (y - 1)]) << method << " row " << y;  // no row from past the end
    }
}

TEST(RowScaler, AFirstRequestAtAMiddleRowGivesTheRowsOfASequentialPass) {
    const int sizes[][4] = {{40, 30, 170, 130}, {40, 30, 17, 13}, {40, 30, 40, 30}, {40, 30, 160, 120}, {30, 40, 51, 19}};
    for (int method = 0; method <= 3; ++method) {
        for (const auto& s : sizes) {
            const std::vector<BYTE> pixels = Noise(std::size_t(s[0]) * s[1] * 3, 99);
            MemoryImg img(s[0], s[1], 3, pixels);
            const std::vector<BYTE> all = Resample(img, s[0], s[1], s[2], s[3], method, 3);
            ASSERT_FALSE(all.empty());
            const std::size_t bytes = std::size_t(s[2]) * 3;
            CRowScaler scaler(&img, s[0], s[2], s[1], s[3], method);
            for (int y : {s[3] / 2 + 1, s[3] / 2 + 2, s[3] / 2 + 2, s[3] - 1, 3}) {
                const BYTE* row = scaler.GetRow(y);
                ASSERT_NE(row, nullptr);
                EXPECT_EQ(std::vector<BYTE>(row, row + bytes),
                          std::vector<BYTE>(all.begin() + std::ptrdiff_t(bytes * y), all.begin() + std::ptrdiff_t(bytes * (y + 1))))
                    << "method " << method << " " << s[0] << "x" << s[1] << " -> " << s[2] << "x" << s[3] << " row " << y;
            }
        }
    }
}

TEST(RowScaler, EachSourceRowIsResampledOnceOnASequentialPass) {
    for (int method = 0; method <= 3; ++method) {
        MemoryImg img(50, 40, 3, Noise(50 * 40 * 3, 5));
        ASSERT_FALSE(Resample(img, 50, 40, 170, 170, method, 3).empty());
        EXPECT_EQ(img.m_reads, 40) << method;
        MemoryImg reduced(50, 40, 3, Noise(50 * 40 * 3, 5));
        ASSERT_FALSE(Resample(reduced, 50, 40, 17, 13, method, 3).empty());
        EXPECT_EQ(reduced.m_reads, 40) << method;
    }
}

TEST(RowScaler, AMissingSourceRowFailsItsOutputRows) {
    for (int method = 0; method <= 3; ++method) {
        MemoryImg img(8, 8, 1, Noise(64, 3));
        img.m_failRow = 4;
        CRowScaler scaler(&img, 8, 16, 8, 16, method);
        EXPECT_NE(scaler.GetRow(0), nullptr) << method;
        EXPECT_EQ(scaler.GetRow(9), nullptr) << method;
        EXPECT_EQ(scaler.GetRow(16), nullptr) << method;
        EXPECT_EQ(scaler.GetRow(-1), nullptr) << method;
    }
}

TEST(RowScaler, TheMethodComesFromTheSettingsAndAnUnknownOneIsAreaLinear) {
    MemoryImg img(2, 2, 1, {0, 0, 0, 0});
    EXPECT_EQ(CRowScaler(&img, 2, 3, 2, 3).GetMethod(), 1);  // the setting's default
    EXPECT_EQ(CRowScaler(&img, 2, 3, 2, 3, 9).GetMethod(), 1);
    EXPECT_EQ(CRowScaler(&img, 2, 3, 2, 3, -1).GetMethod(), 1);
    EXPECT_EQ(CRowScaler(&img, 2, 3, 2, 3, 3).GetMethod(), 3);
}

}  // namespace
