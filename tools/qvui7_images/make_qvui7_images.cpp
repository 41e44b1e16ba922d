// Writes the pictures of qvui7's language bundle: the splash picture, the 8 x 8 one-bit patterns of
// the ruler markers, the caption band, the tracker outline and the item frame, and the 32 x 32
// cursors of the job view (move and copy inside a view and into another job window, no drop, the
// two diagonal resize cursors), the tune previews' pick cursor and their list's tool bar, and the
// 16 x 16 pictures of the gradation page's curve buttons.
// Usage: make_qvui7_images <folder>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>

#include "tools/common/bitmap_files.h"

namespace {

using namespace bitmap_files;

// An 8 x 8 pattern, rows top first; a 1 bit is white (the background colour of a pattern brush).
std::string Pattern(const uint8_t (&rows)[8]) {
    std::string bits;
    for (int row = 7; row >= 0; --row) {
        bits += char(rows[row]);
        bits.append(3, '\0');
    }
    return Bmp(8, 8, 1, BlackWhite(), bits);
}

// The splash: a dark blue field with a few sheets of paper and a band of ink colours.
std::string Splash() {
    const int width = 480, height = 300;
    std::string pixels;
    for (int row = height - 1; row >= 0; --row) {
        std::string line;
        for (int x = 0; x < width; ++x) {
            int r = 20 + row / 10, g = 40 + row / 6, b = 90 + row / 4;
            for (int sheet = 0; sheet < 3; ++sheet) {
                const int left = 60 + sheet * 50, top = 40 + sheet * 30;
                if (x >= left && x < left + 200 && row >= top && row < top + 140) {
                    const bool edge = x == left || x == left + 199 || row == top || row == top + 139;
                    r = g = b = edge ? 120 : 235 - sheet * 8;
                }
            }
            if (row >= 250 && row < 262 && x >= 60 && x < 420) {
                static const int inks[4][3] = {{0, 174, 239}, {236, 0, 140}, {255, 242, 0}, {35, 31, 32}};
                const int* ink = inks[(x - 60) / 90];
                r = ink[0]; g = ink[1]; b = ink[2];
            }
            line += char(b); line += char(g); line += char(r);
        }
        while (line.size() % 4) line += '\0';
        pixels += line;
    }
    return Bmp(width, height, 24, std::string(), pixels);
}

// A gradation button: a framed white field with a rising curve in the channel's colour.
std::string CurveButton(int r, int g, int b) {
    const int size = 16;
    // The curve's row at x, 2..13 over x = 2..13; a column covers the rows between its two neighbours.
    auto curve = [](double x) { return 2 + 11.0 * std::sqrt(std::clamp((x - 2) / 11.0, 0.0, 1.0)); };
    std::string pixels;
    for (int row = 0; row < size; ++row) {  // bottom row first
        for (int x = 0; x < size; ++x) {
            int pr = 255, pg = 255, pb = 255;
            const double low = curve(x - 0.5), high = curve(x + 0.5);
            if (x == 0 || row == 0 || x == size - 1 || row == size - 1) {
                pr = pg = pb = 128;
            } else if (x >= 2 && x <= 13 && row >= std::floor(low) && row <= std::ceil(high) - (high > low ? 1 : 0)) {
                pr = r;
                pg = g;
                pb = b;
            }
            pixels += char(pb);
            pixels += char(pg);
            pixels += char(pr);
        }
    }
    return Bmp(size, size, 24, std::string(), pixels);
}

// A filled region with a black outline one pixel wide.
Shape Outlined(const std::function<bool(int, int)>& inside) {
    return [inside](int x, int y) {
        if (!inside(x, y)) return 0;
        const bool edge = !inside(x - 1, y) || !inside(x + 1, y) || !inside(x, y - 1) || !inside(x, y + 1);
        return edge ? 1 : 2;
    };
}

bool InArrow(int x, int y) { return x >= 0 && y >= 0 && ((y < 12 && x <= y * 2 / 3) || (y >= 12 && y < 18 && x <= 3 + (y - 12) / 3 && x >= 0 && x <= 4)); }

// The arrow with a small sheet below it; filled: the sheet is dark (into another window); plus: copy.
Shape DragCursor(bool filled, bool plus) {
    const Shape arrow = Outlined(InArrow);
    return [=](int x, int y) {
        if (int a = arrow(x, y)) return a;
        if (x >= 12 && x <= 24 && y >= 14 && y <= 24) {
            const bool edge = x == 12 || x == 24 || y == 14 || y == 24;
            if (edge) return 1;
            if (plus && ((x == 18 && y >= 16 && y <= 22) || (y == 19 && x >= 15 && x <= 21))) return filled ? 2 : 1;
            return filled ? 1 : 2;
        }
        return 0;
    };
}

// A double-headed diagonal arrow; rising: from bottom-left to top-right.
Shape ResizeCursor(bool rising) {
    return Outlined([rising](int x, int y) {
        if (x < 0 || y < 0 || x > 31 || y > 31) return false;
        const int u = rising ? 31 - y : y;   // along the diagonal the shape is drawn for NW-SE
        const int d = x - u;
        const int along = x + u;
        if (std::abs(d) <= 1 && along >= 10 && along <= 52) return true;
        // Heads: triangles at both ends.
        if (x >= 5 && u >= 5 && x <= 13 && u <= 13 && x + u <= 18 && x + u >= 10) return true;
        if (x <= 26 && u <= 26 && x >= 18 && u >= 18 && x + u >= 44 && x + u <= 52) return true;
        return false;
    });
}

Shape NoDropCursor() {
    return [](int x, int y) {
        const double dx = x - 15.5, dy = y - 15.5, r = std::sqrt(dx * dx + dy * dy);
        const bool ring = r >= 9 && r <= 13;
        const bool bar = std::abs(dx + dy) <= 2.2 && r < 13;
        if (ring || bar) return (r >= 12 || r <= 10) && ring ? 1 : 2;
        return 0;
    };
}

// The pick cursor of the tune previews: a cross of two-pixel arms with an open centre, the hot spot
// in the middle.
Shape PickCursor() {
    return [](int x, int y) {
        const int dx = std::abs(x - 15), dy = std::abs(y - 15);
        const bool arm = (dx <= 1 && dy >= 4 && dy <= 13) || (dy <= 1 && dx >= 4 && dx <= 13);
        if (!arm) return 0;
        return dx == 1 || dy == 1 || dx == 13 || dy == 13 ? 1 : 2;
    };
}

// The tune preview list's tool bar, two 16 x 15 glyphs: a new preview (a small picture with a
// plus) and closing one (the picture with a cross).
std::string TunePreviewBar() {
    const int width = 32, height = 15;
    std::string pixels;
    for (int row = height - 1; row >= 0; --row) {
        std::string line;
        for (int x = 0; x < width; ++x) {
            const int gx = x % 16, glyph = x / 16;
            int r = 192, g = 192, b = 192;
            const bool frame = gx >= 1 && gx <= 11 && row >= 2 && row <= 10;
            if (frame) {
                const bool edge = gx == 1 || gx == 11 || row == 2 || row == 10;
                r = edge ? 0 : 90; g = edge ? 0 : 150; b = edge ? 0 : 220;
            }
            const int cx = gx - 11, cy = row - 10;
            const bool plus = glyph == 0 && ((std::abs(cx) <= 3 && cy == 0) || (cx == 0 && std::abs(cy) <= 3));
            const bool cross = glyph == 1 && std::abs(cx) <= 3 && (cx == cy || cx == -cy);
            if (plus) r = 0, g = 128, b = 0;
            if (cross) r = 200, g = 0, b = 0;
            line += char(b); line += char(g); line += char(r);
        }
        while (line.size() % 4) line += '\0';
        pixels += line;
    }
    return Bmp(width, height, 24, std::string(), pixels);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    const std::string folder = std::string(argv[1]) + "/";
    const uint8_t markerH[8] = {0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00};
    const uint8_t markerV[8] = {0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA};
    const uint8_t caption[8] = {0x77, 0xBB, 0xDD, 0xEE, 0x77, 0xBB, 0xDD, 0xEE};
    const uint8_t tracker[8] = {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55};
    const uint8_t frame[8] = {0x0F, 0x87, 0xC3, 0xE1, 0xF0, 0x78, 0x3C, 0x1E};
    bool ok = Write(folder + "splash.bmp", Splash()) && Write(folder + "marker_h.bmp", Pattern(markerH)) &&
              Write(folder + "marker_v.bmp", Pattern(markerV)) && Write(folder + "caption.bmp", Pattern(caption)) &&
              Write(folder + "tracker.bmp", Pattern(tracker)) && Write(folder + "frame.bmp", Pattern(frame));
    ok = ok && Write(folder + "move.cur", Cursor(DragCursor(false, false), 0, 0)) &&
         Write(folder + "copy.cur", Cursor(DragCursor(false, true), 0, 0)) &&
         Write(folder + "move_job.cur", Cursor(DragCursor(true, false), 0, 0)) &&
         Write(folder + "copy_job.cur", Cursor(DragCursor(true, true), 0, 0)) &&
         Write(folder + "no_drop.cur", Cursor(NoDropCursor(), 15, 15)) &&
         Write(folder + "resize_nesw.cur", Cursor(ResizeCursor(true), 15, 15)) &&
         Write(folder + "resize_nwse.cur", Cursor(ResizeCursor(false), 15, 15)) &&
         Write(folder + "pick.cur", Cursor(PickCursor(), 15, 15)) &&
         Write(folder + "tune_previews.bmp", TunePreviewBar());
    ok = ok && Write(folder + "gradation_master.bmp", CurveButton(0, 0, 0)) &&
         Write(folder + "gradation_red.bmp", CurveButton(255, 0, 0)) &&
         Write(folder + "gradation_green.bmp", CurveButton(0, 160, 0)) &&
         Write(folder + "gradation_blue.bmp", CurveButton(0, 0, 255));
    return ok ? 0 : 1;
}
