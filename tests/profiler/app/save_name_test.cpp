/*
 * Runs CheckSaveNameText over a table of typed names and compares its result, the name it leaves
 * in the caller's string and the message it asks.
 */
#include "profiler/app/save_name.h"

#include "tests/profiler/app/wizard_fixture.h"
#include "resources/huel7/wizard_ids.h"

namespace {

using SaveNameTest = WizardTest;

TEST_F(SaveNameTest, NamesAreTrimmedCheckedAndReplaceOnlyAfterYes) {
    // Makes "Taken" collide once the extension is added. The row "Taken.PrtProf" stands for
    // Taken.PrtProf.PrtProf, which does not exist, so it asks nothing.
    WriteWholeFile(DocFile("Taken.PrtProf"), "x");
    struct Case {
        const char* name;
        unsigned message;  // 0: none
        int answer;
        int result;
        const char* trimmed;
    } cases[] = {
        {"  Matt 180 ", 0, 0, 1, "Matt 180"},
        {"", IDS_WIZ_NO_NAME, IDOK, 0, ""},
        {" \t ", IDS_WIZ_NO_NAME, IDOK, 0, ""},
        {"a/b", IDS_WIZ_BAD_NAME, IDOK, 0, "a/b"},
        {"a\\b", IDS_WIZ_BAD_NAME, IDOK, 0, "a\\b"},
        {"c:d", IDS_WIZ_BAD_NAME, IDOK, 0, "c:d"},
        {"what?", IDS_WIZ_BAD_NAME, IDOK, 0, "what?"},
        {"*", IDS_WIZ_BAD_NAME, IDOK, 0, "*"},
        {"<x>", IDS_WIZ_BAD_NAME, IDOK, 0, "<x>"},
        {"a|b", IDS_WIZ_BAD_NAME, IDOK, 0, "a|b"},
        {"..", IDS_WIZ_BAD_NAME, IDOK, 0, ".."},
        {"tab\there", IDS_WIZ_BAD_NAME, IDOK, 0, "tab\there"},
        {"Taken", IDS_WIZ_REPLACE, IDYES, 1, "Taken"},
        {" Taken", IDS_WIZ_REPLACE, IDNO, 0, "Taken"},
        {"Taken.PrtProf", 0, 0, 1, "Taken.PrtProf"},  // the extension is added: another file
    };
    for (const Case& c : cases) {
        // The recorder counts on over all rows, so each row looks at the difference.
        const size_t before = env.messages.AskedCount();
        if (c.message) env.messages.Expect(c.message, c.answer);
        CString name(c.name);
        EXPECT_EQ(CheckSaveNameText(name, settings.GetDocFolder(), ".PrtProf"), c.result) << c.name;
        // The name is trimmed in place even when it is refused: " Taken" answered with No returns
        // 0 and leaves "Taken".
        EXPECT_EQ(std::string(name.c_str()), c.trimmed) << c.name;
        // Fatal, because the icon check below reads the last message.
        ASSERT_EQ(env.messages.AskedCount() - before, c.message ? 1u : 0u) << c.name;
        if (!c.message) continue;
        const unsigned icon = env.messages.Asked().back().Icon();
        EXPECT_EQ(icon, c.message == IDS_WIZ_BAD_NAME ? MB_ICONEXCLAMATION : MB_ICONINFORMATION) << c.name;
    }
    EXPECT_EQ(env.messages.Remaining(), 0u);
}

}  // namespace
