// CPrPgSave: the last page of every profiler wizard: the name and description of the profile and,
// for a document generated before, the box that asks to generate again (control 1032). Finish
// generates under the progress box, saves the document and writes the profile.
#pragma once

#include "profiler/app/pr_pg_open.h"

class CProfDoc;

class CPrPgSave : public CPrPgOpen {
public:
    explicit CPrPgSave(UINT nIDTemplate, UINT nIDCaption = 0);

    BOOL OnSetActive() override;
    // The finish: 0 to go on, -1 to stay.
    LRESULT OnWizardNext() override;
    BOOL OnWizardFinish() override;
    BOOL QueryDiscard() override;
    void ApplyDescription() override;

    CProfDoc* GetProfDoc() const;
    // The box asking to generate again exists and is checked.
    bool IsRegenerateChecked() const;
    // Generates under the progress box; false when generation failed or was cancelled.
    bool GenerateUnderBox(CProfDoc& doc);
};
