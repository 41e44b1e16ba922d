/*
 * Fills the About box's three text controls and supplies the version strings that the application
 * object registers at start.
 */
#include "profiler/app/profiler_about_dlg.h"

#include <iterator>

BOOL CProfilerAboutDlg::OnInitDialog() {
    const BOOL result = CDialog::OnInitDialog();
    static const int kValues[] = {1001, 1002, 1003};
    FillVersionTexts(kValues, int(std::size(kValues)));
    return result;
}

const CVersionTable& GetHuel7VersionTable() {
    // Built on first use and then kept, so its address stays valid and can be compared.
    static const CVersionTable table = {
        {"CompanyName", "Tarnwick"},
        {"FileDescription", "Spectrane"},
        {"FileVersion", "7.2.0"},
        {"InternalName", "huel7"},
        {"LegalCopyright", "Copyright (C) Tarnwick"},
        {"OriginalFilename", "huel7"},
        {"ProductName", "Calderine"},
        {"ProductVersion", "7.2"},
    };
    return table;
}
