// Writes small 24-bit BMP files for the picture tests: pixel(x, y) gives red, green, blue of the
// pixel in column x, row y counted from the top.
#pragma once

#include <array>
#include <cstdint>
#include <fstream>
#include <functional>
#include <string>

using RgbAt = std::function<std::array<std::uint8_t, 3>(int x, int y)>;

inline void WriteBmp24(const std::string& path, int width, int height, const RgbAt& pixel, bool topDown = false) {
    const std::uint32_t stride = (std::uint32_t(width) * 3 + 3) & ~3u;
    const std::uint32_t image = stride * std::uint32_t(height);
    std::string out;
    auto u16 = [&](std::uint32_t v) { out += char(v & 0xFF); out += char((v >> 8) & 0xFF); };
    auto u32 = [&](std::uint32_t v) { u16(v & 0xFFFF); u16(v >> 16); };
    out += "BM";
    u32(54 + image); u32(0); u32(54);
    u32(40); u32(std::uint32_t(width)); u32(topDown ? std::uint32_t(-height) : std::uint32_t(height));
    u16(1); u16(24); u32(0); u32(image); u32(2835); u32(2835); u32(0); u32(0);
    for (int stored = 0; stored < height; ++stored) {
        const int y = topDown ? stored : height - 1 - stored;
        for (int x = 0; x < width; ++x) {
            const auto rgb = pixel(x, y);
            out += char(rgb[2]); out += char(rgb[1]); out += char(rgb[0]);
        }
        out.append(stride - std::uint32_t(width) * 3, '\0');
    }
    std::ofstream(path, std::ios::binary) << out;
}
