// The conversions used when no colour table or profile applies: the fixed RGB <-> CMYK rules and an
// analytic Lab (D50) -> sRGB conversion. Rows are packed 8-bit pixels; Lab bytes hold L 0..255 for
// 0..100 and a, b with 128 for 0.
#pragma once

#include <cstddef>

#include "platform/base/win_types.h"

// K = min(255 - R, 255 - G, 255 - B); C, M, Y = the rest of each.
void RgbToCmykFixedRow(const BYTE* rgb, BYTE* cmyk, size_t count);
// R = (255 - C) * (255 - K) / 255 and alike, truncated.
void CmykToRgbFixedRow(const BYTE* cmyk, BYTE* rgb, size_t count);
// Lab -> XYZ (D50) -> sRGB through the D50-adapted sRGB primaries, clipped to the sRGB cube.
void LabToRgbAnalyticRow(const BYTE* lab, BYTE* rgb, size_t count);
// The analytic RGB, then the fixed CMYK rule.
void LabToCmykAnalyticRow(const BYTE* lab, BYTE* cmyk, size_t count);
