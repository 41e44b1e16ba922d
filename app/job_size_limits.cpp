/*
 * Picks the setting or the device limit for each direction, then takes off the cutter's space,
 * working in 64 bits until the result is narrowed.
 */
#include "app/job_size_limits.h"

#include "colormgmt/unit_table.h"

#include <algorithm>
#include <climits>

namespace {

int ToInt(int64_t value) { return int(std::clamp<int64_t>(value, INT_MIN, INT_MAX)); }

}  // namespace

CSize ComputeJobSizeLimits(const CJobSizeInput& in, const CUnitTable& units) {
    const int maxWidth = in.maxWidth == 0 ? 100 : in.maxWidth;
    const int maxLength = in.maxLength;

    int width = maxWidth;
    if (in.jobWidth != -1) {
        int64_t pixels = units.InternalToPixels(double(in.jobWidth));
        // With a maximum of 1000, a setting of 600 pixels is kept, while 0 or 1200 gives 1000.
        width = pixels < 1 || pixels > maxWidth ? maxWidth : ToInt(pixels);
    }
    int length = maxLength;
    if (in.jobHeight != -1) {
        // A maximum of 0 accepts any length that is not negative.
        int64_t pixels = units.InternalToPixelsScaled(double(in.jobHeight));
        length = pixels < 0 || (maxLength > 0 && pixels > maxLength) ? maxLength : ToInt(pixels);
    }
    if (in.hasCutter) {
        int64_t sides = units.InternalToPixels(in.marginLeft) + units.InternalToPixels(in.marginRight);
        if (width >= sides) width = ToInt(width - sides);
        // Length 0 means unlimited, so nothing is taken from it.
        if (length != 0) {
            int64_t taken = units.InternalToPixelsScaled(in.markLength) + units.InternalToPixelsScaled(in.marginTop) +
                            units.InternalToPixelsScaled(in.marginBottom);
            if (length >= taken) length = ToInt(length - taken);
        }
    }
    return CSize(width, length);
}

double ResolutionRatio(double horizontal, double vertical) {
    // The negated tests also catch NaN, which fails every comparison.
    if (!(horizontal > 0.0) || !(vertical > 0.0)) return 1.0;
    return vertical / horizontal;
}
