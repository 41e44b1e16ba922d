/*
 * Feeds hand-built dialog templates, standard and extended, to ParseDialogTemplate and checks the
 * fields and items that come back. ExtendedHeader writes everything before the items and
 * ExtendedItem appends one control, so a test writes the header first and then as many items as it
 * announced. Some tests parse into the same CDlgTemplate again, which also shows that a new parse
 * replaces the old result and that a failed one leaves no items.
 */
#include "platform/base/res_dialog_template.h"
#include "tests/platform/base/res_fixture.h"

#include <gtest/gtest.h>

namespace {

// Header of an extended template with the given items to follow.
ResBytesWriter ExtendedHeader(uint16_t count, bool setFont) {
    ResBytesWriter w;
    // The words 1 and 0xFFFF mark the extended form. The fields up to the style take 16 bytes, so
    // the item count lands at offset 16, where the truncation test patches it.
    w.U16(1).U16(0xFFFF).U32(77).U32(0).U32(0x80C80000 | (setFont ? uint32_t(DS_SETFONT) : 0u));
    w.U16(count).U16(5).U16(6).U16(200).U16(100);
    w.U16(0).U16(0).Sz("Caption");
    // Weight, italic and charset exist in the extended form; the standard one has just point size
    // and face name here.
    if (setFont) w.U16(8).U16(400).U8(1).U8(0).Sz("Sans");
    return w;
}

void ExtendedItem(ResBytesWriter& w, uint32_t id, uint16_t atom, const std::string& className,
                  const std::string& extra = "") {
    // Padding goes before an item, not after it, so the template ends on the last item's own final
    // byte.
    w.Align4();
    w.U32(0).U32(0).U32(0x50010000).U16(10).U16(20).U16(30).U16(40).U32(id);
    if (className.empty()) w.Ord(atom); else w.Sz(className);
    w.Sz("T").U16(uint32_t(extra.size())).Raw(extra);
}

}  // namespace

TEST(DialogTemplate, StandardFormWithFont) {
    ResBytesWriter w;
    w.U32(0x80C80000 | DS_SETFONT).U32(0).U16(2).U16(1).U16(2).U16(150).U16(80);
    w.U16(0).U16(0).Sz("Std").U16(9).Sz("Serif");
    w.Align4().U32(0x50010001).U32(0).U16(7).U16(8).U16(50).U16(14).U16(1);
    w.Ord(ATOM_BUTTON).Sz("OK").U16(0);
    w.Align4().U32(0x50800080).U32(0x200).U16(7).U16(30).U16(50).U16(12).U16(1031);
    // This title is an ordinal, so it must come back as CResId(5) and not as text.
    w.Ord(ATOM_EDIT).Ord(5).U16(0);
    CDlgTemplate t;
    CString error;
    ASSERT_TRUE(ParseDialogTemplate(w.Bytes(), t, &error)) << error.c_str();
    EXPECT_FALSE(t.extended);
    EXPECT_TRUE(t.hasFont);
    EXPECT_EQ(t.pointSize, 9);
    EXPECT_EQ(t.faceName, "Serif");
    EXPECT_EQ(t.title, "Std");
    EXPECT_EQ(t.cx, 150);
    ASSERT_EQ(t.items.size(), 2u);
    EXPECT_EQ(t.items[0].id, 1u);
    EXPECT_EQ(t.items[0].windowClass, CResId(ATOM_BUTTON));
    EXPECT_EQ(t.items[0].title, CResId::FromName("OK"));
    EXPECT_EQ(t.items[1].exStyle, 0x200u);
    EXPECT_EQ(t.items[1].title, CResId(5));
    EXPECT_EQ(t.items[1].y, 30);
}

TEST(DialogTemplate, ExtendedEdgeCases) {
    // No set-font bit: no font fields are read.
    ResBytesWriter w = ExtendedHeader(1, false);
    // The id needs more than 16 bits: read as a word, as in the standard form, it would give
    // 0x2345.
    ExtendedItem(w, 0x12345, ATOM_STATIC, "");
    CDlgTemplate t;
    ASSERT_TRUE(ParseDialogTemplate(w.Bytes(), t));
    EXPECT_TRUE(t.extended);
    EXPECT_FALSE(t.hasFont);
    EXPECT_EQ(t.helpId, 77u);
    ASSERT_EQ(t.items.size(), 1u);
    EXPECT_EQ(t.items[0].id, 0x12345u);

    // Three bytes of creation data, then a class-name string: each item on its 4-byte boundary.
    w = ExtendedHeader(3, true);
    // The header takes 62 bytes, padded to 64; this item ends at 101, so the next must be looked
    // for at 104.
    ExtendedItem(w, 1001, ATOM_BUTTON, "", std::string("\x01\x02\x03", 3));
    ExtendedItem(w, 1002, 0, "SysTreeView32");
    ExtendedItem(w, 1003, ATOM_COMBOBOX, "");
    ASSERT_TRUE(ParseDialogTemplate(w.Bytes(), t));
    EXPECT_EQ(t.weight, 400);
    EXPECT_EQ(t.italic, 1);
    ASSERT_EQ(t.items.size(), 3u);
    EXPECT_EQ(t.items[0].creationData, (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(t.items[1].id, 1002u);
    EXPECT_EQ(t.items[1].windowClass, CResId::FromName("systreeview32"));
    EXPECT_EQ(t.items[2].id, 1003u);
    EXPECT_EQ(t.items[2].windowClass, CResId(ATOM_COMBOBOX));

    // 300 items.
    w = ExtendedHeader(300, true);
    // 300 is 0x012C, so a count read from its low byte alone would stop at 44 items.
    for (uint32_t i = 0; i < 300; ++i) ExtendedItem(w, 2000 + i, ATOM_BUTTON, "");
    ASSERT_TRUE(ParseDialogTemplate(w.Bytes(), t));
    ASSERT_EQ(t.items.size(), 300u);
    EXPECT_EQ(t.items[299].id, 2299u);
}

TEST(DialogTemplate, EveryTruncationIsRefused) {
    ResBytesWriter w = ExtendedHeader(2, true);
    ExtendedItem(w, 1, ATOM_BUTTON, "", "xyz");
    ExtendedItem(w, 2, 0, "Custom");
    CDlgTemplate t;
    ASSERT_TRUE(ParseDialogTemplate(w.Bytes(), t));
    // Starts with an empty resource and ends one byte short, inside the last item's creation data
    // count.
    for (size_t cut = 0; cut < w.Size(); ++cut) {
        std::string bytes = w.Str().substr(0, cut);
        ResBytes part(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        EXPECT_FALSE(ParseDialogTemplate(part, t)) << "cut at " << cut;
        EXPECT_TRUE(t.items.empty());
    }
    // An item count larger than the items present.
    std::string bytes = w.Str();
    bytes[16] = 3;
    ResBytes more(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    EXPECT_FALSE(ParseDialogTemplate(more, t));
}
