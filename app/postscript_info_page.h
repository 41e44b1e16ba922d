// CPostScriptInfoPage: what a PostScript, EPS or PDF document says about itself (title, author,
// creator, dates, and for PDF subject, keywords and producer); its details button opens
// CPostScriptDetailsDlg with the document's versions, box, pages, orientation and resources.
#pragma once

#include "dialogs/static_tip.h"
#include "platform/ui/dialog.h"
#include "platform/ui/property_page.h"

class CDscInfo;

class CPostScriptInfoPage : public CPropertyPage {
public:
    // The information is not owned.
    explicit CPostScriptInfoPage(const CDscInfo& info);

protected:
    BOOL OnInitDialog() override;

private:
    void OnDetails();

    const CDscInfo& m_info;
    CStaticTip m_tip;
};

class CPostScriptDetailsDlg : public CDialog {
public:
    explicit CPostScriptDetailsDlg(const CDscInfo& info, CWnd* pParentWnd = nullptr);

protected:
    BOOL OnInitDialog() override;

private:
    const CDscInfo& m_info;
};
