/*
 * Pins the substring, search, trim, replace and formatting results of CString on short literals,
 * with out-of-range arguments beside ordinary ones.
 */
#include "platform/base/cstring.h"

#include <gtest/gtest.h>

TEST(CString, SubstringsClampLikeMfc) {
    CString s("Poster.tif");
    EXPECT_EQ(s.Left(6), "Poster");
    EXPECT_EQ(s.Right(3), "tif");
    EXPECT_EQ(s.Mid(7), "tif");
    // Position 20 lies past the 10 characters, so the result is empty and not an error.
    EXPECT_EQ(s.Mid(20), "");
    EXPECT_EQ(s.Left(-1), "");
    EXPECT_EQ(s.Right(99), "Poster.tif");
    EXPECT_EQ(s.ReverseFind('.'), 6);
    EXPECT_EQ(s.Find("ter"), 3);
    EXPECT_EQ(s.Find('x'), -1);
}

TEST(CString, EditingAndFormatting) {
    CString s("  a=b  ");
    s.Trim();
    EXPECT_EQ(s, "a=b");
    // The result counts replacements, and inserted text is not scanned again: one = becomes == and
    // the replacing stops there.
    EXPECT_EQ(s.Replace("=", "=="), 1);
    EXPECT_EQ(s, "a==b");
    CString f;
    f.Format("%s[%d]", "TagFile", 501);
    EXPECT_EQ(f, "TagFile[501]");
    EXPECT_EQ(CString("ABC").CompareNoCase("abc"), 0);
    EXPECT_LT(CString("abc").CompareNoCase("abd"), 0);
    // Long output is not cut.
    EXPECT_EQ(FormatString("%0300d", 1).GetLength(), 300);
}
