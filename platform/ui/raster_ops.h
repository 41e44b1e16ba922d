// The pixel operations of the device context on 32-bit images: ternary raster operations of
// pattern, source and destination (as PatBlt and BitBlt take them), binary ones of pen and
// destination, and lines with the Windows rule that the last point is not drawn. Operations work
// on whole 32-bit pixels with the bitwise logic of the raster code; the alpha byte stays opaque.
#pragma once

#include "platform/base/geometry.h"

#include <QImage>
#include <QRegion>

#include <cstdint>
#include <vector>

namespace raster {

// A brush resolved against a device context's colours: one colour, or a tile repeated from the
// brush origin (device pixel of the tile's top-left), whose transparent pixels leave the
// destination alone.
struct Pattern {
    bool none = false;        // a null brush: nothing is drawn
    bool solid = true;
    uint32_t color = 0xFF000000u;
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    std::vector<uint8_t> opaque;   // empty: every pixel is opaque
    CPoint origin;
};

// The operation index of a raster code (its bits 16-23).
inline uint8_t RopIndex(uint32_t rop3) { return uint8_t((rop3 >> 16) & 0xFF); }
bool UsesPattern(uint8_t index);
bool UsesSource(uint8_t index);
// The pattern-destination index of a binary raster code (R2_BLACK 1 ... R2_WHITE 16).
uint8_t Rop2Index(int rop2);
// One pixel of the ternary operation.
uint32_t Apply(uint8_t index, uint32_t p, uint32_t s, uint32_t d);

// Runs the operation over rect (device pixels) within clip. With a source, its pixel for
// (x, y) is source(x - rect.left + sourceTopLeft.x, y - rect.top + sourceTopLeft.y); the part
// of rect whose source would lie outside the source image is left out.
void Blit(QImage& target, const QRect& rect, const QRegion& clip, const QImage* source, QPoint sourceTopLeft,
          const Pattern& pattern, uint8_t index);
// A line of one pixel width from `from` to `to`, `to` itself left out; returns the pixels' bounds.
QRect Line(QImage& target, CPoint from, CPoint to, const QRegion& clip, uint32_t color, int rop2);

}  // namespace raster
