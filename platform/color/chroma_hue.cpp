/*
 * Centres both bytes on 128 and scales the length and angle of the resulting vector; null outputs
 * are skipped.
 */
#include "platform/color/chroma_hue.h"

#include <cmath>

const CChromaHue ChromaHue;

void CChromaHue::Trn(BYTE a, BYTE b, int* chroma, int* hue) const {
    double da = int(a) - 128;
    double db = int(b) - 128;
    if (chroma) *chroma = int(std::lround(std::hypot(da, db) * 4.0));
    if (hue) *hue = (da == 0 && db == 0) ? 0 : int(std::lround(std::atan2(db, da) * 1024.0 / M_PI));
}
