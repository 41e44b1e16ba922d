// CFunc_8Neugebauer: CMYK to RGB by the Neugebauer model. The eight corner colours are the RGB bytes
// printed by each combination of no and full cyan, magenta and yellow (2 × 2 × 2 × 3 bytes, cyan
// slowest, as the corner array holds them); between the corners the colour is their mix weighted by
// the ink fractions (Demichel), and black darkens the result in proportion: RGB × (255 − K) / 255.
#pragma once

#include "platform/color/func_8.h"

class CFunc_8Neugebauer : public CFunc_8 {
public:
    explicit CFunc_8Neugebauer(const BYTE* corners);

    BOOL Trn(const BYTE* cmyk, BYTE* rgb) const override;

    const BYTE* GetCorners() const { return m_corners; }

private:
    BYTE m_corners[24];
};
