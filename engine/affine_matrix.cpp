// Composition of affine transforms.
#include "engine/affine_matrix.h"

#include <cmath>

// Composes 2-D affine transforms in place. Rotate and Scale build a matrix of their own and
// multiply the held one into it, so each step acts after the earlier ones and the order of calls
// matters.
IMPLEMENT_DYNAMIC(CAffineMatrix, CObject)

namespace {
constexpr double kRadiansPerDegree = 0.017453292519944444;
}

CAffineMatrix::CAffineMatrix(double a_, double b_, double c_, double d_, double tx_, double ty_)
    : a(a_), b(b_), c(c_), d(d_), tx(tx_), ty(ty_) {}

CAffineMatrix::CAffineMatrix(const CAffineMatrix& other) : CObject() { *this = other; }

CAffineMatrix& CAffineMatrix::operator=(const CAffineMatrix& other) {
    if (this != &other) {
        a = other.a;
        b = other.b;
        c = other.c;
        d = other.d;
        tx = other.tx;
        ty = other.ty;
    }
    return *this;
}

void CAffineMatrix::Multiply(const CAffineMatrix& m) {
    // The product is completed in a separate matrix before it is assigned, so m may be this very
    // object.
    const CAffineMatrix r(a * m.a + b * m.c, a * m.b + b * m.d, c * m.a + d * m.c, c * m.b + d * m.d,
                          a * m.tx + b * m.ty + tx, c * m.tx + d * m.ty + ty);
    *this = r;
}

void CAffineMatrix::Translate(double dx, double dy) {
    // Changing only the offsets puts the move last: Scale(2, 2) then Translate(1, 0) takes (3, 0)
    // to (7, 0).
    tx += dx;
    ty += dy;
}

void CAffineMatrix::Rotate(double degrees) {
    const double r = degrees * kRadiansPerDegree;
    CAffineMatrix rotation(std::cos(r), -std::sin(r), std::sin(r), std::cos(r), 0.0, 0.0);
    rotation.Multiply(*this);
    *this = rotation;
}

void CAffineMatrix::Scale(double sx, double sy) {
    CAffineMatrix scaling(sx, 0.0, 0.0, sy, 0.0, 0.0);
    scaling.Multiply(*this);
    *this = scaling;
}
