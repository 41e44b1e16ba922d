/*
 * Checks the three-input 16-bit lookup table: its interpolation, the differences between
 * neighbouring entries, cell volumes, inversion, rewriting by another function and tracing.
 * TableOf samples a function on the grid, and Reference interpolates the same entries in floating
 * point for comparison with Trn. Tables of random entries expose indexing mistakes, while the
 * identity and a curved function have results that can be reasoned about. Differences are derived
 * from the entries, so GenDelta has to run again after the entries change.
 */
#include "platform/color/mft_16.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "platform/base/log_trace.h"
#include "platform/color/lab_xyz16.h"

namespace {

// A table whose entry at each grid point is f(the point's exact coordinates in 0..1).
template <class F>
CMft3_16 TableOf(int n, int outputs, F f) {
    // Points are written with k running fastest and the outputs of a point side by side, the order
    // Define expects. GenDelta comes after Define because it works from the stored entries.
    CMft3_16 table(n, outputs);
    std::vector<WORD> values;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            for (int k = 0; k < n; ++k) {
                const double x[3] = {i / double(n - 1), j / double(n - 1), k / double(n - 1)};
                for (int o = 0; o < outputs; ++o) values.push_back(WORD(std::lround(f(x, o) * 65535)));
            }
    EXPECT_TRUE(table.Define(values.data(), values.size()));
    table.GenDelta();
    return table;
}

double Identity(const double* x, int o) { return x[o]; }

// Smooth, monotone in each output's own axis, with some cross-talk.
double Curved(const double* x, int o) {
    // The weights add up to 1, so inputs in 0..1 give outputs in 0..1 and the rounding to WORD
    // cannot overflow.
    return 0.8 * std::pow(x[o], 1.6) + 0.1 * x[(o + 1) % 3] + 0.1 * x[(o + 2) % 3] * x[o];
}

// Trilinear interpolation of the table at exact (real) positions, the reference for Trn.
double Reference(const CMft3_16& t, const WORD* in, int o) {
    const int n = t.GetGridPoints();
    double p[3];
    int c[3];
    for (int a = 0; a < 3; ++a) {
        p[a] = in[a] / 65535.0 * (n - 1);
        // The cell index stops at n - 2 so that the upper corner exists. With n = 17, input 65535
        // gives position 16, which becomes cell 15 with a remainder of 1.
        c[a] = std::min(int(p[a]), n - 2);
        p[a] -= c[a];
    }
    double sum = 0;
    // Each bit of corner picks the lower or upper neighbour on one axis. The weight is the product
    // of the three shares, so the eight weights add up to 1.
    for (int corner = 0; corner < 8; ++corner) {
        double w = 1;
        int at[3];
        for (int a = 0; a < 3; ++a) {
            const bool up = (corner >> a) & 1;
            w *= up ? p[a] : 1 - p[a];
            at[a] = c[a] + up;
        }
        sum += w * t.GetEntry(at[0], at[1], at[2])[o];
    }
    return sum;
}

TEST(Mft3_16, ExactAtGridPointsForRoundedAndTruncatedCoordinates) {
    std::mt19937 random(7);
    for (int n : {2, 9, 17, 33}) {
        CMft3_16 table(n, 4);
        std::vector<WORD> values(table.GetEntryCount());
        // Random entries have no relation to their neighbours, so a wrong index or a stray share
        // of the next point shows.
        for (WORD& v : values) v = WORD(random());
        ASSERT_TRUE(table.Define(values.data(), values.size()));
        for (size_t p = 0; p < table.GetPointCount(); p += (n > 9 ? 7 : 1)) {
            WORD rounded[3], truncated[3], out[4];
            table.GenPoint(p, rounded);
            // Splits the point number into its three grid indices. For n = 9, point 100 is (1, 2,
            // 1), as 81 + 2 × 9 + 1 = 100.
            const int ijk[3] = {int(p / (n * n)), int(p / n % n), int(p % n)};
            // For n = 17 the second grid point lies at 4095.94, so it is 4096 rounded and 4095
            // truncated. Both must give the stored entry without any blending.
            for (int a = 0; a < 3; ++a) truncated[a] = WORD(ijk[a] * 65535 / (n - 1));
            for (const WORD* coords : {rounded, truncated}) {
                ASSERT_TRUE(table.Trn(coords, out));
                for (int o = 0; o < 4; ++o) EXPECT_EQ(out[o], values[p * 4 + o]) << "n " << n << " point " << p;
            }
        }
    }
}

// The 16-bit coordinates next to a grid point's exact position (its rounded and truncated forms).
bool NextToGridPoint(WORD c, int n) {
    // The remainder is the position inside the cell in units of 1/65535. With n = 17, 4095 leaves
    // 65520 and 4096 leaves 1, both within 16 of an end, while 4097 leaves 17 and does not count.
    const long long scaled = (long long)c * (n - 1);
    const long long below = scaled % 65535;
    return below < n - 1 || below > 65535 - (n - 1);
}

TEST(Mft3_16, InterpolatesWithinOneCountOfTrilinear) {
    std::mt19937 random(11);
    CMft3_16 table(17, 3);
    std::vector<WORD> values(table.GetEntryCount());
    for (WORD& v : values) v = WORD(random());
    table.Define(values.data(), values.size());
    // Away from the grid points' own coordinates (which give the entry exactly) even a table of noise
    // interpolates to within a count.
    for (int trial = 0, tested = 0; tested < 5000; ++trial) {
        const WORD in[3] = {WORD(random()), WORD(random()), WORD(random())};
        // Skipped inputs do not count, so 5000 inputs are really compared.
        if (NextToGridPoint(in[0], 17) || NextToGridPoint(in[1], 17) || NextToGridPoint(in[2], 17)) continue;
        ++tested;
        WORD out[3];
        table.Trn(in, out);
        for (int o = 0; o < 3; ++o) ASSERT_LE(std::fabs(out[o] - Reference(table, in, o)), 1.0) << trial;
    }
    // A linear field comes out as the field.
    const CMft3_16 identity = TableOf(9, 3, Identity);
    for (int trial = 0; trial < 2000; ++trial) {
        const WORD in[3] = {WORD(random()), WORD(random()), WORD(random())};
        WORD out[3];
        identity.Trn(in, out);
        for (int o = 0; o < 3; ++o) EXPECT_LE(std::abs(int(out[o]) - int(in[o])), 1);
    }
}

TEST(Mft3_16, DifferencesAndVolumes) {
    const CMft3_16 identity = TableOf(5, 3, Identity);
    double total = 0;
    // Five points per axis make four cells, so the indices stop at 3.
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            for (int k = 0; k < 4; ++k) {
                double volume = -1;
                EXPECT_TRUE(identity.GetVolume(i, j, k, &volume));
                total += volume;
            }
    EXPECT_NEAR(total, 1.0, 1e-6);  // the identity fills the whole output cube
    // Along the first axis the entries at points 1 and 2 are 16384 and 32768, and the second
    // output does not change in that direction.
    EXPECT_EQ(identity.GetDelta(0, 1, 2, 3, 0), 16384);
    EXPECT_EQ(identity.GetDelta(0, 1, 2, 3, 1), 0);
    EXPECT_EQ(identity.GetDelta(2, 1, 2, 4, 2), 0);  // last point of the axis
    double volume;
    EXPECT_FALSE(identity.GetVolume(4, 0, 0, &volume));  // no such cell

    // Folded: along j = 1 the first output runs backwards.
    CMft3_16 folded = TableOf(2, 3, Identity);
    // At j = 0 the first output rises from 0 to 65535 along i, and after the swap it falls at j =
    // 1. The differences must be made again, as these writes go straight into the entries.
    for (int k = 0; k < 2; ++k) std::swap(folded.GetEntry(0, 1, k)[0], folded.GetEntry(1, 1, k)[0]);
    folded.GenDelta();
    EXPECT_FALSE(folded.GetVolume(0, 0, 0, &volume));
    // Flat but not folded: every corner the same.
    CMft3_16 flat(2, 3);
    flat.GenDelta();
    EXPECT_TRUE(flat.GetVolume(0, 0, 0, &volume));
    EXPECT_EQ(volume, 0.0);
}

TEST(Mft3_16, InverseFindsTheInputOfAnOutput) {
    const CMft3_16 table = TableOf(9, 3, Curved);
    std::mt19937 random(3);
    for (int trial = 0; trial < 200; ++trial) {
        const WORD x[3] = {WORD(random()), WORD(random()), WORD(random())};
        WORD target[3], found[3], again[3];
        table.Trn(x, target);
        ASSERT_TRUE(table.Inv(target, found)) << trial;
        table.Trn(found, again);
        // Outputs are compared rather than inputs, since where the curve is flat several inputs
        // round to the same output.
        for (int o = 0; o < 3; ++o) EXPECT_LE(std::abs(int(again[o]) - int(target[o])), 2) << trial;
    }
    // A third output of 0 needs the first input to be 0, as it adds a tenth of it, but then the
    // first output cannot reach 65535.
    const WORD outside[3] = {65535, 65535, 0};  // the curved table never reaches this
    WORD found[3];
    EXPECT_FALSE(table.Inv(outside, found));
}

TEST(Mft3_16, AppendsAFunctionAndRejectsWrongSizes) {
    CMft3_16 table = TableOf(3, 3, Identity);
    // AppendFunc replaces the entries in place, so the old ones are copied first to compute the
    // expected values from them.
    std::vector<WORD> before(table.Data(), table.Data() + table.GetEntryCount());
    const CLabXYZ16 converter;
    EXPECT_TRUE(table.AppendFunc(converter));
    // The old differences no longer fit the new entries and are marked invalid until GenDelta
    // runs.
    EXPECT_FALSE(table.IsDeltaValid());
    for (size_t p = 0; p < table.GetPointCount(); ++p) {
        WORD expected[3];
        converter.Trn(&before[p * 3], expected);
        for (int o = 0; o < 3; ++o) EXPECT_EQ(table.Data()[p * 3 + o], expected[o]);
    }
    // The converter takes three values per point, but this table stores one. It also holds 27
    // entries, not the 81 that before offers.
    CMft3_16 one(3, 1);
    EXPECT_FALSE(one.AppendFunc(converter));
    EXPECT_FALSE(one.Define(before.data(), before.size()));
    // A single grid point per axis leaves no cell to interpolate in, so the table stays empty and
    // Trn reports failure.
    CMft3_16 invalid(1, 3);
    WORD in[3] = {0, 0, 0}, out[3];
    EXPECT_TRUE(invalid.IsEmpty());
    EXPECT_FALSE(invalid.Trn(in, out));
}

TEST(Mft3_16, TracesEveryGridPoint) {
    std::vector<std::string> lines;
    SetLogTraceSink([&lines](const char* line) { lines.push_back(line); });
    const CMft3_16 table = TableOf(2, 1, Identity);
    table.Trace("Gamut");
    // The sink refers to the local lines, so it has to be removed before this function ends.
    SetLogTraceSink(nullptr);
    // One line for the title and one for each of the 2 × 2 × 2 points.
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(lines[0], "Gamut\n");
    EXPECT_EQ(lines[8], "  1   1   1: 65535\n");
}

}  // namespace
