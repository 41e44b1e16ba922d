// CPrintMarks: the job's settings for the marks around every placed image (crop marks, caption note,
// ink control strip) and the side and top margins they need. Lengths are pixels at the job's resolution.
#pragma once

#include <cstdint>

class CPrintMarks {
public:
    CPrintMarks() { Recalc(); }
    // A copy recomputes the margins.
    CPrintMarks(const CPrintMarks& other) { *this = other; Recalc(); }
    CPrintMarks& operator=(const CPrintMarks& other) = default;

    // marginX and marginY from the other fields.
    void Recalc();
    // Lengths truncated, the crop mark thickness to its ceiling; the strip length and patch distance stay
    // (they come again from the settings before the next placement).
    void Scale(double f);
    int IsInkStripEnabled() const { return inkStripEnabled; }

    int32_t headingHeight = 20;
    int32_t cropMarkLength = 24;
    int32_t cropMarkThickness = 4;
    int32_t cropMarkDistance = 12;
    // Positive: the cut line lies inside the image; negative: outside it.
    int32_t cutDistance = 0;
    int32_t marksEnabled = 1;
    int32_t marginX = 0;
    int32_t marginY = 0;
    int32_t cropMarksInward = 0;
    int32_t inkStripWidth = 20;
    int32_t inkStripLength = 0;
    int32_t inkStripDistance = 12;
    int32_t inkPatchDistance = 0;
    int32_t inkStripEnabled = 1;
};
