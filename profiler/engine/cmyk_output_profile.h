// GenCmykOutputProfile: a measured printer chart (4 to 7 inks) as a complete ICC output profile:
// device-to-Lab (four inks only), Lab-to-device with gamut clipping, soft-proof and gamut tables, all
// lut8, with header, white point and text tags.
#pragma once

#include "platform/base/win_types.h"

class CColArrGrid;
class CIccProfileGen;
class CProfUserParms;
class CProgress;

// The notice of the copyright tag of every generated profile.
extern const char kProfileCopyright[];

struct CmykOutputSizes {
    int fromCmyk;  // A2B grid points
    int toCmyk;    // B2A grid points (the inverse table)
    int preview;   // preview grid points
    int gamut;     // gamut tag grid points
};

// Fills profile; 1 on success (also after an abort through a progress: the caller tells them apart),
// 0 and the profile emptied for a chart of fewer than 4 or more than 7 inks or one whose fine grid is
// not measured whole. Progresses may be null.
int GenCmykOutputProfile(CIccProfileGen& profile, int fromCmykSize, int toCmykSize, int previewSize, int gamutSize,
                         const CColArrGrid& grid, const char* description, WORD blackPercentage,
                         const CProfUserParms& parms, const char* mediaName, CProgress* inverseProgress,
                         CProgress* a2bProgress);
