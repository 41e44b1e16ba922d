/*
 * Checks the tone curve class CWSplinParms: its points keep rising x values, and a byte table is
 * built from the curve through them. The tests insert, move, remove, scale and serialise points,
 * then look at the points themselves, at the 256-entry table or at a single evaluated value. A
 * default curve has two points, which several tests count on.
 */
#include "platform/base/w_splin_parms.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "platform/base/archive.h"
#include "platform/base/file.h"

namespace {

std::vector<BYTE> Table(const CWSplinParms& spline) {
    std::vector<BYTE> table(256);
    spline.BuildByteTable(table.data());
    return table;
}

TEST(WSplinParms, RisingPointsGiveARisingTableThroughThePoints) {
    std::mt19937 random(42);
    for (int trial = 0; trial < 200; ++trial) {
        CWSplinParms spline;
        std::uniform_int_distribution<int> coordinate(0, 255);
        std::vector<std::pair<int, int>> points;
        // Up to five points join the two of the default curve; a repeated x does not add one. The
        // heights are placeholders here, since the sorted order is not known until all are in.
        for (int p = 0; p < 5; ++p) {
            const int x = coordinate(random);
            spline.InsertPoint(x, 0);
        }
        // Rising y over the sorted x.
        for (int i = 0; i < spline.GetCount(); ++i) {
            int x, y;
            spline.GetPoint(i, &x, &y);
            // Spreads the heights evenly from 0 to 255: with seven points, index 3 gets 255 * 3 /
            // 6 = 127. The divisor is at least 1 because the default points are there.
            points.push_back({x, 255 * i / (spline.GetCount() - 1)});
        }
        // Inserting at an x that is already taken replaces the height, so this pass sets the final
        // values without adding points.
        for (auto [x, y] : points) spline.InsertPoint(x, y);
        const std::vector<BYTE> table = Table(spline);
        // A plain cubic spline can overshoot between points. The table may not fall anywhere, and
        // it must hit the points exactly.
        for (int v = 1; v < 256; ++v) ASSERT_GE(table[v], table[v - 1]) << trial << " at " << v;
        for (auto [x, y] : points) ASSERT_EQ(table[x], y) << trial;
    }
}

TEST(WSplinParms, FlatBeyondTheEndsAndOnePointIsConstant) {
    CWSplinParms spline(40, 10, 200, 250);
    const std::vector<BYTE> table = Table(spline);
    EXPECT_EQ(table[0], 10);
    EXPECT_EQ(table[255], 250);
    // Both ends share one x, so they collapse into a single point.
    CWSplinParms one(100, 77, 100, 77);
    EXPECT_EQ(one.GetCount(), 1);
    EXPECT_EQ(Table(one)[3], 77);
    EXPECT_EQ(one.InsertPoint(-20, 400), 0);  // clamped to (0, 255)
}

TEST(WSplinParms, SerialisesAndRefusesDamagedCurves) {
    CWSplinParms spline;
    spline.InsertPoint(128, 60);
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        spline.Serialize(ar);
        ar.Close();
    }
    const std::vector<uint8_t> good = file.Data();
    // The stored form is a 4-byte count followed by 8 bytes for each point, x first. The x of the
    // second point is therefore at 4 + 8 = 12, where two of the damage cases write.
    ASSERT_EQ(good.size(), 4u + 3 * 8);
    auto load = [](const std::vector<uint8_t>& bytes, CWSplinParms& into) {
        CMemFile in(bytes.data(), bytes.size());
        try {
            CArchive ar(&in, CArchive::load);
            into.Serialize(ar);
            return true;
        } catch (const CException&) {
            return false;
        }
    };
    // Starts from a flat curve at 5, so reading 60 afterwards proves that loading replaced the
    // points.
    CWSplinParms loaded(0, 5, 255, 5);
    ASSERT_TRUE(load(good, loaded));
    EXPECT_EQ(Table(loaded)[128], 60);
    struct {
        size_t at;
        int32_t value;
    } damage[] = {{0, 0}, {0, 1000}, {4 + 8, 300}, {4 + 8, 0}};  // no points, too many, x beyond, x not rising
    for (const auto& d : damage) {
        std::vector<uint8_t> bytes = good;
        std::memcpy(&bytes[d.at], &d.value, 4);
        CWSplinParms kept;
        EXPECT_FALSE(load(bytes, kept)) << d.at << " " << d.value;
        // A refused load leaves the curve as it was, here with the two default points.
        EXPECT_EQ(kept.GetCount(), 2);
    }
}

TEST(WSplinParms, ScaleThereAndBackRestoresEveryPointOnAWiderRange) {
    CWSplinParms curve(0, 0, 255, 255);
    for (int x : {1, 2, 37, 128, 254}) curve.InsertPoint(x, 255 - x);
    for (int width : {256, 300, 511}) {
        CWSplinParms screen = curve;
        // The arguments are the old maximum x and y, then the new ones. An x survives the trip
        // because the new range is no narrower: 37 becomes 43 of 299 and returns as 37. Heights go
        // through 199 steps, so 253 becomes 197 and returns as 252.
        screen.Scale(255, 255, width - 1, 199);
        EXPECT_EQ(screen.GetMaxX(), width - 1);
        int x, y;
        screen.GetPoint(screen.GetCount() - 1, &x, &y);
        EXPECT_EQ(x, width - 1);
        screen.Scale(width - 1, 199, 255, 255);
        // The heights went through a narrower range: the ends stay, inner points move by rounding at most.
        ASSERT_EQ(screen.GetCount(), curve.GetCount()) << width;
        for (int i = 0; i < curve.GetCount(); ++i) {
            int cx, cy, sx, sy;
            curve.GetPoint(i, &cx, &cy);
            screen.GetPoint(i, &sx, &sy);
            EXPECT_EQ(sx, cx) << width;
            EXPECT_LE(std::abs(sy - cy), 1) << width;
        }
    }
    // A narrower range merges points that meet and keeps the ends.
    CWSplinParms narrow = curve;
    narrow.Scale(255, 255, 99, 99);
    EXPECT_LT(narrow.GetCount(), curve.GetCount());
    int x, y;
    narrow.GetPoint(0, &x, &y);
    EXPECT_EQ(x, 0);
    // x = 1 scales to 0.39 and meets the first point at 0. The later point's height wins: 254
    // scales to 98.6, rounded to 99.
    EXPECT_EQ(y, 99);
}

TEST(WSplinParms, PointsMoveOnlyBetweenTheirNeighboursAndTheLastStays) {
    CWSplinParms curve(0, 0, 255, 255);
    curve.InsertPoint(100, 100);
    // x is held one below the next point at 255, which gives 254, and y is clamped to 0.
    curve.SetPoint(1, 300, -5);
    int x, y;
    curve.GetPoint(1, &x, &y);
    EXPECT_EQ(x, 254);
    EXPECT_EQ(y, 0);
    curve.RemovePoint(0);
    curve.RemovePoint(0);
    // The third removal has no effect, since a curve keeps at least one point. What remains is
    // (255, 255), so the curve is constant.
    curve.RemovePoint(0);
    EXPECT_EQ(curve.GetCount(), 1);
    EXPECT_DOUBLE_EQ(curve.Evaluate(17.5), 255.0);
}

}  // namespace
