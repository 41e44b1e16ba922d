#include "profiler/app/profiler_about_dlg.h"

#include <iterator>

BOOL CProfilerAboutDlg::OnInitDialog() {
    const BOOL result = CDialog::OnInitDialog();
    static const int kValues[] = {1001, 1002, 1003};
    FillVersionTexts(kValues, int(std::size(kValues)));
    return result;
}
