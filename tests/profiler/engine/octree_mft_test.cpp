/*
 * Tests a three-input, three-output table that can be searched backwards through an octree over
 * its grid cells. FillSmooth loads a known invertible mapping, then calls GenDelta and
 * BuildOctree, after which Invert can look up the input for a wanted output. The tests compare
 * such lookups with the forward interpolation Trn, build whole inverse tables from them, and check
 * what happens when a target cannot be reached, the progress callback says stop, or the search
 * budget runs out.
 */
#include "profiler/engine/octree_mft.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "platform/base/progress.h"

namespace {

// A smooth, monotone, invertible mapping of the unit cube into 0..scale × 65535.
void SmoothModel(const double* x, double* out, double scale) {
    // The weights add up to 1, so the corner 1, 1, 1 gives exactly scale × 65535. An output's
    // slope along its own input is at least 0.5 against 0.3 for the other two together, which
    // keeps the mapping invertible.
    for (int a = 0; a < 3; ++a)
        out[a] = scale * 65535.0 * (0.5 * x[a] + 0.2 * x[a] * x[a] + 0.15 * x[(a + 1) % 3] + 0.15 * x[(a + 2) % 3]);
}

void FillSmooth(COctreeMft& table, double scale = 1.0) {
    const int n = table.GetGridPoints();
    std::vector<WORD> values;
    // The last input runs fastest, matching the order in which Define takes the values, three
    // words per grid point.
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            for (int k = 0; k < n; ++k) {
                const double x[3] = {double(i) / (n - 1), double(j) / (n - 1), double(k) / (n - 1)};
                double out[3];
                SmoothModel(x, out, scale);
                for (double v : out) values.push_back(WORD(std::lround(v)));
            }
    // ASSERT_TRUE returns only from this helper, so after a failure here the calling test would
    // carry on with a table that has no octree.
    ASSERT_TRUE(table.Define(values.data(), values.size()));
    table.GenDelta();
    table.BuildOctree();
}

TEST(OctreeMft, GridValuesAreFoundAtTheirGridPoints) {
    COctreeMft table(9);
    FillSmooth(table);
    for (int i = 0; i < 9; i += 2)
        for (int j = 0; j < 9; j += 3)
            for (int k = 0; k < 9; k += 4) {
                // Within the rounding of the integer corner means (about two units of value).
                WORD found[3];
                ASSERT_TRUE(table.Invert(table.GetEntry(i, j, k), found)) << i << j << k;
                // The grid step is about 8192, so a tolerance of 8 still tells neighbouring points
                // apart by a wide margin.
                EXPECT_NEAR(found[0], table.GridCoordinate(i), 8);
                EXPECT_NEAR(found[1], table.GridCoordinate(j), 8);
                EXPECT_NEAR(found[2], table.GridCoordinate(k), 8);
            }
}

TEST(OctreeMft, InvertUndoesTheForwardTable) {
    COctreeMft table(9);
    FillSmooth(table);
    std::mt19937 random(26);
    std::uniform_int_distribution<int> coordinate(0, 65535);
    int worst = 0;
    for (int trial = 0; trial < 300; ++trial) {
        const WORD p[3] = {WORD(coordinate(random)), WORD(coordinate(random)), WORD(coordinate(random))};
        WORD target[3], found[3];
        // The target comes from the table's own interpolation and not from SmoothModel, so the
        // error measured is that of the inversion alone and leaves out the coarseness of the grid.
        ASSERT_TRUE(table.Trn(p, target));
        ASSERT_TRUE(table.Invert(target, found)) << p[0] << " " << p[1] << " " << p[2];
        for (int a = 0; a < 3; ++a) worst = std::max(worst, std::abs(int(found[a]) - int(p[a])));
    }
    EXPECT_LE(worst, 64);  // well below one thousandth of the range
}

TEST(OctreeMft, TargetsOutsideEveryBoxAreNotFound) {
    COctreeMft table(5);
    FillSmooth(table, 0.8);
    // At scale 0.8 no output exceeds 52428, so 65000 lies outside the whole table. The sevens in
    // out show that a failed search leaves the caller's buffer untouched.
    const WORD beyond[3] = {65000, 100, 100};
    WORD out[3] = {7, 7, 7};
    EXPECT_FALSE(table.Invert(beyond, out));
    EXPECT_EQ(out[0], 7);
    COctreeMft unbuilt(5);
    EXPECT_FALSE(unbuilt.Invert(beyond, out));
}

TEST(OctreeMft, TwoPointTableIsOneLeaf) {
    COctreeMft table(2);
    FillSmooth(table);
    ASSERT_NE(table.GetRoot(), nullptr);
    // Two points per axis make a single cell, so there is nothing to subdivide. Three points make
    // 2 × 2 × 2 cells, one for each child of the root.
    EXPECT_TRUE(table.GetRoot()->IsLeaf());
    const WORD target[3] = {30000, 30000, 30000};
    WORD found[3];
    EXPECT_TRUE(table.Inv(target, found));
    COctreeMft three(3);
    FillSmooth(three);
    EXPECT_FALSE(three.GetRoot()->IsLeaf());
    for (int octant = 0; octant < 8; ++octant) EXPECT_NE(three.GetRoot()->m_child[octant], nullptr);
}

TEST(OctreeMft, CopyWithBorderPinsTheOuterPlanes) {
    COctreeMft source(3);
    FillSmooth(source);
    COctreeMft wide(5);
    // The copy needs exactly two more points per axis than the source, here 5 for 3, and shifts
    // every inner index by one. A table of 4 is therefore refused below.
    ASSERT_TRUE(wide.CopyWithBorder(source));
    for (int o = 0; o < 3; ++o) EXPECT_EQ(wide.GetEntry(2, 2, 2)[o], source.GetEntry(1, 1, 1)[o]);
    EXPECT_EQ(wide.GetEntry(0, 2, 3)[0], 0);
    // Only the output belonging to the outer axis is pinned. The others come from the nearest
    // source point, so 0, 2, 3 reads from 0, 1, 2.
    EXPECT_EQ(wide.GetEntry(0, 2, 3)[1], source.GetEntry(0, 1, 2)[1]);
    EXPECT_EQ(wide.GetEntry(4, 4, 0)[0], 65535);
    EXPECT_EQ(wide.GetEntry(4, 4, 0)[1], 65535);
    EXPECT_EQ(wide.GetEntry(4, 4, 0)[2], 0);
    COctreeMft wrong(4);
    EXPECT_FALSE(wrong.CopyWithBorder(source));
}

int g_answersLeft = 0;
// Answers 1, meaning carry on, for as many calls as g_answersLeft allows, then 0 to stop. The
// counter has to be set before each build that uses it.
int CountDown(void*, int) { return g_answersLeft-- > 0 ? 1 : 0; }

TEST(OctreeMft, BuildInverseFillsWhatCanBeFoundAndStopsOnAbort) {
    COctreeMft forward(9);
    FillSmooth(forward, 0.9);
    COctreeMft inverse(9);
    const long misses = inverse.BuildInverse(forward);
    EXPECT_GT(misses, 0);  // targets beyond 0.9 × 65535 have no input
    int checked = 0;
    // Index 8 is left out because its target of 65535 is beyond the highest output, about 58981.
    // Index 7, at about 57343, can still be within reach.
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 8; ++j)
            for (int k = 0; k < 8; ++k) {
                const WORD target[3] = {inverse.GridCoordinate(i), inverse.GridCoordinate(j), inverse.GridCoordinate(k)};
                WORD probe[3];
                if (!forward.Invert(target, probe)) continue;
                WORD back[3];
                // The entry is checked by running it forward again, which compares output values
                // and needs no second source for the expected input.
                forward.Trn(inverse.GetEntry(i, j, k), back);
                for (int a = 0; a < 3; ++a) EXPECT_NEAR(back[a], target[a], 64);
                ++checked;
            }
    EXPECT_GT(checked, 100);
    EXPECT_EQ(inverse.GetEntry(8, 8, 8)[0], 0);  // a miss keeps the initial content

