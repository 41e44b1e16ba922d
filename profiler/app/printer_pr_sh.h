// CPrinterPrSh: the printer profile wizard over a printer profile document: choose a new or stored
// document (CPrPgPrinter1), get the measurement (CPrPgXYZGrid1), keep it as a file (CPrPgXYZGrid2),
// then intent, media record, test and finish (CPrPgPrinter4).
#pragma once

#include "profiler/app/doc_prop_sheet.h"
#include "profiler/app/pr_pg_save.h"
#include "profiler/app/pr_pg_xyz_grid.h"

class COutputProfDoc;

class CPrPgPrinter1 : public CPrPgRadioOpen {
public:
    explicit CPrPgPrinter1(UINT nIDTemplate, UINT nIDCaption = 0) : CPrPgRadioOpen(nIDTemplate, nIDCaption) {}

    // A new or the chosen document, whose measured grid the measurement pages then work on.
    LRESULT OnWizardNext() override;
};

class CPrPgPrinter4 : public CPrPgSave {
public:
    explicit CPrPgPrinter4(UINT nIDTemplate, UINT nIDCaption = 0) : CPrPgSave(nIDTemplate, nIDCaption) {}

    BOOL OnSetActive() override;
    // The profiler's table sizes, black percentage and profile folders, then the finish.
    LRESULT OnWizardNext() override;
    // The media record first: an empty one becomes a record named after the profile; a record that
    // cannot be found refuses the finish with a message naming it. Then the name.
    int CheckSaveName() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    COutputProfDoc* GetOutputDoc() const;
    void OnIntent();
    void OnTest();
    void OnExport();

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};

// The pages, a base of the sheet so that they outlive the sheet's own destruction.
struct CPrinterPrShPages {
    CPrinterPrShPages();

    // Next pages of CPrPgXYZGrid1 by choice.
    const long long m_xyzGridNext[3];
    CPrPgPrinter1 m_page1;
    CPrPgXYZGrid1 m_page2;
    CPrPgXYZGrid2 m_page3;
    CPrPgPrinter4 m_page4;
};

class CPrinterPrSh : public CPrinterPrShPages, public CDocPropSheet {
public:
    // A file name (its folder and extension are dropped) starts the first page on the stored document
    // of that name.
    CPrinterPrSh(COutputProfDoc* document, CWnd* parent, const char* fileName = "", UINT startPage = 0);
};
