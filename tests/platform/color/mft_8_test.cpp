/*
 * Checks the 8-bit lookup tables with three and four inputs and the functions made from lut8 tag
 * elements. Random entries test the grid points, and linear fields test the interpolation between
 * them. Lut8Element builds a small element in host order whose results can be worked out by hand,
 * and CreateMft8Func turns it into a function or refuses it. Converting whole rows must give the
 * same bytes as converting pixel by pixel.
 */
#include "platform/color/mft_8.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "platform/color/func_8_tab3_mft.h"
#include "platform/color/icc_profile.h"

namespace {

// Fills a table with f(the grid point's exact input positions in bytes).
template <class F>
void Fill(CMft_8& table, F f) {
    const int n = table.GetGridPoints(), inputs = table.GetInputs(), outputs = table.GetOutputs();
    std::vector<BYTE> values(table.GetEntryCount());
    for (size_t p = 0; p < table.GetPointCount(); ++p) {
        double x[4];
        size_t rest = p;
        // The last input runs fastest, so the point number is taken apart from the last axis to
        // the first, by remainder and division.
        for (int a = inputs - 1; a >= 0; --a) {
            x[a] = double(rest % size_t(n)) * 255.0 / (n - 1);
            rest /= size_t(n);
        }
        for (int o = 0; o < outputs; ++o) values[p * size_t(outputs) + size_t(o)] = BYTE(std::lround(f(x, o)));
    }
    ASSERT_TRUE(table.Define(values.data(), values.size()));
}

// The weights add up to 6 and are divided by 7, so the field stays below 219 and fits a byte.
double Linear3(const double* x, int o) { return (x[0] * (o + 1) + x[1] * 2 + x[2] * (3 - o)) / 7.0; }
// The weights add up to 5 + o, the divisor, so the field reaches exactly 255 when all inputs are
// 255.
double Linear4(const double* x, int o) { return (x[0] + x[1] * (o + 1) + x[2] + x[3] * 2) / (5.0 + o); }

TEST(Mft_8, ExactAtGridPointsAndLinearBetween) {
    std::mt19937 random(5);
    CMft3_8 table3(18, 2);  // grid points fall on whole bytes: 255 = 17 × 15
    CMft4_8 table4(16, 3);  // 255 = 15 × 17
    for (CMft_8* table : {static_cast<CMft_8*>(&table3), static_cast<CMft_8*>(&table4)}) {
        std::vector<BYTE> values(table->GetEntryCount());
        for (BYTE& v : values) v = BYTE(random());
        ASSERT_TRUE(table->Define(values.data(), values.size()));
        const int outputs = table->GetOutputs();
        for (size_t p = 0; p < table->GetPointCount(); p += 13) {
            // Sized for the larger table: four inputs and three outputs.
            BYTE in[4], out[3];
            table->GenGridPoint(p, in);
            ASSERT_TRUE(table->Trn(in, out));
            for (int o = 0; o < outputs; ++o) EXPECT_EQ(out[o], values[p * size_t(outputs) + size_t(o)]);
        }
    }
    // Linear fields come out as the field, also for grids whose points fall between bytes.
    CMft3_8 linear3(33, 3);
    CMft4_8 linear4(7, 3);
    Fill(linear3, Linear3);
    Fill(linear4, Linear4);
    for (int trial = 0; trial < 3000; ++trial) {
        const BYTE in[4] = {BYTE(random()), BYTE(random()), BYTE(random()), BYTE(random())};
        const double x[4] = {double(in[0]), double(in[1]), double(in[2]), double(in[3])};
        BYTE out3[3], out4[3];
        linear3.Trn(in, out3);
        linear4.Trn(in, out4);
        for (int o = 0; o < 3; ++o) {
            // Entries and result are both rounded to bytes, half a count each at most, which
            // together gives the allowance of 1.
            EXPECT_LE(std::fabs(out3[o] - Linear3(x, o)), 1.0) << trial;
            EXPECT_LE(std::fabs(out4[o] - Linear4(x, o)), 1.0) << trial;
        }
    }
    // The row form is the pixel form.
    std::vector<BYTE> row(4 * 100), byRow(3 * 100);
    for (BYTE& b : row) b = BYTE(random());
    linear4.TrnRow(row.data(), byRow.data(), 100);
    for (int i = 0; i < 100; ++i) {
        BYTE out[3];
        linear4.Trn(&row[size_t(i) * 4], out);
        EXPECT_EQ(std::memcmp(out, &byRow[size_t(i) * 3], 3), 0);
    }
}

TEST(Mft_8, GridPointsAndSizes) {
    CMft4_8 table(7, 3);
    // 7 × 7 × 7 × 7 = 2401 points with three outputs each.
    EXPECT_EQ(table.GetEntryCount(), 7203u);
    BYTE in[4];
    table.GenGridPoint(1, in);
    EXPECT_EQ(in[3], 43);  // 255 / 6 rounded
    table.GenGridPoint(7 * 7 * 7 * 7 - 1, in);
    for (BYTE b : in) EXPECT_EQ(b, 255);
    EXPECT_FALSE(table.Define(nullptr, 7203));
    // One entry short; Define wants exactly the number of entries the table has.
    std::vector<BYTE> shorter(7202);
    EXPECT_FALSE(table.Define(shorter.data(), shorter.size()));
    CMft3_8 tooBig(256, 1);
    EXPECT_TRUE(tooBig.IsEmpty());
    EXPECT_EQ(CMft_8::GridBytes(3, 17, 16), 0u);
}

// A lut8 element in host order: identity input tables, the grid, falling output tables.
std::vector<BYTE> Lut8Element(int inputs, int outputs, int grid) {
    size_t points = 1;
    for (int i = 0; i < inputs; ++i) points *= size_t(grid);
    std::vector<BYTE> e(48 + 256 * size_t(inputs) + points * size_t(outputs) + 256 * size_t(outputs), 0);
    const DWORD type = IccSignature("mft1");
    std::memcpy(e.data(), &type, 4);
    e[8] = BYTE(inputs);
    e[9] = BYTE(outputs);
    e[10] = BYTE(grid);
    for (int d = 0; d < 3; ++d) {
        const LONG one = 0x10000;
        // Writes 1.0 in 16.16 on the diagonal of the 3 × 3 matrix, at offsets 12, 28 and 44; the
        // rest stays zero, which makes the identity.
        std::memcpy(&e[12 + 4 * (d * 3 + d)], &one, 4);
    }
    BYTE* tables = &e[48];
    for (int c = 0; c < inputs; ++c)
        for (int i = 0; i < 256; ++i) tables[c * 256 + i] = BYTE(i);
    BYTE* values = tables + 256 * inputs;
    // Multiples of 7, wrapped to a byte, give neighbouring entries different values, so a shifted
    // index is noticed.
    for (size_t v = 0; v < points * size_t(outputs); ++v) values[v] = BYTE(v * 7);
    BYTE* out = values + points * size_t(outputs);
    for (int c = 0; c < outputs; ++c)
        for (int i = 0; i < 256; ++i) out[c * 256 + i] = BYTE(255 - i);
    return e;
}

TEST(CreateMft8Func, MakesTheFunctionOfALut8Tag) {
    std::vector<BYTE> element = Lut8Element(3, 4, 2);
    std::unique_ptr<CFunc_8> function = CreateMft8Func(element.data(), element.size());
    // The cast shows which kind of function was made and gives access to its grid and tables;
    // function keeps the ownership.
    auto* table = dynamic_cast<CFunc_8Tab3Mft*>(function.get());
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->GetOutputs(), 4);
    // With a grid of 2, byte 255 is index 1, so the corner (1, 0, 1) is point 4 + 0 + 1 = 5.
    const BYTE corner[3] = {255, 0, 255};  // grid point 5
    BYTE out[4];
    EXPECT_TRUE(table->Trn(corner, out));
    // Grid value 20 is 20 × 7 = 140, and the falling output table turns it into 115, so the first
    // output is 115.
    for (int o = 0; o < 4; ++o) EXPECT_EQ(out[o], 255 - BYTE((5 * 4 + o) * 7));

