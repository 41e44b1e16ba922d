// CDocPropSheet: the wizard sheet of the profiler over one profile document (not owned). It keeps
// the navigation state its pages share: whether a page is being left through Next, and which.
#pragma once

#include "platform/ui/property_sheet.h"
#include "profiler/app/wizard_nav.h"

class CDescDoc;

class CDocPropSheet : public CPropertySheet {
public:
    CDocPropSheet(CDescDoc* document, CWnd* parent, UINT startPage);

    CDescDoc* GetDocument() const { return m_document; }
    WizardSheetNav& Nav() { return m_nav; }
    const WizardSheetNav& Nav() const { return m_nav; }

private:
    CDescDoc* m_document;
    WizardSheetNav m_nav;
};
