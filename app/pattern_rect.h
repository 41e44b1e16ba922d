// DrawPatternRect: a one-pixel frame of a rectangle painted with a brush and a raster code, each
// pixel once (the corners are not painted twice), so an inverting code drawn twice leaves the
// pixels as they were.
#pragma once

#include "platform/base/geometry.h"
#include "platform/ui/win_defs.h"

class CBrush;
class CDC;

// rect in the DC's logical coordinates; an empty rectangle draws nothing.
void DrawPatternRect(CDC* dc, const CRect& rect, CBrush* brush, DWORD rop);
