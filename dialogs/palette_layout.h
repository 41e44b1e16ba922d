// The geometry of the floating palette windows: the sizing rule that keeps a palette's client area
// at its content's aspect ratio, the hit-test filter that leaves only the corners for sizing, and the
// tiling of several palettes in columns beside a dialog within the work area. The rules are pure
// functions over the rectangles and measures they are given; TilePaletteWindows applies the tiling
// to windows.
#pragma once

#include "dialogs/modeless_geometry.h"
#include "platform/base/geometry.h"
#include "platform/ui/win_messages.h"

class CWnd;

// Hit-test codes of the frame (WM_NCHITTEST).
enum : UINT {
    WM_NCHITTEST = 0x0084,
    HTLEFT = 10, HTRIGHT = 11, HTTOP = 12, HTTOPLEFT = 13, HTTOPRIGHT = 14, HTBOTTOM = 15, HTBOTTOMLEFT = 16,
    HTBOTTOMRIGHT = 17,
};

// The hit-test code a palette answers: the four edges become HTNOWHERE, so only corners size it.
UINT PaletteHitTest(UINT hit);

// The window rectangle a sizing drag on `side` (WMSZ_*) ends at for content of `content` pixels:
// the proposed client size held between the tracking limits, cut to the content's aspect, at least
// the smallest window size, with the corner opposite the dragged one kept. `frame` is what the window
// adds to its client size. Content without a size leaves the rectangle as proposed.
CRect PaletteSizingRect(int side, const CRect& proposed, CSize frame, CSize content, CSize minTrack,
                        CSize maxTrack);

// The corner a size change from `before` to `after` was dragged by, as a sizing side: the left (top)
// counts as dragged when it moved and the right (bottom) stayed; otherwise the right (bottom). A window
// manager's edge drag so becomes the nearest corner drag.
int PaletteDraggedCorner(const CRect& before, const CRect& after);

// Whether the window manager has framed the top-level window: shown, with a frame round its client
// area. Before that its window rectangle is its client area.
bool IsWindowFramed(const CWnd& wnd);

// One window of a tiling: the window, its window rectangle and its column.
struct CPaletteTile {
    CWnd* wnd = nullptr;
    CRect rect;
    int column = 0;
};

// Moves the rectangles of `tiles` into columns beside `reference` within `workArea` (the rule of
// TilePaletteWindows); nothing for a count of 0 or less.
void TilePaletteRects(const CRect& reference, const CRect& workArea, CPaletteTile* tiles, int count);

// Tiles the windows beside `reference` in the work area of the metrics service: reads each window's
// rectangle, computes the columns and moves the windows there, the last one first.
void TilePaletteWindows(const CRect& reference, CPaletteTile* tiles, int count);
// TilePaletteWindows with one window.
void PlacePaletteWindow(const CRect& reference, CWnd* wnd);
