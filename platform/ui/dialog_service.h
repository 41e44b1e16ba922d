// CDialogService: every modal question that is not a message box: file open and save, folder
// choice, colour choice. Programs use the Qt service (Qt's own dialogs, never the desktop's);
// tests install a scripted one that records each request and answers it from a queue.
#pragma once

#include "platform/base/cstring.h"
#include "platform/ui/cmd_target.h"
#include "platform/ui/win_defs.h"

#include <QStringList>

#include <deque>
#include <memory>
#include <vector>

class CFileDialogPanel;
class CWnd;
class QWidget;

enum : DWORD {
    OFN_READONLY = 0x1, OFN_OVERWRITEPROMPT = 0x2, OFN_HIDEREADONLY = 0x4, OFN_NOCHANGEDIR = 0x8,
    OFN_ALLOWMULTISELECT = 0x200, OFN_PATHMUSTEXIST = 0x800, OFN_FILEMUSTEXIST = 0x1000,
    OFN_CREATEPROMPT = 0x2000, OFN_EXPLORER = 0x80000, OFN_ENABLETEMPLATE = 0x40,
};

struct CFileRequest {
    bool open = true;
    CString title;
    CString initialDir;
    CString fileName;
    CString filter;          // "description|patterns|...|" as the callers write it
    int filterIndex = 1;     // 1-based
    DWORD flags = 0;
    CFileDialogPanel* panel = nullptr;  // shown beside the file list by the toolkit's dialog
};

struct CFileAnswer {
    bool ok = false;
    std::vector<CString> paths;
    int filterIndex = 1;
};

class CDialogService {
public:
    virtual ~CDialogService() = default;
    virtual CFileAnswer GetFileName(const CFileRequest& request, QWidget* parent) = 0;
    // The chosen folder replaces folder; false on cancel.
    virtual bool BrowseForFolder(const CString& title, CString& folder, QWidget* parent) = 0;
    virtual bool ChooseColor(COLORREF& color, QWidget* parent) = 0;
};

class CQtDialogService : public CDialogService {
public:
    CFileAnswer GetFileName(const CFileRequest& request, QWidget* parent) override;
    bool BrowseForFolder(const CString& title, CString& folder, QWidget* parent) override;
    bool ChooseColor(COLORREF& color, QWidget* parent) override;
};

// Answers from a queue, in order; a request with no answer queued is cancelled.
class CScriptedDialogService : public CDialogService {
public:
    struct Request {
        enum Kind { File, Folder, Color } kind;
        CFileRequest file;
        CString title;       // folder: the title; the start folder is in file.initialDir
        COLORREF color = 0;
    };
    void AnswerFile(std::vector<CString> paths, int filterIndex = 1) { m_files.push_back({true, std::move(paths), filterIndex}); }
    void CancelFile() { m_files.push_back(CFileAnswer()); }
    void AnswerFolder(const CString& folder) { m_folders.push_back({true, folder}); }
    void CancelFolder() { m_folders.push_back({false, CString()}); }
    void AnswerColor(COLORREF c) { m_colors.push_back({true, c}); }
    const std::vector<Request>& Requests() const { return m_requests; }

    CFileAnswer GetFileName(const CFileRequest& request, QWidget* parent) override;
    bool BrowseForFolder(const CString& title, CString& folder, QWidget* parent) override;
    bool ChooseColor(COLORREF& color, QWidget* parent) override;

private:
    std::deque<CFileAnswer> m_files;
    std::deque<std::pair<bool, CString>> m_folders;
    std::deque<std::pair<bool, COLORREF>> m_colors;
    std::vector<Request> m_requests;
};

CDialogService& AfxGetDialogService();
// Installs a service; null returns to the Qt one.
void AfxSetDialogService(std::unique_ptr<CDialogService> service);

// "Images (*.tif;*.bmp)|*.tif;*.bmp|All files (*.*)|*.*||" as Qt name filters:
// "Images (*.tif *.bmp)", "All files (*)".
QStringList ConvertFilterSyntax(const CString& filter);

BOOL AfxBrowseForFolder(const char* title, CWnd* parent, CString& folder);
BOOL AfxChooseColor(COLORREF& color, CWnd* parent);

struct OPENFILENAME {
    DWORD Flags = 0;
    CString lpstrInitialDir;
    CString lpstrTitle;
    int nFilterIndex = 1;
};

// The file dialog in its MFC shape, over the dialog service.
class CFileDialog : public CCmdTarget {
public:
    CFileDialog(BOOL bOpenFileDialog, const char* lpszDefExt = nullptr, const char* lpszFileName = nullptr,
                DWORD dwFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, const char* lpszFilter = nullptr,
                CWnd* pParentWnd = nullptr);
    virtual INT_PTR DoModal();  // IDOK or IDCANCEL
    CString GetPathName() const { return m_paths.empty() ? CString() : m_paths.front(); }
    CString GetFileName() const;
    CString GetFileExt() const;
    CString GetFileTitle() const;
    const std::vector<CString>& GetPathNames() const { return m_paths; }

    OPENFILENAME m_ofn;

protected:
    // A panel beside the file list for the next DoModal; not owned.
    void SetPanel(CFileDialogPanel* panel) { m_panel = panel; }

private:
    CFileDialogPanel* m_panel = nullptr;
    bool m_open;
    CString m_defExt, m_fileName, m_filter;
    CWnd* m_parent;
    std::vector<CString> m_paths;
};
