// CDblRect parsing and conversion to device pixels.
#include "postscript/dbl_rect.h"

#include <cmath>
#include <cstdint>

#include "postscript/dsc_token.h"

namespace {

// Reads a rectangle from text, turns it into device pixels and mirrors it, with NaN becoming 0 and
// values beyond 32 bits stopping at the range's ends.
int32_t ClampToInt32(double value) {
    if (std::isnan(value)) return 0;
    if (value <= double(INT32_MIN)) return INT32_MIN;
    if (value >= double(INT32_MAX)) return INT32_MAX;
    return int32_t(value);
}

int32_t SaturatingAdd(int32_t a, int32_t b) {
    int64_t sum = int64_t(a) + b;
    return sum > INT32_MAX ? INT32_MAX : (sum < INT32_MIN ? INT32_MIN : int32_t(sum));
}

}  // namespace

void CDblRect::Parse(const char* text) {
    float values[4];
    const char* p = text;
    for (float& v : values) {
        p = p ? ScanFloat(p, v) : nullptr;
        if (!p) {
            Clear();
            return;
        }
    }
    Set(values[0], values[1], values[2], values[3]);
}

CRect CDblRect::ToDeviceRect(double sx, double sy) const {
    CRect r;
    r.left = ClampToInt32(std::floor(left * sx));
    r.top = ClampToInt32(std::floor(bottom * sy));
    // The size is rounded apart from the position: left 0.9 and right 10.1 at scale 1 give left 0,
    // width 9 and right 9.
    r.right = SaturatingAdd(r.left, ClampToInt32(std::floor(sx * Width() + 0.5)));
    r.bottom = SaturatingAdd(r.top, ClampToInt32(std::floor(sy * Height() + 0.5)));
    return r;
}

void CDblRect::MirrorY(const CDblRect& frame) {
    // Taken before bottom is overwritten. In a frame from 0 to 100, a box from 10 to 30 becomes 70
    // to 90.
    double height = Height();
    bottom = frame.top - top - frame.bottom;
    top = bottom + height;
}
