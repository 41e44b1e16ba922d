// Cutting a sheet: its cut path is built from the contours of its images through the path plug-in, kept
// while the layout and the cutter stay as they are, and cut pass by pass on the cutter.
#pragma once

class CCutDevice;
class CCutPath;
class CProgress;
class CSheet;

// Most passes one sheet takes; a cutter that never ends its passes stops there.
constexpr int kMaxCutPasses = 64;

void ResetSheetCutPath(CSheet& sheet);
void FillSheetCutPath(CSheet& sheet);
// The sheet's path, made anew when the cutter reports a change, bound to the cutter.
CCutPath* PrepareSheetCutPath(CSheet& sheet, CCutDevice& cutter);
// 1 when the sheet was cut. 0 when the cutter refused the sheet, the path plug-in is missing, a contour
// could not be read, nothing was there to cut or the user stopped it.
int CutSheet(CSheet& sheet, CCutDevice& cutter, CProgress* progress);
// The sheet's path for the preview, built when it is not.
CCutPath* BuildSheetCutPath(CSheet& sheet, CProgress* progress, CCutDevice& cutter);
