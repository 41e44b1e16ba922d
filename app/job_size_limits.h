// The largest job the current device takes, in device pixels: the settings' job width and length
// against the device's printable size, less the cutter's margins and registration marks.
#pragma once

#include "platform/base/geometry.h"

#include <cstdint>

class CUnitTable;

struct CJobSizeInput {
    int maxWidth = 0;    // device pixels; 0 counts as 100
    int maxLength = 0;   // device pixels; 0 means no length limit
    int64_t jobWidth = -1;   // 1/1800 inch; -1 automatic
    int64_t jobHeight = -1;
    bool hasCutter = false;
    // 1/1800 inch, used only with a cutter.
    int marginLeft = 0, marginRight = 0, marginTop = 0, marginBottom = 0, markLength = 0;
};

// Widths convert at the table's resolution, lengths with its resolution ratio as well.
CSize ComputeJobSizeLimits(const CJobSizeInput& input, const CUnitTable& units);

// Vertical over horizontal resolution; 1 when either is not positive.
double ResolutionRatio(double horizontal, double vertical);
