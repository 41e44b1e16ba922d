// CMfxDC: a device context with the two bitmap drawing calls of the program's controls: a bitmap
// copied as it is, and a bitmap drawn through a mask that leaves the background where the mask is
// black.
#pragma once

#include "platform/ui/dc.h"

class CMfxDC : public CDC {
public:
    // The whole bitmap with its top-left corner at (x, y) in logical coordinates.
    BOOL DrawBitmap(int x, int y, CBitmap* bitmap);
    // Like DrawBitmap where the mask is light, the background left where it is dark (a grey below
    // half). A mask of another size than the bitmap is no mask: the bitmap is copied.
    BOOL DrawTransparentBitmap(int x, int y, CBitmap* bitmap, CBitmap* mask);
};
