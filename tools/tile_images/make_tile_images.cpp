// Writes the pictures of the tile split window for qvui7's bundle: the 8 x 8 one-bit pattern over
// excluded tiles, the marks of an excluded and of a turned tile, and the cursors over a column line
// (left-right arrows) and a row line (up-down arrows).
// Usage: make_tile_images <folder>
#include <cstdlib>
#include <functional>
#include <string>

#include "tools/common/bitmap_files.h"

namespace {

using namespace bitmap_files;

// A one-bit bitmap file; black where ink(x, y), white elsewhere.
std::string InkBmp(int width, int height, const std::function<bool(int, int)>& ink) {
    return Bmp(width, height, 1, BlackWhite(), Bits(width, height, [&](int x, int y) { return !ink(x, y); }));
}

// Two arrows pointing away from a double bar along x (for a column line); u along, v across.
int SplitShape(int u, int v) {
    const int du = u - 15, dv = v - 15;
    const bool bar = (du == -1 || du == 1) && std::abs(dv) <= 9;
    const bool shaft = std::abs(dv) <= 1 && std::abs(du) >= 3 && std::abs(du) <= 11;
    const bool head = std::abs(du) >= 8 && std::abs(du) <= 13 && std::abs(dv) <= 13 - std::abs(du);
    if (bar || shaft || head) return 1;
    const bool halo = std::abs(du) <= 14 && std::abs(dv) <= 10 && (std::abs(dv) <= 2 || std::abs(du) <= 2 ||
                                                                   (std::abs(du) >= 7 && std::abs(dv) <= 14 - std::abs(du)));
    return halo ? 2 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    const std::string folder = std::string(argv[1]) + "/";
    // Every fourth pixel on a diagonal: a light tint with the ternary operation D | ~P.
    const auto excluded = [](int x, int y) { return (x + y) % 4 == 0; };
    // An X in a frame, and a half-circle arrow, 9 x 9.
    const auto cross = [](int x, int y) { return x == 0 || y == 0 || x == 8 || y == 8 || x == y || x == 8 - y; };
    const auto turn = [](int x, int y) {
        const int dx = x - 4, dy = y - 4, r = dx * dx + dy * dy;
        const bool arc = r >= 6 && r <= 12 && !(dy > 0 && dx > 0);
        const bool head = y >= 5 && y <= 7 && x >= 5 && x <= 8 && x - 5 <= 7 - y;
        return x == 0 || y == 0 || x == 8 || y == 8 || arc || head;
    };
    const bool ok = Write(folder + "excluded.bmp", InkBmp(8, 8, excluded)) &&
                    Write(folder + "excluded_mark.bmp", InkBmp(9, 9, cross)) &&
                    Write(folder + "turned_mark.bmp", InkBmp(9, 9, turn)) &&
                    Write(folder + "column_line.cur", Cursor([](int x, int y) { return SplitShape(x, y); }, 15, 15)) &&
                    Write(folder + "row_line.cur", Cursor([](int x, int y) { return SplitShape(y, x); }, 15, 15));
    return ok ? 0 : 1;
}
