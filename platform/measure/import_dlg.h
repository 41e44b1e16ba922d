// CImportDlg: the open dialog for picture files of the measuring library. Its filter is the
// caller's followed by those of the importers the installation lists, and it starts in the folder
// it was last left in (kept in the user settings) unless the caller names another.
#pragma once

#include "platform/ui/dialog_service.h"

class CIniFile;

class CImportDlg : public CFileDialog {
public:
    // settings: the user settings that keep the folder (none: nothing is kept). filter: entries
    // "description|patterns|" as the file dialog takes them, empty for the importers' alone.
    CImportDlg(CIniFile* settings, const char* fileName, const char* filter, DWORD flags, BOOL bOpen, CWnd* parent);

    // Before DoModal; null or empty clears them (then the kept folder is the start).
    void SetTitle(const char* title);
    void SetInitialDir(const char* folder);

    INT_PTR DoModal() override;

    // "a|*.a|" and "B (*.b)|*.b|" -> "a|*.a|B (*.b)|*.b||".
    static CString JoinFilters(const char* callerFilter, const CString& importerFilter);

private:
    CIniFile* m_settings;
    CString m_title;
    CString m_initialDir;
};
