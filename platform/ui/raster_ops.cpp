/*
 * Combines pattern, source and destination pixels under an 8-bit truth table and writes the result
 * into a 32-bit image. Blit trims the rectangle to the source, picks a pixel function for the
 * table and passes it through RunClipped, which splits the area by the clip, to RunRect, which
 * walks the pixels with PatternRow supplying the brush. Line turns its binary code into the same
 * kind of table with Rop2Index and calls Apply directly. Bit k of a table is the result for
 * pattern = bit 2 of k, source = bit 1 and destination = bit 0.
 */
#include "platform/ui/raster_ops.h"

#include <algorithm>
#include <cstdlib>

namespace raster {

namespace {

constexpr uint32_t kOpaque = 0xFF000000u;

// The remainder of a negative v is negative in C++, so m is added to stay in 0..m-1: Mod(-1, 8) is
// 7. This keeps a tile in phase left of and above its origin.
inline int Mod(int v, int m) {
    int r = v % m;
    return r < 0 ? r + m : r;
}

// The pattern's pixel for a row, stepped along x.
struct PatternRow {
    const Pattern& pattern;
    const uint32_t* row = nullptr;
    const uint8_t* mask = nullptr;
    int tx = 0;

    PatternRow(const Pattern& p, int y, int x0) : pattern(p) {
        // A solid pattern may have width and height 0, so it must leave before the remainders
        // below divide by them.
        if (p.solid) return;
        int ty = Mod(y - p.origin.y, p.height);
        row = p.pixels.data() + size_t(ty) * size_t(p.width);
        if (!p.opaque.empty()) mask = p.opaque.data() + size_t(ty) * size_t(p.width);
        tx = Mod(x0 - p.origin.x, p.width);
    }
    // The colour at the current x, then one pixel on; false for a transparent pixel.
    inline bool Next(uint32_t& color) {
        if (pattern.solid) {
            color = pattern.color;
            return true;
        }
        color = row[tx];
        bool opaque = !mask || mask[tx];
        // The step is taken for transparent pixels too; otherwise the tile would slip against x.
        if (++tx == pattern.width) tx = 0;
        return opaque;
    }
};

template <class Op>
void RunRect(QImage& target, const QRect& r, const QImage* source, QPoint sourceOffset, const Pattern& pattern,
             bool usesPattern, Op op) {
    // QRect::bottom() is the last row inside the rectangle, hence <=.
    for (int y = r.top(); y <= r.bottom(); ++y) {
        auto* d = reinterpret_cast<uint32_t*>(target.scanLine(y)) + r.left();
        const uint32_t* s = source ? reinterpret_cast<const uint32_t*>(source->constScanLine(y + sourceOffset.y())) +
                                         r.left() + sourceOffset.x()
                                   : nullptr;
        PatternRow pat(pattern, y, r.left());
        for (int x = 0; x < r.width(); ++x) {
            uint32_t p = 0;
            // Called before the skip below because it also advances the tile. A transparent pixel
            // is left out only when the operation depends on the pattern.
            bool opaque = pat.Next(p);
            if (usesPattern && !opaque) continue;
            uint32_t sv = s ? s[x] : 0;
            // The operation also works on the alpha byte (~d would clear it), so that byte is
            // dropped and set to opaque.
            d[x] = (op(p, sv, d[x]) & 0x00FFFFFFu) | kOpaque;
        }
    }
}

template <class Op>
void RunClipped(QImage& target, const QRect& rect, const QRegion& clip, const QImage* source, QPoint sourceOffset,
                const Pattern& pattern, bool usesPattern, Op op) {
    // The rectangles of a QRegion don't overlap, so a pixel is processed once; a second pass would
    // undo an XOR. Cutting to target.rect() keeps the scan line access inside the image.
    for (const QRect& c : clip) {
        QRect r = rect.intersected(c).intersected(target.rect());
        if (!r.isEmpty()) RunRect(target, r, source, sourceOffset, pattern, usesPattern, op);
    }
}

}  // namespace

// The high four bits are the results for pattern 1 and the low four for pattern 0; equal halves
// mean the pattern has no effect. 0xCC gives C and C, so false; 0xF0 gives F and 0, so true.
bool UsesPattern(uint8_t index) { return ((index >> 4) & 0x0F) != (index & 0x0F); }

// Mask 0x33 picks the entries with source 0, and the shift by 2 brings those with source 1 onto
// them. 0xCC gives 0x33 against 0x00, so true; 0xF0 gives 0x30 both times, so false.
bool UsesSource(uint8_t index) {
    return ((index >> 2) & 0x33) != (index & 0x33);
}

// Spreads the four results of the binary code over the eight table entries, repeating them for
// both source values, so the table doesn't depend on the source. Code 7 (XOR) gives v = 0110
// binary, which sets bits 1, 3, 4 and 6: 0x5A. Codes outside 1..16 are held to the nearest end.
uint8_t Rop2Index(int rop2) {
    unsigned v = unsigned(std::clamp(rop2, 1, 16) - 1);
    uint8_t index = 0;
    for (int k = 0; k < 8; ++k) {
        unsigned p = (k >> 2) & 1, d = k & 1;
        if ((v >> ((p << 1) | d)) & 1) index |= uint8_t(1u << k);
    }
    return index;
}

// Evaluates the table for 32 bits at once: a set bit k adds the positions where p, s and d have
// exactly the values that k encodes.
uint32_t Apply(uint8_t f, uint32_t p, uint32_t s, uint32_t d) {
    uint32_t r = 0;
    for (int k = 0; k < 8; ++k)
        if (f & (1u << k)) r |= ((k & 4) ? p : ~p) & ((k & 2) ? s : ~s) & ((k & 1) ? d : ~d);
    return r;
}

void Blit(QImage& target, const QRect& rectIn, const QRegion& clip, const QImage* source, QPoint sourceTopLeft,
          const Pattern& pattern, uint8_t index) {
    if (rectIn.isEmpty()) return;
    const bool usesPattern = UsesPattern(index);
    if (usesPattern && pattern.none) return;
    QRect rect = rectIn;
    QPoint offset;
    if (UsesSource(index)) {
        if (!source) return;
        // Keep the part whose source pixels exist.
        offset = sourceTopLeft - rect.topLeft();
        rect = rect.intersected(source->rect().translated(-offset));
        if (rect.isEmpty()) return;
    } else {
        // A source that doesn't affect the result is dropped, since rect hasn't been trimmed to it
        // and RunRect would read outside it.
        source = nullptr;
    }
    const Pattern& pat = pattern;
    // The listed tables get a direct expression in the pixel loop; the default gives the same kind
    // of result through the eight rounds of Apply.
    switch (index) {
    case 0x00: RunClipped(target, rect, clip, source, offset, pat, false, [](uint32_t, uint32_t, uint32_t) { return 0u; }); break;
    case 0xFF: RunClipped(target, rect, clip, source, offset, pat, false, [](uint32_t, uint32_t, uint32_t) { return ~0u; }); break;
    case 0x55: RunClipped(target, rect, clip, source, offset, pat, false, [](uint32_t, uint32_t, uint32_t d) { return ~d; }); break;
    case 0xCC: RunClipped(target, rect, clip, source, offset, pat, false, [](uint32_t, uint32_t s, uint32_t) { return s; }); break;
    case 0x33: RunClipped(target, rect, clip, source, offset, pat, false, [](uint32_t, uint32_t s, uint32_t) { return ~s; }); break;
    case 0x88: RunClipped(target, rect, clip, source, offset, pat, false, [](uint32_t, uint32_t s, uint32_t d) { return s & d; }); break;
    case 0xEE: RunClipped(target, rect, clip, source, offset, pat, false, [](uint32_t, uint32_t s, uint32_t d) { return s | d; }); break;
    case 0x66: RunClipped(target, rect, clip, source, offset, pat, false, [](uint32_t, uint32_t s, uint32_t d) { return s ^ d; }); break;
    case 0xF0: RunClipped(target, rect, clip, source, offset, pat, true, [](uint32_t p, uint32_t, uint32_t) { return p; }); break;
    case 0x5A: RunClipped(target, rect, clip, source, offset, pat, true, [](uint32_t p, uint32_t, uint32_t d) { return p ^ d; }); break;
    case 0xA5: RunClipped(target, rect, clip, source, offset, pat, true, [](uint32_t p, uint32_t, uint32_t d) { return ~(p ^ d); }); break;
    case 0xA0: RunClipped(target, rect, clip, source, offset, pat, true, [](uint32_t p, uint32_t, uint32_t d) { return p & d; }); break;
    case 0x0A: RunClipped(target, rect, clip, source, offset, pat, true, [](uint32_t p, uint32_t, uint32_t d) { return ~p & d; }); break;
    case 0xAF: RunClipped(target, rect, clip, source, offset, pat, true, [](uint32_t p, uint32_t, uint32_t d) { return ~p | d; }); break;
    case 0xFA: RunClipped(target, rect, clip, source, offset, pat, true, [](uint32_t p, uint32_t, uint32_t d) { return p | d; }); break;
    default: {
        const bool usesP = usesPattern;
        RunClipped(target, rect, clip, source, offset, pat, usesP,
                   [index](uint32_t p, uint32_t s, uint32_t d) { return Apply(index, p, s, d); });
        break;
    }
    }
}

// Bresenham's walk with dy kept negative, so one error term serves all directions. From (0, 0) to
// (3, 1) it draws (0, 0), (1, 0) and (2, 1). Equal end points draw nothing and return a null
// rectangle.
QRect Line(QImage& target, CPoint from, CPoint to, const QRegion& clip, uint32_t color, int rop2) {
    const uint8_t index = Rop2Index(rop2);
    const QRect bounds = target.rect();
    std::vector<QRect> clipRects(clip.begin(), clip.end());
    auto inside = [&](int x, int y) {
        if (!bounds.contains(x, y)) return false;
        for (const QRect& r : clipRects)
            if (r.contains(x, y)) return true;
        return false;
    };
    int x = from.x, y = from.y;
    const int dx = std::abs(to.x - from.x), dy = -std::abs(to.y - from.y);
    const int sx = from.x < to.x ? 1 : -1, sy = from.y < to.y ? 1 : -1;
    int err = dx + dy;
    QRect drawn;
    while (x != to.x || y != to.y) {
        // The walk goes on through clipped pixels, so a line drawn in several clipped pieces lands
        // on the same pixels as one drawn whole.
        if (inside(x, y)) {
            auto* px = reinterpret_cast<uint32_t*>(target.scanLine(y)) + x;
            *px = (Apply(index, color, 0, *px) & 0x00FFFFFFu) | kOpaque;
            drawn |= QRect(x, y, 1, 1);
        }
        // Both tests use the value from before either step, which lets x and y move together on a
        // diagonal.
        int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
    return drawn;
}

}  // namespace raster
