// A synthetic printer for the generator tests: a Yule-Nielsen corrected Neugebauer model of cyan,
// magenta and yellow with dot gain, the fine grid of a chart measured on it, and CGATS files of the
// truth for the outside checking tools.
#pragma once

#include <string>
#include <vector>

#include "platform/base/win_types.h"

class CColArrGrid;

struct CieLab {
    double L, a, b;
};

class CSyntheticPrinter {
public:
    // D50-relative XYZ (Y of white paper below 1) of ink fractions 0..1 (c, m, y, k).
    static void InksToXyz(const double* inks, double* xyz);
    static CieLab InksToLab(const double* inks);
    // Lab relative to the paper white (the paper becomes L 100), as a profile's relative intent gives.
    static CieLab InksToRelativeLab(const double* inks);

    // A chart of channels inks with an n³ fine grid, every fine patch measured on the model (XYZ16,
    // D50 = 65535).
    static std::string ChartText(int channels, int n);
    static bool MeasureChart(CColArrGrid& grid, int channels, int n);
};

double DeltaE76(const CieLab& x, const CieLab& y);
CieLab XyzToLab(const double* xyzD50);
void LabToXyz(const CieLab& lab, double* xyzD50);

// A CGATS file (ti3) of the chart's fine patches: device values in percent, XYZ × 100 (absolute, or
// relative to the paper).
bool WriteTi3(const std::string& path, const CColArrGrid& grid, bool relative);
