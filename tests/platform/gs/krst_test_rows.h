// Random raster rows for the writer's tests (repeats, noise and unwritten spans, each run possibly
// longer than a coded run), and what reading a window of such a row must give.
#pragma once

#include <algorithm>
#include <random>
#include <vector>

#include "platform/base/win_types.h"

struct KrstTestRow {
    std::vector<BYTE> pixels;
    std::vector<BYTE> skip;
};

inline KrstTestRow RandomKrstRow(std::mt19937& random, int width, int itemSize) {
    KrstTestRow row;
    row.pixels.resize(size_t(width) * itemSize);
    row.skip.resize(width);
    int x = 0;
    while (x < width) {
        const int length = std::min(width - x, 1 + int(random() % (random() % 4 == 0 ? 600 : 12)));
        const int kind = int(random() % 3);
        BYTE item[4];
        for (BYTE& b : item) b = BYTE(random() % 3 == 0 ? 0 : random());
        for (int i = x; i < x + length; ++i) {
            row.skip[i] = kind == 2;
            for (int k = 0; k < itemSize; ++k)
                row.pixels[size_t(i) * itemSize + k] = kind == 1 ? BYTE(random() % 4) : item[k];
        }
        x += length;
    }
    return row;
}

// The destination after reading [first, last] into a buffer filled with fill: unwritten pixels keep
// the fill, except in the one-byte coding, which writes them as 0.
inline std::vector<BYTE> ExpectedKrstWindow(const KrstTestRow& row, int width, int itemSize, int first, int last,
                                            bool mirrored, BYTE fill) {
    std::vector<BYTE> out(size_t(last - first + 1) * itemSize, fill);
    for (int p = 0; p <= last - first; ++p) {
        const int column = mirrored ? width - 1 - (first + p) : first + p;
        if (column < 0 || column >= width) continue;
        for (int k = 0; k < itemSize; ++k) {
            BYTE value = row.pixels[size_t(column) * itemSize + k];
            if (row.skip[column]) value = itemSize == 1 ? 0 : fill;
            out[size_t(p) * itemSize + k] = value;
        }
    }
    return out;
}
