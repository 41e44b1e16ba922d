// CAffineMatrix: the 2-D affine transform of path points. A point (x, y) maps to
// (a*x + b*y + tx, c*x + d*y + ty). Rotate and Scale act after the transform already held.
#pragma once

#include "platform/base/runtime_class.h"

class CAffineMatrix : public CObject {
    DECLARE_DYNAMIC(CAffineMatrix)

public:
    CAffineMatrix() = default;
    CAffineMatrix(double a, double b, double c, double d, double tx, double ty);
    CAffineMatrix(const CAffineMatrix& other);
    CAffineMatrix& operator=(const CAffineMatrix& other);
    ~CAffineMatrix() override = default;

    // this x m: the transform that applies m first and this second.
    void Multiply(const CAffineMatrix& m);
    void Translate(double dx, double dy);
    // Clockwise on a y-down surface: Rotate(90) takes (1, 0) to (0, 1).
    void Rotate(double degrees);
    void Scale(double sx, double sy);

    double a = 1.0, b = 0.0, c = 0.0, d = 1.0, tx = 0.0, ty = 0.0;
};
