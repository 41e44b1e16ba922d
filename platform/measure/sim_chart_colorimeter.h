// CSimChartColorimeter: the simulated chart colorimeter. It measures a synthetic print of each
// patch's device values: cyan, magenta and yellow (channels 0 to 2) and black (channel 3) as ink
// amounts 0..255 with dot gain, absorbing in three bands whose reflectances give XYZ through the
// sRGB primaries adapted to D50, on a paper that reflects 92 %. Further channels print nothing.
#pragma once

#include "platform/base/win_types.h"
#include "platform/measure/mdl_colorimeter.h"

class CSimChartColorimeter : public CMdlColorimeter {
public:
    int Measure(CWnd* parent, const CGridDesc1& desc, double* xyz, int firstPatch, int d50Normalized) override;

    // Absolute XYZ (Y 1.0 for the perfect white) of device values of channels count (0..255 each).
    static void PrintedXyz(const WORD* values, int channels, double* xyz);
};
