#include "profiler/app/wizard_finish.h"

#include "platform/base/message_service.h"
#include "profiler/engine/icc_profile_gen.h"
#include "profiler/engine/prof_docs.h"
#include "resources/huel7/wizard_ids.h"

namespace {

// Empties the profile instead of generating; the next finish without the flag generates anew.
void DropProfile(CProfDoc& doc) {
    if (CIccProfileGen* profile = doc.GetProfile()) profile->DeleteContents();
    doc.SetChanged();
}

// Saves, then writes what the document makes; false on the first failure that counts.
bool SaveAndWrite(CProfDoc& doc, IWizardFinishSteps& steps, bool noProfile) {
    if (!steps.SaveDocument()) return false;
    if (noProfile) return true;
    if (auto* cmyk = dynamic_cast<CCmykInputProfDoc*>(&doc)) steps.ExportMft(*cmyk);
    const bool monitor = dynamic_cast<CMonitorProfDoc*>(&doc) != nullptr;
    if (monitor) steps.ReleaseMonitorLink();
    const bool written = doc.WriteIcc() != FALSE;
    if (monitor) steps.LoadMonitorLink();
    return written;
}

}  // namespace

int RunWizardFinish(CProfDoc& doc, IWizardFinishSteps& steps) {
    steps.ApplyDescription();
    if (!steps.CheckSaveName()) return -1;
    if (!doc.GetState().generated || steps.RegenerateChecked()) doc.SetChanged();

    const bool noProfile = steps.NoProfile();
    bool ok = true;
    if (noProfile) DropProfile(doc);
    else if (doc.IsModified()) ok = steps.GenerateUnderBox(doc);
    // A cancelled generator may still report success over a partial profile: the next finish must
    // generate anew rather than write it.
    if (!ok) doc.SetChanged();
    if (ok) ok = SaveAndWrite(doc, steps, noProfile);
    if (ok) return 0;
    AfxMessageBox(IDS_WIZ_FAILED, MB_ICONEXCLAMATION);
    return -1;
}
