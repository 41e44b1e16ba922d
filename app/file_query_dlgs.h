// The image file locator's two questions: CFileCompareDlg (a file in the stored place differs from the
// stored stamp) and CFileFoundDlg (a file of the stored name turned up in an image folder). Both end
// with IDOK (use it), IDCANCEL (skip this file) or 3 (ask no more); the found dialog also with 4 (look
// further).
#pragma once

#include "platform/base/file.h"
#include "platform/ui/dialog.h"

class CFileCompareDlg : public CDialog {
public:
    CFileCompareDlg(const CFileStatus& stored, const CFileStatus& found, CWnd* parent = nullptr);

protected:
    BOOL OnInitDialog() override;

private:
    CFileStatus m_stored;
    CFileStatus m_found;
};

class CFileFoundDlg : public CDialog {
public:
    explicit CFileFoundDlg(const CFileStatus& found, CWnd* parent = nullptr);

protected:
    BOOL OnInitDialog() override;

private:
    CFileStatus m_found;
};

// "12345 bytes" with the size unit of the resources.
CString FormatFileSize(std::int64_t size);
// The modification time as date and time, joined by " ".
CString FormatFileTime(std::int64_t time);
