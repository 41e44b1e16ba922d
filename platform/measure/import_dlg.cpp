// The picture open dialog.
#include "platform/measure/import_dlg.h"

#include "platform/base/ini_entries.h"
#include "platform/base/ini_file.h"
#include "platform/base/paths.h"
#include "platform/image/import_registry.h"

namespace {

// Null counts as empty, and text made of bars alone becomes empty too.
CString WithoutTrailingBars(const char* text) {
    std::string s = text ? text : "";
    while (!s.empty() && s.back() == '|') s.pop_back();
    return CString(s);
}

}  // namespace

// Both parts lose their end bars first, since a "||" in the middle would end the filter list
// before the importers' entries. When both are empty the result is empty, without the closing
// "||".
CString CImportDlg::JoinFilters(const char* callerFilter, const CString& importerFilter) {
    CString joined = WithoutTrailingBars(callerFilter);
    const CString importers = WithoutTrailingBars(importerFilter);
    if (!joined.IsEmpty() && !importers.IsEmpty()) joined += "|";
    joined += importers;
    if (!joined.IsEmpty()) joined += "||";
    return joined;
}

CImportDlg::CImportDlg(CIniFile* settings, const char* fileName, const char* filter, DWORD flags, BOOL bOpen,
                       CWnd* parent)
    : CFileDialog(bOpen, nullptr, fileName, flags, JoinFilters(filter, AfxGetImportRegistry().GetFilter()), parent),
      m_settings(settings) {}

void CImportDlg::SetTitle(const char* title) { m_title = title ? title : ""; }

void CImportDlg::SetInitialDir(const char* folder) { m_initialDir = folder ? folder : ""; }

INT_PTR CImportDlg::DoModal() {
    if (!m_title.IsEmpty()) m_ofn.lpstrTitle = m_title;
    if (!m_initialDir.IsEmpty()) m_ofn.lpstrInitialDir = m_initialDir;
    else if (m_ofn.lpstrInitialDir.IsEmpty() && m_settings) m_ofn.lpstrInitialDir = m_settings->GetString(IniImportDlgFolder);
    const INT_PTR result = CFileDialog::DoModal();
    // Only an accepted dialog changes the kept folder; after a cancel the next start is where it
    // was.
    if (result == IDOK && m_settings) m_settings->PutString(IniImportDlgFolder, SplitPathName(GetPathName()));
    return result;
}
