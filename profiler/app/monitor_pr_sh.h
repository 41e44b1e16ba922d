// CMonitorPrSh: the monitor profile wizard over a monitor profile document: choose a new or stored
// document (CPrPgMonitor1), measure the screen or enter primaries (CPrPgMonitor2), then name and
// finish (CPrPgMonitor3). Measured mode and primaries mode change only when the measurement or the
// primaries dialog succeeds.
#pragma once

#include "profiler/app/doc_prop_sheet.h"
#include "profiler/app/pr_pg_save.h"

class CMonitorProfDoc;

class CPrPgMonitor1 : public CPrPgRadioOpen {
public:
    explicit CPrPgMonitor1(UINT nIDTemplate, UINT nIDCaption = 0) : CPrPgRadioOpen(nIDTemplate, nIDCaption) {}

    LRESULT OnWizardNext() override;
};

class CPrPgMonitor2 : public CPrPgRadio {
public:
    explicit CPrPgMonitor2(UINT nIDTemplate, UINT nIDCaption = 0) : CPrPgRadio(nIDTemplate, nIDCaption) {}

    // A document in measured mode opens on measuring (choice 1).
    BOOL OnSetActive() override;
    // Choice 1 measures, choice 0 edits the primaries; a failure stays unless the document already is
    // in that mode.
    LRESULT OnWizardNext() override;
    void OnChoiceLoaded() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    CMonitorProfDoc* GetMonitorDoc() const;

private:
    bool Measure(CMonitorProfDoc& doc);
    bool EditPrimaries(CMonitorProfDoc& doc);
};

class CPrPgMonitor3 : public CPrPgSave {
public:
    explicit CPrPgMonitor3(UINT nIDTemplate, UINT nIDCaption = 0) : CPrPgSave(nIDTemplate, nIDCaption) {}

    // In primaries mode the box asking to generate again is hidden.
    BOOL OnSetActive() override;
    // The profiler's table sizes and the monitor folder, then the finish.
    LRESULT OnWizardNext() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    CMonitorProfDoc* GetMonitorDoc() const;
    // The Lab-to-RGB table of the generated profile into a file the operator chooses.
    void OnExport();

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};

// The pages, a base of the sheet so that they outlive the sheet's own destruction.
struct CMonitorPrShPages {
    CMonitorPrShPages();

    CPrPgMonitor1 m_page1;
    CPrPgMonitor2 m_page2;
    CPrPgMonitor3 m_page3;
};

class CMonitorPrSh : public CMonitorPrShPages, public CDocPropSheet {
public:
    // A file name (its folder and extension are dropped) starts the first page on the stored document
    // of that name.
    CMonitorPrSh(CMonitorProfDoc* document, CWnd* parent, const char* fileName = "", UINT startPage = 0);
};
