// The map of one placed image's contours from its file (points, y up) to the cutter (points, x down the
// sheet, y across).
#pragma once

#include "engine/affine_matrix.h"
#include "platform/base/geometry.h"

// The file's box in points.
struct CutPathBox {
    double llx = 0, lly = 0, urx = 0, ury = 0;
};

// pixelsPerPoint: source pixels per point of the file; rotation in degrees clockwise; source: the
// source size in pixels before rotation; scaleX, scaleY: output pixels per source pixel; origin: the
// image's top-left corner on the sheet; resolution of the sheet in dots per inch.
CAffineMatrix ImagePathMatrix(const CutPathBox& box, double pixelsPerPoint, int rotation, CSize source, double scaleX,
                              double scaleY, CPoint origin, double resolution);
