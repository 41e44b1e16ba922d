// CChromaHue: chroma and hue of the a and b bytes of a Lab8 colour. Chroma is in quarter units of a
// and b (C* = chroma / 4); hue is in 1024ths of a half turn, -1024..1024 (degrees = hue × 180 / 1024),
// 0 along +a and 512 along +b. A neutral colour gives 0 and 0.
#pragma once

#include "platform/base/win_types.h"

class CChromaHue {
public:
    void Trn(BYTE a, BYTE b, int* chroma, int* hue) const;
};

// The converter the dialogs call as ChromaHue.Trn(...).
extern const CChromaHue ChromaHue;
