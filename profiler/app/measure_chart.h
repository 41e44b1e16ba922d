// Measuring a printed test chart into a grid document, and the patch table of a measured chart.
// The chart's data are resources named by the chart id (resources/huel7/measure_chart_ids.h): its
// description (300), the template of its patch table (305), the grid's edge labels (306) and its
// flags (308); of the last three only the first 16-bit word counts.
#pragma once

#include "platform/base/win_types.h"

class CColArrGrid;
class CWnd;
class CXyzColorGridDoc;

// The chart chosen by the operator, measured by the colorimeter of the instrument port, becomes the
// document's grid (D50-normalised XYZ, 65535 = 1.0). Non-zero when the chart was measured; 0 and
// the document unchanged when the choice was cancelled, no colorimeter serves the port (the
// operator is told) or the measurement failed.
int MeasureFromCgrFile(CXyzColorGridDoc& document, CWnd* parent);
// ShowPatchTable on the document's grid; nothing without one.
void ShowGridPatches(CXyzColorGridDoc& document, CWnd* parent);
// The measured patches of the grid in the chart's patch table (modal).
void ShowPatchTable(CColArrGrid& grid, CWnd* parent);
// Whether the chart's flags have a bit of mask; true when the chart has no flags.
bool ChartFlagSet(DWORD chartId, WORD mask);
