// CMatrix3: a 3 × 3 matrix of doubles, row-major. The profile models keep one primary per row, so a
// colour is the combination of the rows weighted by the channel values (CombineRows).
#pragma once

class CMatrix3 {
public:
    CMatrix3();  // zero
    static CMatrix3 Identity();

    double& operator()(int row, int column) { return m[row][column]; }
    double operator()(int row, int column) const { return m[row][column]; }

    CMatrix3 operator*(const CMatrix3& right) const;
    // out = M × in (in as a column).
    void Apply(const double in[3], double out[3]) const;
    // out = inᵀ × M: the sum of row r times in[r].
    void CombineRows(const double in[3], double out[3]) const;
    CMatrix3 Transposed() const;
    double Determinant() const;
    // False, with inverse untouched, when the matrix is singular or nearly so: the determinant is below
    // 1e-10 of the product of the row lengths (a relative test, so scale does not matter).
    bool Invert(CMatrix3* inverse) const;
    // The title, then three rows, through MfxLogTrace.
    void Dump(const char* title) const;

    double m[3][3];
};
