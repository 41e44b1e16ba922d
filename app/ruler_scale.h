// The arithmetic of the rulers and of the child frames' cascade, as pure functions: a ruler's
// thickness from its font's metrics, the major step, minor ticks and labels of its scale, and the
// place of the next job window.
#pragma once

#include "platform/base/geometry.h"

#include <vector>

struct CRulerTick {
    int pixel;     // client pixel along the ruler
    int length;    // 8 major, 4 the middle minor tick of ten, 3 the others
    long label;    // the value shown at a major tick
};

struct CRulerScale {
    double major = 0;      // the step between labelled ticks, in units; 0: no scale
    int minorCount = 0;    // minor ticks per major step: 9, 4 or 0
    std::vector<CRulerTick> ticks;
};

// Units per pixel of a range over a boundary; 0 when the boundary ends at or before its start.
double RulerUnitsPerPixel(double from, double to, int start, int end);

// The scale of a range drawn from pixel start at unitsPerPixel: major step min(10^F, 5^A), the
// smallest power of 10 or 5 not below a label's width, never below 1; ticks from the multiple of
// the step at or toward zero from from, up to to. Nothing for a scale that is not positive, a range
// ending at or below 0 (its label width is not defined) or a label step of 0.
CRulerScale ComputeRulerScale(double from, double to, double unitsPerPixel, int start, int labelStep);

// Across the ruler: the first pixel of a tick of this length (it ends at thickness - 3).
int RulerTickTop(int thickness, int length);

// With h = ascent - internal leading: 2 * (max(labelStep, h + h / 2 + 1) / 2) + 6.
int RulerThickness(int labelStep, int ascent, int internalLeading);

// The next child window's rectangle in the MDI client: the client shrunk by the dialog frame on
// each side, its top-left moved by 8 dialog frames per step of counter; when the rest is smaller
// than twice the minimum tracking size the whole shrunk client, and the counter restarts at 1.
// The counter is advanced.
CRect CascadeRect(const CRect& client, CSize dialogFrame, CSize minTrack, int& counter);
