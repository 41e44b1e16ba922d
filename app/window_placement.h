// The main window's stored placement: "left top right bottom maximised" in one settings entry, and the
// clamp that keeps a stored rectangle on the screen it opens on.
#pragma once

#include "platform/base/cstring.h"
#include "platform/base/geometry.h"

struct CWindowPlacementText {
    int count = 0;           // numbers read: 4 or more gives the rectangle, 5 the flag as well
    CRect rect;
    bool maximised = false;  // only with all five numbers and a flag that is not 0
};

CWindowPlacementText ParseWindowPlacement(const char* text);
CString FormatWindowPlacement(const CRect& rect, bool maximised);
// The rectangle moved (and, when larger, shrunk) to lie inside screen; an empty screen leaves it alone.
CRect ClampToScreen(const CRect& rect, const CRect& screen);
