// CPrPgXYZGrid1 and CPrPgXYZGrid2: the measurement pages of the printer and scanner wizards. They work
// on the measured-grid document (slot 1 of the profile document) as their own document.
// CPrPgXYZGrid1 gets the measurement: measure the printed chart (choice 0), load an XYZ grid file (1)
// or keep the present measurement (2, offered only when there is one). CPrPgXYZGrid2 may keep the
// measurement as an XYZ grid file of its own (choice 1).
#pragma once

#include "profiler/app/pr_pg_open.h"

class CGridXYZProfDoc;
class CPropertySheet;
class CSlotDoc;
class CXyzColorGridDoc;

class CPrPgXYZGrid1 : public CPrPgRadioOpen {
public:
    explicit CPrPgXYZGrid1(UINT nIDTemplate, UINT nIDCaption = 0) : CPrPgRadioOpen(nIDTemplate, nIDCaption) {}

    BOOL OnSetActive() override;
    // Choice 2 takes the table's entry 0 when the measurement is to be kept as a file, else entry 1.
    LRESULT OnWizardNext() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void UpdateChoiceControls() override;

    CXyzColorGridDoc* GetGridDoc() const;
    CGridXYZProfDoc* GetProfDoc() const;

private:
    // The chosen file as the measured grid; the present one stays when the file cannot be read.
    bool LoadGridFile();
    void OnShowPatches();
};

class CPrPgXYZGrid2 : public CPrPgRadioOpen {
public:
    explicit CPrPgXYZGrid2(UINT nIDTemplate, UINT nIDCaption = 0) : CPrPgRadioOpen(nIDTemplate, nIDCaption) {}

    LRESULT OnWizardNext() override;
    void UpdateChoiceControls() override;
};

// Makes grid the own document of every measurement page of the sheet.
void BindXyzGridPages(CPropertySheet& sheet, CXyzColorGridDoc* grid);
// The measured grid in the document's slot, an empty one put there first when a stored document has
// none yet.
CXyzColorGridDoc* EnsureXyzGridSlot(CSlotDoc& document, int slot);
