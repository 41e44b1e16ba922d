// Menus, accelerator tables, dialog initial data and images from hand-made bytes.
#include "platform/base/res_accelerator.h"
#include "platform/base/res_dlg_init.h"
#include "platform/base/res_image.h"
#include "platform/base/res_menu.h"
#include "platform/base/res_string_table.h"
#include "tests/platform/base/res_fixture.h"

#include <gtest/gtest.h>

// Parses one menu in each of the two forms into the same CMenuTemplate, then a broken one, so the
// later checks also show that old items are dropped.
TEST(ResMenu, StandardAndExtendedTrees) {
    ResBytesWriter w;
    w.U16(0).U16(0);
    // A pop-up in the standard form has no id word: its text follows the flags directly, and its
    // children come next.
    w.U16(MF_POPUP).Sz("&File");
    w.U16(0).U16(57600).Sz("&New\tCtrl+N");
    // Zero flags, a zero id and an empty text together make a separator.
    w.U16(0).U16(0).Sz("");
    // MF_END closes the level it stands on. Here it ends the children of "&File", so the next item
    // belongs to the top level, which ends with its own MF_END.
    w.U16(MF_END | MF_GRAYED).U16(57665).Sz("E&xit");
    w.U16(MF_END).U16(32771).Sz("&Settings");
    CMenuTemplate m;
    ASSERT_TRUE(ParseMenuTemplate(w.Bytes(), m));
    ASSERT_EQ(m.items.size(), 2u);
    ASSERT_TRUE(m.items[0].popup);
    ASSERT_EQ(m.items[0].children.size(), 3u);
    EXPECT_EQ(m.items[0].children[0].text, "&New\tCtrl+N");
    EXPECT_TRUE(m.items[0].children[1].separator);
    EXPECT_TRUE(m.items[0].children[2].IsGrayed());
    EXPECT_EQ(m.items[1].id, 32771u);

    ResBytesWriter x;
    x.U16(1).U16(4).U32(0);
    // In the extended form the last word before the text holds 0x01 for a pop-up and 0x80 for the
    // last item of a level. The text is padded to 4 bytes, and a pop-up has one more help id
    // before its children.
    x.U32(0).U32(0).U32(0).U16(0x01 | 0x80).Sz("&View").Align4().U32(0);
    x.U32(0).U32(MFS_CHECKED).U32(59392).U16(0).Sz("&Toolbar").Align4();
    x.U32(MFT_SEPARATOR).U32(0).U32(0).U16(0x80).Sz("").Align4();
    ASSERT_TRUE(ParseMenuTemplate(x.Bytes(), m));
    EXPECT_TRUE(m.extended);
    ASSERT_EQ(m.items.size(), 1u);
    ASSERT_EQ(m.items[0].children.size(), 2u);
    EXPECT_TRUE(m.items[0].children[0].IsChecked());
    EXPECT_TRUE(m.items[0].children[1].separator);

    // A pop-up whose items never end.
    ResBytesWriter bad;
    // Neither item has MF_END, so the data runs out while the pop-up's level is still open.
    bad.U16(0).U16(0).U16(MF_POPUP).Sz("A").U16(0).U16(1).Sz("B");
    EXPECT_FALSE(ParseMenuTemplate(bad.Bytes(), m));
    EXPECT_TRUE(m.items.empty());
}

TEST(ResAccelerator, EntriesUntilTheEndBit) {
    ResBytesWriter w;
    w.U16(FVIRTKEY | FCONTROL).U16('N').U16(57600).U16(0);
    // The bit 0x80 marks the last entry. It is removed from the stored flags, so table[1].flags
    // must equal plain FVIRTKEY.
    w.U16(0x80 | FVIRTKEY).U16(0x70).U16(57670).U16(0);
    std::vector<CAccelEntry> table;
    ASSERT_TRUE(ParseAcceleratorTable(w.Bytes(), table));
    ASSERT_EQ(table.size(), 2u);
    EXPECT_EQ(table[0].flags, FVIRTKEY | FCONTROL);
    EXPECT_EQ(table[1].command, 57670);
    EXPECT_EQ(table[1].flags, FVIRTKEY);
    ResBytesWriter open;
    // One entry without the end bit: the parser reaches the end of the data still expecting
    // another, and fails.
    open.U16(FVIRTKEY).U16('N').U16(57600).U16(0);
    EXPECT_FALSE(ParseAcceleratorTable(open.Bytes(), table));
}

TEST(ResDlgInit, RecordsUntilZeroIdAndLengthChecked) {
    ResBytesWriter w;
    // The length is passed to std::string because a plain literal would stop at the null, which
    // the record's byte count includes.
    w.U16(1071).U16(DLGINIT_CB_ADDSTRING).U32(4).Raw(std::string("abc\0", 4));
    // Records are not padded: the first takes 12 bytes and this one 11, so the closing zero id
    // sits at the odd offset 23.
    w.U16(1061).U16(DLGINIT_LB_ADDSTRING).U32(3).Raw(std::string("xy\0", 3));
    w.U16(0);
    std::vector<CDlgInitEntry> entries;
    ASSERT_TRUE(ParseDlgInit(w.Bytes(), entries));
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].text, "abc");
    EXPECT_EQ(entries[1].text, "xy");
}

