#include "output/cut_path_matrix.h"

CAffineMatrix ImagePathMatrix(const CutPathBox& box, double pixelsPerPoint, int rotation, CSize source, double scaleX,
                              double scaleY, CPoint origin, double resolution) {
    CAffineMatrix m;
    // The box's top-left corner becomes the origin, y points down.
    m.Translate(-box.llx, -box.ury);
    m.Scale(1, -1);
    m.Scale(pixelsPerPoint, pixelsPerPoint);
    m.Rotate(rotation);
    switch (rotation) {
    case 90: m.Translate(source.cy, 0); break;
    case 180: m.Translate(source.cx, source.cy); break;
    case 270: m.Translate(0, source.cx); break;
    default: break;
    }
    m.Scale(scaleX, scaleY);
    m.Translate(origin.x, origin.y);
    // Sheet pixels to points, the axes exchanged.
    const double k = 1.0 / (resolution * 0.013888888888888888);
    CAffineMatrix toCutter(0, k, k, 0, 0, 0);
    toCutter.Multiply(m);
    return toCutter;
}
