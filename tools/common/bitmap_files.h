// Bitmap files (.bmp) and 32 x 32 one-bit cursors (.cur) as the resource scripts take them, for the
// generators of the programs' pictures. Header-only: each generator is one small program.
#pragma once

#include <cstdint>
#include <fstream>
#include <functional>
#include <string>

namespace bitmap_files {

inline void U16(std::string& s, uint32_t v) { s += char(v & 0xFF); s += char((v >> 8) & 0xFF); }
inline void U32(std::string& s, uint32_t v) { U16(s, v & 0xFFFF); U16(s, v >> 16); }

inline std::string Info(int32_t width, int32_t height, uint16_t bits, uint32_t imageSize, uint32_t colours) {
    std::string info;
    U32(info, 40); U32(info, uint32_t(width)); U32(info, uint32_t(height)); U16(info, 1); U16(info, bits);
    U32(info, 0); U32(info, imageSize); U32(info, 0); U32(info, 0); U32(info, colours); U32(info, 0);
    return info;
}

inline std::string Bmp(int32_t width, int32_t height, uint16_t bits, const std::string& palette, const std::string& pixels) {
    const std::string info = Info(width, height, bits, uint32_t(pixels.size()), uint32_t(palette.size() / 4));
    std::string file = "BM";
    const uint32_t offset = uint32_t(14 + info.size() + palette.size());
    U32(file, uint32_t(offset + pixels.size())); U32(file, 0); U32(file, offset);
    return file + info + palette + pixels;
}

// Black, then white.
inline std::string BlackWhite() {
    std::string palette;
    U32(palette, 0x00000000); U32(palette, 0x00FFFFFF);
    return palette;
}

// One-bit rows, bottom first, each padded to 32 bits; set(x, y) gives a 1 bit.
inline std::string Bits(int width, int height, const std::function<bool(int, int)>& set) {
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

// A cursor pixel: 0 transparent, 1 black, 2 white.
using Shape = std::function<int(int x, int y)>;

// A 32 x 32 one-bit cursor: the colour bits, then the mask (1 = transparent).
inline std::string Cursor(const Shape& shape, int hotX, int hotY) {
    const std::string colour = Bits(32, 32, [&](int x, int y) { return shape(x, y) == 2; });
    const std::string mask = Bits(32, 32, [&](int x, int y) { return shape(x, y) == 0; });
    const std::string image = Info(32, 64, 1, 0, 2) + BlackWhite() + colour + mask;
    std::string cur;
    U16(cur, 0); U16(cur, 2); U16(cur, 1);
    cur += char(32); cur += char(32); cur += char(0); cur += char(0);
    U16(cur, uint32_t(hotX)); U16(cur, uint32_t(hotY)); U32(cur, uint32_t(image.size())); U32(cur, 6 + 16);
    return cur + image;
}

inline bool Write(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
    return bool(out);
}

}  // namespace bitmap_files
