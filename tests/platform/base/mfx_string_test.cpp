/*
 * Pins down the text forms of numbers, dates and time spans, and how numbers are read back. Print
 * and Scan are checked apart against tables and then together, where a printed text must scan to a
 * value that prints the same again. The date and time cases set TZ for a block through ScopedEnv,
 * because their results depend on the local zone.
 */
#include "platform/base/mfx_string.h"

#include "tests/platform/base/scoped_env.h"

#include <gtest/gtest.h>

#include <ctime>
#include <limits>

TEST(CMfxString, PrintsFixedDecimals) {
    struct Case {
        double value;
        int decimals;
        const char* text;
    };
    const Case cases[] = {
        {0.0, 0, "0"},
        {2.345, 2, "2.35"},
        {1234567.891, 2, "1234567.89"},  // no grouping
        {-12.5, 1, "-12.5"},
        {-0.004, 2, "0.00"},  // no negative zero
        {-0.0, 0, "0"},
        {54.321, 3, "54.321"},
        {3.0, -1, "3"},  // negative decimals print none
        {1e20, 0, "100000000000000000000"},
    };
    for (const Case& c : cases) EXPECT_EQ(CMfxString::Print(c.value, c.decimals), c.text) << c.value;
    // The largest double has 309 digits before the point; the point and two decimals add 3. A
    // short fixed buffer would not hold it.
    EXPECT_EQ(CMfxString::Print(std::numeric_limits<double>::max(), 2).GetLength(), 309 + 3);
    EXPECT_EQ(CMfxString::Print(-42), "-42");
    // The value is three times 2 to the power 32, so its low 32 bits are zero and a cut would
    // print 0.
    EXPECT_EQ(CMfxString::Print(4294967296ull * 3), "12884901888");  // 64-bit sizes print whole
    EXPECT_EQ(CMfxString::Print(std::numeric_limits<long long>::min()), "-9223372036854775808");
}

TEST(CMfxString, ScansOnlyTextsMadeOfNumbers) {
    struct Case {
        const char* text;
        int count;
        double first;
    };
    // A comma serves as decimal mark, so -3,25 reads as -3.25, but 1,000.5 has two marks and is
    // refused. One bad part spoils the whole text: 12 abc does not yield 12. 1e999 is refused
    // because it is beyond a double.
    const Case cases[] = {
        {"12.5", 1, 12.5},  {" -3,25 ", 1, -3.25}, {"+.5", 1, 0.5},  {"7.", 1, 7.0},
        {"1e3", 1, 1000.0}, {"2.5E-1", 1, 0.25},   {"12 34", 2, 12}, {"\t1\n", 1, 1.0},
        {"", 0, 0},         {"   ", 0, 0},         {"abc", 0, 0},    {"12abc", 0, 0},
        {"12 abc", 0, 0},   {"1e", 0, 0},          {".", 0, 0},      {"-", 0, 0},
        {"1.2.3", 0, 0},    {"1e999", 0, 0},       {"nan", 0, 0},    {"inf", 0, 0},
        {"0x10", 0, 0},     {"1,000.5", 0, 0},
    };
    for (const Case& c : cases) {
        // The odd start value shows whether a refused text left the caller's variable alone.
        double value = -99;
        EXPECT_EQ(CMfxString::Scan(c.text, value), c.count) << '"' << c.text << '"';
        EXPECT_EQ(value, c.count ? c.first : -99) << '"' << c.text << '"';
    }
    double values[2] = {0, 0};
    // The result counts the numbers in the text, not those stored: three are found though only two
    // fit.
    EXPECT_EQ(CMfxString::Scan("1 2 3", values, 2), 3);
    EXPECT_EQ(values[1], 2.0);
    EXPECT_EQ(CMfxString::Scan(nullptr, values, 2), 0);
}

TEST(CMfxString, PrintedValuesReadBack) {
    for (double v : {2.345, -0.125, 1e-7, 98765.4321}) {
        for (int d : {0, 1, 2, 5}) {
            CString shown = CMfxString::Print(v, d);
            double back = 0;
            ASSERT_EQ(CMfxString::Scan(shown, back), 1) << shown.c_str();
            // The texts are compared, not the doubles, because digits are lost in printing: 1e-7
            // with two decimals reads back as 0.
            EXPECT_EQ(CMfxString::Print(back, d), shown);
        }
    }
}

TEST(CMfxString, DatesAndTimesInLocalTime) {
    const std::time_t t = 1709647629;  // 2024-03-05 14:07:09 UTC
    {
        ScopedEnv zone("TZ", "UTC0");
        EXPECT_EQ(CMfxString::PrintDate(t, 0), "2024-03-05");
        EXPECT_EQ(CMfxString::PrintDate(t, 1), "5 March 2024");
        EXPECT_EQ(CMfxString::PrintTime(t, 0), "14:07");
        EXPECT_EQ(CMfxString::PrintTime(t, 1), "14:07:09");
    }
    {
        // The sign in a TZ string counts westward, so -10 lies ahead of UTC and 14:07:09 becomes
        // 00:07:09.
        ScopedEnv zone("TZ", "XYZ-10");  // ten hours east: the next day
        EXPECT_EQ(CMfxString::PrintDate(t + 3 * 3600, 1), "6 March 2024");
        EXPECT_EQ(CMfxString::PrintTime(t, 1), "00:07:09");
    }
    EXPECT_EQ(CMfxString::PrintDate(std::numeric_limits<std::time_t>::max(), 1), "");
}

TEST(CMfxString, TimeSpans) {
    struct Case {
        long long seconds;
        const char* shortForm;
        const char* longForm;
    };
    // Hours do not roll over into days. The long form drops leading zero units and pads those
    // after the first to two digits, so 125 gives 2 min 05 s.
    const Case cases[] = {
        {0, "0:00:00", "0 s"},
        {7, "0:00:07", "7 s"},
        {125, "0:02:05", "2 min 05 s"},
        {3723, "1:02:03", "1 h 02 min 03 s"},
        {90000, "25:00:00", "25 h 00 min 00 s"},
        {-61, "-0:01:01", "-1 min 01 s"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CMfxString::PrintTimeSpan(c.seconds, 0), c.shortForm);
        EXPECT_EQ(CMfxString::PrintTimeSpan(c.seconds, 1), c.longForm);
    }
    // The smallest long long has no positive counterpart, so its sign cannot be removed by a
    // signed negation.
    EXPECT_EQ(CMfxString::PrintTimeSpan(std::numeric_limits<long long>::min(), 1),
              "-2562047788015215 h 30 min 08 s");
}
