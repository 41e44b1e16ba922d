// Pictures made from an image object's own source rows, for images whose file has no current
// stored snapshot: the cropped, rotated source read row by row into a small RGB picture, each pixel
// the mean of the source pixels it covers (a few rows of each band are sampled when the source is
// much taller than the picture). Memory: one source row and one row of sums besides the picture.
#pragma once

#include "platform/base/geometry.h"
#include "platform/base/win_types.h"

#include <QImage>

class CAbstImg;

// Size of a picture of width x height that fits box without enlarging; at least 1 x 1.
CSize FitPictureSize(int width, int height, CSize box);

// Converts count pixels of a source row of the colour model (channels bytes each) to red, green,
// blue bytes.
void SourceRowToRgb(int model, int channels, const BYTE* source, int count, BYTE* rgb);

// The picture of image that fits box; a null image when the image gives no source rows. Works on a
// clone, so the image itself is not touched.
QImage MakePictureFromRows(const CAbstImg& image, CSize box);
