/*
 * Works out a centred crop from a wanted output size and the scales.
 */
#include "app/fit_crop.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <utility>

namespace {

// Source pixels for a wanted length: the wanted length at the scale, rounded, at most the source's.
int CropLength(int wanted, double scale, int source) {
    // Wanted 1000 at scale 3 gives 333; a source of only 200 limits it to 200.
    const double pixels = std::trunc(wanted / scale + 0.5);
    return int(std::clamp(pixels, double(INT_MIN), double(std::min(source, INT_MAX))));
}

}  // namespace

bool FitCrop(CSize source, double scaleX, double scaleY, bool turned, CSize wanted, CRect* crop) {
    if (turned) std::swap(scaleX, scaleY);
    // The negated comparison also rejects NaN.
    if (!(scaleX > 0) || !(scaleY > 0) || !std::isfinite(scaleX) || !std::isfinite(scaleY)) return false;
    const int width = CropLength(wanted.cx, scaleX, source.cx);
    const int height = CropLength(wanted.cy, scaleY, source.cy);
    if (width <= 0 || height <= 0) {
        *crop = CRect();
        return true;
    }
    // An odd remainder goes to the right or bottom: 101 less 50 gives left 25.
    const int left = (source.cx - width) / 2, top = (source.cy - height) / 2;
    *crop = CRect(left, top, left + width, top + height);
    return true;
}
