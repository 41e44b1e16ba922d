// Ink slot assignments: parsing the stored setting, the checks that refuse what cannot be printed,
// and the channel, output-order and dither entries an accepted assignment writes.
#include "dialogs/ink_slots.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/device_env.h"
#include "platform/base/ini_entries.h"
#include "platform/base/ini_file.h"
#include "tests/support/temp_dir.h"

namespace {

class InkSlotsTest : public ::testing::Test {
protected:
    void Setup(const char* defaults, const char* sequence, bool deviceCodes = false) {
        m_env.PutString(PrEnv_SlotsSettingDefault, defaults);
        m_env.PutString(PrEnv_OutputSequenceDefault, sequence);
        m_slots.Init(defaults, deviceCodes);
    }
    std::vector<int> Indexed(const _SECTIONENTRY& entry, int count) const {
        std::vector<int> values;
        for (int i = 0; i < count; ++i) values.push_back(m_env.GetIndexedInt(entry, i));
        return values;
    }

    TempDir m_dir;
    CIniFile m_ini{m_dir.file("QvUser.ini").c_str()};
    CDeviceEnv m_env{&m_ini, "Printer"};
    CInkSlots m_slots;
};

TEST_F(InkSlotsTest, TheSettingIsReadWithEmptySlotsForWhatIsMissingOrUnknown) {
    Setup("d`1`2`3`0`7`8", "");
    struct Case {
        const char* setting;
        std::vector<int> codes;
        const char* formatted;
    } cases[] = {
        {"x`1`2`3`0`7`8", {1, 2, 3, 0, 7, 8}, "x`1`2`3`0`7`8"},
        {"x`1`2`3", {1, 2, 3, 99, 99, 99}, "x`1`2`3`99`99`99"},
        {"x`1`2`3`100`-4`99", {1, 2, 3, 99, 99, 99}, "x`1`2`3`99`99`99"},
        {"x`1`2`3`0`10`23", {1, 2, 3, 0, 99, 99}, "x`1`2`3`0`99`99"},  // 10 and 23 are not offered
        {"", {99, 99, 99, 99, 99, 99}, "`99`99`99`99`99`99"},
    };
    for (const Case& c : cases) {
        m_slots.Parse(c.setting);
        std::vector<int> codes;
        for (int i = 0; i < m_slots.SlotCount(); ++i) codes.push_back(m_slots.Code(i));
        EXPECT_EQ(codes, c.codes) << c.setting;
        EXPECT_EQ(m_slots.Format(), c.formatted) << c.setting;
    }
    // More than ten slots in the default count as ten.
    m_slots.Init("d`1`2`3`0`4`5`6`7`8`9`20`21", false);
    EXPECT_EQ(m_slots.SlotCount(), 10);
}

TEST_F(InkSlotsTest, ChecksRefuseWhatCannotBePrinted) {
    struct Case {
        const char* defaults;
        const char* setting;
        bool yes;  // the answer to the no-black question
        int result;
        int asked;
        int channels;
    } cases[] = {
        {"d`1`2`3`0", "x`1`2`3`0", true, 0, 0, 4},
        {"d`1`2`3`0`7`8", "x`1`2`3`0`7`7", true, INKSLOTS_DUPLICATE, 0, 0},
        {"d`1`2`3`0`7`8", "x`1`2`3`0`99`99", true, 0, 0, 4},  // two empty slots are fine
        // Duplicates that sorting does not put side by side are found too.
        {"d`1`2`3`0`20`21`22", "x`1`2`3`0`20`22`20", true, INKSLOTS_DUPLICATE, 0, 0},
        {"d`1`2`3`0", "x`2`1`3`0", true, 0, 0, 4},  // channels follow the inks, not the slots
        {"d`1`2`3`0", "x`1`2`4`0", true, INKSLOTS_PRIMARIES, 0, 0},
        {"d`1`2`3`0", "x`1`2`99`0", true, INKSLOTS_PRIMARIES, 0, 0},
        {"d`1`2`3`0", "x`1`2`3`99", true, 0, 1, 4},  // printed with a virtual black channel
        {"d`1`2`3`0", "x`1`2`3`99", false, INKSLOTS_NO_BLACK, 1, 0},
        {"d`1`2`3`0", "x`1`2`3`4", true, INKSLOTS_PRIMARIES, 0, 0},  // no room for black
        {"d`1`2`3", "x`1`2`3", true, INKSLOTS_PRIMARIES, 0, 0},       // three slots, no black
        {"d`1`2", "x`1`2", true, INKSLOTS_PRIMARIES, 0, 0},
    };
    for (const Case& c : cases) {
        CInkSlots slots;
        slots.Init(c.defaults, false);
        slots.Parse(c.setting);
        int asked = 0;
        const int result = slots.Check([&] {
            ++asked;
            return c.yes;
        });
        EXPECT_EQ(result, c.result) << c.setting;
        EXPECT_EQ(asked, c.asked) << c.setting;
        if (result == 0) {
            EXPECT_EQ(slots.ChannelCount(), c.channels) << c.setting;
        }
    }
}

TEST_F(InkSlotsTest, AYesToNoBlackIsAskedOnlyOnce) {
    Setup("d`1`2`3`0", "1,2,3,0");
    m_slots.Parse("x`1`2`3`99");
    int asked = 0;
    const auto yes = [&] { return ++asked, true; };
    EXPECT_EQ(m_slots.Check(yes), 0);
    EXPECT_EQ(m_slots.Check(yes), 0);
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(m_slots.NoBlack());
}

TEST_F(InkSlotsTest, StoringWritesChannelsInInkOrderAndTheOutputSequence) {
    Setup("d`1`2`3`0", "0,1,2,3");
    m_slots.Parse("x`1`2`3`0");
    ASSERT_EQ(m_slots.Check([] { return true; }), 0);
    m_slots.Store(m_env);
    EXPECT_EQ(m_env.GetString(PrEnv_SlotsSetting), "x`1`2`3`0");
    EXPECT_EQ(m_env.GetString(PrEnv_DitherList), "DitherLibs");
    EXPECT_EQ(m_env.GetInt(PrEnv_NoBlack), 0);
    EXPECT_EQ(Indexed(PrEnv_LogCol, 4), (std::vector<int>{1, 2, 3, 0}));
    EXPECT_EQ(Indexed(PrEnv_Col, 4), (std::vector<int>{1, 2, 3, 0}));
    EXPECT_EQ(m_env.GetString(PrEnv_OutputSequence), "0,1,2,3");
}

TEST_F(InkSlotsTest, LightInksRaiseTheDitherList) {
    struct Case {
        const char* setting;
        const char* section;
    } cases[] = {{"x`1`2`3`0`99`99", "DitherLibs"}, {"x`1`2`3`0`8`99", "DitherLibsLCM"}, {"x`1`2`3`0`9`7", "DitherLibsLCM"}};
    Setup("d`1`2`3`0`8`9", "");
    for (const Case& c : cases) {
        m_slots.Parse(c.setting);
        EXPECT_EQ(m_slots.DitherSection(), CString(c.section)) << c.setting;
    }
    // The lighter inks 10-12 are not offered by either list, but their level has its section.
    EXPECT_EQ(LightInkLevel(11), 2);
    EXPECT_STREQ(DitherListSection(2), "DitherLibsLLCM");
}

TEST_F(InkSlotsTest, AVirtualBlackChannelTakesTheEmptySlotAfterTheHighestUsedOne) {
    // Black's slot is empty: black is printed from the first free slot number after the used ones.
    Setup("d`1`2`3`0`7", "0,1,2,3,7");
    m_slots.Parse("x`1`2`3`99`7");
    ASSERT_EQ(m_slots.Check([] { return true; }), 0);
    EXPECT_EQ(m_slots.ChannelCount(), 5);
    m_slots.Store(m_env);
    EXPECT_EQ(m_env.GetInt(PrEnv_NoBlack), 1);
    EXPECT_EQ(Indexed(PrEnv_LogCol, 5), (std::vector<int>{1, 2, 3, 0, 7}));
    // Slots 0-2 and 4 are used, so the virtual black slot is 5, past the last slot: its channel is black.
    EXPECT_EQ(Indexed(PrEnv_Col, 5), (std::vector<int>{1, 2, 3, 0, 7}));
    EXPECT_EQ(m_env.GetString(PrEnv_OutputSequence), "99,1,2,3,7");
}

TEST_F(InkSlotsTest, DeviceColourCodesFollowTheOutputSequence) {
    Setup("d`1`2`3`0`23", "3,2,1,0,23", true);
    m_slots.Parse("x`1`2`3`0`23");
    ASSERT_EQ(m_slots.Check([] { return true; }), 0);
    m_slots.Store(m_env);
    EXPECT_EQ(Indexed(PrEnv_ColCode, 5), (std::vector<int>{1, 2, 3, 0, 8}));
    EXPECT_EQ(Indexed(PrEnv_LogCol, 5), (std::vector<int>{1, 2, 3, 0, 23}));
}

}  // namespace
