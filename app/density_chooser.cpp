/*
 * Runs the file dialog for a density file and accepts the choice only if it lies in the given
 * folder. A cancelled or refused choice returns FALSE and leaves chosen untouched.
 */
#include "app/density_chooser.h"

#include "platform/base/message_service.h"
#include "platform/base/paths.h"
#include "platform/base/res_chain.h"
#include "platform/base/res_format.h"
#include "platform/ui/dialog_service.h"

#include <filesystem>
#include <system_error>

namespace {

enum : unsigned { IDS_DENSITY_OUTSIDE_FOLDER = 16471, IDS_DENSITY_TITLE = 16472, IDS_ALL_FILES_FILTER = 20533 };

bool SameFolder(const CString& a, const CString& b) {
    std::error_code error;
    // Compares the folders themselves, not their spelling, so two paths to one folder match. An
    // error, such as a folder that does not exist, counts as different.
    return std::filesystem::equivalent(a.str(), b.str(), error);
}

}  // namespace

BOOL ChooseDensityFile(const CString& folder, const CString& current, CWnd* parent, CString& chosen) {
    // The dialog gets the bare name, as the folder is set separately below.
    const CString name = SplitFileName(current.c_str());
    CFileDialog dialog(TRUE, nullptr, name.IsEmpty() ? nullptr : name.c_str(), OFN_HIDEREADONLY | OFN_FILEMUSTEXIST,
                       (LoadResString(IDS_ALL_FILES_FILTER) + "|").c_str(), parent);
    dialog.m_ofn.lpstrInitialDir = folder;
    dialog.m_ofn.lpstrTitle = LoadResString(IDS_DENSITY_TITLE);
    if (dialog.DoModal() != IDOK) return FALSE;
    const CString path = dialog.GetPathName();
    if (!SameFolder(SplitPathName(path.c_str()), folder)) {
        CString text;
        AfxFormatString1(text, IDS_DENSITY_OUTSIDE_FOLDER, folder.c_str());
        AfxMessageBox(text.c_str(), MB_OK | MB_ICONEXCLAMATION, IDS_DENSITY_OUTSIDE_FOLDER);
        return FALSE;
    }
    chosen = path;
    return TRUE;
}