TEST(ResDlgInit, AByteCountThatDisagreesFailsTheWholeResource) {
    // The text "abc" with its null is 4 bytes; each case counts it otherwise.
    struct Case {
        uint32_t count;
        const char* error;
    } cases[] = {
        {3, "dialog initial data of control 1071: its byte count 3 is not the length of its text and its terminating null"},
        {5, "dialog initial data of control 1071: its byte count 5 is not the length of its text and its terminating null"},
        {400, "dialog initial data of control 1071: its 400 bytes run past the end of the resource"},
    };
    // The damaged record stands between two good ones, so an empty result shows that the record
    // already read is dropped too. Count 3 ends on 'c' without the null; count 5 takes the null
    // and the next record's first byte; 400 is more than the 36 bytes of the whole resource.
    for (const Case& c : cases) {
        ResBytesWriter w;
        w.U16(1061).U16(DLGINIT_LB_ADDSTRING).U32(3).Raw(std::string("xy\0", 3));
        w.U16(1071).U16(DLGINIT_CB_ADDSTRING).U32(c.count).Raw(std::string("abc\0", 4));
        w.U16(1071).U16(DLGINIT_CB_ADDSTRING).U32(3).Raw(std::string("de\0", 3));
        w.U16(0);
        std::vector<CDlgInitEntry> entries;
        CString error;
        EXPECT_FALSE(ParseDlgInit(w.Bytes(), entries, &error)) << c.count;
        EXPECT_EQ(error, c.error);
        EXPECT_TRUE(entries.empty());
    }
    ResBytesWriter open;
    // The record itself is good, but no zero id follows it.
    open.U16(1071).U16(DLGINIT_CB_ADDSTRING).U32(4).Raw(std::string("abc\0", 4));
    CString error;
    std::vector<CDlgInitEntry> entries;
    EXPECT_FALSE(ParseDlgInit(open.Bytes(), entries, &error));
    EXPECT_EQ(error, "dialog initial data has no end record");
}

TEST(ResStringTable, BlocksOfSixteenCountedStrings) {
    ResBytesWriter w;
    for (int i = 0; i < 16; ++i) {
        // The count is in UTF-16 units. 0x00E4 becomes C3 A4 in UTF-8, and the surrogate without
        // its partner becomes the replacement character EF BF BD.
        if (i == 3) w.U16(2).U16(0x00E4).U16(0xD83D);  // a lone surrogate
        else w.U16(0);
    }
    CString s;
    // Strings have no index, so slot 3 is reached by stepping over the counts before it.
    ASSERT_TRUE(ReadStringFromBlock(w.Bytes(), 3, s));
    EXPECT_EQ(s, "\xC3\xA4\xEF\xBF\xBD");
    EXPECT_FALSE(ReadStringFromBlock(w.Bytes(), 4, s));
    ResBytesWriter cut;
    // The count promises 50 units and one is there. Slot 0 cannot be read, and slot 1 cannot be
    // reached, as the way to it leads past the end.
    cut.U16(50).U16('a');
    EXPECT_FALSE(ReadStringFromBlock(cut.Bytes(), 0, s));
    EXPECT_FALSE(ReadStringFromBlock(cut.Bytes(), 1, s));
}

TEST(ResImage, DibChecksAndFileHeaders) {
    // 3 x 2 pixels, 8 bits with 2 palette entries: rows of 4 bytes.
    ResBytesWriter dib;
    // A row of 3 pixels at 8 bits is 3 bytes, padded to 4, so two rows need the 8 bytes written
    // below.
    dib.U32(40).U32(3).U32(2).U16(1).U16(8).U32(0).U32(0).U32(0).U32(0).U32(2).U32(0);
    dib.U32(0x000000).U32(0xFFFFFF);
    dib.Raw(std::string(8, '\1'));
    CString error;
    std::string bmp = DibToBmpFile(dib.Bytes(), &error);
    ASSERT_EQ(bmp.size(), 14 + dib.Size()) << error.c_str();
    EXPECT_EQ(bmp.substr(0, 2), "BM");
    // Bytes 10 to 13 of the file give the offset of the pixels: file header, info header and two
    // palette entries of 4 bytes make 62, which fits in the first byte.
    EXPECT_EQ(uint8_t(bmp[10]), 14 + 40 + 8);

    // One byte less than the two rows need.
    std::string shortBits = dib.Str().substr(0, dib.Size() - 1);
    EXPECT_TRUE(DibToBmpFile(ResBytes(reinterpret_cast<const uint8_t*>(shortBits.data()), shortBits.size())).empty());
    ResBytesWriter hugePalette;
    // 100000 palette entries would take 400000 bytes, and the data ends with the header.
    hugePalette.U32(40).U32(3).U32(2).U16(1).U16(8).U32(0).U32(0).U32(0).U32(0).U32(100000).U32(0);
    EXPECT_TRUE(DibToBmpFile(hugePalette.Bytes()).empty());

    // An icon group of one image becomes an .ico file with the image at its offset.
    ResBytesWriter group;
    // A group entry is 14 bytes and ends in a 2-byte image id. In the .ico file it is 16 bytes,
    // with a 4-byte offset in place of the id, so the first image starts at 6 + 16 = 22.
    group.U16(0).U16(1).U16(1).U8(3).U8(2).U8(0).U8(0).U16(1).U16(8).U32(uint32_t(dib.Size())).U16(9);
    std::string ico = BuildIconFile(group.Bytes(), [&](uint16_t id) { return id == 9 ? dib.Bytes() : ResBytes(); });
    ASSERT_EQ(ico.size(), 6 + 16 + dib.Size());
    EXPECT_EQ(ico.substr(22), dib.Str());
    // An image that the callback cannot supply fails the whole icon.
    EXPECT_TRUE(BuildIconFile(group.Bytes(), [](uint16_t) { return ResBytes(); }).empty());
}
