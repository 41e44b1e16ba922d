// CFileDialogPanel: a panel of the caller's shown beside the file list of the toolkit's file dialog.
// The dialog tells it the folder it shows and the text of its file-name field as they change; the
// panel can move the dialog to another folder. A scripted dialog service shows no panel.
#pragma once

#include "platform/base/cstring.h"

#include <functional>

class CWnd;
class QFileDialog;
class QWidget;

class CFileDialogPanel {
public:
    virtual ~CFileDialogPanel() = default;

    // The panel's window, made as a child of parent; null shows none. The window goes with the dialog.
    virtual CWnd* CreatePanel(QWidget* parent) = 0;
    virtual void OnFolderChange(const CString& folder) = 0;
    // text: the file-name field as it stands; several chosen files stand there in double quotes.
    virtual void OnFileNameChange(const CString& text) = 0;
    // The dialog is laid out and about to be shown.
    virtual void OnInitDone() {}

    // Moves the dialog to folder; set by the dialog while it is up, empty otherwise.
    void GoToFolder(const CString& folder) const {
        if (m_goToFolder) m_goToFolder(folder);
    }
    bool IsHosted() const { return bool(m_goToFolder); }

private:
    friend class CFileDialogPanelHost;
    std::function<void(const CString&)> m_goToFolder;
};

// Puts the panel into dialog for the time the host lives; the next modal script (if any) runs with
// the panel's window once the dialog is up.
class CFileDialogPanelHost {
public:
    CFileDialogPanelHost(QFileDialog& dialog, CFileDialogPanel& panel);
    ~CFileDialogPanelHost();
    CFileDialogPanelHost(const CFileDialogPanelHost&) = delete;
    CFileDialogPanelHost& operator=(const CFileDialogPanelHost&) = delete;

private:
    CFileDialogPanel& m_panel;
};
