// RgbFromBitim: the RGB of every patch of a scanned test chart. The chart fills the image as rows ×
// columns cells of equal size; a patch's colour is the mean of the middle half of its cell (a quarter
// of the cell's width and height is left on each side), widened to 16 bits (v × 257).
#pragma once

#include "platform/base/win_types.h"

class CImpLibBitim;

enum RgbFromBitimError {
    RGBBITIM_OK = 0,
    RGBBITIM_NO_IMAGE = 1,     // the bitmap was not made (the importer did not load or read it)
    RGBBITIM_NOT_RGB = 2,      // not an 8-bit RGB image
    RGBBITIM_READ_FAILED = 3,  // the pixels could not be decoded
    RGBBITIM_TOO_SMALL = 4,    // fewer pixels than rows and columns of patches
    RGBBITIM_BAD_GRID = 5,     // no rows or no columns
};

// values receives rows × columns RGB triples, row by row. 0 on success, else a RgbFromBitimError.
int RgbFromBitim(CImpLibBitim& image, int rows, int columns, WORD* values);
