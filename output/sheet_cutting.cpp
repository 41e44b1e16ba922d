/*
 * Turns the contours of a sheet's images into a cut path and sends it to a cutter in passes. The
 * sheet owns the path and a built flag, which FillSheetCutPath sets only for a path that is not
 * empty, so that a later pass, cut or preview can reuse it. Cutting and preview both get the path
 * through PrepareSheetCutPath, which replaces it when the cutter reports a change.
 */
#include "output/sheet_cutting.h"

#include "engine/sheet.h"
#include "output/cutter_plugin.h"
#include "output/path_plugin.h"
#include "platform/base/progress.h"

#include <memory>

namespace {

enum CutPhase { kPhaseBuild = 9, kPhaseCut = 10, kPhaseStart = 11 };

// Null without a path and also with a path of another type.
CCutPath* PathOf(const CSheet& sheet) { return dynamic_cast<CCutPath*>(sheet.GetCutPath()); }

// False when the user stopped the work.
bool Announce(CProgress* progress, const CSheet& sheet, int phase) {
    if (!progress) return true;
    const PRGAMOUNT amount{0, phase};
    // Both notifications go out before the answer is formed, so a zero from the first does not
    // hold back the second.
    const int total = progress->MemberNotify(&sheet, CProgress::idTotal, amount);
    const int done = progress->MemberNotify(&sheet, CProgress::idDone, amount);
    return total && done;
}

// 1 when the cutter ended the sheet's passes; 0 when the sheet could not be cut.
int RunPasses(CSheet& sheet, CCutDevice& cutter, CProgress* progress) {
    for (int pass = 0; pass < kMaxCutPasses; ++pass) {
        // Asked again in each pass, because a cutter change in between calls for a new path.
        CCutPath* path = PrepareSheetCutPath(sheet, cutter);
        if (!path->HasObject()) return 0;  // the plug-in is missing; the user was told
        if (!sheet.IsCutPathBuilt()) {
            if (!Announce(progress, sheet, kPhaseBuild)) return 0;
            path->SetProgress(progress);
            FillSheetCutPath(sheet);
            if (path->IsEmpty() || path->HasNothingToCut()) return 0;
        }
        cutter.StartPass();
        if (!Announce(progress, sheet, kPhaseCut)) {
            // A pass that was started is also ended when the user stops.
            cutter.EndPass();
            return 0;
        }
        path->Cut(&cutter);
        if (!cutter.GetContext()) return 0;
        // Zero leads to another pass, which reuses the built path unless the cutter has changed.
        if (cutter.EndPass()) return 1;
    }
    return 0;
}

}  // namespace

void ResetSheetCutPath(CSheet& sheet) { sheet.ResetCutPath(); }

void FillSheetCutPath(CSheet& sheet) {
    CCutPath* path = PathOf(sheet);
    if (!path) return;
    path->Reset();
    sheet.CollectCutPaths(path, sheet.GetResolution());
    if (path->IsEmpty()) {
        sheet.SetCutPathBuilt(0);
        path->Reset();
    } else {
        sheet.SetCutPathBuilt(1);
    }
}

CCutPath* PrepareSheetCutPath(CSheet& sheet, CCutDevice& cutter) {
    const int changed = cutter.TakeChanged();
    if (changed) sheet.SetCutPath(nullptr);
    if (!PathOf(sheet)) {
        sheet.SetCutPath(std::make_unique<CCutPath>(cutter.GetExtractMode()));
        sheet.SetCutPathBuilt(0);
    }
    CCutPath* path = PathOf(sheet);
    path->SetCutter(cutter.GetContext());
    if (changed) ResetSheetCutPath(sheet);
    return path;
}

int CutSheet(CSheet& sheet, CCutDevice& cutter, CProgress* progress) {
    if (progress) {
        progress->Start(0);
        cutter.SetProgress(progress);
        Announce(progress, sheet, kPhaseStart);
    }
    int32_t width = 0, height = 0;
    sheet.GetUsedExtent(&width, &height);
    const double resolution = sheet.GetResolution();
    // Millimetres, height first: 3000 rows at 300 dots per inch are 254 mm.
    if (resolution > 0) cutter.SetSheetSize(height / resolution * 25.4, width / resolution * 25.4);
    int result = cutter.StartJob() ? RunPasses(sheet, cutter, progress) : 0;
    // Runs after success, stop and refusal alike.
    cutter.EndJob();
    if (progress) progress->End();
    return result;
}

CCutPath* BuildSheetCutPath(CSheet& sheet, CProgress* progress, CCutDevice& cutter) {
    CCutPath* path = PrepareSheetCutPath(sheet, cutter);
    if (sheet.IsCutPathBuilt()) return path;
    if (progress) {
        progress->Start(0);
        cutter.SetProgress(progress);
        path->SetProgress(progress);
        Announce(progress, sheet, kPhaseBuild);
    }
    // An empty result leaves the built flag at 0, so the next call collects the contours again.
    FillSheetCutPath(sheet);
    if (path->IsEmpty()) path->Reset();
    if (progress) progress->End();
    return path;
}