    COctreeMft stopped(9);
    CProgress progress(nullptr, CountDown);
    stopped.AttachProgress(&progress);
    g_answersLeft = 9;  // entries 0 to 8
    stopped.BuildInverse(forward);
    const WORD* filled = stopped.Data();
    const WORD* full = inverse.Data();
    for (size_t e = 0; e < 9 * 3; ++e) EXPECT_EQ(filled[e], full[e]) << e;
    // An entry that was not reached holds zeros, so the proof needs a word that the full run made
    // nonzero. The scan starts at word 27, just past the nine entries filled before the stop.
    size_t later = 9 * 3;
    while (later < inverse.GetEntryCount() && full[later] == 0) ++later;
    ASSERT_LT(later, inverse.GetEntryCount());
    EXPECT_EQ(filled[later], 0);  // never reached
}

TEST(OctreeMft, FoldedTablesEndTheSearchWithinItsBudget) {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> value(0, 65535);
    COctreeMft noise(9);
    std::vector<WORD> values(9 * 9 * 9 * 3);
    for (WORD& v : values) v = WORD(value(random));
    ASSERT_TRUE(noise.Define(values.data(), values.size()));
    noise.GenDelta();
    noise.BuildOctree();
    // Overlapping boxes make the search backtrack; without its budget this loop would not end.
    for (int trial = 0; trial < 50; ++trial) {
        const WORD target[3] = {WORD(value(random)), WORD(value(random)), WORD(value(random))};
        WORD out[3];
        // The result is ignored on purpose, since random values may or may not have an inverse;
        // what counts is that the call returns.
        noise.Invert(target, out);
    }
    // The budget is what ends it: a search that needs more visits than allowed gives up.
    COctreeMft smooth(9);
    FillSmooth(smooth);
    const WORD target[3] = {30000, 20000, 40000};
    WORD out[3];
    EXPECT_TRUE(smooth.Invert(target, out));
    // The same table and target succeeded just above, so the lower budget alone accounts for the
    // failure.
    smooth.SetSearchBudget(5);
    EXPECT_FALSE(smooth.Invert(target, out));
}

}  // namespace
