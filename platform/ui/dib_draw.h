// Drawing packed 24-bit DIBs (platform/base/dib.h): a bitmap of the framework made from one, and a
// DIB or a bitmap stretched into a rectangle of a device context. Picture classes of other folders
// draw through these: their Draw finds DrawDib by argument-dependent lookup on the device context,
// so that they need not know the framework.
#pragma once

#include "platform/base/dib.h"
#include "platform/base/geometry.h"
#include "platform/ui/gdi_objects.h"

#include <memory>

class CDC;

// A 32-bit bitmap with the DIB's pixels, top row first; null when the DIB is damaged or empty.
std::unique_ptr<CBitmap> BitmapFromDib(const void* dib, std::size_t size);
inline std::unique_ptr<CBitmap> BitmapFromDib(const CPackedDib& dib) { return BitmapFromDib(dib.Data(), dib.Size()); }

// Stretches the bitmap, when one is given, else the DIB over rect (COLORONCOLOR, SRCCOPY). FALSE
// when there is nothing to draw.
BOOL DrawDib(CDC* dc, const CRect& rect, const CPackedDib& dib, const CBitmap* bitmap);
