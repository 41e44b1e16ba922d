// "qvui7 -p job" in the application's start-up: the program ends after the print, with the print's
// failure shown and an exit code that tells it, and never shows its main window.
#include "tests/app/orva_fixture.h"

#include <algorithm>

class ShellPrintStartTest : public OrvaAppTest {};

TEST_F(ShellPrintStartTest, APrintWithoutAPrinterFailsAndEndsTheProgram) {
    EXPECT_FALSE(Start({"-p", "job.qvj"}));
    ASSERT_TRUE(app->m_pMainWnd);
    EXPECT_FALSE(app->m_pMainWnd->IsWindowVisible());
    std::vector<unsigned> ids;
    for (const CMessageRequest& request : messages.Asked()) ids.push_back(request.stringId);
    EXPECT_NE(std::find(ids.begin(), ids.end(), 16399u), ids.end());
    EXPECT_EQ(Exit(), 1);
}
