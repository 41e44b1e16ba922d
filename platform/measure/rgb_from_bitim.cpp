/*
 * Averages the middle of each chart cell in an 8-bit RGB image into 16-bit values. The arguments
 * and image are checked before the pixels are opened, so those early returns have nothing to
 * close; later ones must call CloseBits.
 */
#include "platform/measure/rgb_from_bitim.h"

#include <cstdint>

#include "platform/image/imp_lib_bitim.h"

int RgbFromBitim(CImpLibBitim& image, int rows, int columns, WORD* values) {
    if (rows <= 0 || columns <= 0) return RGBBITIM_BAD_GRID;
    if (!image.IsValid()) return RGBBITIM_NO_IMAGE;
    if (image.GetColorModel() != 0 || image.GetBytesPerPixel() != 3) return RGBBITIM_NOT_RGB;
    const int width = image.GetWidth(), height = image.GetHeight();
    // At least one pixel per cell in both directions keeps every averaged area non-empty, and so
    // the division below valid.
    if (width < columns || height < rows) return RGBBITIM_TOO_SMALL;
    if (!image.OpenBits()) return RGBBITIM_READ_FAILED;
    for (int r = 0; r < rows; ++r) {
        // Edges come from the whole height, so rounding does not add up: 105 pixels in 10 rows put
        // row 1 at 10 to 21, and a quarter off each side leaves 12 to 19.
        const int64_t top = int64_t(r) * height / rows, bottom = int64_t(r + 1) * height / rows;
        const int64_t y0 = top + (bottom - top) / 4, y1 = bottom - (bottom - top) / 4;
        for (int c = 0; c < columns; ++c) {
            const int64_t left = int64_t(c) * width / columns, right = int64_t(c + 1) * width / columns;
            const int64_t x0 = left + (right - left) / 4, x1 = right - (right - left) / 4;
            uint64_t sum[3] = {0, 0, 0};
            for (int64_t y = y0; y < y1; ++y) {
                const BYTE* row = image.GetRowAddress(int(y));
                if (!row) {
                    image.CloseBits();
                    return RGBBITIM_READ_FAILED;
                }
                for (int64_t x = x0; x < x1; ++x)
                    for (int ch = 0; ch < 3; ++ch) sum[ch] += row[x * 3 + ch];
            }
            const uint64_t pixels = uint64_t(y1 - y0) * uint64_t(x1 - x0);
            WORD* out = values + (size_t(r) * size_t(columns) + size_t(c)) * 3;
            // Scaling before the division keeps the fraction of the mean: samples 10 and 11 give
            // (21 × 257 + 1) / 2 = 2699.
            for (int ch = 0; ch < 3; ++ch) out[ch] = WORD((sum[ch] * 257 + pixels / 2) / pixels);
        }
    }
    image.CloseBits();
    return RGBBITIM_OK;
}
