// The Windows colour-space records the profiler keeps in its files: CIEXYZ, CIEXYZTRIPLE and the ANSI
// LOGCOLORSPACE (328 bytes). The system reads the endpoints and gammas as 16.16 fixed point.
#pragma once

#include "platform/base/win_types.h"

struct CIEXYZ {
    LONG ciexyzX;
    LONG ciexyzY;
    LONG ciexyzZ;
};
static_assert(sizeof(CIEXYZ) == 12);

struct CIEXYZTRIPLE {
    CIEXYZ ciexyzRed;
    CIEXYZ ciexyzGreen;
    CIEXYZ ciexyzBlue;
};
static_assert(sizeof(CIEXYZTRIPLE) == 36);

struct LOGCOLORSPACE {
    DWORD lcsSignature;
    DWORD lcsVersion;
    DWORD lcsSize;
    LONG lcsCSType;
    LONG lcsIntent;
    CIEXYZTRIPLE lcsEndpoints;
    DWORD lcsGammaRed;
    DWORD lcsGammaGreen;
    DWORD lcsGammaBlue;
    char lcsFilename[260];
};
static_assert(sizeof(LOGCOLORSPACE) == 328, "the ANSI LOGCOLORSPACE is 328 bytes");
