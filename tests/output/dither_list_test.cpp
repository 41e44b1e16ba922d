/*
 * Writes dither entries to an INI file and reads them back as a list, checking how a value splits
 * and what unknown names, indexes and sections answer.
 */
#include "output/dither_list.h"

#include <gtest/gtest.h>

#include "platform/base/ini_file.h"
#include "tests/support/temp_dir.h"

namespace {

TEST(DitherList, ValuesSplitAtTheirCommasAndUnknownNamesUseTheFirst) {
    TempDir dir;
    CIniFile ini(dir.file("main.ini").c_str());
    // Only the first two fields count: "extra" is dropped, and the blank inside "ed s2" stays.
    ini.PutString("DitherLibsLCM", "Fine", "Fine.dll,ed s2,extra");
    ini.PutString("DitherLibsLCM", "Plain", "Plain.dll");
    CDitherList list("DitherLibsLCM", &ini);
    ASSERT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list.GetNames()[1], CString("Plain"));
    EXPECT_EQ(list.GetLibrary(0), CString("Fine.dll"));
    EXPECT_EQ(list.GetParameters(0), CString("ed s2"));
    EXPECT_EQ(list.GetLibrary(1), CString("Plain.dll"));
    EXPECT_EQ(list.GetParameters(1), CString(""));
    EXPECT_EQ(list.IndexOf("Plain"), 1);
    EXPECT_EQ(list.IndexOf("plain"), 0) << "names compare byte for byte";
    EXPECT_EQ(list.IndexOf("Missing"), 0);
    // An index past the end gives an empty text.
    EXPECT_EQ(list.GetLibrary(7), CString(""));
    EXPECT_EQ(CDitherList("NoSuchSection", &ini).GetCount(), 0);
}

}  // namespace
