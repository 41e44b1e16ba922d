/*
 * Combines the toolkit's file dialog with the import panel and installs itself as the factory for
 * the program's image dialogs.
 */
#include "app/import_dlg.h"

#include "app/image_browse.h"

namespace orva {

CImportDlg::CImportDlg(const char* fileName, const char* filter, DWORD flags, BOOL bOpen, CWnd* parent)
    : CFileDialog(bOpen, nullptr, fileName, flags | OFN_HIDEREADONLY | OFN_ENABLETEMPLATE | OFN_EXPLORER, filter, parent),
      m_panel((flags & OFN_ALLOWMULTISELECT) != 0) {
    // The panel is a member and not yet constructed while the base constructor runs, so it is
    // handed over here.
    SetPanel(&m_panel);
}

void CImportDlg::SetTitle(const char* title) { m_ofn.lpstrTitle = title ? title : ""; }

void CImportDlg::SetInitialDir(const char* folder) { m_ofn.lpstrInitialDir = folder ? folder : ""; }

INT_PTR CImportDlg::DoModal() {
    // Read again because the flags may have changed since construction.
    m_panel.SetMultiple((m_ofn.Flags & OFN_ALLOWMULTISELECT) != 0);
    return CFileDialog::DoModal();
}

void RegisterImportDialog() {
    SetImageDialogFactory([](const char* fileName, const char* filter, DWORD flags, CWnd* parent) -> std::unique_ptr<CFileDialog> {
        return std::make_unique<CImportDlg>(fileName, filter, flags, TRUE, parent);
    });
}

}  // namespace orva
