// CScannerPrSh: the scanner profile wizard over a scanner profile document: choose a new or stored
// document (CPrPgScanner1), choose a scanned target or primaries (CPrPgScanner2), get the target's
// reference measurement (CPrPgXYZGrid1) and keep it as a file (CPrPgXYZGrid2), scan the target
// (CPrPgScanner4), then name and finish (CPrPgScanner5). In primaries mode page 2 goes straight to
// the last page.
#pragma once

#include "profiler/app/doc_prop_sheet.h"
#include "profiler/app/pr_pg_save.h"
#include "profiler/app/pr_pg_xyz_grid.h"
#include "profiler/app/scanner_scan_page.h"

class CScannerProfDoc;

class CPrPgScanner1 : public CPrPgRadioOpen {
public:
    explicit CPrPgScanner1(UINT nIDTemplate, UINT nIDCaption = 0) : CPrPgRadioOpen(nIDTemplate, nIDCaption) {}

    // A new or the chosen document, whose reference measurement the measurement pages then work on.
    LRESULT OnWizardNext() override;
};

class CPrPgScanner2 : public CPrPgRadio {
public:
    explicit CPrPgScanner2(UINT nIDTemplate, UINT nIDCaption = 0) : CPrPgRadio(nIDTemplate, nIDCaption) {}

    BOOL OnSetActive() override;
    // Choice 1 edits the primaries; a cancelled edit stays unless the document was in primaries mode.
    LRESULT OnWizardNext() override;

    CScannerProfDoc* GetScannerDoc() const;
};

class CPrPgScanner5 : public CPrPgSave {
public:
    explicit CPrPgScanner5(UINT nIDTemplate, UINT nIDCaption = 0) : CPrPgSave(nIDTemplate, nIDCaption) {}

    BOOL OnSetActive() override;
    // The profiler's table sizes and the input RGB profile folder, then the finish.
    LRESULT OnWizardNext() override;
};

// The pages, a base of the sheet so that they outlive the sheet's own destruction.
struct CScannerPrShPages {
    CScannerPrShPages();

    // Next pages of CPrPgScanner2 and CPrPgXYZGrid1 by choice.
    const long long m_scanner2Next[2];
    const long long m_xyzGridNext[3];
    CPrPgScanner1 m_page1;
    CPrPgScanner2 m_page2;
    CPrPgXYZGrid1 m_page3;
    CPrPgXYZGrid2 m_page4;
    CPrPgScanner4 m_page5;
    CPrPgScanner5 m_page6;
};

class CScannerPrSh : public CScannerPrShPages, public CDocPropSheet {
public:
    // A file name (its folder and extension are dropped) starts the first page on the stored document
    // of that name.
    CScannerPrSh(CScannerProfDoc* document, CWnd* parent, const char* fileName = "", UINT startPage = 0);

private:
    LRESULT OnPressButton(WPARAM button, LPARAM);
};
