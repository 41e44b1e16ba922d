/*
 * Runs one table of descriptions through both overloads of GetDescRecordField, the one that
 * returns the field's text and the one that returns its number, so that both are held to the same
 * field boundaries.
 */
#include "platform/media/desc_record.h"

#include <gtest/gtest.h>

namespace {

TEST(DescRecord, FieldsAreSeparatedByBars) {
    struct Case {
        const char* desc;
        int index;
        BOOL found;
        const char* text;
        int number;
    } cases[] = {
        {"Gloss 260 | 280 | x", 0, TRUE, "Gloss 260", 0},
        {"Gloss 260 | 280 | x", 1, TRUE, "280", 280},
        {"Gloss 260 | 280 | x", 2, TRUE, "x", 0},
        {"Gloss 260 | 280 | x", 3, FALSE, "", 0},
        {"Matte|+150", 1, TRUE, "+150", 150},
        {"Matte||", 1, TRUE, "", 0},
        {"Matte|-5", 1, TRUE, "-5", -5},
        {"Matte|28O", 1, TRUE, "28O", 0},
        {"Matte|99999999999", 1, TRUE, "99999999999", 0},
        {"sRGB IEC61966-2.1", 1, FALSE, "", 0},  // a foreign description: one field
        {"", 0, TRUE, "", 0},
        {"a|b", -1, FALSE, "", 0},
        {nullptr, 0, FALSE, "", 0},
    };
    for (const Case& c : cases) {
        // The old text shows that a field that is not found empties the value.
        CString value = "stale";
        EXPECT_EQ(GetDescRecordField(c.desc, c.index, value), c.found) << (c.desc ? c.desc : "null") << " " << c.index;
        EXPECT_EQ(value, c.text) << (c.desc ? c.desc : "null") << " " << c.index;
        // Missing fields, numbers too large for an int and text such as "28O", which ends in a
        // letter, count as 0.
        EXPECT_EQ(GetDescRecordField(c.desc, c.index), c.number) << (c.desc ? c.desc : "null") << " " << c.index;
    }
}

}  // namespace
