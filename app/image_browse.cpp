/*
 * Runs the open dialog for image files and hands back the chosen paths. Both browse functions go
 * through RunDialog, which picks the filter, the dialog and the starting folder, and returns an
 * empty list on cancel. The caller's path or list is then left as it was.
 */
#include "app/image_browse.h"

#include "app/job_doc_services.h"
#include "colormgmt/app_settings.h"
#include "engine/job_import_mgr.h"
#include "platform/base/ini_entries.h"
#include "platform/base/ini_file.h"
#include "platform/base/paths.h"
#include "platform/base/res_chain.h"
#include "platform/base/user_settings_mgr.h"
#include "platform/ui/win_app.h"

namespace {

// A function-local static is built on first use, so a factory can be registered even during static
// initialisation.
ImageDialogFactory& Factory() {
    static ImageDialogFactory factory;
    return factory;
}

CIniFile& UserSettings() {
    // The user's own settings come first; the program's ini file serves when there are none.
    if (CUserSettingsMgr* user = GetAppSettings().GetUserSettings()) return *user;
    return IniFile;
}

CString OpenImageFilter() {
    // Falls back to the all-files filter when the import manager is absent or of another class.
    if (auto* manager = dynamic_cast<CJobImportMgr*>(GetJobDocServices().importManager)) return manager->GetOpenFilter();
    return LoadResString(IDS_FILTER_ALL_FILES) + "|";
}

// Runs the dialog; the chosen paths, or none on cancel.
std::vector<CString> RunDialog(const CString& fileName, DWORD flags, const char* title, const char* initialDir,
                               int* filterIndex) {
    const CString filter = OpenImageFilter();
    CWnd* parent = AfxGetMainWnd();
    std::unique_ptr<CFileDialog> dialog;
    if (Factory()) dialog = Factory()(fileName.c_str(), filter.c_str(), flags, parent);
    // Also reached when a registered factory returns null.
    if (!dialog) dialog = std::make_unique<CFileDialog>(TRUE, nullptr, fileName.c_str(), flags | OFN_HIDEREADONLY,
                                                        filter.c_str(), parent);
    const bool ownFolder = initialDir && *initialDir;
    dialog->m_ofn.lpstrTitle = title ? title : "";
    dialog->m_ofn.lpstrInitialDir = ownFolder ? CString(initialDir) : UserSettings().GetString(IniQvLastImageFolder);
    if (dialog->DoModal() != IDOK) return {};
    const std::vector<CString>& paths = dialog->GetPathNames();
    // A folder given by the caller is neither replaced by the remembered one nor remembered
    // itself. All the paths of one choice share a folder, so the first is enough.
    if (!ownFolder && !paths.empty()) UserSettings().PutString(IniQvLastImageFolder, SplitPathName(paths.front().c_str()).c_str());
    // Written only after OK; on cancel the caller's index keeps its value.
    if (filterIndex) *filterIndex = dialog->m_ofn.nFilterIndex;
    return paths;
}

}  // namespace

ImageDialogFactory SetImageDialogFactory(ImageDialogFactory factory) {
    // The old factory is moved out before the new one is stored, so the caller can put it back
    // later.
    ImageDialogFactory previous = std::move(Factory());
    Factory() = std::move(factory);
    return previous;
}

BOOL BrowseImageFile(CString& path, DWORD flags, const char* title, const char* initialDir) {
    const std::vector<CString> chosen = RunDialog(path, flags, title, initialDir, nullptr);
    if (chosen.empty()) return FALSE;
    path = chosen.front();
    return TRUE;
}

BOOL BrowseImageFiles(std::vector<CString>& paths, DWORD flags, const char* title, const char* initialDir,
                      int* filterIndex) {
    const CString first = paths.empty() ? CString() : paths.front();
    std::vector<CString> chosen = RunDialog(first, flags | OFN_ALLOWMULTISELECT, title, initialDir, filterIndex);
    if (chosen.empty()) return FALSE;
    paths = std::move(chosen);
    return TRUE;
}
