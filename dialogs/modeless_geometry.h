// The arithmetic of the modeless dialogs and tool windows: where a dialog goes beside its reference
// window, the first size of a tool window from a screen area, and the aspect ratio a tool window keeps
// while it is sized. Pure functions over the metrics they are given, so that the numbers are exact.
#pragma once

#include "platform/base/geometry.h"

// The screen and frame measures the placement reads.
struct CPlaceMetrics {
    CSize screen;
    CSize dialogFrame;   // SM_CXDLGFRAME, SM_CYDLGFRAME
    CSize sizingFrame;   // SM_CXFRAME, SM_CYFRAME
    int captionHeight = 0;
    CSize pixelsPerInch{96, 96};
    CSize minTrack;      // SM_CXMINTRACK, SM_CYMINTRACK
    CSize maxTrack;      // SM_CXMAXTRACK, SM_CYMAXTRACK
};

// The measures of the metrics service in use.
CPlaceMetrics CurrentPlaceMetrics();

// Where a dialog of window rectangle `dialog` goes beside `reference`: below it when it fits, else to
// its right. A sheet (`sheet`) skips the dialog's two corrections that keep it on the screen.
CRect PlaceBesideRect(const CRect& dialog, const CRect& reference, const CPlaceMetrics& m, bool sheet);

// (w, h) narrowed to the image's aspect ratio; sizes of 0 or less, and an image without size, stay.
CSize FitAspect(int w, int h, CSize image);

// The client rectangle of a new tool window: `area` square inches of screen, at most two thirds of the
// screen, left of the owner's window rectangle and below its caption.
CRect InitialToolRect(CSize image, const CRect& owner, double area, const CPlaceMetrics& m);

// The display width of a client height: the width the image has at that height (0 for no height).
int DisplayWidth(int clientHeight, CSize image);

// Sizing edges (WMSZ_*).
enum : int {
    WMSZ_LEFT = 1, WMSZ_RIGHT = 2, WMSZ_TOP = 3, WMSZ_TOPLEFT = 4, WMSZ_TOPRIGHT = 5, WMSZ_BOTTOM = 6,
    WMSZ_BOTTOMLEFT = 7, WMSZ_BOTTOMRIGHT = 8,
};

// The window rectangle a sizing drag on `edge` ends at: the proposed client size held between the
// tracking limits and fitted to the image, the dragged edge moved and the opposite one kept. `frame` is
// what the window adds to its client size.
CRect SizingToolRect(int edge, const CRect& proposed, CSize frame, CSize image, const CPlaceMetrics& m);
