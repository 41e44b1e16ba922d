// The shell routines both programs link, run as the profiler would without the layout program: the
// one-copy check under "Huel6AppWindow" with a second copy raising the first, the window class's
// icon 128, and the About box filled from a version table with "Error %lu" for a missing value.
#include "platform/base/res_chain.h"
#include "platform/ui/about_box_base.h"
#include "platform/ui/program_instance.h"
#include "platform/ui/version_info.h"

#include <QApplication>
#include <QIcon>
#include <QLabel>

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>

namespace {

// The tests check the single-instance guard, the program icon, the About box and direct version
// queries. The version table is global state: a test installs it before creating a dialog, since
// the texts are filled during initialisation, and TearDown removes it. The resource bundle is
// added once and stays for later tests.
const CVersionTable kHuelVersions = {
    {"FileDescription", "Spectrane"},
    {"ProductName", "Calderine"},
    {"FileVersion", "7.2.0"},
};

class CHuelAboutDlg : public CAboutBoxBase {
public:
    CHuelAboutDlg() : CAboutBoxBase(300) {}
    BOOL OnInitDialog() override {
        CAboutBoxBase::OnInitDialog();
        // Both results are kept in fields rather than returned, so the dialog is still created
        // when the icon or the version values are missing.
        iconSet = SetProgramIcon(1001, 0);
        const int ids[] = {1002, 1003, 1004};
        filled = FillVersionTexts(ids, 3);
        return TRUE;
    }
    BOOL iconSet = FALSE, filled = FALSE;
};

class ProgramShellTest : public ::testing::Test {
protected:
    void SetUp() override {
        static bool added = false;
        CString error;
        if (!added) {
            ASSERT_TRUE(AfxGetResourceChain().AddFile(std::string(CALDERINE_TEST_BUNDLES) + "/ui_about.res", &error))
                << error.c_str();
            // Set only after the assertion has passed, so a failed load is tried again by the next
            // test.
            added = true;
        }
    }
    void TearDown() override { AfxSetVersionTable(nullptr); }
    static std::string Text(CWnd& w, int id) {
        CString s;
        w.GetDlgItemText(id, s);
        return s.c_str();
    }
};

TEST_F(ProgramShellTest, OneCopyAsTheProfilerWithASecondCopyEnding) {
    CProgramInstance first("Huel6AppWindow", 128);
    ASSERT_TRUE(first.CheckSingleInstance());
    EXPECT_TRUE(first.IsFirst());
    // The second copy checks from another thread while this one keeps processing events. Calling
    // get() straight away would block the thread on which the first copy was set up.
    auto second = std::async(std::launch::async, [] { return CProgramInstance("Huel6AppWindow", 128).CheckSingleInstance(); });
    while (second.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready) QCoreApplication::processEvents();
    EXPECT_FALSE(second.get());
    // Gives the name up while the first object is still in scope, so the next instance can become
    // the first.
    first.Release();
    CProgramInstance next("Huel6AppWindow", 128);
    EXPECT_TRUE(next.CheckSingleInstance());
}

TEST_F(ProgramShellTest, AboutShowsTheVersionValuesAndErrorForAMissingOne) {
    CProgramInstance program("Huel6AppWindow", 128);
    ASSERT_TRUE(program.RegisterWindowClass());
    EXPECT_FALSE(QApplication::windowIcon().isNull());
    AfxSetVersionTable(&kHuelVersions);
    CHuelAboutDlg dlg;
    ASSERT_TRUE(dlg.Create(300)) << dlg.GetCreateError().c_str();
    EXPECT_TRUE(dlg.iconSet);
    EXPECT_FALSE(qobject_cast<QLabel*>(dlg.GetDlgItemWidget(1001))->pixmap().isNull());
    EXPECT_TRUE(dlg.filled);
    EXPECT_EQ(Text(dlg, 1002), "Calderine");
    EXPECT_EQ(Text(dlg, 1003), "7.2.0");
    // 1814 is ERROR_RESOURCE_NAME_NOT_FOUND: the table has no entry for the third text, whose
    // untouched label reads "SpecialBuild" below.
    EXPECT_EQ(Text(dlg, 1004), "Error 1814");
    EXPECT_EQ(dlg.GetWindowText(), "About Spectrane");
    dlg.DestroyWindow();
    program.UnregisterWindowClass();
    EXPECT_TRUE(QApplication::windowIcon().isNull());

    // Without a version block nothing changes and the result is 0; without an icon none is set.
    AfxSetVersionTable(nullptr);
    CHuelAboutDlg bare;
    ASSERT_TRUE(bare.Create(300));
    EXPECT_FALSE(bare.filled);
    // The icon went with UnregisterWindowClass() above, so the second dialog finds none to set.
    EXPECT_FALSE(bare.iconSet);
    EXPECT_EQ(Text(bare, 1004), "SpecialBuild");
    EXPECT_EQ(bare.GetWindowText(), "About %1");
    bare.DestroyWindow();
}

TEST_F(ProgramShellTest, VersionQueriesNeedTheStringPathAndAName) {
    AfxSetVersionTable(&kHuelVersions);
    CString value;
    DWORD error = 0;
    EXPECT_TRUE(AfxQueryVersionValue("\\StringFileInfo\\040904B0\\FileVersion", value, &error));
    EXPECT_EQ(value, "7.2.0");
    // Value names are case-sensitive: only the spelling differs from the query that succeeded.
    EXPECT_FALSE(AfxQueryVersionValue("\\StringFileInfo\\040904B0\\fileversion", value, &error));
    EXPECT_EQ(error, ERROR_RESOURCE_NAME_NOT_FOUND);
    EXPECT_FALSE(AfxQueryVersionValue("FileVersion", value, &error));
    AfxSetVersionTable(nullptr);
    EXPECT_FALSE(AfxQueryVersionValue("\\StringFileInfo\\040904B0\\FileVersion", value, &error));
    // A missing table gives a different code from a missing name within a table, so callers can
    // tell the two apart.
    EXPECT_EQ(error, ERROR_RESOURCE_TYPE_NOT_FOUND);
}

}  // namespace
