// CLabXYZ16: Lab16 to XYZ16 and back (CIE formulas, D50 white = 65535 on each XYZ component).
// CXYZRelToIcc: XYZ16 to the ICC relative XYZ encoding (1.0 = 32768, white = D50 0.9642, 1, 0.8249).
// Both round to the nearest value and clamp to 0..65535; the result is 0 when something was clamped.
#pragma once

#include "platform/color/func_16.h"

class CLabXYZ16 : public CFunc_16 {
public:
    CLabXYZ16() : CFunc_16(3, 3) {}
    // Lab16 to XYZ16.
    BOOL Trn(const WORD* lab, WORD* xyz) const override;
    // XYZ16 to Lab16.
    BOOL Inv(const WORD* xyz, WORD* lab) const override;
};

class CXYZRelToIcc : public CFunc_16 {
public:
    CXYZRelToIcc() : CFunc_16(3, 3) {}
    // XYZ16 (D50 = 65535) to ICC XYZ (1.0 = 32768).
    BOOL Trn(const WORD* xyz16, WORD* icc) const override;
    BOOL Inv(const WORD* icc, WORD* xyz16) const override;
};
