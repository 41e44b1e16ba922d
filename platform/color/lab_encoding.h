// The colour encodings of the system's Lab data.
//   Lab16: L 0..65535 for 0..100; a and b 0x8000 for 0, 256 per unit (so -128 .. +127.996).
//   Lab8:  L 0..255 for 0..100; a and b 128 for 0, 1 per unit (the high bytes of Lab16).
//   XYZ16: each component relative to the D50 white, the white at 65535.
#pragma once

#include "platform/base/win_types.h"

// Exact: L byte × 257, a and b byte × 256.
void Lab8ToLab16(const BYTE* lab8, WORD* lab16);
// Nearest byte; Lab16ToLab8(Lab8ToLab16(x)) == x for every byte triple.
void Lab16ToLab8(const WORD* lab16, BYTE* lab8);

// Lab16 to and from L*, a*, b* as numbers; the encoding clamps to its range.
void Lab16ToFloat(const WORD* lab16, double* lab);
void FloatToLab16(const double* lab, WORD* lab16);
