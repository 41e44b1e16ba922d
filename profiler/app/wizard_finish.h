// The finish of every profiler wizard, without windows: apply the description, check the name, take
// the no-profile path or generate (only a modified document; a generated one only when asked to
// generate again), save, then export the CMYK colour table and write the profile (the monitor link
// is released while the monitor profile is rewritten). Any failure after the name check shows one
// message and keeps the wizard on its page.
#pragma once

#include "platform/base/win_types.h"

class CCmykInputProfDoc;
class CProfDoc;

// The steps the save page and the application carry out.
class IWizardFinishSteps {
public:
    virtual ~IWizardFinishSteps() = default;
    virtual void ApplyDescription() = 0;
    // Shows its own messages; false keeps the page without another one.
    virtual bool CheckSaveName() = 0;
    // The box that asks to generate again exists and is checked.
    virtual bool RegenerateChecked() = 0;
    virtual bool NoProfile() = 0;
    // Generates under the progress box; false when generation failed or the user cancelled it.
    virtual bool GenerateUnderBox(CProfDoc& doc) = 0;
    virtual bool SaveDocument() = 0;
    // Its result does not count.
    virtual void ExportMft(CCmykInputProfDoc& doc) = 0;
    virtual void ReleaseMonitorLink() = 0;
    virtual void LoadMonitorLink() = 0;
};

// 0 to go on, -1 to stay on the page.
int RunWizardFinish(CProfDoc& doc, IWizardFinishSteps& steps);
