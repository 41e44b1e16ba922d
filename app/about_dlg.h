// CAboutDlg: the layout program's About box: its icon, product name, version and copyright from the
// program's version table, and the file description in the caption.
#pragma once

#include "platform/ui/about_box_base.h"
#include "platform/ui/version_info.h"

class CAboutDlg : public CAboutBoxBase {
public:
    explicit CAboutDlg(CWnd* pParentWnd = nullptr);

protected:
    BOOL OnInitDialog() override;
};

// The layout program's version block.
const CVersionTable& GetQvUi7VersionTable();
