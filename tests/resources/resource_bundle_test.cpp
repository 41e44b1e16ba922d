// A bundle compiled by windres read back: strings, menus, accelerators, bitmaps, icons and
// custom types by name.
#include "platform/base/res_accelerator.h"
#include "platform/base/res_chain.h"
#include "platform/base/res_format.h"
#include "platform/base/res_image.h"
#include "platform/base/res_menu.h"
#include "platform/ui/resource_images.h"

#include <gtest/gtest.h>

namespace {

class ResourceBundleTest : public ::testing::Test {
protected:
    void SetUp() override {
        CString error;
        ASSERT_TRUE(chain.AddFile(std::string(CALDERINE_TEST_BUNDLES) + "/resource_fixture.res", &error))
            << error.c_str();
    }
    CResourceChain chain;
};

}  // namespace

TEST_F(ResourceBundleTest, StringsAndCustomTypesByName) {
    CString s;
    ASSERT_TRUE(chain.LoadString(20514, s));
    EXPECT_EQ(AfxFormatStrings(s, {CString("720")}), "720 dpi");
    ASSERT_TRUE(chain.LoadString(16447, s));
    // The expected text is UTF-8. The literal is split before the "e" because that letter is a hex
    // digit and would otherwise be read as part of the \x9F escape.
    EXPECT_EQ(s, "Gr\xC3\xB6\xC3\x9F" "e \xE2\x82\xAC");
    // String tables hold blocks of 16 ids. 20514 and 20515 both fall in the block that starts at
    // 20512, so the block is found and the empty slot must still count as a missing string.
    EXPECT_FALSE(chain.LoadString(20515, s));

    ResBytes table = chain.FindData(CResId("MFT"), CResId("RgbToCmyk"));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(table.data()), table.size()).substr(0, 11), "table bytes");
    ResBytes data = chain.FindData(CResId(RT_RCDATA), CResId(300));
    ASSERT_EQ(data.size(), 4u);
    EXPECT_EQ(data[0], 0x02);
}

TEST_F(ResourceBundleTest, MenusAndAccelerators) {
    CMenuTemplate menu;
    ASSERT_TRUE(ParseMenuTemplate(chain.FindData(CResId(RT_MENU), CResId(15)), menu));
    ASSERT_EQ(menu.items.size(), 2u);
    ASSERT_EQ(menu.items[0].children.size(), 3u);
    EXPECT_EQ(menu.items[0].children[0].text, "&Open...\tCtrl+O");
    EXPECT_EQ(menu.items[0].children[0].id, 57601u);
    EXPECT_TRUE(menu.items[0].children[1].separator);
    EXPECT_TRUE(menu.items[0].children[2].IsGrayed());
    EXPECT_EQ(menu.items[1].id, 57670u);

    // The menu object is used again, so parsing must replace the old items; adding to them would
    // give three instead of one.
    ASSERT_TRUE(ParseMenuTemplate(chain.FindData(CResId(RT_MENU), CResId(16)), menu));
    EXPECT_TRUE(menu.extended);
    ASSERT_EQ(menu.items.size(), 1u);
    ASSERT_EQ(menu.items[0].children.size(), 1u);
    EXPECT_TRUE(menu.items[0].children[0].IsChecked());
    EXPECT_EQ(menu.items[0].children[0].id, 59392u);

    std::vector<CAccelEntry> accel;
    ASSERT_TRUE(ParseAcceleratorTable(chain.FindData(CResId(RT_ACCELERATOR), CResId(15)), accel));
    ASSERT_EQ(accel.size(), 2u);
    EXPECT_EQ(accel[0].key, 'O');
    EXPECT_EQ(accel[0].flags, FVIRTKEY | FCONTROL);
    // A compiled table flags its last entry with an end mark. The exact comparison shows that the
    // parser strips it.
    EXPECT_EQ(accel[1].flags, FVIRTKEY | FCONTROL | FSHIFT);
    EXPECT_EQ(accel[1].command, 57600);
}

TEST_F(ResourceBundleTest, BitmapsAndIconsDecode) {
    QImage bitmap = LoadResBitmap(CResId(2200), chain);
    ASSERT_EQ(bitmap.size(), QSize(3, 2));
    // The file stores its rows bottom-up and in blue, green, red order, so red at the top left
    // proves both conversions.
    EXPECT_EQ(bitmap.pixelColor(0, 0), QColor(255, 0, 0));
    EXPECT_EQ(bitmap.pixelColor(2, 0), QColor(0, 0, 255));
    EXPECT_EQ(bitmap.pixelColor(1, 1), QColor(255, 255, 255));

    QImage icon = LoadResIconImage(CResId(1), chain);
    // The icon's header gives a height of 32, colour and mask rows together, so the decoder has to
    // halve it.
    ASSERT_EQ(icon.size(), QSize(16, 16));
    EXPECT_EQ(icon.pixelColor(5, 5).rgb(), QColor(0xE0, 0x80, 0x20).rgb());
    // An id that is not in the bundle gives a null image.
    EXPECT_TRUE(LoadResBitmap(CResId(2201), chain).isNull());
}
