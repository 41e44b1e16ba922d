/*
 * Fills the About box once the base dialog is set up: first the icon, then three text controls.
 */
#include "app/about_dlg.h"

#include "resources/qvui7/small_dialog_ids.h"

CAboutDlg::CAboutDlg(CWnd* pParentWnd) : CAboutBoxBase(IDD_ABOUTBOX, pParentWnd) {}

BOOL CAboutDlg::OnInitDialog() {
    CAboutBoxBase::OnInitDialog();
    SetProgramIcon(IDC_ABOUT_ICON, 0);
    const int texts[] = {IDC_ABOUT_VALUE1, IDC_ABOUT_VALUE2, IDC_ABOUT_VALUE3};
    FillVersionTexts(texts, 3);
    return TRUE;
}

const CVersionTable& GetQvUi7VersionTable() {
    // Built on the first call and kept until the program exits, so callers may hold on to the
    // returned reference.
    static const CVersionTable table = {
        {"CompanyName", "Tarnwick"},
        {"FileDescription", "QvUi7"},
        {"FileVersion", "7.2.0"},
        {"InternalName", "qvui7"},
        {"LegalCopyright", "Copyright (C) Tarnwick"},
        {"OriginalFilename", "qvui7"},
        {"ProductName", "Calderine"},
        {"ProductVersion", "7.2"},
    };
    return table;
}
