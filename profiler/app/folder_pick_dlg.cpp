/*
 * Runs one folder choice that starts from the kept folder and replaces it only after a confirmed,
 * non-empty answer.
 */
#include "profiler/app/folder_pick_dlg.h"

#include "platform/ui/dialog_service.h"
#include "platform/ui/win_defs.h"

CFolderPickDlg::CFolderPickDlg(UINT templateId, DWORD flags, CWnd* parent)
    : m_templateId(templateId), m_flags(flags), m_parent(parent) {}

CString CFolderPickDlg::Normalised(const CString& folder) {
    // "/a/b//" becomes "/a/b" and "//" becomes "/"; an empty text stays empty.
    std::string text = folder.str();
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    return CString(text.c_str());
}

INT_PTR CFolderPickDlg::DoModal() {
    CString folder = m_folder;
    if (!AfxBrowseForFolder("", m_parent, folder) || folder.IsEmpty()) return IDCANCEL;
    m_folder = Normalised(folder);
    return IDOK;
}
