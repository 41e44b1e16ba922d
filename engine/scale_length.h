// Scaling a layout length: multiplied and truncated toward zero, or taken to the ceiling for
// thicknesses and mark widths; held in the 32-bit range.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

inline int32_t ScaleTrunc(int32_t v, double f) {
    const double s = std::trunc(double(v) * f);
    return std::isnan(s) ? 0 : int32_t(std::clamp(s, double(INT32_MIN), double(INT32_MAX)));
}

inline int32_t ScaleCeil(int32_t v, double f) {
    const double s = std::ceil(double(v) * f);
    return std::isnan(s) ? 0 : int32_t(std::clamp(s, double(INT32_MIN), double(INT32_MAX)));
}
