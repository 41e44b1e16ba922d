/*
 * Does the ruler's arithmetic without a window: units per pixel, tick spacing and positions, tick
 * lengths and bar thickness, and also the rectangles of cascaded windows. The result of
 * RulerUnitsPerPixel feeds ComputeRulerScale, where a scale that cannot be shown comes back
 * without ticks.
 */
#include "app/ruler_scale.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// Converting a double outside the int range is undefined, so large values are clamped first and
// NaN becomes 0.
int Trunc(double value) {
    if (std::isnan(value)) return 0;
    if (value >= double(INT_MAX)) return INT_MAX;
    if (value <= double(INT_MIN)) return INT_MIN;
    return int(value);
}

// A scale finer than this many ticks is not a scale a ruler can show.
constexpr double kMaxTicks = 1e6;

}  // namespace

double RulerUnitsPerPixel(double from, double to, int start, int end) {
    if (end <= start) return 0;
    return (to - from) / (double(end) - start);
}

CRulerScale ComputeRulerScale(double from, double to, double unitsPerPixel, int start, int labelStep) {
    CRulerScale scale;
    if (!(unitsPerPixel > 0) || !(to > 0) || !std::isfinite(unitsPerPixel) || !std::isfinite(to) ||
        !std::isfinite(from))
        return scale;
    // Pixels to reserve for a label: with to 297 and a step of 8, log10 gives 2.47, so 5 steps or
    // 40 pixels.
    const int width = Trunc(std::log10(to) + 3) * labelStep;
    if (width <= 0) return scale;
    const double u = std::log(width * unitsPerPixel);
    const int f = std::max(0, Trunc(u / std::log(10.0) + 1));
    const int a = std::max(0, Trunc(u / std::log(5.0) + 1));
    // The major step is the smaller of the next power of 10 and of 5 above that width in units. At
    // 0.5 units per pixel, 40 pixels are 20 units; the candidates are 100 and 25, so 25 wins.
    // Exponents of at least 0 keep the step at 1 or more.
    const double major = std::min(std::pow(10.0, f), std::pow(5.0, a));
    if (!std::isfinite(major) || (to - std::trunc(from / major) * major) / major > kMaxTicks) return scale;
    scale.major = major;
    if (major / 10 / unitsPerPixel > 4) scale.minorCount = 9;
    else if (major / 5 / unitsPerPixel > 4) scale.minorCount = 4;

    auto pixel = [&](double v) { return Trunc((v - from) / unitsPerPixel + 0.5) + start; };
    // Negative values round to the nearest too (a plain +0.5 cut would show -30 as -29).
    const double first = std::trunc(from / major) * major;
    // Each v is computed from k instead of summed, so rounding errors do not build up. For a from
    // of 30 and a step of 25 the first tick is 25, before the start, so that minor ticks after it
    // are not lost.
    for (double k = 0, v = first; v <= to; v = first + ++k * major) {
        scale.ticks.push_back({pixel(v), 8, std::lround(v)});
        for (int i = 1; i <= scale.minorCount; ++i) {
            const double m = v + i * major / (scale.minorCount + 1);
            scale.ticks.push_back({pixel(m), scale.minorCount == 9 && i == 5 ? 4 : 3, 0});
        }
    }
    return scale;
}

// Scales the length in eighths of the inner height: at thickness 20, length 8 starts at 3 and
// length 4 at 10.
int RulerTickTop(int thickness, int length) { return thickness - 3 - length * (thickness - 6) / 8; }

int RulerThickness(int labelStep, int ascent, int internalLeading) {
    const int h = ascent - internalLeading;
    const int t = h + h / 2 + 1;
    // Halving and doubling makes the result even: ascent 11 and leading 2 give t = 14, and with a
    // step of 8 the thickness is 20.
    return 2 * (std::max(labelStep, t) / 2) + 6;
}

CRect CascadeRect(const CRect& client, CSize dialogFrame, CSize minTrack, int& counter) {
    CRect shrunk = client;
    shrunk.DeflateRect(dialogFrame.cx, dialogFrame.cy);
    CRect rect = shrunk;
    rect.left += 8 * dialogFrame.cx * counter;
    rect.top += 8 * dialogFrame.cy * counter;
    ++counter;
    // Only left and top move, so each step makes the rectangle smaller. Below twice the minimum
    // size the cascade starts again unshifted, and counter becomes 1 so that the next call takes
    // the first step.
    if (rect.Width() < 2 * minTrack.cx || rect.Height() < 2 * minTrack.cy) {
        rect = shrunk;
        counter = 1;
    }
    return rect;
}
