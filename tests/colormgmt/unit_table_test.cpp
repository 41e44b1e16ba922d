/*
 * Checks a table of length units: how it reads entries of factor, decimals and name, where it
 * loads them from, and how it converts between units, pixels and an internal length of 1800 to the
 * inch. A unit's factor says how many of it make one inch, so conversions meet at the inch, and
 * pixels also need the resolution. The loading tests build a table of their own and count the
 * entries that were accepted. The conversion tests share a fixture with millimetres, inches and
 * 300 pixels per inch.
 */
#include "colormgmt/unit_table.h"

#include "platform/base/user_settings_mgr.h"

#include <gtest/gtest.h>

#include "platform/base/ini_file.h"
#include "resources/common/color_settings_ids.h"
#include "tests/support/program_bundle.h"
#include "tests/support/temp_dir.h"

namespace {

// In a row with valid false, the last three fields are fillers that are never compared.
struct ParseCase {
    const char* value;
    bool valid;
    double unitsPerInch;
    int decimals;
    const char* name;
};

TEST(UnitTable, ParsesFactorDecimalsAndName) {
    const ParseCase cases[] = {
        {"25.4,1,mm", true, 25.4, 1, "mm"},
        {" 2.54 , 2 , cm ", true, 2.54, 2, "cm"},
        {"1,0,inch", true, 1.0, 0, "inch"},
        {"1e3,0,thou", true, 1000.0, 0, "thou"},
        {"0,1,mm", false, 0, 0, ""},
        {"-25.4,1,mm", false, 0, 0, ""},
        {"nan,1,mm", false, 0, 0, ""},
        {"inf,1,mm", false, 0, 0, ""},
        {"25.4,-1,mm", false, 0, 0, ""},
        {"25.4,1.5,mm", false, 0, 0, ""},
        {"25.4,1,", false, 0, 0, ""},
        {"25.4,1", false, 0, 0, ""},
        {"25.4,1,mm,x", false, 0, 0, ""},
        {"25,4,1,mm", false, 0, 0, ""},  // a decimal comma makes four parts
        {"25.4mm,1,mm", false, 0, 0, ""},
        {"", false, 0, 0, ""},
    };
    for (const ParseCase& c : cases) {
        CUnitRecord unit;
        // The key is set beforehand because ParseUnit must leave it alone, whether the value
        // parses or is refused.
        unit.key = "keep";
        EXPECT_EQ(CUnitTable::ParseUnit(c.value, unit), c.valid) << c.value;
        EXPECT_EQ(unit.key, "keep");
        if (!c.valid) continue;
        EXPECT_DOUBLE_EQ(unit.unitsPerInch, c.unitsPerInch) << c.value;
        EXPECT_EQ(unit.decimals, c.decimals) << c.value;
        EXPECT_EQ(unit.name, c.name) << c.value;
    }
}

TEST(UnitTable, LoadsValidUnitsOfAnIniSectionInKeyOrder) {
    TempDir dir;
    std::string path = dir.file("units.ini");
    WriteWholeFile(path,
                   "[Units]\n"
                   "mm=25.4,1,mm\n"
                   "bad=0,1,zero\n"
                   "empty=\n"
                   "in=1,3,inch\n"
                   "two=1,2\n"
                   "[Other]\n"
                   "pt=72,1,pt\n");
    CIniFile ini(path.c_str());
    CUnitTable table(&ini);
    // Two of the five entries count: bad has a factor of 0, empty has no value and two lacks a
    // name. The pt entry belongs to another section.
    EXPECT_EQ(table.LoadFromIni("Units"), 2);
    ASSERT_EQ(table.GetUnitCount(), 2);
    EXPECT_EQ(table.GetUnit(0)->key, "mm");
    EXPECT_EQ(table.GetUnit(1)->key, "in");
    EXPECT_EQ(table.GetUnit(1)->name, "inch");
    EXPECT_EQ(table.LoadFromIni("Missing"), 0);

    CUnitTable noIni;
    EXPECT_EQ(noIni.LoadFromIni("Units"), 0);
}

// The installation's units live in the main file; the table reads through the user settings.
TEST(UnitTable, FindsTheInstallationsUnitsThroughTheUserSettings) {
    TempDir dir;
    WriteWholeFile(dir.file("main.ini"), "[Units]\nmm=25.4,1,mm\nin=1,3,inch\n");
    WriteWholeFile(dir.file("user.ini"), "[Window]\nUnit=0\n");
    CIniFile mainIni(dir.file("main.ini").c_str());
    // user.ini has no Units section, so both units can only come from the main file handed over as
    // second argument.
    CUserSettingsMgr user(dir.file("user.ini").c_str(), &mainIni);
    CUnitTable table(&user);
    EXPECT_EQ(table.LoadFromIni("Units"), 2);
}

TEST(UnitTable, ResourceTextSkipsItemsWithoutKey) {
    CUnitTable table;
    // Besides the keyless item and the one without an equals sign, cm falls out because it has
    // only two parts. The bar at the end adds nothing.
    EXPECT_EQ(table.LoadFromText("mm=25.4,1,mm|=1,0,nokey|noequals|pt=72,1,pt|cm=2.54,2|"), 2);
    ASSERT_EQ(table.GetUnitCount(), 2);
    EXPECT_EQ(table.GetUnit(0)->key, "mm");
    EXPECT_EQ(table.GetUnit(1)->key, "pt");
    EXPECT_EQ(table.LoadFromText(""), 0);
}

TEST(UnitTable, BuiltInUnitsComeFromTheProgramBundle) {
    CString error;
    ASSERT_TRUE(AddProgramBundle("qvui7", &error)) << error.c_str();
    CUnitTable table;
    EXPECT_EQ(table.LoadFromResource(IDS_BUILTIN_UNITS), 4);
    int mm = table.FindUnit("MM");
    int inch = table.FindUnit("inch");
    // A negative index must stop the test here, since -1 passed to a conversion means the current
    // unit.
    ASSERT_GE(mm, 0);
    ASSERT_GE(inch, 0);
    EXPECT_EQ(table.UnitsToInternal(25.4, mm), 1800);
    EXPECT_EQ(table.UnitsToInternal(1, inch), 1800);
    EXPECT_EQ(table.LoadFromResource(1), 0);  // no such string
}

class UnitConversions : public ::testing::Test {
protected:
    void SetUp() override {
        mm = table.AddUnit("mm", "mm", 25.4, 1);
        inch = table.AddUnit("in", "inch", 1.0, 3);
        table.SetResolution(300);
    }
    CUnitTable table;
    int mm = -1;
    int inch = -1;
};

TEST_F(UnitConversions, ConvertBetweenUnitsPixelsAndInternalLengths) {
    // 1800 internal steps at 300 pixels per inch make 6 steps per pixel.
    EXPECT_EQ(table.UnitsToInternal(1, inch), 1800);
    EXPECT_EQ(table.InternalToPixels(1800), 300);
    EXPECT_EQ(table.PixelsToInternal(300), 1800);
    EXPECT_DOUBLE_EQ(table.InternalToUnits(1800, mm), 25.4);
    EXPECT_DOUBLE_EQ(table.PixelsToUnits(150, inch), 0.5);
    EXPECT_EQ(table.UnitsToPixels(25.4, mm), 300);
    // nearest(x) = trunc(x + 0.5): halves go up, small negatives go to 0.
    EXPECT_EQ(table.UnitsToInternal(0.5 / 1800, inch), 1);
    EXPECT_EQ(table.UnitsToInternal(-0.4 / 1800, inch), 0);
    // -1800 + 0.5 is -1799.5, which truncates to -1799, so negative whole results land one step
    // nearer to zero.
    EXPECT_EQ(table.UnitsToInternal(-1, inch), -1799);
}

TEST_F(UnitConversions, ScaledConversionsApplyTheRatio) {
    table.SetRatio(2.0);
    // 600 pixels / 300 per inch / ratio 2 = 1 inch. The unscaled call at the end ignores the ratio
    // and gives 2.
    EXPECT_DOUBLE_EQ(table.PixelsToUnitsScaled(600, inch), 1.0);
    EXPECT_EQ(table.UnitsToPixelsScaled(1, inch), 600);
    EXPECT_EQ(table.InternalToPixelsScaled(1800), 600);
    EXPECT_DOUBLE_EQ(table.PixelsToUnits(600, inch), 2.0);
}

TEST_F(UnitConversions, IndexMinusOneUsesTheCurrentUnit) {
    table.SetCurrentUnit(inch);
    EXPECT_EQ(table.UnitsToInternal(2), 3600);
    table.SetCurrentUnit(mm);
    EXPECT_EQ(table.UnitsToInternal(25.4), 1800);
    EXPECT_EQ(table.GetUnit()->key, "mm");
}

TEST_F(UnitConversions, NoResolutionOrUnitNeverDivides) {
    // The zeros go into a copy, so the fixture's table keeps its resolution for the unknown unit
    // checks below.
    CUnitTable copy(table);
    copy.SetResolution(0);
    EXPECT_EQ(copy.PixelsToUnits(100, inch), 0);
    EXPECT_EQ(copy.PixelsToInternal(100), 0);
    EXPECT_EQ(copy.UnitsToPixels(1, inch), 0);
    EXPECT_EQ(copy.InternalToPixels(1800), 0);
    copy.SetResolution(300);
    copy.SetRatio(0);
    EXPECT_EQ(copy.PixelsToUnitsScaled(100, inch), 0);
    // Unknown units.
    EXPECT_EQ(table.UnitsToInternal(1, 7), 0);
    // Only -1 stands for the current unit; -2 is as unknown as 7.
    EXPECT_EQ(table.PixelsToUnits(1, -2), 0);
    // With a current unit that doesn't exist, GetUnit gives null and a conversion through the
    // default index gives 0.
    table.SetCurrentUnit(5);
    EXPECT_EQ(table.GetUnit(), nullptr);
    EXPECT_EQ(table.InternalToUnits(1800), 0);
    // Values past the 64-bit range are held at its ends.
    EXPECT_EQ(CUnitTable::Nearest(1e300), INT64_MAX);
    // C++ leaves the cast of a double outside the integer's range undefined, so both ends need
    // their own limit.
    EXPECT_EQ(CUnitTable::Nearest(-1e300), INT64_MIN);
}

TEST_F(UnitConversions, CopyHoldsItsOwnUnits) {
    CUnitTable copy(table);
    // Adding to the copy must not show in the original, while the resolution has come along.
    copy.AddUnit("pt", "pt", 72, 1);
    EXPECT_EQ(copy.GetUnitCount(), 3);
    EXPECT_EQ(table.GetUnitCount(), 2);
    EXPECT_DOUBLE_EQ(copy.GetResolution(), 300);
}

}  // namespace
