// Writes the pictures of the tile split window for qvui7's bundle: the 8 x 8 one-bit pattern over
// excluded tiles, the marks of an excluded and of a turned tile, and the cursors over a column line
// (left-right arrows) and a row line (up-down arrows).
// Usage: make_tile_images <folder>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>

namespace {

void U16(std::string& s, uint32_t v) { s += char(v & 0xFF); s += char((v >> 8) & 0xFF); }
void U32(std::string& s, uint32_t v) { U16(s, v & 0xFFFF); U16(s, v >> 16); }

std::string Info(int32_t width, int32_t height, uint32_t imageSize) {
    std::string info;
    U32(info, 40); U32(info, uint32_t(width)); U32(info, uint32_t(height)); U16(info, 1); U16(info, 1);
    U32(info, 0); U32(info, imageSize); U32(info, 0); U32(info, 0); U32(info, 2); U32(info, 0);
    U32(info, 0x00000000); U32(info, 0x00FFFFFF);  // palette: black, white
    return info;
}

// Rows bottom first, each padded to 32 bits; set(x, y) gives a 1 (white) bit.
std::string Bits(int width, int height, const std::function<bool(int, int)>& set) {
    std::string bits;
    const int stride = (width + 31) / 32 * 4;
    for (int y = height - 1; y >= 0; --y) {
        std::string row(size_t(stride), '\0');
        for (int x = 0; x < width; ++x)
            if (set(x, y)) row[size_t(x / 8)] = char(uint8_t(row[size_t(x / 8)]) | (0x80 >> (x % 8)));
        bits += row;
    }
    return bits;
}

// A one-bit bitmap file; black where ink(x, y), white elsewhere.
std::string Bmp(int width, int height, const std::function<bool(int, int)>& ink) {
    const std::string pixels = Bits(width, height, [&](int x, int y) { return !ink(x, y); });
    const std::string info = Info(width, height, uint32_t(pixels.size()));
    std::string file = "BM";
    const uint32_t offset = uint32_t(14 + info.size());
    U32(file, uint32_t(offset + pixels.size())); U32(file, 0); U32(file, offset);
    return file + info + pixels;
}

// A 32 x 32 cursor: shape 0 transparent, 1 black, 2 white.
std::string Cursor(const std::function<int(int, int)>& shape) {
    const std::string colour = Bits(32, 32, [&](int x, int y) { return shape(x, y) == 2; });
    const std::string mask = Bits(32, 32, [&](int x, int y) { return shape(x, y) == 0; });
    const std::string image = Info(32, 64, 0) + colour + mask;
    std::string cur;
    U16(cur, 0); U16(cur, 2); U16(cur, 1);
    cur += char(32); cur += char(32); cur += char(0); cur += char(0);
    U16(cur, 15); U16(cur, 15); U32(cur, uint32_t(image.size())); U32(cur, 6 + 16);
    return cur + image;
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

bool Write(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
    return bool(out);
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
    const bool ok = Write(folder + "excluded.bmp", Bmp(8, 8, excluded)) &&
                    Write(folder + "excluded_mark.bmp", Bmp(9, 9, cross)) &&
                    Write(folder + "turned_mark.bmp", Bmp(9, 9, turn)) &&
                    Write(folder + "column_line.cur", Cursor([](int x, int y) { return SplitShape(x, y); })) &&
                    Write(folder + "row_line.cur", Cursor([](int x, int y) { return SplitShape(y, x); }));
    return ok ? 0 : 1;
}
