// A path shortened to a width: its start and last part kept, then the last part alone, then its end.
#include "platform/ui/truncated_path_name.h"

#include <gtest/gtest.h>

namespace {

// One unit per character; the ellipsis is one character.
int Chars(const CString& text) {
    int n = 0;
    for (unsigned char c : text.str()) n += (c & 0xC0) != 0x80;
    return n;
}

TEST(TruncatedPathName, KeepsTheStartAndTheLastPart) {
    struct Case {
        const char* path;
        int width;
        const char* shown;
    } cases[] = {
        {"/home/anna/Profiles/Printer", 27, "/home/anna/Profiles/Printer"},
        {"/home/anna/Profiles/Printer", 20, "/home/anna/…/Printer"},
        {"/home/anna/Profiles/Printer", 10, "/…/Printer"},
        {"/home/anna/Profiles/Printer", 9, "…/Printer"},
        {"/home/anna/Profiles/Printer", 5, "…nter"},
        {"/home/anna/Profiles/Prüfer", 5, "…üfer"},
        {"Printer", 4, "…ter"},
        {"/", 1, "/"},
        {"/home/anna", 0, "…"},
    };
    for (const Case& c : cases) {
        const CString shown = TruncatePathName(c.path, c.width, Chars);
        EXPECT_EQ(shown, c.shown) << c.path << " " << c.width;
        if (c.width > 0) {
            EXPECT_LE(Chars(shown), c.width) << c.path << " " << c.width;
        }
    }
}

}  // namespace
