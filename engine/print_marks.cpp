/*
 * Derives marginX and marginY from the mark settings; a change of scale applies to the settings,
 * and the margins follow because Scale ends in Recalc.
 */
#include "engine/print_marks.h"

#include "engine/scale_length.h"

#include <algorithm>

void CPrintMarks::Recalc() {
    if (!marksEnabled) {
        marginX = marginY = 0;
        return;
    }
    if (!cropMarksInward) {
        // With cutDistance -20 and the other defaults, both margins become 24 + 12 = 36 here, then
        // marginY becomes 20 + 20 = 40.
        marginX = marginY = std::max(cropMarkLength + cropMarkDistance, cropMarkThickness - cutDistance);
        if (-cutDistance > cropMarkDistance)
            marginY = headingHeight - cutDistance;
    } else {
        marginX = marginY = std::max(cropMarkThickness - cutDistance, cropMarkDistance);
    }
    marginY = std::max(marginY, cropMarkDistance + headingHeight);
    if (inkStripEnabled && marginX < inkStripWidth + inkStripDistance) {
        marginX = inkStripWidth + inkStripDistance;
        marginY = 0;
    }
    marginX = std::max(marginX, 0);
    marginY = std::max(marginY, 0);
}

void CPrintMarks::Scale(double f) {
    headingHeight = ScaleTrunc(headingHeight, f);
    cropMarkLength = ScaleTrunc(cropMarkLength, f);
    cropMarkDistance = ScaleTrunc(cropMarkDistance, f);
    cutDistance = ScaleTrunc(cutDistance, f);
    inkStripWidth = ScaleTrunc(inkStripWidth, f);
    inkStripDistance = ScaleTrunc(inkStripDistance, f);
    // Rounding up keeps a thin mark visible: 4 at factor 0.1 becomes 1, not 0.
    cropMarkThickness = ScaleCeil(cropMarkThickness, f);
    Recalc();
}