    const CFunc_16Tab3Mft wide(*table);
    EXPECT_EQ(wide.GetGridPoints(), 2);
    EXPECT_EQ(wide.GetOutputs(), 4);
    // Point 5 and output 2 select grid value 22, which is 154. The output table makes it 101, and
    // 101 × 257 = 25957 is its 16-bit form, so the output tables are already worked into the wide
    // grid.
    EXPECT_EQ(wide.GetEntry(1, 0, 1)[2], (255 - BYTE(22 * 7)) * 257);
    // The input tables stay separate, 256 entries each, so 256 + 9 is entry 9 of the second one.
    EXPECT_EQ(wide.GetInputTables()[256 + 9], 9);

    // Refused: too short for its own tables, other input counts, other types.
    EXPECT_EQ(CreateMft8Func(element.data(), element.size() - 1), nullptr);
    std::vector<BYTE> four = Lut8Element(4, 3, 2);
    EXPECT_EQ(CreateMft8Func(four.data(), four.size()), nullptr);
    std::vector<BYTE> other = element;
    // Flipping one bit changes the type signature and leaves everything else valid.
    other[0] ^= 1;
    EXPECT_EQ(CreateMft8Func(other.data(), other.size()), nullptr);
    std::vector<BYTE> noGrid = element;
    // Byte 10 is the grid size, and a single point per axis gives nothing to interpolate between.
    noGrid[10] = 1;
    EXPECT_EQ(CreateMft8Func(noGrid.data(), noGrid.size()), nullptr);
    // Forty bytes end inside the matrix, before any table begins.
    EXPECT_EQ(CreateMft8Func(element.data(), 40), nullptr);
}

TEST(Func8Tab3Mft, RowsMatchPixels) {
    // With nine grid points per axis most random bytes fall between points, so the rows go through
    // real interpolation.
    std::vector<BYTE> element = Lut8Element(3, 3, 9);
    std::unique_ptr<CFunc_8> function = CreateMft8Func(element.data(), element.size());
    ASSERT_NE(function, nullptr);
    std::mt19937 random(9);
    std::vector<BYTE> row(3 * 64), out(3 * 64);
    for (BYTE& b : row) b = BYTE(random());
    function->TrnRow(row.data(), out.data(), 64);
    for (int i = 0; i < 64; ++i) {
        BYTE pixel[3];
        function->Trn(&row[size_t(i) * 3], pixel);
        EXPECT_EQ(std::memcmp(pixel, &out[size_t(i) * 3], 3), 0);
    }
}

}  // namespace
