// orva::CImportDlg: the file dialog in which the operator chooses image files to place in a job: the
// toolkit's file dialog (through the dialog service, so tests script it) with the import panel beside
// its file list. Huel7's picture dialog of the same name lives in platform/measure; this one is the
// layout program's own.
#pragma once

#include "app/import_panel.h"
#include "platform/ui/dialog_service.h"

namespace orva {

class CImportDlg : public CFileDialog {
public:
    // filter: "description|patterns|...|"; flags: those the caller adds to the dialog's own.
    CImportDlg(const char* fileName, const char* filter, DWORD flags, BOOL bOpen, CWnd* parent);

    // Before DoModal; null or empty clears them.
    void SetTitle(const char* title);
    void SetInitialDir(const char* folder);

    INT_PTR DoModal() override;

    CImportPanel& GetPanel() { return m_panel; }

private:
    CImportPanel m_panel;
};

// Makes the image dialogs of the program import dialogs.
void RegisterImportDialog();

}  // namespace orva
