/*
 * Works out the Lab bytes of a patch from its column x and row y, and decides from a page's gamut
 * flags which patches go blank.
 */
#include "output/color_book_grid.h"

#include <algorithm>
#include <cmath>

namespace {

BYTE ClampByte(double v) { return BYTE(std::clamp(v, 0.0, 255.0)); }

}  // namespace

CColorBookGrid::CColorBookGrid(int columns, int rows) : m_columns(std::max(columns, 1)), m_rows(std::max(rows, 1)) {}

void CColorBookGrid::GetGrayPatch(int x, int y, BYTE lab[3]) const {
    const int c = m_columns, d = m_rows;
    // A single patch is white.
    const double step = c * d > 1 ? 255.0 / (c * d - 1) : 0.0;
    // Grey falls down a column, then goes on at the top of the next: on a 2 x 2 page the first
    // column gets 255 and 170, the second 85 and 0.
    const double level = c * d > 1 ? step * ((c - x) * d - y - 1) : 255.0;
    lab[0] = ClampByte(std::floor(level + 0.5));
    lab[1] = lab[2] = 128;
}

void CColorBookGrid::GetHuePatch(int x, int y, double hue, BYTE lab[3], int* chroma) const {
    const int c = m_columns, d = m_rows;
    // Dividing by c + 1 keeps both ends off white and black: four columns give 204, 153, 102 and
    // 51.
    lab[0] = ClampByte(std::floor(255.0 / (c + 1) * (c - x) + 0.5));
    const double C = (y + 1) * (127.0 / d);
    if (chroma) *chroma = int(std::floor(C + 0.5));
    const double angle = hue * 0.017453292519944444;
    lab[1] = ClampByte(std::floor(C * std::cos(angle) + 0.5) + 128);
    lab[2] = ClampByte(std::floor(C * std::sin(angle) + 0.5) + 128);
}

std::vector<char> BlankOutOfGamutPatches(const std::vector<char>& out, int columns, int rows) {
    std::vector<char> blank(out.size(), 0);
    if (columns <= 0 || rows <= 0 || out.size() != size_t(columns) * size_t(rows)) return blank;
    auto at = [&](int x, int y) { return out[size_t(y) * columns + x] != 0; };
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < columns; ++x) {
            bool outward = true;
            // Rows further down have greater chroma, so one patch in gamut at or below this one
            // keeps it.
            for (int below = y; below < rows && outward; ++below) outward = at(x, below);
            if (!outward) continue;
            bool inLeft = false, inRight = false;
            for (int i = 0; i < x; ++i) inLeft = inLeft || !at(i, y);
            for (int i = x + 1; i < columns; ++i) inRight = inRight || !at(i, y);
            blank[size_t(y) * columns + x] = !(inLeft && inRight);
        }
    }
    return blank;
}
