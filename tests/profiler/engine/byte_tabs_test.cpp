/*
 * Checks the byte lookup tables, the spline curves that fill them, the byte histogram with its
 * percentage limits, and the small user parameter record. Curve points take effect in the tables
 * only through BuildTables, so the tests insert points first, build, and then read. Stored forms
 * go through StoreBytes and LoadBytes, which also fail a load that leaves bytes unread.
 */
#include "profiler/engine/byte_tabs.h"

#include <gtest/gtest.h>

#include "profiler/engine/byte_histogramm.h"
#include "profiler/engine/prof_user_parms.h"
#include "tests/profiler/engine/engine_fixture.h"

namespace {

TEST(ByteTabs, IdentityTablesAndCurvesWithoutPoints) {
    CByteTabs tabs(3);
    CSplinByteTabs splines(3);
    splines.BuildTables();
    for (int c = 0; c < 3; ++c)
        for (int v = 0; v < 256; ++v) {
            ASSERT_EQ(tabs.GetTable(c)[v], v);
            ASSERT_EQ(splines.GetTable(c)[v], v);
        }
    EXPECT_EQ(CLabSplinByteTabs().GetChannels(), 3);
}

TEST(ByteTabs, InsertedPointsWrapAndTablesStayMonotone) {
    CSplinByteTabs tabs(2);
    // The x value wraps to a byte: 300 − 256 = 44. A new curve already has its two end points, so
    // the inserted one gets index 1 between them.
    EXPECT_EQ(tabs.InsertPoint(0, 300, 20), 1);
    int x, y;
    tabs.GetSpline(0).GetPoint(1, &x, &y);
    EXPECT_EQ(x, 44);
    EXPECT_EQ(y, 20);
    // There is no channel 5, so nothing is inserted and the result is -1.
    EXPECT_EQ(tabs.InsertPoint(5, 1, 1), -1);
    // A steep step between flat parts: a plain cubic would overshoot here.
    tabs.InsertPoint(1, 100, 10);
    tabs.InsertPoint(1, 110, 240);
    tabs.InsertPoint(1, 0, 0);  // the point at 0 again: replaced, not doubled
    EXPECT_EQ(tabs.GetSpline(1).GetCount(), 4);
    tabs.BuildTables();
    for (int c = 0; c < 2; ++c)
        for (int v = 1; v < 256; ++v) ASSERT_GE(tabs.GetTable(c)[v], tabs.GetTable(c)[v - 1]) << c << " " << v;
    EXPECT_EQ(tabs.GetTable(0)[44], 20);
    EXPECT_EQ(tabs.GetTable(1)[100], 10);
    EXPECT_EQ(tabs.GetTable(1)[110], 240);
    EXPECT_LE(tabs.GetTable(1)[99], 10);
    EXPECT_GE(tabs.GetTable(1)[111], 240);
}

TEST(ByteTabs, LoadingTakesTheStoredChannelCount) {
    CSplinByteTabs tabs(3);
    tabs.InsertPoint(2, 128, 64);
    tabs.BuildTables();
    CSplinByteTabs loaded;  // as made from the runtime class: no channels
    ASSERT_TRUE(LoadBytes(loaded, StoreBytes(tabs)));
    EXPECT_EQ(loaded.GetChannels(), 3);
    EXPECT_EQ(loaded.GetTable(2)[128], 64);
    EXPECT_EQ(loaded.GetSpline(2).GetCount(), 3);

    CByteTabs plain(2);
    std::vector<BYTE> bytes = StoreBytes(plain);
    // One missing byte at the end must make the load fail.
    bytes.resize(bytes.size() - 1);
    CByteTabs short1;
    EXPECT_FALSE(LoadBytes(short1, bytes));
    // Read little-endian this is 2147483647, a channel count that must be refused and leave the
    // object with no channels.
    std::vector<BYTE> huge = {0xFF, 0xFF, 0xFF, 0x7F};
    EXPECT_FALSE(LoadBytes(short1, huge));
    EXPECT_EQ(short1.GetChannels(), 0);
}

TEST(ByteHistogramm, LimitsByPercentage) {
    struct Case {
        const char* name;
        int bin;       // where all values lie, -1 for none
        DWORD values;
        int percent;
        int low, high;
    } cases[] = {
        {"empty", -1, 0, 10, 255, 0},
        {"bin 0, 0 %", 0, 50, 0, 1, 0},
        {"bin 255, 99 %", 255, 50, 99, 255, 254},
        {"bin 100, 50 %", 100, 40, 50, 101, 99},
    };
    // The limit is the bin just past the one where the running count first exceeds the threshold.
    // For 40 values in bin 100 at 50 % the threshold is 20, so the limits are 101 and 99. Results
    // stay within 0 to 255: with everything in bin 255 the low limit is 255, not 256.
    for (const Case& c : cases) {
        CByteHistogramm histogram(1);
        for (DWORD i = 0; i < c.values; ++i) histogram.Add(0, BYTE(c.bin));
        BYTE low, high;
        histogram.LowLimit(&low, &c.percent);
        histogram.HighLimit(&high, &c.percent);
        EXPECT_EQ(low, c.low) << c.name;
        EXPECT_EQ(high, c.high) << c.name;
    }
    CByteHistogramm spread(2);
    for (int v = 0; v < 256; ++v) spread.Add(1, BYTE(v));
    const int percents[2] = {0, 10};  // threshold 25: 26 bins from either end
    BYTE low[2], high[2];
    spread.LowLimit(low, percents);
    spread.HighLimit(high, percents);
    EXPECT_EQ(low[1], 26);
    EXPECT_EQ(high[1], 229);
    CByteHistogramm loaded;
    ASSERT_TRUE(LoadBytes(loaded, StoreBytes(spread)));
    EXPECT_EQ(loaded.GetChannels(), 2);
    EXPECT_EQ(loaded.Total(1), 256u);
    loaded.Clear();
    EXPECT_EQ(loaded.Count(1, 7), 0u);
}

TEST(ProfUserParms, KeepsTheIntentAndVersionOne) {
    CProfUserParms parms;
    parms.m_renderingIntent = 3;
    // A version other than 1 is stored on purpose, since the loaded copy must show 1 whatever the
    // object held.
    parms.m_version = 7;
    CProfUserParms loaded;
    ASSERT_TRUE(LoadBytes(loaded, StoreBytes(parms)));
    EXPECT_EQ(loaded.m_renderingIntent, 3u);
    EXPECT_EQ(loaded.m_version, 1u);
}

}  // namespace
