/*
 * Multiplies, transposes and inverts 3 × 3 matrices and applies them to vectors from either side.
 * Results are built in a local and copied out last, so an output may be the same array or matrix
 * as an input. Inversion rests on the determinant, and dumps go out through the trace function.
 */
#include "platform/base/matrix3.h"

#include <cmath>

#include "platform/base/log_trace.h"

CMatrix3::CMatrix3() : m{} {}

CMatrix3 CMatrix3::Identity() {
    CMatrix3 identity;
    for (int i = 0; i < 3; ++i) identity.m[i][i] = 1.0;
    return identity;
}

CMatrix3 CMatrix3::operator*(const CMatrix3& right) const {
    CMatrix3 product;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            product.m[r][c] = m[r][0] * right.m[0][c] + m[r][1] * right.m[1][c] + m[r][2] * right.m[2][c];
    return product;
}

// Writing out[0] directly would spoil in[0] for the later rows when both are the same array, hence
// result.
void CMatrix3::Apply(const double in[3], double out[3]) const {
    double result[3];
    for (int r = 0; r < 3; ++r) result[r] = m[r][0] * in[0] + m[r][1] * in[1] + m[r][2] * in[2];
    for (int r = 0; r < 3; ++r) out[r] = result[r];
}

void CMatrix3::CombineRows(const double in[3], double out[3]) const {
    double result[3];
    for (int c = 0; c < 3; ++c) result[c] = in[0] * m[0][c] + in[1] * m[1][c] + in[2] * m[2][c];
    for (int c = 0; c < 3; ++c) out[c] = result[c];
}

CMatrix3 CMatrix3::Transposed() const {
    CMatrix3 t;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) t.m[c][r] = m[r][c];
    return t;
}

double CMatrix3::Determinant() const {
    return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
           m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
}

bool CMatrix3::Invert(CMatrix3* inverse) const {
    double scale = 1.0;
    // The product of the row lengths is the largest value |det| can reach, so the ratio measures
    // how independent the rows are: 2 × identity gives 8 / 8 = 1, while rows (1,0,0), (1,1e-11,0),
    // (0,0,1) give about 1e-11 and are refused.
    for (int r = 0; r < 3; ++r) scale *= std::sqrt(m[r][0] * m[r][0] + m[r][1] * m[r][1] + m[r][2] * m[r][2]);
    const double det = Determinant();
    if (!std::isfinite(det) || !(scale > 0.0) || std::fabs(det) <= 1e-10 * scale) return false;
    CMatrix3 result;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            // Cofactor of (c, r), which is the adjugate's (r, c).
            const int r1 = (c + 1) % 3, r2 = (c + 2) % 3, c1 = (r + 1) % 3, c2 = (r + 2) % 3;
            // The cyclic indices carry the cofactor's sign: r = 0, c = 1 gives m[2][1] * m[0][2] -
            // m[2][2] * m[0][1], already negated.
            result.m[r][c] = (m[r1][c1] * m[r2][c2] - m[r1][c2] * m[r2][c1]) / det;
        }
    *inverse = result;
    return true;
}

void CMatrix3::Dump(const char* title) const {
    MfxLogTrace("%s\n", title);
    for (int r = 0; r < 3; ++r) MfxLogTrace("%12.6f %12.6f %12.6f\n", m[r][0], m[r][1], m[r][2]);
}
