/*
 * Checks the small readers for DSC text: tokens, values, numbers, lists, resources and rectangles.
 * Several of them return the position behind what they read, so that the next one can go on from
 * there, and the tests compare that rest with the expected text. A number that cannot be read
 * gives null and leaves the variable as it was. The list readers add to the list they are given.
 */
#include "postscript/dsc_token.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstring>

#include "postscript/dbl_rect.h"

namespace {

// Nested parentheses are counted, so (a (b) c) ends at the last one. An escaped parenthesis does
// not count, and the backslashes stay in the token. A quote in front is dropped, one behind is
// kept. A string that is not closed runs to the end, and a backslash as the last character must
// not carry the reader past the closing null.
TEST(DscToken, ReadPsToken) {
    struct Case {
        const char* text;
        const char* token;
        const char* rest;  // the text behind the token
    } cases[] = {
        {"(Adobe \\(TM\\) Illustrator) rest", "Adobe \\(TM\\) Illustrator", " rest"},
        {"(a (b) c)", "a (b) c", ""},
        {"  \"word\" next", "word\"", " next"},
        {"( padded  ) x", "padded", " x"},
        {"(unclosed (string", "unclosed (string", ""},
        {"(trailing \\", "trailing \\", ""},
        {"   ", "", ""},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        CString token;
        const char* rest = ReadPsToken(c.text, token);
        EXPECT_STREQ(token, c.token) << c.text;
        EXPECT_STREQ(rest, c.rest) << c.text;
    }
}

// With a separator the strings are joined, without one only the first is taken. Plain text keeps
// the blanks inside it and loses those around it.
TEST(DscToken, ReadDscValue) {
    EXPECT_STREQ(ReadDscValue(" (Adobe Illustrator) (version 7)", ", "), "Adobe Illustrator, version 7");
    EXPECT_STREQ(ReadDscValue(" (Adobe Illustrator) (version 7)"), "Adobe Illustrator");
    EXPECT_STREQ(ReadDscValue(" My  Drawing  \r\n"), "My  Drawing");
    EXPECT_STREQ(ReadDscValue("\r\n"), "");
}

TEST(DscToken, NumbersIgnoreTheLocale) {
    // A locale with a decimal comma, when one is installed, must not change how numbers read.
    const char* old = std::setlocale(LC_NUMERIC, nullptr);
    // Copied at once, because the next setlocale call may overwrite the text that the pointer
    // refers to.
    std::string saved = old ? old : "C";
    // The result is not checked: if the locale is missing nothing changes, and the checks below
    // still hold.
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    float f = 0;
    // A reader that expects a comma would stop behind 612 and leave .5 in the rest.
    EXPECT_STREQ(ScanFloat(" 612.5 792", f), " 792");
    EXPECT_EQ(f, 612.5f);
    EXPECT_STREQ(CDscResource("Adobe_level2_AI5", 1.2, 0).GetText(), "Adobe_level2_AI5 1.2 0");
    std::setlocale(LC_NUMERIC, saved.c_str());

    int32_t i = 7;
    EXPECT_EQ(ScanInt("x", i), nullptr);
    EXPECT_EQ(ScanInt("99999999999", i), nullptr);
    // Both failed reads, a letter and a value beyond 32 bits, have left the 7 in place.
    EXPECT_EQ(i, 7);
    EXPECT_NE(ScanInt("+12abc", i), nullptr);
    EXPECT_EQ(i, 12);
    EXPECT_EQ(ScanFloat("1e60", f), nullptr);  // beyond single precision
    EXPECT_EQ(ScanFloat("inf", f), nullptr);
}

TEST(DblRect, ParseAndDeviceRect) {
    CDblRect r(1, 2, 3, 4);
    // Three numbers are no box, and the old values must not survive: the rectangle becomes empty.
    r.Parse("0 0 612");
    EXPECT_EQ(r, CDblRect());
    r.Parse(" 0 0 612.5 792\r\n");
    EXPECT_EQ(r, CDblRect(0, 0, 612.5, 792));

    // 10.4 times 2 is 20.8 and gives 20, 20.4 times 2 is 40.8 and gives 40, so neither side goes
    // to the nearest whole number.
    CRect device = CDblRect(10.4, 0, 20.4, 5).ToDeviceRect(2, 2);
    EXPECT_EQ(device.left, 20);
    EXPECT_EQ(device.right, 40);
    EXPECT_EQ(device.top, 0);
    EXPECT_EQ(device.bottom, 10);
    // Sizes beyond the 32-bit range are clamped, never wrapped.
    device = CDblRect(0, 0, 1e30, 10).ToDeviceRect(1000, 1);
    EXPECT_EQ(device.right, INT32_MAX);
}

TEST(DblRect, MirrorContainsOffset) {
    CDblRect page(10, 20, 110, 70);
    // In a frame from 0 to 100 the lower side becomes 100 - 70 = 30 and the upper one 100 - 20 =
    // 80. The x values stay.
    page.MirrorY(CDblRect(0, 0, 200, 100));
    EXPECT_EQ(page, CDblRect(10, 30, 110, 80));
    page.Offset(-10, 5);
    EXPECT_EQ(page, CDblRect(0, 35, 100, 85));
    // Edges count as inside, so a rectangle contains itself.
    EXPECT_TRUE(page.Contains(page));
    EXPECT_TRUE(page.Contains(CDblRect(1, 36, 99, 84)));
    EXPECT_FALSE(page.Contains(CDblRect(-1, 36, 99, 84)));
}

TEST(DscResource, ParseMatchAndFindBest) {
    CDscResource wanted;
    EXPECT_STREQ(wanted.Parse("Adobe_level2_AI5 1.2 3 more"), " more");
    EXPECT_EQ(wanted.m_version, 1.2);
    EXPECT_EQ(wanted.m_revision, 3);

    CDscResourceList installed;
    installed.push_back(CDscResource("Adobe_level2_AI5", 1.1, 0));
    installed.push_back(CDscResource("Adobe_level2_AI5", 1.3, 0));
    installed.push_back(CDscResource("Adobe_level2_AI5", 1.2, 1));
    installed.push_back(CDscResource("adobe_level2_ai5", 1.2, 3));
    // Entry 2 has the wanted version and only a lower revision, so it beats versions 1.1 and 1.3.
    // Entry 3 has the same numbers but is spelled in small letters, and names are compared with
    // their case.
    EXPECT_EQ(installed.FindBest(wanted), &installed[2]);
    installed.push_back(CDscResource("Adobe_level2_AI5", 1.2, 3));
    EXPECT_EQ(installed.FindBest(wanted), &installed[4]);
    EXPECT_EQ(installed.FindBest(CDscResource("Other", 1, 0)), nullptr);

    // Revisions compare unsigned: -1 is the highest revision.
    EXPECT_EQ(CDscResource("A", 1, -1).MatchLevel(CDscResource("A", 1, 5)), 4);
    // Level 5 is an equal revision. Above, -1 counts as 4294967295, which is higher than 5 and not
    // equal, so it gives 4.
    EXPECT_EQ(CDscResource("A", 1, 5).MatchLevel(CDscResource("A", 1, 5)), 5);
}

TEST(DscToken, ListReaders) {
    CDscResourceList procSets;
    ReadResourceList(procSets, " Adobe_level2_AI5 1.2 0 Adobe_level2_AI5 1.2 0 (Other Set) 2 1\r\n");
    ASSERT_EQ(procSets.size(), 2u);
    EXPECT_STREQ(procSets[1].GetText(), "Other Set 2 1");

    CDscStringList fonts{"Times-Roman"};
    // The name already in the list is not added again, and the empty string () adds nothing.
    ReadStringList(fonts, " Times-Roman Helvetica () (Zapf Dingbats)\n");
    EXPECT_EQ(fonts, (CDscStringList{"Times-Roman", "Helvetica", "Zapf Dingbats"}));

    CDscMediaList media;
    // Each medium takes six values. Empty parentheses fill their place, so the second medium is
    // not shifted, and two media of the same name both stay.
    ReadMediaList(media, " Plain 612 792 75 white () Plain 595 842 80 () ()\r\n");
    ASSERT_EQ(media.size(), 2u);
    EXPECT_STREQ(media[0].m_name, "Plain");
    EXPECT_EQ(media[0].m_width, 612);
    EXPECT_EQ(media[0].m_height, 792);
    EXPECT_EQ(media[0].m_weight, 75);
    EXPECT_STREQ(media[0].m_color, "white");
    EXPECT_STREQ(media[0].m_type, "");
    EXPECT_EQ(media[1].m_height, 842);

    CDscFeatureMap features;
    ReadFeature(features, " *PageSize Letter\n");
    ReadFeature(features, " *PageSize A4\n");
    // A blank line must not add an entry with an empty key, and the second *PageSize has replaced
    // the first, so one entry is left.
    ReadFeature(features, "   \n");
    EXPECT_EQ(features.size(), 1u);
    EXPECT_STREQ(features["*PageSize"], "A4");
}

TEST(DscToken, WordTests) {
    // The parentheses are part of the word and its case does not matter.
    EXPECT_TRUE(IsAtend("  (ATEND)\r\n"));
    EXPECT_FALSE(IsAtend(" atend"));
    EXPECT_TRUE(IsPortrait(" portrait"));
    EXPECT_TRUE(IsLandscape("\tLandscape\n"));
    // The beginning of a word is not enough.
    EXPECT_FALSE(IsLandscape(" Land"));
}

}  // namespace
