// A small true-colour canvas for the picture generators: shapes are tests of a point, filled with
// smooth edges (4 x 4 samples per pixel) inside a bounding box; the result is a 24-bit bitmap file.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tools/common/bitmap_files.h"

namespace canvas {

struct Rgb {
    double r, g, b;
};

inline Rgb Mix(Rgb a, Rgb b, double t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }

// Fully saturated colour of a hue in 0..1 (red, yellow, green, cyan, blue, magenta).
inline Rgb Hue(double h) {
    h = (h - std::floor(h)) * 6;
    const double f = h - std::floor(h);
    switch (int(h) % 6) {
    case 0: return {255, 255 * f, 0};
    case 1: return {255 * (1 - f), 255, 0};
    case 2: return {0, 255, 255 * f};
    case 3: return {0, 255 * (1 - f), 255};
    case 4: return {255 * f, 0, 255};
    default: return {255, 0, 255 * (1 - f)};
    }
}

using Inside = std::function<bool(double x, double y)>;
using Paint = std::function<Rgb(double x, double y)>;

struct Box {
    int left, top, right, bottom;   // pixels, right and bottom excluded
};

inline Inside RoundRect(double l, double t, double r, double b, double radius) {
    return [=](double x, double y) {
        if (x < l || x > r || y < t || y > b) return false;
        const double cx = std::clamp(x, l + radius, r - radius), cy = std::clamp(y, t + radius, b - radius);
        return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius;
    };
}

inline Inside Circle(double cx, double cy, double radius) {
    return [=](double x, double y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius; };
}

// A convex polygon, its corners in either turning direction.
inline Inside Polygon(std::vector<std::pair<double, double>> corners) {
    return [corners = std::move(corners)](double x, double y) {
        int sign = 0;
        for (size_t i = 0; i < corners.size(); ++i) {
            const auto [ax, ay] = corners[i];
            const auto [bx, by] = corners[(i + 1) % corners.size()];
            const double cross = (bx - ax) * (y - ay) - (by - ay) * (x - ax);
            const int s = cross > 0 ? 1 : cross < 0 ? -1 : 0;
            if (s == 0) continue;
            if (sign == 0) sign = s;
            else if (s != sign) return false;
        }
        return true;
    };
}

// A straight stroke of the given width between two points, with round ends.
inline Inside Line(double x0, double y0, double x1, double y1, double width) {
    return [=](double x, double y) {
        const double dx = x1 - x0, dy = y1 - y0, length2 = dx * dx + dy * dy;
        const double t = length2 > 0 ? std::clamp(((x - x0) * dx + (y - y0) * dy) / length2, 0.0, 1.0) : 0.0;
        const double px = x0 + t * dx - x, py = y0 + t * dy - y;
        return px * px + py * py <= width * width / 4;
    };
}

class Canvas {
public:
    Canvas(int width, int height, Rgb background)
        : m_width(width), m_height(height), m_pixels(size_t(width) * size_t(height), background) {}

    int width() const { return m_width; }
    int height() const { return m_height; }
    Box Whole() const { return {0, 0, m_width, m_height}; }
    Rgb At(int x, int y) const { return m_pixels[size_t(y) * size_t(m_width) + size_t(x)]; }

    // Paints the part of the box inside the shape, each pixel by the share of its samples inside.
    void Fill(const Inside& inside, const Paint& paint, Box box) {
        box.left = std::max(box.left, 0);
        box.top = std::max(box.top, 0);
        box.right = std::min(box.right, m_width);
        box.bottom = std::min(box.bottom, m_height);
        for (int y = box.top; y < box.bottom; ++y)
            for (int x = box.left; x < box.right; ++x) {
                int hits = 0;
                for (int sy = 0; sy < 4; ++sy)
                    for (int sx = 0; sx < 4; ++sx) hits += inside(x + (sx + 0.5) / 4, y + (sy + 0.5) / 4) ? 1 : 0;
                if (!hits) continue;
                Rgb& pixel = m_pixels[size_t(y) * size_t(m_width) + size_t(x)];
                pixel = Mix(pixel, paint(x + 0.5, y + 0.5), hits / 16.0);
            }
    }
    void Fill(const Inside& inside, Rgb colour, Box box) {
        Fill(inside, [colour](double, double) { return colour; }, box);
    }
    void Fill(const Inside& inside, Rgb colour) { Fill(inside, colour, Whole()); }

    // The 24-bit bitmap file, rows bottom first.
    std::string Bmp() const {
        std::string pixels;
        for (int y = m_height - 1; y >= 0; --y) {
            std::string row;
            for (int x = 0; x < m_width; ++x) {
                const Rgb c = At(x, y);
                row += char(Channel(c.b));
                row += char(Channel(c.g));
                row += char(Channel(c.r));
            }
            while (row.size() % 4) row += '\0';
            pixels += row;
        }
        return bitmap_files::Bmp(m_width, m_height, 24, std::string(), pixels);
    }

private:
    static uint8_t Channel(double v) { return uint8_t(std::lround(std::clamp(v, 0.0, 255.0))); }

    int m_width, m_height;
    std::vector<Rgb> m_pixels;
};

}  // namespace canvas
