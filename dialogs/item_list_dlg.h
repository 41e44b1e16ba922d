// CItemListDlg: a list of names that belong to a file (such as the fonts a loaded job's documents
// lack), under the file's name.
#pragma once

#include "platform/base/cstring.h"
#include "platform/ui/dialog.h"

#include <vector>

class CItemListDlg : public CDialog {
public:
    // items may be null; it is not owned.
    CItemListDlg(const char* path, const std::vector<CString>* items, CWnd* pParentWnd = nullptr);

protected:
    BOOL OnInitDialog() override;

private:
    CString m_path;
    const std::vector<CString>* m_items;
};
