// CCmykInputPrSh: the CMYK input wizard over a CMYK input profile document: choose a new or stored
// document and enter its corner colours (CPrPgCmykInput1), then name and finish (CPrPgCmykInput2),
// which also exports the CMYK-to-RGB table.
#pragma once

#include "profiler/app/doc_prop_sheet.h"
#include "profiler/app/pr_pg_save.h"

class CCmykInputProfDoc;

class CPrPgCmykInput1 : public CPrPgRadioOpen {
public:
    explicit CPrPgCmykInput1(UINT nIDTemplate, UINT nIDCaption = 0) : CPrPgRadioOpen(nIDTemplate, nIDCaption) {}

    // A new or the chosen document, then the corner colours; a cancelled dialog stays on the page.
    LRESULT OnWizardNext() override;
};

class CPrPgCmykInput2 : public CPrPgSave {
public:
    explicit CPrPgCmykInput2(UINT nIDTemplate, UINT nIDCaption = 0) : CPrPgSave(nIDTemplate, nIDCaption) {}

    // Once the corners are present the box asking to generate again is hidden.
    BOOL OnSetActive() override;
    // The profiler's table sizes and the input CMYK folder, then the finish.
    LRESULT OnWizardNext() override;

    CCmykInputProfDoc* GetCmykDoc() const;
};

// The pages, a base of the sheet so that they outlive the sheet's own destruction.
struct CCmykInputPrShPages {
    CCmykInputPrShPages();

    CPrPgCmykInput1 m_page1;
    CPrPgCmykInput2 m_page2;
};

class CCmykInputPrSh : public CCmykInputPrShPages, public CDocPropSheet {
public:
    // A file name (its folder and extension are dropped) starts the first page on the stored document
    // of that name.
    CCmykInputPrSh(CCmykInputProfDoc* document, CWnd* parent, const char* fileName = "", UINT startPage = 0);
};
