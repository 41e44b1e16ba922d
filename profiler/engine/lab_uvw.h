// CLabUVW: a linear, invertible change of coordinates from Lab16 to UVW16, each axis tilted towards
// one device axis by the factor hmax, chosen as steep as the given colours allow.
#pragma once

#include <cstddef>

#include "platform/color/func_16.h"

class CLabUVW : public CFunc_16 {
public:
    static constexpr double kStartLimit = 5.0;
    static constexpr double kLowestLimit = 0.04;

    // hmax from the points (count Lab16 triples): the largest tilt that keeps each of them inside
    // 2047..63488, at most 5.0 and at least 0.04.
    CLabUVW(const WORD* labPoints, size_t count);
    explicit CLabUVW(double hmax);

    // True when all three results lay inside 0..65535 (they are clamped either way).
    BOOL Trn(const WORD* lab, WORD* uvw) const override;
    // False when a or b fell outside 0..65535 (L is only clamped).
    BOOL Inv(const WORD* uvw, WORD* lab) const override;

    double GetHmax() const { return m_hmax; }

private:
    double m_hmax;
    double m_reciprocal;
};
