/*
 * Computes the colour of printed patches from a simple ink model. Measure walks the grid from
 * firstPatch to the end and passes each patch's device values to PrintedXyz, which darkens three
 * paper bands ink by ink and converts them to XYZ. Results are stored by absolute patch number, so
 * xyz needs room for the whole chart even when measuring starts later.
 */
#include "platform/measure/sim_chart_colorimeter.h"

#include <algorithm>
#include <cmath>

#include "platform/measure/grid_desc.h"

namespace {

constexpr double kPaper = 0.92;
// Share of each band (red, green, blue) that full cyan, magenta and yellow absorb.
constexpr double kAbsorb[3][3] = {{0.95, 0.25, 0.08}, {0.10, 0.92, 0.25}, {0.02, 0.10, 0.90}};
constexpr double kBlackAbsorb = 0.90;
// Linear sRGB to XYZ, adapted to D50 (Bradford).
constexpr double kRgbToXyz[3][3] = {{0.4360747, 0.3850649, 0.1430804},
                                    {0.2225045, 0.7168786, 0.0606169},
                                    {0.0139322, 0.0971045, 0.7141733}};

// Half ink covers more than half: 0.5 gives 1 - 0.5^1.6, about 0.67. The clamp keeps values above
// 255 at full cover.
double DotGain(double ink) { return 1.0 - std::pow(1.0 - std::clamp(ink, 0.0, 1.0), 1.6); }

}  // namespace

void CSimChartColorimeter::PrintedXyz(const WORD* values, int channels, double* xyz) {
    double band[3] = {kPaper, kPaper, kPaper};
    for (int ink = 0; ink < std::min(channels, 3); ++ink) {
        const double cover = DotGain(values[ink] / 255.0);
        // Inks multiply, so their order does not matter. Full cyan alone leaves 0.92 * 0.05 =
        // 0.046 in the red band.
        for (int b = 0; b < 3; ++b) band[b] *= 1.0 - cover * kAbsorb[ink][b];
    }
    if (channels > 3) {
        const double cover = DotGain(values[3] / 255.0);
        for (double& b : band) b *= 1.0 - cover * kBlackAbsorb;
    }
    for (int row = 0; row < 3; ++row)
        xyz[row] = kRgbToXyz[row][0] * band[0] + kRgbToXyz[row][1] * band[1] + kRgbToXyz[row][2] * band[2];
}

int CSimChartColorimeter::Measure(CWnd*, const CGridDesc1& desc, double* xyz, int firstPatch, int d50Normalized) {
    if (!desc.IsValid() || !xyz || firstPatch < 0) return 0;
    const int columns = desc.GetColumns();
    for (int p = firstPatch; p < desc.GetPatchCount(); ++p) {
        WORD values[CGridDesc1::kMaxChannels] = {};
        // Patches already written keep their results when a later one fails.
        if (!desc.GetValue(p / columns, p % columns, values)) return 0;
        double* out = xyz + size_t(p) * 3;
        PrintedXyz(values, desc.GetChannels(), out);
        if (d50Normalized)
            for (int c = 0; c < 3; ++c) out[c] /= COLORIMETER_D50[c];
    }
    return 1;
}
