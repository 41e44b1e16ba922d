// The layout program's About box: its template's three texts filled from the program's version
// table and the file description in the caption.
#include "app/about_dlg.h"
#include "resources/qvui7/small_dialog_ids.h"
#include "tests/support/program_bundle.h"

#include <gtest/gtest.h>

namespace {

TEST(AboutDlg, ShowsTheProgramsVersionValues) {
    CString error;
    ASSERT_TRUE(AddProgramBundle("qvui7", &error)) << error.c_str();
    AfxSetVersionTable(&GetQvUi7VersionTable());
    CAboutDlg dlg;
    ASSERT_TRUE(dlg.Create(IDD_ABOUTBOX)) << dlg.GetCreateError().c_str();
    CString product, version, copyright;
    dlg.GetDlgItemText(IDC_ABOUT_VALUE1, product);
    dlg.GetDlgItemText(IDC_ABOUT_VALUE2, version);
    dlg.GetDlgItemText(IDC_ABOUT_VALUE3, copyright);
    EXPECT_EQ(product, "Calderine");
    EXPECT_EQ(version, "7.2.0");
    EXPECT_EQ(copyright, "Copyright (C) Tarnwick");
    EXPECT_EQ(dlg.GetWindowText(), "About QvUi7");
    dlg.DestroyWindow();
    AfxSetVersionTable(nullptr);
}

}  // namespace
