// The panel of the image import dialog, beside the file list: a preview of the chosen file's
// snapshot (or a text naming the file when it has none), the preview switch, the size text and the
// favourite image folders (IniImageFolder1, 2, ... of the user settings), choosing one of which moves
// the dialog there. The preview switch holds for every import dialog of the run.
#pragma once

#include "platform/ui/dialog.h"
#include "platform/ui/file_dialog_panel.h"

#include <cstdint>

namespace orva {

class CImportPanel;

// The preview area (control 1001): its window text is the format of the text shown without a
// snapshot, "%1" standing for the file name. A double click asks for a new snapshot of the file.
class CImportPreview : public CWnd {
public:
    explicit CImportPreview(CImportPanel& panel) : m_panel(panel) {}
    // The control class of the template's preview area.
    static void RegisterClass();

    void OnPaint() override;
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;

private:
    void DrawNameText(CDC& dc, const CRect& area) const;

    CImportPanel& m_panel;
};

class CImportPanel : public CDialog, public CFileDialogPanel {
public:
    // multiple: several files may be chosen, so the file-name field may quote several names.
    explicit CImportPanel(bool multiple = false);

    CWnd* CreatePanel(QWidget* parent) override;
    void OnFolderChange(const CString& folder) override;
    void OnFileNameChange(const CString& text) override;
    BOOL OnInitDialog() override;
    // The panel is no dialog of its own: Enter and Esc belong to the file dialog.
    void OnOK() override {}
    void OnCancel() override {}

    void SetMultiple(bool multiple) { m_multiple = multiple; }
    const CString& GetCurrentFolder() const { return m_folder; }
    const CString& GetCurrentFile() const { return m_file; }
    // folder/file of the current file; empty without one.
    CString GetPreviewPath() const;
    CImportPreview& GetPreview() { return m_preview; }

    static BOOL GetPreviewSwitch();
    static void SetPreviewSwitch(BOOL on);

private:
    void FillFavourites();
    void SelectFavourite();
    void UpdateSizeText();
    void OnPreviewSwitch();
    void OnFavourite();

    bool m_multiple;
    CString m_folder;
    CString m_file;
    CImportPreview m_preview{*this};
};

// The current file of the file-name field's text: the file part of the name or, when several files
// may be chosen and the text quotes names, the first quoted one.
CString CurrentFileOfName(const CString& text, bool multiple);
// The size text of the old-style dialog: (size - 1) / 1024 + 1 followed by " K".
CString ImportSizeText(std::int64_t size);

}  // namespace orva
