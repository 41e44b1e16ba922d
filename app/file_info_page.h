// CFileInfoPage: the file page of an information sheet: the file's folder, size, creation and
// modification, and an editable name (the image's file name or the job's name).
#pragma once

#include "dialogs/static_tip.h"
#include "platform/base/file.h"
#include "platform/ui/property_page.h"

class CFileInfoPage : public CPropertyPage {
public:
    // The status is read now; a path that is empty or cannot be read shows no file values.
    explicit CFileInfoPage(const char* path);

    bool HasStatus() const { return m_hasStatus; }

    CString m_name;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

private:
    CFileStatus m_status;
    bool m_hasStatus = false;
    CStaticTip m_tip;
};
